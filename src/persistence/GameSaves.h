#pragma once
// The local save slots: the account header and the save record, written from and read into
// the world it is given, and the server transfer the online services connect to them.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "support/Connector.h"
#include "support/J_String.h"

class GameHistory;
class Host;
class SaveStage;
class WorldState;
struct LoginAccount;
struct Settings;

class GameSaves {
public:
    // What a save or a load tells the rest of the game: a message for the message line (text,
    // ms), and that a record was installed into the world (what the views keep of the old
    // world is to be renewed).
    struct Notices {
        std::function<void(const J_String& text, int32_t ms)> message;
        std::function<void()> installed;
    };

    GameSaves(WorldState& world, LoginAccount& login, GameHistory& history, const Settings& settings, Host& host,
              Notices notices);
    ~GameSaves();
    GameSaves(const GameSaves&) = delete;
    GameSaves& operator=(const GameSaves&) = delete;

    // Game clock at the last save (not saved itself).
    int64_t m_lSaveDT = 0;

    // all >= 0 becomes the save status; bNet sends the record to the server instead of the
    // local file. False when a file could not be written (the player has been told).
    bool saveGame(int32_t all, int32_t bNet);
    // all = 0 reads only the first six chunks (the title's look at the save status). True
    // when a whole record was read and installed; on false the running game is unchanged,
    // except that a look (all = 0) installs the six chunks and clears the high score.
    bool loadGame(int32_t all, int32_t bNet);
    // Score attack only, and only when the clock moved since the last save.
    bool saveAuto();

    // The local slots and where they live.
    ScratchPad scratchPad();
    // Reads the account header; false when no save is present (version 0) or it is unreadable.
    bool readAccountHeader();
    bool writeAccountHeader();
    // Shows that a save file could not be written, with the system's error number and text.
    void showSaveFileError(int err);

    // Server transfer of the record, provided by the online services; while unset, a server
    // save or load does nothing and fails. The receiver reads chunks 0 to 46 into the stage
    // with readChunk and returns true only when all of them were read; the check of what they
    // hold (isRecordLoadable) and the install follow here.
    std::function<bool(const WorldState& rec)> m_fnSendRecord;
    std::function<bool(SaveStage& stage)> m_fnReceiveRecord;

private:
    // The record file read whole into m_pLoadBytes; false when it is missing, not a regular
    // file of at most the largest record's size, or could not be read.
    bool readRecordFile();

    WorldState& m_world;
    LoginAccount& m_login;
    GameHistory& m_history;
    const Settings& m_settings;
    Host& m_host;
    Notices m_notices;
    // The memory a local save puts its record together in, kept for the next save.
    std::vector<int8_t> m_recordBuffer;
    // The staged world a record is read into; after a load it holds the replaced arrays, so
    // the next load reads into memory that is already there.
    std::unique_ptr<SaveStage> m_pSaveStage;
    // The bytes of the record file last loaded, decoded in place and then digested for the
    // history beside it; the memory serves the next load.
    std::shared_ptr<std::vector<int8_t>> m_pLoadBytes;
};
