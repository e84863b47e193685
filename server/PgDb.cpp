// The PostgreSQL store. Each change of an account locks the account's row first (SELECT ...
// FOR UPDATE), which puts every writer of that account's files in a line across all
// processes; the score keeps the better value in one INSERT ... ON CONFLICT statement.
#include "PgDb.h"

#include <pqxx/pqxx>

#include <stdexcept>

#include "Pool.h"
#include "StoreLayout.h"

namespace server {
namespace {

// Serialises the layout check and change of processes that start at the same time.
constexpr int64_t kLayoutLock = 0x7375697365;  // any number of our own

// Statements written with ?1, ?2 pass through here, since PostgreSQL takes its parameters as $1,
// $2. A text that already uses $1 is passed on directly.
std::string sql(const char* s) { return layout::dollarParams(s); }

// Sends the bytes as binary data of a given length, so zero bytes and text that is not UTF-8
// survive.
pqxx::binarystring bytes(const std::string& s) { return pqxx::binarystring(s.data(), s.size()); }
// The way back: reading such a field as a plain string would give PostgreSQL's escaped text form
// instead of the bytes.
std::string bytesOf(const pqxx::field& f) { return pqxx::binarystring(f).str(); }

// The failure is passed on as a runtime_error that names the store through describeStore, not by
// the raw url.
std::unique_ptr<pqxx::connection> connect(const std::string& url) {
    try {
        return std::make_unique<pqxx::connection>(url);
    } catch (const std::exception& e) {
        throw std::runtime_error("cannot connect to database " + describeStore(url) + ": " + e.what());
    }
}

// Locks the account's row for the rest of the transaction; false when there is no account.
bool lockAccount(pqxx::work& w, const std::string& id) {
    // Waits while another transaction holds the row. A missing account has no row to lock, so
    // after false nothing is held.
    return !w.exec_params(sql("SELECT 1 FROM accounts WHERE id = ?1 FOR UPDATE"), id).empty();
}

}  // namespace

struct PgDb::Impl {
    Pool<pqxx::connection> pool;
    // The url is captured by value because the pool may open connections long after the
    // constructor's argument is gone.
    explicit Impl(const std::string& url) : pool([url] { return connect(url); }) {}

