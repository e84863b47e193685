// Servers and their database over time: two processes on one PostgreSQL database, a server
// killed in the middle of uploads, moving a SQLite store to PostgreSQL, a store from a newer
// program.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <barrier>
#include <filesystem>
#include <thread>

#include "Db.h"
#include "GameBodies.h"
#include "PgTestDb.h"
#include "ServerProcess.h"

namespace servertest {
namespace {

namespace fs = std::filesystem;

// Status 200 is not enough: the body has to begin with '0', so a refusal that arrives with status
// 200 and an empty body also counts as a failure.
bool succeeded(const Reply& r) { return r.status == 200 && !r.body.empty() && r.body[0] == '0'; }

// The password is always "pass" plus the id, so "p0" gets "passp0". upload() and the tests build
// it the same way, so the rule has to change everywhere at once. Only the HTTP status is judged
// here, not the body.
bool enroll(const ServerProcess& s, const std::string& from, const std::string& id) {
    return s.postFrom(from, "/personal/entry.php", "id=" + id + "&pass=pass" + id + "&pass2=pass" + id + "&nick=" + id)
               .status == 200;
}

// What a stored file has to equal: its chunks in sending order with nothing between them.
std::string joined(const std::vector<std::string>& chunks) {
    std::string all;
    for (const std::string& c : chunks) all += c;
    return all;
}

// A folder of the test's own, removed at its end.
struct TempDir {
    fs::path path;
    TempDir() {
        // Process id and test name keep test processes running side by side out of each other's
        // folders; a leftover from an earlier process with the same id is cleared before use.
        path = fs::temp_directory_path() / ("suisen-shared-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(path);
        fs::create_directories(path);
    }
    // Tests declare the folder ahead of the servers that use it. Locals are destroyed in reverse
    // order, so the servers have stopped before their files go.
    ~TempDir() { fs::remove_all(path); }
};

// The game's upload, request by request spread over the given servers; false at the first
// request that fails.
bool upload(const std::vector<const ServerProcess*>& servers, const std::string& from, const std::string& id,
            const std::vector<std::string>& chunks) {
    const std::string pass = "pass" + id;
    // CREATE has to come first, since chunks can only be added to a file that exists. It goes to
    // the first server and carries no data.
    if (!succeeded(servers[0]->postFrom(from, "/personal/wkfile.php",
                                        fileHead(id, pass, "kvl7r3", "WRITE", "CREATE") + "&data=")))
        return false;
    for (size_t k = 0; k < chunks.size(); ++k) {
        // With two servers, chunk 0 goes to servers[1], chunk 1 to servers[0] and so on, so each
        // request depends on what the other process has just stored. With one server the index is
        // always 0.
        const ServerProcess& s = *servers[(k + 1) % servers.size()];
        if (!succeeded(s.postFrom(from, "/personal/wkfile.php",
                                  fileHead(id, pass, "kvl7r3", "WRITE", "ADD") + "&data=" + chunks[k])))
            return false;
    }
    return true;
}

TEST(SharedDatabase, TwoServersOnOneDatabaseInterleaveUploadsAndScores) {
    if (!pgCluster()) GTEST_SKIP() << "runs in the PostgreSQL variant of the suite";
    ServerProcess one;
    ASSERT_TRUE(one.ok()) << one.error();
    // Declared after one, so it is stopped first, while the database it borrows from one still
    // exists.
    ServerProcess two({"--db", one.db()});
    ASSERT_TRUE(two.ok()) << two.error();
    const std::vector<const ServerProcess*> both = {&one, &two};

    constexpr int kPlayers = 4, kScores = 12;
    for (int i = 0; i < kPlayers; ++i)
        ASSERT_TRUE(enroll(*both[i % 2], "127.0.1." + std::to_string(i + 1), "p" + std::to_string(i)));
    ASSERT_TRUE(enroll(one, "127.0.1.9", "contested"));

    // The threads only count their failures; the check follows once they have all been joined.
    std::atomic<int> failed{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kPlayers; ++i)
        threads.emplace_back([&, i] {
            std::string id = "p" + std::to_string(i), from = "127.0.1." + std::to_string(i + 1);
            // Player 0 starts at one and player 1 at two. Every player has a different record, so
            // chunks landing in the wrong file would show in the comparison below.
            if (!upload({both[i % 2], both[(i + 1) % 2]}, from, id, record(200 + i))) ++failed;
            for (int k = 0; k < kScores; ++k) {
                // The scores go up and down, so the best is not the last one sent. For player 0
                // they run 0, 37, 24, 11, 48 and end at 7; a store that kept the latest score
                // would fail.
                int score = (k * 37 + i * 11) % 50;
                Reply r = both[k % 2]->postFrom(from, "/personal/rank.php",
                                                rankBody(id, "pass" + id, std::to_string(score), "k"));
                if (!succeeded(r)) ++failed;
            }
        });
    // Two uploads for one account from two places at once, each spread over both servers.
    std::barrier start(2);
    std::atomic<bool> okA{false}, okB{false};
    threads.emplace_back([&] {
        // Both threads wait here until the other has arrived, so that the two CREATE requests go
        // out as close together as possible.
        start.arrive_and_wait();
        okA = upload({&one, &two}, "127.0.2.1", "contested", record(300));
    });
    threads.emplace_back([&] {
        start.arrive_and_wait();
        // The servers are in the opposite order to the other upload, so the two CREATE requests
        // reach different processes and only the database can settle which one holds the file.
        okB = upload({&two, &one}, "127.0.2.2", "contested", record(301));
    });
    for (auto& t : threads) t.join();
    EXPECT_EQ(failed.load(), 0);

    // Read straight from the database, so the result does not depend on what either server might
    // hold in memory.
    auto db = server::openDb(one.db());
    for (int i = 0; i < kPlayers; ++i) {
        std::string id = "p" + std::to_string(i);
        EXPECT_EQ(db->readFile(id, "kvl7r3").value_or(""), joined(record(200 + i))) << id;
        int best = 0;
        for (int k = 0; k < kScores; ++k) best = std::max(best, (k * 37 + i * 11) % 50);
        auto rows = db->ranking("kvl7r3", 100);
        auto it = std::find_if(rows.begin(), rows.end(), [&](const server::RankRow& r) { return r.id == id; });
        ASSERT_NE(it, rows.end()) << id;
        EXPECT_EQ(it->score, best) << id;
    }
    // One whole game, of an upload that went through; never a mix.
    EXPECT_TRUE(okA || okB);
    std::string stored = db->readFile("contested", "kvl7r3").value_or("");
    // The stored bytes must be those of an upload that reported success. If both did, one after
    // the other, either record is accepted; a blend of the two matches neither.
    bool isA = okA && stored == joined(record(300)), isB = okB && stored == joined(record(301));
    EXPECT_TRUE(isA || isB) << "okA " << okA << " okB " << okB << " stored " << stored.size() << " bytes";
}

TEST(SharedDatabase, AKilledServerKeepsEveryAcknowledgedWrite) {
    TempDir dir;
    std::vector<std::string> options;
    // Without PostgreSQL the store is a file in the test's own folder, which outlives the first
    // server. With it the options stay empty and the server's own default database is used.
    if (!pgCluster()) options = {"--db", (dir.path / "crash.db").string()};
    ServerProcess first(options);
    ASSERT_TRUE(first.ok()) << first.error();
    constexpr int kPlayers = 3;
    for (int i = 0; i < kPlayers; ++i) ASSERT_TRUE(enroll(first, "127.0.3.1", "c" + std::to_string(i)));

    // Uploads run until the server dies under them; each acknowledged chunk is noted.
    std::vector<std::vector<std::string>> acked(kPlayers);
    std::atomic<int> count{0};
    // A failed request ends the thread quietly, because the kill is expected to cause one.
    std::thread uploader([&] {
        for (int i = 0; i < kPlayers; ++i) {
            std::string id = "c" + std::to_string(i), pass = "pass" + id;
            if (!succeeded(first.post("/personal/wkfile.php", fileHead(id, pass, "kvl7r3", "WRITE", "CREATE") + "&data=")))
                return;
            for (const std::string& c : record(400 + i)) {
                if (!succeeded(first.post("/personal/wkfile.php", fileHead(id, pass, "kvl7r3", "WRITE", "ADD") + "&data=" + c)))
                    return;
                // Noted only after the reply has arrived. A chunk that was stored but whose reply
                // was lost in the kill is not in the list, and the check below does not ask about
                // it. The main thread reads the list only after join(); until then it looks at the
                // atomic count alone.
                acked[i].push_back(c);
                ++count;
            }
        }
    });
    while (count < kPlayers * 47 / 2) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The wait counts 47 chunks a player: 3 * 47 / 2 is 70, so the kill falls in the second
    // player's upload, after 47 + 23 chunks. That leaves one finished file, one cut short and one
    // not begun.
    first.killHard();
    uploader.join();
    ASSERT_GT(count.load(), 0);
    // If all 141 chunks had got through, the kill would have interrupted nothing and the test
    // would prove nothing.
    ASSERT_LT(count.load(), kPlayers * 47) << "the kill came after the last upload";

    ServerProcess second({"--db", first.db()});
    ASSERT_TRUE(second.ok()) << second.error();
    for (int i = 0; i < kPlayers; ++i) {
        std::string id = "c" + std::to_string(i), pass = "pass" + id;
        size_t offset = 0;
        for (size_t k = 0; k < acked[i].size(); ++k) {
            // A chunk is asked for by its byte offset, the sum of the sizes before it. The
            // unfinished file has to be readable as well.
            Reply r = second.post("/personal/wkfile.php", fileHead(id, pass, "kvl7r3", "READ", "P" + std::to_string(offset)));
            ASSERT_TRUE(succeeded(r)) << id << " chunk " << k;
            // The first two bytes belong to the reply, starting with the '0' that succeeded()
            // looks at; the chunk follows.
            EXPECT_EQ(r.body.substr(2), acked[i][k]) << id << " chunk " << k;
            offset += acked[i][k].size();
        }
    }
}

TEST(SharedDatabase, MigrateToCopiesASqliteStoreIntoPostgresql) {
    if (!pgCluster()) GTEST_SKIP() << "runs in the PostgreSQL variant of the suite";
    TempDir dir;
    std::string file = (dir.path / "old.db").string();
    std::vector<std::string> chunks = record(500);
    {
        ServerProcess old({"--db", file});
        ASSERT_TRUE(old.ok()) << old.error();
        ASSERT_TRUE(enroll(old, "127.0.4.1", "mover"));
        ASSERT_TRUE(upload({&old}, "127.0.4.1", "mover", chunks));
        ASSERT_TRUE(succeeded(old.post("/personal/rank.php", rankBody("mover", "passmover", "98765", "移"))));
        // The wait status is 0 only for a normal exit with code 0, not for an end by signal. The
        // old server has to be gone before its file is copied.
        EXPECT_EQ(old.terminate(), 0);
    }
    std::string url = freshPgDatabase();
    RunResult moved = runServerCommand({"--db", file, "--migrate-to", url});
    EXPECT_EQ(moved.status, 0) << moved.output;
    EXPECT_NE(moved.output.find("copied 1 accounts"), std::string::npos) << moved.output;

    ServerProcess now({"--db", url});
    ASSERT_TRUE(now.ok()) << now.error();
    // Logging in with the old password shows that the account's credentials came across, not just
    // its name.
    EXPECT_TRUE(succeeded(now.post("/personal/wkfile.php", fileHead("mover", "passmover", "kvl7r1", "AUTH", ""))));
    size_t offset = 0;
    for (const std::string& c : chunks) {
        // Reading by offset shows that the chunk boundaries were copied too; the bytes alone would
        // not be enough for this.
        Reply r = now.post("/personal/wkfile.php", fileHead("mover", "passmover", "kvl7r3", "READ", "P" + std::to_string(offset)));
        ASSERT_TRUE(succeeded(r));
        EXPECT_EQ(r.body.substr(2), c);
        offset += c.size();
    }
    // The ranking page writes the score 98765 with a thousands separator.
    EXPECT_NE(now.get("/personal/putrank.php?ap=kvl7r3").body.find("98,765"), std::string::npos);

    // Into a database that already holds accounts, nothing is copied.
    RunResult again = runServerCommand({"--db", file, "--migrate-to", url});
    EXPECT_EQ(again.status, 1);
    EXPECT_NE(again.output.find("already holds accounts"), std::string::npos) << again.output;
    // A host that begins with a slash is a socket directory to libpq, so this fails at once
    // without touching the network.
    RunResult nowhere = runServerCommand({"--db", file, "--migrate-to", "postgresql:///none?host=/nonexistent"});
    EXPECT_EQ(nowhere.status, 1);
    EXPECT_NE(nowhere.output.find("cannot connect"), std::string::npos) << nowhere.output;
}

TEST(SharedDatabase, AStoreOfANewerProgramStopsTheServer) {
    TempDir dir;
    std::string where;
    if (pgCluster()) {
        where = freshPgDatabase();
        { auto made = server::openDb(where); }
        // The store is opened once and closed again so that the version row exists, and only then
        // is it raised to one above what this program knows.
        pgExec(where, "UPDATE suisen_layout SET version = " + std::to_string(server::kSchemaVersion + 1));
    } else {
        where = (dir.path / "newer.db").string();
        sqlite3* h = nullptr;
        ASSERT_EQ(sqlite3_open(where.c_str(), &h), SQLITE_OK);
        // The file holds no tables at all; the version number alone has to be enough for the
        // refusal.
        sqlite3_exec(h, ("PRAGMA user_version = " + std::to_string(server::kSchemaVersion + 1)).c_str(), nullptr,
                     nullptr, nullptr);
        sqlite3_close(h);
    }
    ServerProcess s({"--db", where});
    EXPECT_FALSE(s.ok());
    // The server has to give up by itself with status 1. Waiting for that first means the log is
    // complete when it is read.
    EXPECT_EQ(s.exitStatus(), 1);
    EXPECT_NE(s.logText().find("newer than this program"), std::string::npos) << s.logText();
}

}  // namespace
}  // namespace servertest
