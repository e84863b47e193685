#include "Db.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <ctime>
#include <stdexcept>

namespace server {
namespace {

// A prepared statement that finalizes itself; bind() takes 1-based positions like SQLite.
class Stmt {
public:
    Stmt(sqlite3* db, const char* sql) : m_db(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &m_st, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("sqlite prepare: ") + sqlite3_errmsg(db));
    }
    ~Stmt() { sqlite3_finalize(m_st); }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;

    Stmt& text(int i, const std::string& s) {
        check(sqlite3_bind_text(m_st, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT));
        return *this;
    }
    Stmt& blob(int i, const std::string& s) {
        check(sqlite3_bind_blob(m_st, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT));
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
        throw std::runtime_error(std::string("sqlite step: ") + sqlite3_errmsg(m_db));
    }
    // Runs a statement that must not fail by a constraint; false when it did.
    bool run() {
        int rc = sqlite3_step(m_st);
        if (rc == SQLITE_DONE || rc == SQLITE_ROW) return true;
        if (rc == SQLITE_CONSTRAINT) return false;
        throw std::runtime_error(std::string("sqlite step: ") + sqlite3_errmsg(m_db));
    }
    std::string columnBytes(int i) {
        const void* p = sqlite3_column_blob(m_st, i);
        int n = sqlite3_column_bytes(m_st, i);
        return p ? std::string(static_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
    }
    int64_t columnInt(int i) { return sqlite3_column_int64(m_st, i); }

private:
    void check(int rc) {
        if (rc != SQLITE_OK) throw std::runtime_error(std::string("sqlite bind: ") + sqlite3_errmsg(m_db));
    }
    sqlite3* m_db;
    sqlite3_stmt* m_st = nullptr;
};

// Commits on commit(), rolls back otherwise, so a throwing step leaves nothing half done.
class Transaction {
public:
    explicit Transaction(sqlite3* db) : m_db(db) {
        if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("sqlite begin: ") + sqlite3_errmsg(db));
    }
    ~Transaction() {
        if (!m_done) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    void commit() {
        if (sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("sqlite commit: ") + sqlite3_errmsg(m_db));
        m_done = true;
    }

private:
    sqlite3* m_db;
    bool m_done = false;
};

int64_t now() { return static_cast<int64_t>(std::time(nullptr)); }

}  // namespace

Db::Db(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        std::string msg = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        sqlite3_close(m_db);
        throw std::runtime_error("cannot open database " + path + ": " + msg);
    }
    sqlite3_busy_timeout(m_db, 5000);
    exec("PRAGMA journal_mode=WAL");
    exec("PRAGMA foreign_keys=ON");
    exec("CREATE TABLE IF NOT EXISTS accounts("
         " id TEXT PRIMARY KEY, pwhash TEXT NOT NULL, nickname TEXT NOT NULL,"
         " opt0 INTEGER NOT NULL DEFAULT 0, opt1 INTEGER NOT NULL DEFAULT 0, created INTEGER NOT NULL)");
    exec("CREATE TABLE IF NOT EXISTS files("
         " id TEXT NOT NULL REFERENCES accounts(id), apl TEXT NOT NULL, data BLOB NOT NULL,"
         " updated INTEGER NOT NULL, PRIMARY KEY(id, apl))");
    exec("CREATE TABLE IF NOT EXISTS scores("
         " id TEXT NOT NULL REFERENCES accounts(id), ap TEXT NOT NULL, score INTEGER NOT NULL,"
         " comment BLOB NOT NULL, updated INTEGER NOT NULL, PRIMARY KEY(id, ap))");
    exec("CREATE INDEX IF NOT EXISTS scores_by_ap ON scores(ap, score DESC)");
    struct stat st {};
    if (stat(path.c_str(), &st) == 0) {
        m_path = path;
        m_dev = st.st_dev;
        m_ino = st.st_ino;
    }
}

Db::~Db() { sqlite3_close(m_db); }

void Db::exec(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::string msg = err ? err : "?";
        sqlite3_free(err);
        throw std::runtime_error(std::string("sqlite: ") + msg);
    }
}

std::optional<Account> Db::account(const std::string& id) {
    std::lock_guard lock(m_mutex);
    Stmt st(m_db, "SELECT id, pwhash, nickname, opt0, opt1 FROM accounts WHERE id = ?1");
    st.text(1, id);
    if (!st.step()) return std::nullopt;
    return Account{st.columnBytes(0), st.columnBytes(1), st.columnBytes(2), static_cast<int>(st.columnInt(3)),
                   static_cast<int>(st.columnInt(4))};
}

bool Db::createAccount(const Account& a) {
    std::lock_guard lock(m_mutex);
    Stmt st(m_db,
            "INSERT INTO accounts(id, pwhash, nickname, opt0, opt1, created) VALUES(?1, ?2, ?3, ?4, ?5, ?6)");
    st.text(1, a.id).text(2, a.pwhash).text(3, a.nickname).integer(4, a.opt0).integer(5, a.opt1).integer(6, now());
    return st.run();
}

void Db::createFile(const std::string& id, const std::string& apl) {
    std::lock_guard lock(m_mutex);
    Stmt st(m_db, "INSERT OR REPLACE INTO files(id, apl, data, updated) VALUES(?1, ?2, ?3, ?4)");
    st.text(1, id).text(2, apl).blob(3, std::string()).integer(4, now());
    if (!st.run()) throw std::runtime_error("sqlite: file of an unknown account");
}

