// The SQLite store: one file, write-ahead log, a connection per thread at work.
#include "SqliteDb.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <mutex>
#include <stdexcept>

#include "Pool.h"
#include "StoreLayout.h"

namespace server {
namespace {

constexpr int kBusyMs = 10000;  // how long a write waits for another one to finish

// An open connection that closes itself.
struct Conn {
    // Closing null does nothing, so a failed open needs no special case. Statements must be
    // finalized first, or sqlite3_close refuses and the connection stays open; the methods below
    // see to that by declaring the connection before their statements.
    sqlite3* db = nullptr;
    ~Conn() { sqlite3_close(db); }
};

// sqlite3_errmsg describes the connection's latest call, so this must run before anything else
// uses db.
[[noreturn]] void fail(sqlite3* db, const char* what) {
    throw std::runtime_error(std::string("sqlite ") + what + ": " + sqlite3_errmsg(db));
}

void exec(sqlite3* db, const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        // The message belongs to SQLite, so it is copied before it is freed, and both happen
        // before the throw.
        std::string msg = err ? err : "?";
        sqlite3_free(err);
        throw std::runtime_error(std::string("sqlite: ") + msg);
    }
}

// A prepared statement that finalizes itself; bind() takes 1-based positions like SQLite.
class Stmt {
public:
    Stmt(sqlite3* db, const char* sql) : m_db(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &m_st, nullptr) != SQLITE_OK) fail(db, "prepare");
    }
    ~Stmt() { sqlite3_finalize(m_st); }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;

    Stmt& text(int i, const std::string& s) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so the string may change or die before the
        // statement runs.
        check(sqlite3_bind_text(m_st, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT));
        return *this;
    }
    Stmt& blob(int i, const std::string& s) {
        // A zero-length blob still binds as a blob, not as NULL.
        check(s.empty() ? sqlite3_bind_zeroblob(m_st, i, 0)
                        : sqlite3_bind_blob(m_st, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT));
        return *this;
    }
    Stmt& integer(int i, int64_t v) {
        check(sqlite3_bind_int64(m_st, i, v));
        return *this;
    }
    // True while a row is there.
    bool step() {
        int rc = sqlite3_step(m_st);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        fail(m_db, "step");
    }
    // Runs a statement; false when a constraint refused it.
    bool run() {
        // False covers any constraint, so the caller must know which one its statement can hit.
        // Other errors, a busy timeout included, throw.
        int rc = sqlite3_step(m_st);
        if (rc == SQLITE_DONE || rc == SQLITE_ROW) return true;
        if (rc == SQLITE_CONSTRAINT) return false;
        fail(m_db, "step");
    }
    // Columns count from 0, unlike bind positions. The bytes are copied because SQLite's pointer
    // does not outlive the next step; NULL and a zero-length blob both give an empty string.
    std::string columnBytes(int i) {
        const void* p = sqlite3_column_blob(m_st, i);
        int n = sqlite3_column_bytes(m_st, i);
        return p ? std::string(static_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
    }
    int64_t columnInt(int i) { return sqlite3_column_int64(m_st, i); }

private:
    void check(int rc) {
        if (rc != SQLITE_OK) fail(m_db, "bind");
    }
    sqlite3* m_db;
    sqlite3_stmt* m_st = nullptr;
};

