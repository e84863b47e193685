#pragma once
// The running game's history beside its save: the months recorded at every rollover (saved
// in a file of their own next to the record) and the digest of the game as the local save
// holds it, which tells whether the game has changes the save does not hold.
#include <cstdint>
#include <vector>

#include "persistence/History.h"

class WorldState;
struct Settings;

class GameHistory {
public:
    GameHistory(WorldState& world, const Settings& settings) : m_world(world), m_settings(settings) {}

    // A digest of the game as last saved or loaded locally (0: this game is in no local save),
    // without the holds an open menu or question puts on it.
    uint64_t m_lSavedContent = 0;
    // The same digest of the game as it is now.
    uint64_t contentDigest();
    // True when the game differs from what the local save holds.
    bool hasUnsavedChanges() { return m_lSavedContent == 0 || contentDigest() != m_lSavedContent; }

    // Recorded at every month rollover, replaced by the saved history when a game is loaded
    // and cleared for a new game.
    MonthHistory m_history;

    // The month rollover's entry: the books of the month that ended, funds and assets.
    void recordMonth();
    // After every local save: notes what the save now holds, and writes the history (when
    // it has months) tied to the record bytes just written. False when the history file
    // could not be written (the caller tells the player).
    bool saveHistory(const std::vector<int8_t>& record);
    // After a local load of the record file `record` (its bytes as read): the history saved
    // with that record; an empty one when there is none or it belongs to another save. False
    // when it is damaged (the caller tells the player).
    bool loadHistory(RecordBytes record);

private:
    WorldState& m_world;
    const Settings& m_settings;
};