AppendResult Db::appendFile(const std::string& id, const std::string& apl, const std::string& bytes, size_t cap) {
    std::lock_guard lock(m_mutex);
    Transaction tx(m_db);
    std::string data;
    {
        Stmt st(m_db, "SELECT data FROM files WHERE id = ?1 AND apl = ?2");
        st.text(1, id).text(2, apl);
        if (!st.step()) return AppendResult::NoFile;
        data = st.columnBytes(0);
    }
    if (data.size() + bytes.size() > cap) return AppendResult::TooLarge;
    data += bytes;
    Stmt st(m_db, "UPDATE files SET data = ?3, updated = ?4 WHERE id = ?1 AND apl = ?2");
    st.text(1, id).text(2, apl).blob(3, data).integer(4, now());
    st.run();
    tx.commit();
    return AppendResult::Ok;
}

std::optional<std::string> Db::readFile(const std::string& id, const std::string& apl) {
    std::lock_guard lock(m_mutex);
    Stmt st(m_db, "SELECT data FROM files WHERE id = ?1 AND apl = ?2");
    st.text(1, id).text(2, apl);
    if (!st.step()) return std::nullopt;
    return st.columnBytes(0);
}

bool Db::deleteFile(const std::string& id, const std::string& apl) {
    std::lock_guard lock(m_mutex);
    Stmt st(m_db, "DELETE FROM files WHERE id = ?1 AND apl = ?2");
    st.text(1, id).text(2, apl);
    st.run();
    return sqlite3_changes(m_db) > 0;
}

Standing Db::submitScore(const std::string& id, const std::string& ap, int64_t score, const std::string& comment) {
    std::lock_guard lock(m_mutex);
    Transaction tx(m_db);
    {
        Stmt st(m_db,
                "INSERT INTO scores(id, ap, score, comment, updated) VALUES(?1, ?2, ?3, ?4, ?5)"
                " ON CONFLICT(id, ap) DO UPDATE SET score = excluded.score, comment = excluded.comment,"
                " updated = excluded.updated WHERE excluded.score > scores.score");
        st.text(1, id).text(2, ap).integer(3, score).blob(4, comment).integer(5, now());
        if (!st.run()) throw std::runtime_error("sqlite: score of an unknown account");
    }
    Standing s;
    {
        Stmt st(m_db,
                "SELECT (SELECT COUNT(*) FROM scores WHERE ap = ?2),"
                " 1 + (SELECT COUNT(*) FROM scores WHERE ap = ?2 AND score >"
                "  (SELECT score FROM scores WHERE id = ?1 AND ap = ?2))");
        st.text(1, id).text(2, ap);
        if (st.step()) {
            s.players = static_cast<int>(st.columnInt(0));
            s.place = static_cast<int>(st.columnInt(1));
        }
    }
    tx.commit();
    return s;
}

bool Db::reachable() {
    if (!m_path.empty()) {
        struct stat st {};
        if (stat(m_path.c_str(), &st) != 0 || st.st_dev != m_dev || st.st_ino != m_ino) return false;
    }
    std::lock_guard lock(m_mutex);
    try {
        Stmt st(m_db, "SELECT COUNT(*) FROM sqlite_master");
        return st.step();
    } catch (const std::exception&) {
        return false;
    }
}

std::vector<RankRow> Db::ranking(const std::string& ap, int limit, int offset) {
    std::lock_guard lock(m_mutex);
    Stmt st(m_db,
            "SELECT s.id, a.nickname, s.score, s.comment, s.updated,"
            " 1 + (SELECT COUNT(*) FROM scores b WHERE b.ap = s.ap AND b.score > s.score)"
            " FROM scores s JOIN accounts a ON a.id = s.id WHERE s.ap = ?1"
            " ORDER BY s.score DESC, s.updated ASC, s.id ASC LIMIT ?2 OFFSET ?3");
    st.text(1, ap).integer(2, limit).integer(3, offset);
    std::vector<RankRow> rows;
    while (st.step())
        rows.push_back(RankRow{st.columnBytes(0), st.columnBytes(1), st.columnInt(2), st.columnBytes(3),
                               st.columnInt(4), static_cast<int>(st.columnInt(5))});
    return rows;
}

int Db::rankingSize(const std::string& ap) {
    std::lock_guard lock(m_mutex);
    Stmt st(m_db, "SELECT COUNT(*) FROM scores WHERE ap = ?1");
    st.text(1, ap);
    return st.step() ? static_cast<int>(st.columnInt(0)) : 0;
}

std::vector<int> Db::rankingPositions(const std::string& ap, const std::string& nickname, int limit) {
    std::lock_guard lock(m_mutex);
    // The entries ahead in the list's own order: better, or as good and earlier, or as good,
    // as early and of a smaller ID.
    Stmt st(m_db,
            "SELECT (SELECT COUNT(*) FROM scores b WHERE b.ap = s.ap AND (b.score > s.score OR"
            "  (b.score = s.score AND (b.updated < s.updated OR (b.updated = s.updated AND b.id < s.id))))) AS pos"
            " FROM scores s JOIN accounts a ON a.id = s.id WHERE s.ap = ?1 AND a.nickname = ?2"
            " ORDER BY pos LIMIT ?3");
    st.text(1, ap).text(2, nickname).integer(3, limit);
    std::vector<int> out;
    while (st.step()) out.push_back(static_cast<int>(st.columnInt(0)));
    return out;
}

}  // namespace server