// Commits on commit(), rolls back otherwise, so a throwing step leaves nothing half done.
// Writers begin IMMEDIATE: they queue for the write lock at the start instead of failing when
// a read turns into a write. Writers of this process first queue on a mutex of their own
// (SQLite's busy handler waits by sleeping in growing steps, which made a queue of writers
// slow); other processes on the file still wait through the busy timeout.
class Transaction {
public:
    enum Kind { Read, Write };
    Transaction(sqlite3* db, Kind kind, std::mutex* writers = nullptr) : m_db(db) {
        // The mutex comes before BEGIN, so a thread waiting here holds no database lock. If BEGIN
        // fails, the constructor throws and the destructor never runs, but the member lock is
        // still released.
        if (kind == Write && writers) m_writer = std::unique_lock(*writers);
        if (sqlite3_exec(db, kind == Write ? "BEGIN IMMEDIATE" : "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
            fail(db, "begin");
    }
    ~Transaction() {
        if (!m_done) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    void commit() {
        // A failed COMMIT leaves m_done false, so the destructor still rolls back.
        if (sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) fail(m_db, "commit");
        m_done = true;
    }

private:
    sqlite3* m_db;
    bool m_done = false;
    std::unique_lock<std::mutex> m_writer;  // released after the commit or rollback
};

std::unique_ptr<Conn> connect(const std::string& path, int flags) {
    auto c = std::make_unique<Conn>();
    // NOMUTEX drops SQLite's own locking of the connection, so one connection must never serve two
    // threads at once; the pool's leases keep to that. Even a failed open usually leaves a handle,
    // which holds the message and is closed by Conn.
    if (sqlite3_open_v2(path.c_str(), &c->db, flags | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        std::string msg = c->db ? sqlite3_errmsg(c->db) : "out of memory";
        throw std::runtime_error("cannot open database " + path + ": " + msg);
    }
    sqlite3_busy_timeout(c->db, kBusyMs);
    return c;
}

int64_t scalar(sqlite3* db, const char* sql) {
    Stmt st(db, sql);
    return st.step() ? st.columnInt(0) : 0;
}

// The layout before versions were kept: each file one blob.
void fromVersion1(sqlite3* db) {
    // Renaming frees the name files for the new table. This runs inside the constructor's
    // transaction, so a throw at any step brings the old table back.
    exec(db, "ALTER TABLE files RENAME TO files_v1");
    for (const char* sql : layout::kSqliteTables) exec(db, sql);
    Stmt old(db, "SELECT id, apl, data, updated FROM files_v1");
    while (old.step()) {
        std::string id = old.columnBytes(0), apl = old.columnBytes(1), data = old.columnBytes(2);
        std::vector<std::string> parts = layout::splitChunks(data);
        Stmt file(db, "INSERT INTO files(id, apl, size, chunks, updated) VALUES(?1, ?2, ?3, ?4, ?5)");
        file.text(1, id).text(2, apl).integer(3, static_cast<int64_t>(data.size()))
            .integer(4, static_cast<int64_t>(parts.size())).integer(5, old.columnInt(3));
        file.run();
        // Two parts of 20 and 35 bytes get pos 0 and 20, the byte offsets that readChunk looks up.
        int64_t pos = 0;
        for (const std::string& p : parts) {
            Stmt chunk(db, "INSERT INTO chunks(id, apl, pos, data) VALUES(?1, ?2, ?3, ?4)");
            chunk.text(1, id).text(2, apl).integer(3, pos).blob(4, p);
            chunk.run();
            pos += static_cast<int64_t>(p.size());
        }
    }
    // The old statement has been stepped to its end by now; SQLite refuses to drop a table that is
    // still being read.
    exec(db, "DROP TABLE files_v1");
}

}  // namespace

struct SqliteDb::Impl {
    std::string path;
    unsigned long long dev = 0, ino = 0;
    Pool<Conn> pool;
    std::mutex writers;
    explicit Impl(const std::string& p)
        : path(p), pool([p] {
              // There is no CREATE flag, so a file that vanished makes opening fail instead of
              // leaving a new empty database. Foreign keys and the sync level are settings of a
              // connection, not of the file, so each pooled one sets them again.
              auto c = connect(p, SQLITE_OPEN_READWRITE);
              exec(c->db, "PRAGMA foreign_keys=ON");
              exec(c->db, "PRAGMA synchronous=FULL");
              return c;
          }) {}
};

SqliteDb::SqliteDb(const std::string& path) : m_impl(std::make_unique<Impl>(path)) {
    // The version is read before anything is written: a newer file stays as it is.
    auto c = connect(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    int64_t version = scalar(c->db, "PRAGMA user_version");
    if (version > kSchemaVersion)
        throw std::runtime_error("database " + path + " has layout version " + std::to_string(version) +
                                 ", newer than this program's " + std::to_string(kSchemaVersion) +
                                 "; it was left untouched (use a newer suisen-server)");
    // WAL mode cannot be switched on inside a transaction, so this comes before it. The file keeps
    // the mode, which is why pooled connections do not set it.
    exec(c->db, "PRAGMA journal_mode=WAL");
    {
        Transaction tx(c->db, Transaction::Write, &m_impl->writers);
        version = scalar(c->db, "PRAGMA user_version");  // another process may have moved it on
        // Version 0 means either a brand-new file or one whose layout was never stamped; an
        // existing accounts table tells them apart.
        if (version == 0 && scalar(c->db, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'accounts'") > 0)
            version = 1;
        if (version == 0) {
            for (const char* sql : layout::kSqliteTables) exec(c->db, sql);
        } else if (version == 1) {
            fromVersion1(c->db);
        }
        // The stamp is part of the same transaction as the tables, so no process sees a new layout
        // with an old number or the reverse.
        if (version < kSchemaVersion) exec(c->db, ("PRAGMA user_version=" + std::to_string(kSchemaVersion)).c_str());
        tx.commit();
    }
    // After the commit the file exists, so its identity can be kept for reachable() to compare
    // with.
    struct stat st {};
    if (stat(path.c_str(), &st) == 0) {
        m_impl->dev = st.st_dev;
        m_impl->ino = st.st_ino;
    }
}

SqliteDb::~SqliteDb() = default;

std::optional<Account> SqliteDb::account(const std::string& id) {
    auto c = m_impl->pool.take();
    Stmt st(c->db, "SELECT id, pwhash, nickname, opt0, opt1 FROM accounts WHERE id = ?1");
    st.text(1, id);
    if (!st.step()) return std::nullopt;
    return Account{st.columnBytes(0), st.columnBytes(1), st.columnBytes(2), static_cast<int>(st.columnInt(3)),
                   static_cast<int>(st.columnInt(4))};
}

bool SqliteDb::createAccount(const Account& a) {
    auto c = m_impl->pool.take();
    // A single INSERT commits on its own, so there is no Transaction here, and other writers are
    // waited for through the busy timeout alone. A refused constraint gives false.
    Stmt st(c->db,
            "INSERT INTO accounts(id, pwhash, nickname, opt0, opt1, created) VALUES(?1, ?2, ?3, ?4, ?5, ?6)");
    st.text(1, a.id).text(2, a.pwhash).text(3, a.nickname).integer(4, a.opt0).integer(5, a.opt1).integer(6, now());
    return st.run();
}

bool SqliteDb::createFile(const std::string& id, const std::string& apl, const std::string& writer) {
    auto c = m_impl->pool.take();
    Transaction tx(c->db, Transaction::Write, &m_impl->writers);
    int64_t t = now();
    {
        // The write lock is already held, so the state judged here cannot change before the reset
        // below. Returning false rolls back and leaves the existing file as it was.
        Stmt st(c->db, "SELECT chunks, updated, writer FROM files WHERE id = ?1 AND apl = ?2");
        st.text(1, id).text(2, apl);
        if (st.step() && layout::uploadBlocks(st.columnInt(0), st.columnInt(1), st.columnBytes(2), t, writer))
            return false;
    }
    Stmt del(c->db, "DELETE FROM chunks WHERE id = ?1 AND apl = ?2");
    del.text(1, id).text(2, apl);
    del.run();
    // An existing row is reset in place, so creating a file again empties it and hands it to the
    // new writer. The update absorbs a conflict on (id, apl), so a false from run() means another
    // constraint.
    Stmt st(c->db,
            "INSERT INTO files(id, apl, size, chunks, updated, writer) VALUES(?1, ?2, 0, 0, ?3, ?4)"
            " ON CONFLICT(id, apl) DO UPDATE SET size = 0, chunks = 0, updated = excluded.updated,"
            " writer = excluded.writer");
    st.text(1, id).text(2, apl).integer(3, t).text(4, writer);
    if (!st.run()) throw std::runtime_error("sqlite: file of an unknown account");
    tx.commit();
    return true;
}

AppendResult SqliteDb::appendFile(const std::string& id, const std::string& apl, const std::string& chunk,
                                  size_t fileCap, size_t accountCap) {
    auto c = m_impl->pool.take();
    Transaction tx(c->db, Transaction::Write, &m_impl->writers);
    int64_t size = 0;
    {
        Stmt st(c->db, "SELECT size FROM files WHERE id = ?1 AND apl = ?2");
        st.text(1, id).text(2, apl);
        if (!st.step()) return AppendResult::NoFile;
        size = st.columnInt(0);
    }
    // The sum takes in this file's current size as well, so fits() gets the file's and the
    // account's bytes as they are before the chunk is added.
    Stmt total(c->db, "SELECT COALESCE(SUM(size), 0) FROM files WHERE id = ?1");
    total.text(1, id);
    total.step();
    if (!layout::fits(size, total.columnInt(0), chunk.size(), fileCap, accountCap)) return AppendResult::TooLarge;
    // The old size is the new chunk's position: a file of 100 bytes given 40 more stores them at
    // pos 100 and grows to 140. The write lock was taken before size was read, so two appends
    // cannot pick the same position.
    Stmt add(c->db, "INSERT INTO chunks(id, apl, pos, data) VALUES(?1, ?2, ?3, ?4)");
    add.text(1, id).text(2, apl).integer(3, size).blob(4, chunk);
    if (!add.run()) throw std::runtime_error("sqlite: chunk position taken");
    Stmt grow(c->db, "UPDATE files SET size = size + ?3, chunks = chunks + 1, updated = ?4 WHERE id = ?1 AND apl = ?2");
    grow.text(1, id).text(2, apl).integer(3, static_cast<int64_t>(chunk.size())).integer(4, now());
    grow.run();
    tx.commit();
    return AppendResult::Ok;
}

ChunkRead SqliteDb::readChunk(const std::string& id, const std::string& apl, size_t offset) {
    auto c = m_impl->pool.take();
    // Both SELECTs see one snapshot, so a delete or a new upload between them cannot make an
    // existing file look as if its chunk were missing.
    Transaction tx(c->db, Transaction::Read);
    ChunkRead out;
    {
        Stmt st(c->db, "SELECT 1 FROM files WHERE id = ?1 AND apl = ?2");
        st.text(1, id).text(2, apl);
        out.file = st.step();
    }
    if (out.file) {
        // The offset must equal a stored pos. With chunks at 0 and 20, offset 10 finds the file
        // but no chunk, and so does the end of the file.
        Stmt st(c->db, "SELECT data FROM chunks WHERE id = ?1 AND apl = ?2 AND pos = ?3");
        st.text(1, id).text(2, apl).integer(3, static_cast<int64_t>(offset));
        if (st.step()) out.chunk = st.columnBytes(0);
    }
    tx.commit();
    return out;
}

std::optional<std::string> SqliteDb::readFile(const std::string& id, const std::string& apl) {
    auto c = m_impl->pool.take();
    Transaction tx(c->db, Transaction::Read);
    {
        // The row is looked up first because a file without chunks must give an empty string,
        // while nullopt stands for a missing file.
        Stmt st(c->db, "SELECT 1 FROM files WHERE id = ?1 AND apl = ?2");
        st.text(1, id).text(2, apl);
        if (!st.step()) return std::nullopt;
    }
    Stmt st(c->db, "SELECT data FROM chunks WHERE id = ?1 AND apl = ?2 ORDER BY pos");
    st.text(1, id).text(2, apl);
    std::string data;
    while (st.step()) data += st.columnBytes(0);
    tx.commit();
    return data;
}

bool SqliteDb::deleteFile(const std::string& id, const std::string& apl) {
    auto c = m_impl->pool.take();
    Transaction tx(c->db, Transaction::Write, &m_impl->writers);
    Stmt chunks(c->db, "DELETE FROM chunks WHERE id = ?1 AND apl = ?2");
    chunks.text(1, id).text(2, apl);
    chunks.run();
    Stmt st(c->db, "DELETE FROM files WHERE id = ?1 AND apl = ?2");
    st.text(1, id).text(2, apl);
    st.run();
    // sqlite3_changes counts the rows of the latest finished write, here the DELETE on files, so
    // it must be read before another write runs. Removed chunks do not count.
    bool gone = sqlite3_changes(c->db) > 0;
    tx.commit();
    return gone;
}

Standing SqliteDb::submitScore(const std::string& id, const std::string& ap, int64_t score,
                               const std::string& comment) {
    auto c = m_impl->pool.take();
    Transaction tx(c->db, Transaction::Write, &m_impl->writers);
    {
        Stmt st(c->db, layout::kUpsertScore);
        st.text(1, id).text(2, ap).integer(3, score).blob(4, comment).integer(5, now());
        if (!st.run()) throw std::runtime_error("sqlite: score of an unknown account");
    }
    Standing s;
    {
        // Read after the upsert and before the commit, so the standing includes this score and no
        // other writer's change can slip in between.
        Stmt st(c->db, layout::kStanding);
        st.text(1, id).text(2, ap);
        if (st.step()) {
            s.players = static_cast<int>(st.columnInt(0));
            s.place = static_cast<int>(st.columnInt(1));
        }
    }
    tx.commit();
    return s;
}

std::vector<RankRow> SqliteDb::ranking(const std::string& ap, int limit, int offset) {
    auto c = m_impl->pool.take();
    Stmt st(c->db, layout::kRanking);
    st.text(1, ap).integer(2, limit).integer(3, offset);
    std::vector<RankRow> rows;
    while (st.step())
        rows.push_back(RankRow{st.columnBytes(0), st.columnBytes(1), st.columnInt(2), st.columnBytes(3),
                               st.columnInt(4), static_cast<int>(st.columnInt(5))});
    return rows;
}

int SqliteDb::rankingSize(const std::string& ap) {
    auto c = m_impl->pool.take();
    Stmt st(c->db, "SELECT COUNT(*) FROM scores WHERE ap = ?1");
    st.text(1, ap);
    return st.step() ? static_cast<int>(st.columnInt(0)) : 0;
}

std::vector<int> SqliteDb::rankingPositions(const std::string& ap, const std::string& nickname, int limit) {
    auto c = m_impl->pool.take();
    Stmt st(c->db, layout::kRankingPositions);
    st.text(1, ap).text(2, nickname).integer(3, limit);
    std::vector<int> out;
    while (st.step()) out.push_back(static_cast<int>(st.columnInt(0)));
    return out;
}

bool SqliteDb::reachable() {
    // A removed or replaced file would take every later write into nowhere.
    struct stat st {};
    if (stat(m_impl->path.c_str(), &st) != 0 || st.st_dev != m_impl->dev || st.st_ino != m_impl->ino) return false;
    // The check above looks at the path, this one at the database: an open handle goes on working
    // on a removed file, so the query alone would not notice. Errors, a failed new connection
    // included, become false.
    try {
        auto c = m_impl->pool.take();
        Stmt q(c->db, "SELECT COUNT(*) FROM sqlite_master");
        return q.step();
    } catch (const std::exception&) {
        return false;
    }
}

void SqliteDb::forEachAccount(const std::function<void(const AccountCopy&)>& take) {
    auto c = m_impl->pool.take();
    // One read transaction covers the whole walk, so accounts, files and scores belong to one
    // moment. take runs inside it, so a slow callback keeps the snapshot open, and a throw from it
    // ends the walk.
    Transaction tx(c->db, Transaction::Read);
    Stmt accounts(c->db, "SELECT id, pwhash, nickname, opt0, opt1, created FROM accounts ORDER BY id");
    while (accounts.step()) {
        AccountCopy a;
        a.account = Account{accounts.columnBytes(0), accounts.columnBytes(1), accounts.columnBytes(2),
                            static_cast<int>(accounts.columnInt(3)), static_cast<int>(accounts.columnInt(4))};
        a.created = accounts.columnInt(5);
        Stmt files(c->db, "SELECT apl, updated FROM files WHERE id = ?1 ORDER BY apl");
        files.text(1, a.account.id);
        while (files.step()) {
            AccountCopy::File f{files.columnBytes(0), files.columnInt(1), {}};
            Stmt chunks(c->db, "SELECT data FROM chunks WHERE id = ?1 AND apl = ?2 ORDER BY pos");
            chunks.text(1, a.account.id).text(2, f.apl);
            while (chunks.step()) f.chunks.push_back(chunks.columnBytes(0));
            a.files.push_back(std::move(f));
        }
        Stmt scores(c->db, "SELECT ap, score, comment, updated FROM scores WHERE id = ?1 ORDER BY ap");
        scores.text(1, a.account.id);
        while (scores.step())
            a.scores.push_back({scores.columnBytes(0), scores.columnInt(1), scores.columnBytes(2), scores.columnInt(3)});
        // One account is held in memory at a time, and the reference is good only during the call.
        take(a);
    }
    tx.commit();
}

int SqliteDb::copyFrom(Db& source) {
    auto c = m_impl->pool.take();
    // The write lock is held from the emptiness check through the last insert, so no other writer
    // can add an account meanwhile. Any throw, also one from the source, leaves the target as it
    // was.
    Transaction tx(c->db, Transaction::Write, &m_impl->writers);
    if (scalar(c->db, "SELECT COUNT(*) FROM accounts") > 0)
        throw std::runtime_error("the target database already holds accounts; it was left untouched");
    int copied = 0;
    source.forEachAccount([&](const AccountCopy& a) {
        Stmt acc(c->db,
                 "INSERT INTO accounts(id, pwhash, nickname, opt0, opt1, created) VALUES(?1, ?2, ?3, ?4, ?5, ?6)");
        acc.text(1, a.account.id).text(2, a.account.pwhash).text(3, a.account.nickname).integer(4, a.account.opt0)
            .integer(5, a.account.opt1).integer(6, a.created);
        if (!acc.run()) throw std::runtime_error("account " + a.account.id + " twice in the source");
        for (const auto& f : a.files) {
            // Size, chunk count and positions are worked out from the chunks themselves: 20 and 35
            // bytes give size 55 and positions 0 and 20. The chunks are stored as they come,
            // neither joined nor split.
            int64_t size = 0;
            for (const std::string& ch : f.chunks) size += static_cast<int64_t>(ch.size());
            Stmt st(c->db, "INSERT INTO files(id, apl, size, chunks, updated) VALUES(?1, ?2, ?3, ?4, ?5)");
            st.text(1, a.account.id).text(2, f.apl).integer(3, size).integer(4, static_cast<int64_t>(f.chunks.size()))
                .integer(5, f.updated);
            st.run();
            int64_t pos = 0;
            for (const std::string& ch : f.chunks) {
                Stmt add(c->db, "INSERT INTO chunks(id, apl, pos, data) VALUES(?1, ?2, ?3, ?4)");
                add.text(1, a.account.id).text(2, f.apl).integer(3, pos).blob(4, ch);
                add.run();
                pos += static_cast<int64_t>(ch.size());
            }
        }
        for (const auto& s : a.scores) {
            Stmt st(c->db, "INSERT INTO scores(id, ap, score, comment, updated) VALUES(?1, ?2, ?3, ?4, ?5)");
            st.text(1, a.account.id).text(2, s.ap).integer(3, s.score).blob(4, s.comment).integer(5, s.updated);
            st.run();
        }
        ++copied;
    });
    tx.commit();
    return copied;
}

}  // namespace server
