#pragma once
// What the two back ends of the store share: the tables, the ranking queries and the rules
// for uploads. Statements are written with SQLite's ?N parameters; PostgreSQL gets them
// as $N through dollarParams().
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Db.h"

namespace server::layout {

// A file is a row in files and its chunks, one row each, at their byte offsets.
inline constexpr const char* kSqliteTables[] = {
    "CREATE TABLE IF NOT EXISTS accounts(id TEXT PRIMARY KEY, pwhash TEXT NOT NULL, nickname TEXT NOT NULL,"
    " opt0 INTEGER NOT NULL DEFAULT 0, opt1 INTEGER NOT NULL DEFAULT 0, created INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS files(id TEXT NOT NULL REFERENCES accounts(id), apl TEXT NOT NULL,"
    " size INTEGER NOT NULL, chunks INTEGER NOT NULL, updated INTEGER NOT NULL,"
    " writer TEXT NOT NULL DEFAULT '', PRIMARY KEY(id, apl))",
    "CREATE TABLE IF NOT EXISTS chunks(id TEXT NOT NULL, apl TEXT NOT NULL, pos INTEGER NOT NULL,"
    " data BLOB NOT NULL, PRIMARY KEY(id, apl, pos), FOREIGN KEY(id, apl) REFERENCES files(id, apl))",
    "CREATE TABLE IF NOT EXISTS scores(id TEXT NOT NULL REFERENCES accounts(id), ap TEXT NOT NULL,"
    " score INTEGER NOT NULL, comment BLOB NOT NULL, updated INTEGER NOT NULL, PRIMARY KEY(id, ap))",
    "CREATE INDEX IF NOT EXISTS scores_by_ap ON scores(ap, score DESC)",
};

inline constexpr const char* kPgTables[] = {
    "CREATE TABLE accounts(id text PRIMARY KEY, pwhash text NOT NULL, nickname text NOT NULL,"
    " opt0 integer NOT NULL DEFAULT 0, opt1 integer NOT NULL DEFAULT 0, created bigint NOT NULL)",
    "CREATE TABLE files(id text NOT NULL REFERENCES accounts(id), apl text NOT NULL,"
    " size bigint NOT NULL, chunks integer NOT NULL, updated bigint NOT NULL,"
    " writer text NOT NULL DEFAULT '', PRIMARY KEY(id, apl))",
    "CREATE TABLE chunks(id text NOT NULL, apl text NOT NULL, pos bigint NOT NULL, data bytea NOT NULL,"
    " PRIMARY KEY(id, apl, pos), FOREIGN KEY(id, apl) REFERENCES files(id, apl))",
    "CREATE TABLE scores(id text NOT NULL REFERENCES accounts(id), ap text NOT NULL, score bigint NOT NULL,"
    " comment bytea NOT NULL, updated bigint NOT NULL, PRIMARY KEY(id, ap))",
    "CREATE INDEX scores_by_ap ON scores(ap, score DESC)",
};

// ?1 id, ?2 ap, ?3 score, ?4 comment, ?5 now: the better score stays.
inline constexpr const char* kUpsertScore =
    "INSERT INTO scores(id, ap, score, comment, updated) VALUES(?1, ?2, ?3, ?4, ?5)"
    " ON CONFLICT(id, ap) DO UPDATE SET score = excluded.score, comment = excluded.comment,"
    " updated = excluded.updated WHERE excluded.score > scores.score";

// ?1 id, ?2 ap: players, place.
inline constexpr const char* kStanding =
    "SELECT (SELECT COUNT(*) FROM scores WHERE ap = ?2),"
    " 1 + (SELECT COUNT(*) FROM scores WHERE ap = ?2 AND score >"
    "  (SELECT score FROM scores WHERE id = ?1 AND ap = ?2))";

// ?1 ap, ?2 limit, ?3 offset.
inline constexpr const char* kRanking =
    "SELECT s.id, a.nickname, s.score, s.comment, s.updated,"
    " 1 + (SELECT COUNT(*) FROM scores b WHERE b.ap = s.ap AND b.score > s.score)"
    " FROM scores s JOIN accounts a ON a.id = s.id WHERE s.ap = ?1"
    " ORDER BY s.score DESC, s.updated ASC, s.id ASC LIMIT ?2 OFFSET ?3";

// ?1 ap, ?2 nickname, ?3 limit. The entries ahead in the list's own order: better, or as
// good and earlier, or as good, as early and of a smaller ID.
inline constexpr const char* kRankingPositions =
    "SELECT (SELECT COUNT(*) FROM scores b WHERE b.ap = s.ap AND (b.score > s.score OR"
    "  (b.score = s.score AND (b.updated < s.updated OR (b.updated = s.updated AND b.id < s.id))))) AS pos"
    " FROM scores s JOIN accounts a ON a.id = s.id WHERE s.ap = ?1 AND a.nickname = ?2"
    " ORDER BY pos LIMIT ?3";

// ?N → $N.
std::string dollarParams(const char* sql);

// A stored blob as whole chunks; bytes at the end that are no whole chunk stay one last part
// (which a read then refuses, as it did).
std::vector<std::string> splitChunks(const std::string& data);

// A new upload from writer must wait while one from another address is not whole and was
// written to lately.
inline bool uploadBlocks(int64_t chunks, int64_t updated, const std::string& by, int64_t now,
                         const std::string& writer) {
    return by != writer && chunks < kRecordChunks && now - updated < kUploadIdleSeconds && now >= updated;
}

// One more chunk of n bytes keeps the file and the account within their caps.
inline bool fits(int64_t fileSize, int64_t accountTotal, size_t n, size_t fileCap, size_t accountCap) {
    return static_cast<uint64_t>(fileSize) + n <= fileCap && static_cast<uint64_t>(accountTotal) + n <= accountCap;
}

}  // namespace server::layout