    // Runs f in a transaction on a connection of the pool; a connection that broke is dropped.
    template <class F>
    auto run(F&& f) {
        // f must commit by itself: when it returns early or throws, the destructor of w rolls the
        // transaction back. The connection is taken before w is made, so the transaction ends
        // before the connection is given up.
        auto c = pool.take();
        try {
            pqxx::work w(*c);
            return f(w);
        } catch (const pqxx::broken_connection&) {
            // By now w is gone. The error is passed on and nothing is tried again; after any other
            // error the connection stays usable, as only its transaction was rolled back.
            c.discard();
            throw;
        }
    }
};

// Checks and creates the layout in one transaction. PostgreSQL rolls back table creation too, so a
// failure midway leaves neither half the tables nor a wrong version number.
PgDb::PgDb(const std::string& url) : m_impl(std::make_unique<Impl>(url)) {
    m_impl->run([&](pqxx::work& w) {
        // Taken before the version is read: a second process waits here until the first has
        // committed and then finds the finished layout. The lock ends with the transaction.
        w.exec_params("SELECT pg_advisory_xact_lock($1)", kLayoutLock);
        // Looks in the catalogue first, because a SELECT on a missing table would fail and abort
        // the whole transaction.
        bool versioned = !w.exec("SELECT 1 FROM pg_tables WHERE schemaname = current_schema()"
                                 " AND tablename = 'suisen_layout'")
                              .empty();
        // Stays 0 both without the version table and with an empty one; either way the tables are
        // created below.
        int version = 0;
        if (versioned) {
            pqxx::result r = w.exec("SELECT version FROM suisen_layout");
            if (!r.empty()) version = r[0][0].as<int>();
        }
        if (version > kSchemaVersion)
            throw std::runtime_error("database " + describeStore(url) + " has layout version " +
                                     std::to_string(version) + ", newer than this program's " +
                                     std::to_string(kSchemaVersion) +
                                     "; it was left untouched (use a newer suisen-server)");
        // PostgreSQL came with layout version 2: there is nothing older to bring forward yet.
        if (version < kSchemaVersion) {
            if (!versioned) w.exec("CREATE TABLE suisen_layout(version integer NOT NULL)");
            if (version == 0)
                for (const char* ddl : layout::kPgTables) w.exec(ddl);
            // Emptying the table before the insert leaves exactly one row, whatever it held
            // before.
            w.exec("DELETE FROM suisen_layout");
            w.exec_params("INSERT INTO suisen_layout(version) VALUES($1)", kSchemaVersion);
        }
        w.commit();
        return 0;
    });
}

// Defined here, where Impl is a complete type, as unique_ptr needs that to delete it.
PgDb::~PgDb() = default;

std::optional<Account> PgDb::account(const std::string& id) {
    return m_impl->run([&](pqxx::work& w) -> std::optional<Account> {
        pqxx::result r = w.exec_params(sql("SELECT id, pwhash, nickname, opt0, opt1 FROM accounts WHERE id = ?1"), id);
        w.commit();
        if (r.empty()) return std::nullopt;
        return Account{r[0][0].as<std::string>(), r[0][1].as<std::string>(), r[0][2].as<std::string>(),
                       r[0][3].as<int>(), r[0][4].as<int>()};
    });
}

// The database decides whether the ID is free, with no lookup beforehand. Of two registrations of
// one ID at the same time, one inserts a row and gets true, while the other affects no row and
// gets false.
bool PgDb::createAccount(const Account& a) {
    return m_impl->run([&](pqxx::work& w) {
        pqxx::result r = w.exec_params(
            sql("INSERT INTO accounts(id, pwhash, nickname, opt0, opt1, created) VALUES(?1, ?2, ?3, ?4, ?5, ?6)"
                " ON CONFLICT(id) DO NOTHING"),
            a.id, a.pwhash, a.nickname, a.opt0, a.opt1, now());
        w.commit();
        return r.affected_rows() == 1;
    });
}

bool PgDb::createFile(const std::string& id, const std::string& apl, const std::string& writer) {
    return m_impl->run([&](pqxx::work& w) {
        // An unknown account is an error here, while appendFile and deleteFile report it by their
        // result.
        if (!lockAccount(w, id)) throw std::runtime_error("postgresql: file of an unknown account");
        int64_t t = now();
        pqxx::result f =
            w.exec_params(sql("SELECT chunks, updated, writer FROM files WHERE id = ?1 AND apl = ?2"), id, apl);
        // The account's lock keeps these values from changing between this check and the reset
        // below, so two uploads cannot both pass it. Returning without a commit leaves the file as
        // it was.
        if (!f.empty() && layout::uploadBlocks(f[0][0].as<int64_t>(), f[0][1].as<int64_t>(),
                                               f[0][2].as<std::string>(), t, writer))
            return false;
        // The file starts again at size 0, so the next chunk is stored at position 0. Chunks of
        // the old content left behind would clash with the new ones or be read as part of them.
        w.exec_params(sql("DELETE FROM chunks WHERE id = ?1 AND apl = ?2"), id, apl);
        w.exec_params(sql("INSERT INTO files(id, apl, size, chunks, updated, writer) VALUES(?1, ?2, 0, 0, ?3, ?4)"
                          " ON CONFLICT(id, apl) DO UPDATE SET size = 0, chunks = 0, updated = excluded.updated,"
                          " writer = excluded.writer"),
                      id, apl, t, writer);
        w.commit();
        return true;
    });
}

// Adds a chunk behind the existing ones, under the account's lock from the size check to the
// commit. NoFile covers a missing account as well as a missing file, and a refusal changes
// nothing.
AppendResult PgDb::appendFile(const std::string& id, const std::string& apl, const std::string& chunk,
                              size_t fileCap, size_t accountCap) {
    return m_impl->run([&](pqxx::work& w) {
        if (!lockAccount(w, id)) return AppendResult::NoFile;
        pqxx::result f = w.exec_params(sql("SELECT size FROM files WHERE id = ?1 AND apl = ?2"), id, apl);
        if (f.empty()) return AppendResult::NoFile;
        int64_t size = f[0][0].as<int64_t>();
        // Sums all files of the account, this one included, so that the check sees the file's size
        // and the account's total as they are before the chunk.
        int64_t total = w.exec_params1(sql("SELECT COALESCE(SUM(size), 0) FROM files WHERE id = ?1"), id)[0].as<int64_t>();
        if (!layout::fits(size, total, chunk.size(), fileCap, accountCap)) return AppendResult::TooLarge;
        // The size so far is the new chunk's position: chunks of 100 and 50 bytes lie at 0 and
        // 100, and the file then has size 150. Two appends reading the same size would claim the
        // same position, which the lock prevents.
        w.exec_params(sql("INSERT INTO chunks(id, apl, pos, data) VALUES(?1, ?2, ?3, ?4)"), id, apl, size, bytes(chunk));
        // Changes in the same transaction as the chunk, so size and count stay in step with what
        // is stored.
        w.exec_params(sql("UPDATE files SET size = size + ?3, chunks = chunks + 1, updated = ?4"
                          " WHERE id = ?1 AND apl = ?2"),
                      id, apl, static_cast<int64_t>(chunk.size()), now());
        w.commit();
        return AppendResult::Ok;
    });
}

// The offset must be the exact start of a chunk. With chunks at 0 and 100 of a 150-byte file, 100
// finds the second, while 50 and 150 find none; out.file then still tells this from a missing
// file.
ChunkRead PgDb::readChunk(const std::string& id, const std::string& apl, size_t offset) {
    return m_impl->run([&](pqxx::work& w) {
        ChunkRead out;
        out.file = !w.exec_params(sql("SELECT 1 FROM files WHERE id = ?1 AND apl = ?2"), id, apl).empty();
        if (out.file) {
            pqxx::result r = w.exec_params(sql("SELECT data FROM chunks WHERE id = ?1 AND apl = ?2 AND pos = ?3"), id,
                                           apl, static_cast<int64_t>(offset));
            if (!r.empty()) out.chunk = bytesOf(r[0][0]);
        }
        w.commit();
        return out;
    });
}

std::optional<std::string> PgDb::readFile(const std::string& id, const std::string& apl) {
    return m_impl->run([&](pqxx::work& w) -> std::optional<std::string> {
        if (w.exec_params(sql("SELECT 1 FROM files WHERE id = ?1 AND apl = ?2"), id, apl).empty()) return std::nullopt;
        // The order by position matters, as SQL promises none by itself and the pieces are joined
        // as they come. A file without chunks gives an empty string, not nullopt.
        pqxx::result r = w.exec_params(sql("SELECT data FROM chunks WHERE id = ?1 AND apl = ?2 ORDER BY pos"), id, apl);
        w.commit();
        std::string data;
        for (const auto& row : r) data += bytesOf(row[0]);
        return data;
    });
}

bool PgDb::deleteFile(const std::string& id, const std::string& apl) {
    return m_impl->run([&](pqxx::work& w) {
        if (!lockAccount(w, id)) return false;
        w.exec_params(sql("DELETE FROM chunks WHERE id = ?1 AND apl = ?2"), id, apl);
        pqxx::result r = w.exec_params(sql("DELETE FROM files WHERE id = ?1 AND apl = ?2"), id, apl);
        w.commit();
        // Counts the file's row, not its chunks, so deleting a file that never received data also
        // gives true.
        return r.affected_rows() > 0;
    });
}

Standing PgDb::submitScore(const std::string& id, const std::string& ap, int64_t score, const std::string& comment) {
    return m_impl->run([&](pqxx::work& w) {
        w.exec_params(sql(layout::kUpsertScore), id, ap, score, bytes(comment), now());
        // Runs in the same transaction as the score's statement, so the standing already takes the
        // new score into account. exec_params1 throws unless exactly one row comes back.
        pqxx::row r = w.exec_params1(sql(layout::kStanding), id, ap);
        w.commit();
        return Standing{r[0].as<int>(), r[1].as<int>()};
    });
}

std::vector<RankRow> PgDb::ranking(const std::string& ap, int limit, int offset) {
    return m_impl->run([&](pqxx::work& w) {
        pqxx::result r = w.exec_params(sql(layout::kRanking), ap, limit, offset);
        w.commit();
        std::vector<RankRow> rows;
        for (const auto& row : r)
            rows.push_back(RankRow{row[0].as<std::string>(), row[1].as<std::string>(), row[2].as<int64_t>(),
                                   bytesOf(row[3]), row[4].as<int64_t>(), row[5].as<int>()});
        return rows;
    });
}

int PgDb::rankingSize(const std::string& ap) {
    return m_impl->run([&](pqxx::work& w) {
        // COUNT gives a row even when nothing matches, so an unknown list has size 0 and is no
        // error.
        int n = w.exec_params1(sql("SELECT COUNT(*) FROM scores WHERE ap = ?1"), ap)[0].as<int>();
        w.commit();
        return n;
    });
}

std::vector<int> PgDb::rankingPositions(const std::string& ap, const std::string& nickname, int limit) {
    return m_impl->run([&](pqxx::work& w) {
        pqxx::result r = w.exec_params(sql(layout::kRankingPositions), ap, nickname, limit);
        w.commit();
        std::vector<int> out;
        // The query's order is kept; the ranking route opens the page of the first position.
        for (const auto& row : r) out.push_back(row[0].as<int>());
        return out;
    });
}

// Makes a real round trip, since a pooled connection may have died unnoticed. Every failure
// derived from std::exception, including one while opening a connection, becomes false.
bool PgDb::reachable() {
    try {
        return m_impl->run([&](pqxx::work& w) {
            w.exec("SELECT 1");
            w.commit();
            return true;
        });
    } catch (const std::exception&) {
        return false;
    }
}

void PgDb::forEachAccount(const std::function<void(const AccountCopy&)>& take) {
    // The isolation level has to be set before the first query of the transaction. Without it,
    // each query could see later commits, and an account's files or scores might not match the
    // list of accounts read before.
    m_impl->run([&](pqxx::work& w) {
        // One snapshot for the whole walk.
        w.exec("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ READ ONLY");
        // The rows of all accounts are held at once, but files, chunks and scores are loaded for
        // one account at a time.
        pqxx::result accounts = w.exec("SELECT id, pwhash, nickname, opt0, opt1, created FROM accounts ORDER BY id");
        for (const auto& row : accounts) {
            AccountCopy a;
            a.account = Account{row[0].as<std::string>(), row[1].as<std::string>(), row[2].as<std::string>(),
                                row[3].as<int>(), row[4].as<int>()};
            a.created = row[5].as<int64_t>();
            for (const auto& f : w.exec_params(sql("SELECT apl, updated FROM files WHERE id = ?1 ORDER BY apl"), a.account.id)) {
                // The chunks stay separate instead of being joined, because readChunk finds data
                // only at the start of a chunk and a copy must keep those borders.
                AccountCopy::File file{f[0].as<std::string>(), f[1].as<int64_t>(), {}};
                for (const auto& ch : w.exec_params(
                         sql("SELECT data FROM chunks WHERE id = ?1 AND apl = ?2 ORDER BY pos"), a.account.id, file.apl))
                    file.chunks.push_back(bytesOf(ch[0]));
                a.files.push_back(std::move(file));
            }
            for (const auto& s : w.exec_params(
                     sql("SELECT ap, score, comment, updated FROM scores WHERE id = ?1 ORDER BY ap"), a.account.id))
                a.scores.push_back({s[0].as<std::string>(), s[1].as<int64_t>(), bytesOf(s[2]), s[3].as<int64_t>()});
            // a lives only for this turn of the loop, so take must copy what it wants to keep. An
            // exception from it ends the walk.
            take(a);
        }
        w.commit();
        return 0;
    });
}

// Copies everything in one transaction: if reading the source or writing a row fails, the target
// stays as it was.
int PgDb::copyFrom(Db& source) {
    return m_impl->run([&](pqxx::work& w) {
        // Locks out other writers until the commit, while plain reads go on. Taken before the
        // count, so that no account can appear between the check for an empty table and the copy.
        w.exec("LOCK TABLE accounts IN EXCLUSIVE MODE");
        if (w.exec1("SELECT COUNT(*) FROM accounts")[0].as<int64_t>() > 0)
            throw std::runtime_error("the target database already holds accounts; it was left untouched");
        int copied = 0;
        source.forEachAccount([&](const AccountCopy& a) {
            w.exec_params(sql("INSERT INTO accounts(id, pwhash, nickname, opt0, opt1, created)"
                              " VALUES(?1, ?2, ?3, ?4, ?5, ?6)"),
                          a.account.id, a.account.pwhash, a.account.nickname, a.account.opt0, a.account.opt1, a.created);
            for (const auto& f : a.files) {
                int64_t size = 0;
                // The size is computed from the chunks themselves. The insert names no writer, so
                // that column takes its default.
                for (const std::string& ch : f.chunks) size += static_cast<int64_t>(ch.size());
                w.exec_params(sql("INSERT INTO files(id, apl, size, chunks, updated) VALUES(?1, ?2, ?3, ?4, ?5)"),
                              a.account.id, f.apl, size, static_cast<int64_t>(f.chunks.size()), f.updated);
                // Rebuilds the positions by the rule appendFile follows: chunks of 100 and 50
                // bytes go to 0 and 100.
                int64_t pos = 0;
                for (const std::string& ch : f.chunks) {
                    w.exec_params(sql("INSERT INTO chunks(id, apl, pos, data) VALUES(?1, ?2, ?3, ?4)"), a.account.id,
                                  f.apl, pos, bytes(ch));
                    pos += static_cast<int64_t>(ch.size());
                }
            }
            // A plain insert is enough, as there is no earlier score to compare with; the original
            // times are kept.
            for (const auto& s : a.scores)
                w.exec_params(sql("INSERT INTO scores(id, ap, score, comment, updated) VALUES(?1, ?2, ?3, ?4, ?5)"),
                              a.account.id, s.ap, s.score, bytes(s.comment), s.updated);
            ++copied;
        });
        w.commit();
        return copied;
    });
}

}  // namespace server
