// The store itself, on the back end of this run (SQLite, or PostgreSQL in the pg: tests): the
// upload rules, the caps, reads by offset, many writers at once, the layout version and copying.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "Db.h"
#include "GameBodies.h"
#include "PgTestDb.h"

namespace servertest {
namespace {

namespace fs = std::filesystem;
using server::AppendResult;

// A fresh store of this run's back end, and where it is.
class StoreTest : public ::testing::Test {
protected:
    // Every test gets an empty store and a clock it can move by hand. Only db follows this clock;
    // stores that a test opens itself do not.
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("suisen-store-" + std::to_string(getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        where = pgCluster() ? freshPgDatabase() : (m_dir / "store.db").string();
        db = server::openDb(where);
        db->setClock([this] { return clock.load(); });
    }
    void TearDown() override {
        // The store is closed before its database is dropped, because PostgreSQL refuses to drop a
        // database that still has connections.
        db.reset();
        if (pgCluster()) dropPgDatabase(where);
        fs::remove_all(m_dir);
    }
    // A failed ASSERT leaves only this helper, not the test that called it; the test is marked as
    // failed but runs on.
    void account(const std::string& id) { ASSERT_TRUE(db->createAccount({id, "hash", "名前", 0, 0})); }
    std::string sqlitePath(const std::string& name) const { return (m_dir / name).string(); }

    // Atomic because the store may ask for the time from several threads at once. Nothing moves it
    // except the tests, so time stands still between steps.
    std::atomic<int64_t> clock{1'700'000'000};
    std::string where;
    std::unique_ptr<server::Db> db;

private:
    fs::path m_dir;
};

// A cap of 1 GiB, far above anything written here, for the tests that are not about caps.
constexpr size_t kBig = 1u << 30;

TEST_F(StoreTest, AnUploadUnderWayKeepsOthersOutButNotARetry) {
    account("racer");
    std::vector<std::string> chunks = record(11);
    ASSERT_TRUE(db->createFile("racer", "kvl7r3", "10.0.0.1"));
    // One chunk of the record leaves the upload unfinished, which is the state the steps below
    // need.
    ASSERT_EQ(db->appendFile("racer", "kvl7r3", chunks[0], kBig, kBig), AppendResult::Ok);

    // The retry has to stay last: it is the step that succeeds and empties the file, while the
    // refused ones must find the upload as it was.
    struct Step {
        const char* what;
        int64_t later;  // seconds after the last write
        const char* from;
        bool allowed;
    } steps[] = {
        {"another address while it runs", 1, "10.0.0.2", false},
        {"another address just before it is taken as abandoned", server::kUploadIdleSeconds - 1, "10.0.0.2", false},
        {"the same address again (a retry)", 1, "10.0.0.1", true},
    };
    for (const Step& s : steps) {
        // The clock goes forward for the attempt and back afterwards, so every step is measured
        // from the same last write and the delays do not add up.
        clock += s.later;
        EXPECT_EQ(db->createFile("racer", "kvl7r3", s.from), s.allowed) << s.what;
        clock -= s.later;
    }
    // The refused attempts changed nothing; the retry emptied the file.
    EXPECT_EQ(db->readFile("racer", "kvl7r3").value_or("?"), "");

    // The retry emptied the file, so one chunk is written again to put an upload under way.
    ASSERT_EQ(db->appendFile("racer", "kvl7r3", chunks[0], kBig, kBig), AppendResult::Ok);
    // Exactly kUploadIdleSeconds after the last write the upload counts as abandoned; one second
    // earlier, in the steps above, it was still protected.
    clock += server::kUploadIdleSeconds;
    EXPECT_TRUE(db->createFile("racer", "kvl7r3", "10.0.0.2")) << "an abandoned upload blocks nobody";

    // Once the record is whole, a new upload from anywhere may start at once.
    for (const std::string& c : chunks) ASSERT_EQ(db->appendFile("racer", "kvl7r3", c, kBig, kBig), AppendResult::Ok);
    // The clock has not moved since the last chunk and the address is a new one, so only the
    // completeness of the record can let this through.
    EXPECT_TRUE(db->createFile("racer", "kvl7r3", "10.0.0.3"));
}

TEST_F(StoreTest, ChunksAreReadByTheirOffsetAndTheCapsHold) {
    account("reader");
    account("other");
    std::vector<std::string> chunks = record(12);
    ASSERT_TRUE(db->createFile("reader", "kvl7r3", "a"));
    std::string whole;
    for (const std::string& c : chunks) {
        ASSERT_EQ(db->appendFile("reader", "kvl7r3", c, kBig, kBig), AppendResult::Ok);
        whole += c;
    }
    size_t offset = 0;
    for (const std::string& c : chunks) {
        // The result tells two things apart: whether the file exists, and whether a chunk begins
        // at exactly this offset.
        server::ChunkRead r = db->readChunk("reader", "kvl7r3", offset);
        ASSERT_TRUE(r.file);
        ASSERT_TRUE(r.chunk.has_value()) << offset;
        EXPECT_EQ(*r.chunk, c);
        offset += c.size();
    }
    // Offset 3 lies inside the first chunk and whole.size() just past the last one. Neither is the
    // start of a chunk, so nothing is returned, not even a partial piece.
    EXPECT_FALSE(db->readChunk("reader", "kvl7r3", 3).chunk.has_value());
    EXPECT_FALSE(db->readChunk("reader", "kvl7r3", whole.size()).chunk.has_value());
    EXPECT_FALSE(db->readChunk("reader", "other1", 0).file);
    EXPECT_EQ(db->readFile("reader", "kvl7r3").value_or(""), whole);
    // The account exists but never created this file; appending does not create it.
    EXPECT_EQ(db->appendFile("other", "kvl7r3", chunks[0], kBig, kBig), AppendResult::NoFile);

    // A file's cap and the account's cap over all its files.
    const std::string kb = chunk("k", std::string(1000, 'x'));  // 1006 bytes
    // The rows build on each other, so their order matters. Three chunks fill capa to 3018 bytes,
    // exactly its cap, and a fourth is refused. The account cap counts capa too: the first capb
    // chunk brings the total to 4024, exactly 4 * 1006, the next would make 5030 and is refused,
    // and the same chunk passes once the cap is 5 * 1006.
    struct Case {
        const char* apl;
        size_t fileCap, accountCap;
        AppendResult expect;
    } cases[] = {
        {"capa", 3 * 1006, 10'000, AppendResult::Ok},       {"capa", 3 * 1006, 10'000, AppendResult::Ok},
        {"capa", 3 * 1006, 10'000, AppendResult::Ok},       {"capa", 3 * 1006, 10'000, AppendResult::TooLarge},
        {"capb", 10'000, 4 * 1006, AppendResult::Ok},       {"capb", 10'000, 4 * 1006, AppendResult::TooLarge},
        {"capb", 10'000, 5 * 1006, AppendResult::Ok},
    };
    ASSERT_TRUE(db->createFile("other", "capa", "a"));
    ASSERT_TRUE(db->createFile("other", "capb", "a"));
    int row = 0;
    for (const Case& c : cases) EXPECT_EQ(db->appendFile("other", c.apl, kb, c.fileCap, c.accountCap), c.expect) << row++;
    // Three chunks and two: the refused appends left nothing behind.
    EXPECT_EQ(db->readFile("other", "capa")->size(), 3 * kb.size());
    EXPECT_EQ(db->readFile("other", "capb")->size(), 2 * kb.size());
    EXPECT_TRUE(db->deleteFile("other", "capa"));
    // Deleting a second time reports that there was nothing to delete.
    EXPECT_FALSE(db->deleteFile("other", "capa"));
    EXPECT_FALSE(db->readFile("other", "capa").has_value());
}

TEST_F(StoreTest, ManyWritersAtOnceLoseNothing) {
    constexpr int kUploaders = 6, kScorers = 6, kScoresEach = 40;
    for (int i = 0; i < kUploaders; ++i) account("up" + std::to_string(i));
    account("shared");
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int i = 0; i < kUploaders; ++i)
        threads.emplace_back([&, i] {
            std::string id = "up" + std::to_string(i);
            // Each uploader has its own account and uses the id as its address, so none of them
            // can be refused on account of another.
            if (!db->createFile(id, "kvl7r3", id)) ++failures;
            for (const std::string& c : record(100 + i))
                if (db->appendFile(id, "kvl7r3", c, kBig, kBig) != AppendResult::Ok) ++failures;
        });
    std::atomic<int64_t> best{0};
    for (int i = 0; i < kScorers; ++i)
        threads.emplace_back([&, i] {
            for (int k = 0; k < kScoresEach; ++k) {
                // The scores rise and wrap around, so a later one is often lower. For i = 0, k = 9
                // gives 942561 and k = 10 gives 47287. The highest of all is 997767, from i = 1
                // and k = 19, well before that thread's last score.
                int64_t score = (i * 7919 + k * 104729) % 1000003;
                // The comment repeats the score, so a row that took its score from one submission
                // and its comment from another would be noticed.
                db->submitScore("shared", "kvl7r3", score, "c" + std::to_string(score));
                int64_t seen = best.load();
                // Keeps the maximum without a lock. A failed exchange loads the current value into
                // seen, and the loop ends when the score is stored or is no longer higher.
                while (score > seen && !best.compare_exchange_weak(seen, score)) {
                }
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(failures.load(), 0);
    for (int i = 0; i < kUploaders; ++i) {
        std::string expect;
        for (const std::string& c : record(100 + i)) expect += c;
        EXPECT_EQ(db->readFile("up" + std::to_string(i), "kvl7r3").value_or(""), expect) << i;
    }
    auto rows = db->ranking("kvl7r3", 10);
    // All 240 submissions were for one account, which has a single row in the ranking.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].score, best.load());
    EXPECT_EQ(rows[0].comment, "c" + std::to_string(best.load()));
}

TEST_F(StoreTest, CopyingFillsAnEmptyStoreAndRefusesAFullOne) {
    account("alice");
    account("bob");
    std::vector<std::string> chunks = record(13);
    ASSERT_TRUE(db->createFile("alice", "kvl7r3", "a"));
    for (const std::string& c : chunks) ASSERT_EQ(db->appendFile("alice", "kvl7r3", c, kBig, kBig), AppendResult::Ok);
    // These four bytes are not valid UTF-8, so the comment survives only if it is stored and
    // copied as raw bytes and never converted as text.
    db->submitScore("alice", "kvl7r3", 500, std::string("\x82\xa0 x", 4));
    db->submitScore("bob", "kvl7r3", 700, "");

    // Into a SQLite file, then from it into another store of this run's kind.
    auto file = server::openDb(sqlitePath("copy.db"));
    // The return value is the number of accounts copied, here alice and bob.
    EXPECT_EQ(file->copyFrom(*db), 2);
    // In a PostgreSQL run the two copies go from PostgreSQL to SQLite and back, so both directions
    // are covered.
    std::string target = pgCluster() ? freshPgDatabase() : sqlitePath("copy2.db");
    auto back = server::openDb(target);
    EXPECT_EQ(back->copyFrom(*file), 2);
    for (server::Db* s : {file.get(), back.get()}) {
        ASSERT_TRUE(s->account("alice").has_value());
        EXPECT_EQ(s->account("alice")->nickname, "名前");
        EXPECT_EQ(s->readFile("alice", "kvl7r3"), db->readFile("alice", "kvl7r3"));
        // The second chunk is found at its own offset, so the copy kept the boundaries between
        // chunks and not just the joined bytes.
        EXPECT_EQ(s->readChunk("alice", "kvl7r3", chunks[0].size()).chunk.value_or(""), chunks[1]);
        auto rows = s->ranking("kvl7r3", 10);
        ASSERT_EQ(rows.size(), 2u);
        // Highest score first: bob's 700 stands above alice's 500.
        EXPECT_EQ(rows[0].id, "bob");
        EXPECT_EQ(rows[1].comment, std::string("\x82\xa0 x", 4));
    }
    // A store that holds accounts is not written into.
    ASSERT_TRUE(db->createAccount({"carol", "hash", "c", 0, 0}));
    EXPECT_THROW(back->copyFrom(*db), std::runtime_error);
    // carol is in the source alone, so her absence shows that the refusal came before anything was
    // written.
    EXPECT_FALSE(back->account("carol").has_value());
}

// Read in binary mode, so that the comparison is byte for byte.
std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Returns void because ASSERT_EQ leaves the function with a plain return. The error text is
// allocated by SQLite and has to go back through sqlite3_free, which accepts null when there was
// no error.
void sqlite(const std::string& path, const char* sql) {
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &h), SQLITE_OK);
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(h, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(h);
}

TEST_F(StoreTest, AnOlderSqliteFileIsBroughtForward) {
    // The layout before versions: one blob per file.
    std::string path = sqlitePath("old.db");
    // No user_version is set, so it stays at SQLite's default of 0, which marks the file as older
    // than any numbered layout.
    sqlite(path,
           "CREATE TABLE accounts(id TEXT PRIMARY KEY, pwhash TEXT NOT NULL, nickname TEXT NOT NULL,"
           " opt0 INTEGER NOT NULL DEFAULT 0, opt1 INTEGER NOT NULL DEFAULT 0, created INTEGER NOT NULL);"
           "CREATE TABLE files(id TEXT NOT NULL REFERENCES accounts(id), apl TEXT NOT NULL, data BLOB NOT NULL,"
           " updated INTEGER NOT NULL, PRIMARY KEY(id, apl));"
           "CREATE TABLE scores(id TEXT NOT NULL REFERENCES accounts(id), ap TEXT NOT NULL, score INTEGER NOT NULL,"
           " comment BLOB NOT NULL, updated INTEGER NOT NULL, PRIMARY KEY(id, ap));"
           "CREATE INDEX scores_by_ap ON scores(ap, score DESC);"
           "INSERT INTO accounts VALUES('old', 'hash', '古い', 1, 2, 5);"
           "INSERT INTO scores VALUES('old', 'kvl7r3', 1234, x'41', 6);");
    std::vector<std::string> chunks = record(14);
    // Three whole chunks and four bytes that do not form one, to see what becomes of a remainder.
    std::string blob = chunks[0] + chunks[1] + chunks[2] + "tail";
    {
        sqlite3* h = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &h), SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h, "INSERT INTO files VALUES('old', 'kvl7r3', ?1, 7)", -1, &st, nullptr);
        // The blob is bound as a parameter, since its bytes cannot simply be pasted into SQL text.
        // SQLITE_TRANSIENT makes SQLite take its own copy.
        sqlite3_bind_blob(st, 1, blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
        sqlite3_finalize(st);
        sqlite3_close(h);
    }
    auto old = server::openDb(path);
    EXPECT_EQ(old->account("old")->opt1, 2);
    EXPECT_EQ(old->readFile("old", "kvl7r3").value_or(""), blob);
    // The single blob has been split where its chunks begin, so the second is found at the size of
    // the first. The remainder is kept as a last piece, at four bytes before the end.
    EXPECT_EQ(old->readChunk("old", "kvl7r3", chunks[0].size()).chunk.value_or(""), chunks[1]);
    EXPECT_EQ(old->readChunk("old", "kvl7r3", blob.size() - 4).chunk.value_or(""), "tail");
    EXPECT_EQ(old->ranking("kvl7r3", 5).at(0).score, 1234);
    // Starting a new upload replaces the converted content, and the file then takes chunks like
    // any other.
    ASSERT_TRUE(old->createFile("old", "kvl7r3", "a"));
    EXPECT_EQ(old->appendFile("old", "kvl7r3", chunks[0], kBig, kBig), AppendResult::Ok);
    old.reset();
    // Opened again, it is taken as it is now.
    auto again = server::openDb(path);
    // Only the newly written chunk is there: the second opening neither repeats the conversion nor
    // brings the old blob back.
    EXPECT_EQ(again->readFile("old", "kvl7r3").value_or(""), chunks[0]);
}

TEST_F(StoreTest, ANewerStoreIsRefusedUntouched) {
    // The fixture's own connection is closed first, so that nothing but the refused opening can
    // touch the store.
    db.reset();
    std::string message;
    if (pgCluster()) {
        pgExec(where, "UPDATE suisen_layout SET version = 99");
        // With a table missing, an opening that creates its tables before it looks at the version
        // would give itself away by bringing scores back.
        pgExec(where, "DROP TABLE scores");
        try {
            server::openDb(where);
        } catch (const std::runtime_error& e) {
            message = e.what();
        }
        EXPECT_EQ(pgScalar(where, "SELECT version FROM suisen_layout"), "99");
        EXPECT_EQ(pgScalar(where, "SELECT COUNT(*) FROM pg_tables WHERE tablename = 'scores'"), "0");
    } else {
        sqlite(where, "PRAGMA user_version = 99");
        std::string before = fileBytes(where);
        // Any side files left from the earlier use are removed, so that a -wal file found
        // afterwards could only come from the refused opening.
        fs::remove(where + "-wal");
        fs::remove(where + "-shm");
        try {
            server::openDb(where);
        } catch (const std::runtime_error& e) {
            message = e.what();
        }
        EXPECT_EQ(fileBytes(where), before);
        EXPECT_FALSE(fs::exists(where + "-wal"));
    }
    // If openDb does not throw, the message is still empty and both checks fail. The text has to
    // name the version it found.
    EXPECT_NE(message.find("newer"), std::string::npos) << message;
    EXPECT_NE(message.find("99"), std::string::npos) << message;
}

}  // namespace
}  // namespace servertest

namespace servertest {
namespace {

TEST(StoreName, AUrlPasswordIsNeverShown) {
    struct Case {
        const char* where;
        const char* shown;
        bool postgres;
    } cases[] = {
        {"/var/lib/suisen-server/server.db", "/var/lib/suisen-server/server.db", false},
        {"postgres.db", "postgres.db", false},
        {"postgresql://suisen@db/suisen", "postgresql://suisen@db/suisen", true},
        {"postgresql://suisen:s3cret@db:5432/suisen", "postgresql://suisen:***@db:5432/suisen", true},
        {"postgres://u:p@h/d?sslmode=require", "postgres://u:***@h/d?sslmode=require", true},
        {"postgresql:///suisen?host=/run/pg&password=s3cret&user=u", "postgresql:///suisen?host=/run/pg&password=***&user=u",
         true},
        {"postgresql://h/d?password=s3cret", "postgresql://h/d?password=***", true},
        {"postgresql://u:p@ss@h/d", "postgresql://u:***@h/d", true},
    };
    // The cases cover both places a password can stand: after the user name and in the password
    // parameter. In "u:p@ss@h" the password runs up to the last @, so no part of it is left
    // showing. "postgres.db" is a file name, because only the full scheme with :// makes a URL.
    for (const Case& c : cases) {
        EXPECT_EQ(server::describeStore(c.where), c.shown) << c.where;
        EXPECT_EQ(server::isPostgresUrl(c.where), c.postgres) << c.where;
    }
}

}  // namespace
}  // namespace servertest
