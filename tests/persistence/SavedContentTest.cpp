// What a local load notes besides the world: the digest of the content the save holds (the
// unsaved-changes check), taken of the world as installed, and the month history tied to the
// record file's bytes as they were read, whichever version of the history file holds it.
#include <sys/stat.h>

#include <functional>
#include <optional>

#include "SaveFixture.h"
#include "persistence/GameHistory.h"
#include "persistence/GameSaves.h"
#include "persistence/History.h"
#include "persistence/SaveRecord.h"

namespace savetest {
namespace {

constexpr int64_t MONTH_MS = 2592000000LL;

class SavedContent : public SaveTest {
protected:
    std::string historyPath() const { return data.path + "/saves/" + HISTORY_FILE; }
    // A game with `months` months of history, saved.
    void saveWithMonths(Game& mc, int seed, int months) {
        fillPlayableWorld(mc, seed, FULL);
        mc.gameHistoryForTest().m_history.clear();
        for (int i = 0; i < months; ++i) {
            mc.worldForTest().setClock(mc.worldForTest().clock() + MONTH_MS);
            mc.worldForTest().setPreviousSales(WorldState::MONTH, seed * 100 + i);
            mc.gameHistoryForTest().recordMonth();
        }
        ASSERT_TRUE(mc.savesForTest().saveGame(2, 0));
    }
    bool unsaved(Game& mc) { return mc.gameHistoryForTest().hasUnsavedChanges(); }
};

// The history file as games before the current version wrote it: the same months, with FNV-1a
// digests of the record file and of itself.
std::string asVersion1(std::string file, const std::string& record) {
    constexpr size_t VERSION_AT = 4, TIE_AT = 6, SUM_BYTES = 8;
    file[VERSION_AT] = 1;
    file[VERSION_AT + 1] = 0;
    const uint64_t tie = digestOf(record.data(), record.size());
    for (size_t i = 0; i < 8; ++i) file[TIE_AT + i] = static_cast<char>(tie >> (8 * i));
    const size_t body = file.size() - SUM_BYTES;
    const uint64_t sum = digestOf(file.data(), body);
    for (size_t i = 0; i < SUM_BYTES; ++i) file[body + i] = static_cast<char>(sum >> (8 * i));
    return file;
}

TEST_F(SavedContent, EveryChunkCountsAndTheHoldsDoNot) {
    Game mc(host, settings());
    fillPlayableWorld(mc, 3, FULL);
    ASSERT_TRUE(mc.savesForTest().saveGame(2, 0));
    ASSERT_FALSE(unsaved(mc));
    for (const RecordRow& r : RECORD_ROWS) {
        r.visit(mc.worldForTest(), [](auto& a) { a[a.size() / 2] ^= 1; });
        EXPECT_TRUE(unsaved(mc)) << r.name;
        r.visit(mc.worldForTest(), [](auto& a) { a[a.size() / 2] ^= 1; });
        EXPECT_FALSE(unsaved(mc)) << r.name;
    }
    // The same elements in another split between two chunks are other content.
    std::vector<int32_t>& pdh = mc.worldForTest().stations.recordVectors().m_PDH;
    std::vector<int32_t>& pdo = mc.worldForTest().stations.recordVectors().m_PDO;
    pdo.insert(pdo.begin(), pdh.back());
    pdh.pop_back();
    EXPECT_TRUE(unsaved(mc)) << "an element moved from one chunk into the next";
    pdh.push_back(pdo.front());
    pdo.erase(pdo.begin());
    ASSERT_FALSE(unsaved(mc));

    const int8_t stops = mc.world().pauseBits(), rows = mc.world().fundPanel();
    mc.worldForTest().setPauseBits(stops | WorldState::PAUSED_BY_MENU);
    mc.worldForTest().setFundPanel(rows | 4);
    EXPECT_FALSE(unsaved(mc)) << "an open menu's or question's hold";
    EXPECT_EQ(mc.world().pauseBits(), stops | WorldState::PAUSED_BY_MENU) << "the holds stay on";
    EXPECT_EQ(mc.world().fundPanel(), rows | 4);
    mc.worldForTest().setPauseBits(stops ^ WorldState::PAUSED_BY_PLAYER);
    EXPECT_TRUE(unsaved(mc)) << "the player's pause is content";
}

// Right after a load the game has no unsaved changes, also where the world installed is not
// what the file's bytes would be written back as.
TEST_F(SavedContent, ALoadedGameHasNoUnsavedChanges) {
    const struct {
        const char* what;
        std::function<void(Game&, const std::string& record)> before;
    } cases[] = {
        {"as saved", [](Game&, const std::string&) {}},
        {"saved under a menu's and a question's hold",
         [](Game& mc, const std::string&) {
             mc.worldForTest().setPauseBits(WorldState::PAUSED_BY_PLAYER | WorldState::PAUSED_BY_MENU);
             mc.worldForTest().setFundPanel(mc.worldForTest().fundPanel() | 4);
             ASSERT_TRUE(mc.savesForTest().saveGame(2, 0));
         }},
        {"short boarding stations, extended when installed",
         [](Game& mc, const std::string&) {
             mc.worldForTest().stations.recordVectors().m_aSS.resize(
                 mc.worldForTest().stations.recordVectors().m_aSS.size() - 20);
             ASSERT_TRUE(mc.savesForTest().saveGame(2, 0));
         }},
        {"other chunk names",
         [this](Game& mc, const std::string&) {
             DataOutputStream renamed;
             const WorldState& rec = mc.world();
             for (const RecordRow& r : RECORD_ROWS) r.visit(rec, [&](const auto& v) { writeChunk(renamed, "x", v); });
             writeFile(recordPath(), asString(renamed.bytes()));
         }},
        {"bytes after the last chunk",
         [this](Game&, const std::string& record) { writeFile(recordPath(), record + "tail"); }},
    };
    for (const auto& c : cases) {
        Game a(host, settings());
        fillPlayableWorld(a, 3, FULL);
        ASSERT_TRUE(a.savesForTest().saveGame(2, 0));
        c.before(a, readFile(recordPath()));
        Game b(host, settings());
        fillPlayableWorld(b, 5, {2, 1, 2, 3, 2});
        ASSERT_TRUE(b.savesForTest().loadGame(1, 0)) << c.what;
        EXPECT_NE(b.gameHistory().m_lSavedContent, 0u) << c.what;
        EXPECT_FALSE(unsaved(b)) << c.what;
        b.worldForTest().setFunds(b.worldForTest().funds() + 1);
        EXPECT_TRUE(unsaved(b)) << c.what;
    }
}

TEST_F(SavedContent, AHistoryOlderGamesWroteLoadsWithItsSaveAndIsWrittenAnewOnTheNextSave) {
    Game a(host, settings());
    saveWithMonths(a, 3, 3);
    const MonthHistory saved = a.gameHistory().m_history;
    const std::string record = readFile(recordPath());
    const std::string current = readFile(historyPath());
    ASSERT_EQ(current[4], static_cast<char>(HISTORY_VERSION));
    writeFile(historyPath(), asVersion1(current, record));

    Game b(host, settings());
    fillPlayableWorld(b, 5, FULL);
    ASSERT_TRUE(b.savesForTest().loadGame(1, 0));
    EXPECT_TRUE(b.gameHistory().m_history == saved);
    EXPECT_FALSE(unsaved(b));
    ASSERT_TRUE(b.savesForTest().saveGame(2, 0));
    EXPECT_EQ(readFile(historyPath()), current) << "written as the current version, tied to the same record";
    Game c(host, settings());
    ASSERT_TRUE(c.savesForTest().loadGame(1, 0));
    EXPECT_TRUE(c.gameHistory().m_history == saved);
}

// The history is shown only with the record file it was written with, byte for byte, in
// either version; the game itself loads all the same.
TEST_F(SavedContent, AHistoryOfAnotherRecordFileIsNotShown) {
    Game a(host, settings());
    saveWithMonths(a, 4, 2);
    const std::string otherRecord = readFile(recordPath());
    saveWithMonths(a, 3, 2);
    const std::string record = readFile(recordPath());
    const std::string current = readFile(historyPath());
    ASSERT_NE(record, otherRecord);
    const struct {
        const char* what;
        std::string recordFile;
        std::string historyFile;
        bool shown;
    } cases[] = {
        {"current version", record, current, true},
        {"older version", record, asVersion1(current, record), true},
        {"older version of another record", record, asVersion1(current, otherRecord), false},
        {"bytes after the last chunk", record + std::string(1, '\0'), current, false},
        {"older version, bytes after the last chunk", record + std::string(1, '\0'), asVersion1(current, record),
         false},
        {"the current version's tie in an older file", record,
         [&] {
             std::string f = asVersion1(current, record);
             f.replace(6, 8, current, 6, 8);
             const uint64_t sum = digestOf(f.data(), f.size() - 8);
             for (size_t i = 0; i < 8; ++i) f[f.size() - 8 + i] = static_cast<char>(sum >> (8 * i));
             return f;
         }(),
         false},
    };
    for (const auto& c : cases) {
        writeFile(recordPath(), c.recordFile);
        writeFile(historyPath(), c.historyFile);
        Game b(host, settings());
        ASSERT_TRUE(b.savesForTest().loadGame(1, 0)) << c.what;
        EXPECT_EQ(b.world().clock(), a.world().clock()) << c.what;
        EXPECT_EQ(b.gameHistory().m_history == a.gameHistory().m_history, c.shown) << c.what;
        EXPECT_EQ(b.gameHistory().m_history.empty(), !c.shown) << c.what;
    }
}

// A record file that cannot be read is no save, as before the loader read it whole: a
// missing one is left holding "nothing stored", a FIFO is never waited on.
TEST_F(SavedContent, ARecordFileThatCannotBeReadIsNoSave) {
    const struct {
        const char* what;
        std::function<void(const std::string& path)> make;
        std::optional<std::string> left;  // what the slot holds afterwards, when a plain file
    } cases[] = {
        {"missing", [](const std::string&) {}, std::string(1, '\0')},
        {"empty", [](const std::string& p) { writeFile(p, ""); }, std::string()},
        {"a FIFO", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, std::nullopt},
        {"a folder", [](const std::string& p) { fs::create_directory(p); }, std::nullopt},
    };
    for (const auto& c : cases) {
        Game a(host, settings());
        saveWithMonths(a, 3, 1);
        fs::remove(recordPath());
        c.make(recordPath());
        Game b(host, settings());
        fillPlayableWorld(b, 5, FULL);
        const std::vector<int8_t> running = writeSaveRecord(b.world());
        EXPECT_FALSE(b.savesForTest().loadGame(1, 0)) << c.what;
        EXPECT_EQ(writeSaveRecord(b.world()), running) << c.what;
        if (c.left) {
            EXPECT_EQ(readFile(recordPath()), *c.left) << c.what;
        }
        fs::remove_all(recordPath());
    }
}

}  // namespace
}  // namespace savetest
