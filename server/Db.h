#pragma once
// The server's store: accounts, the stored game files and the best scores. Two back ends
// behind one interface: SQLite in a file (the default, nothing to set up) and PostgreSQL for
// several server processes on one database. Every call is one transaction and may come from
// any thread at once; every write that returns has been committed. SQL only with bound
// parameters.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace server {

struct Account {
    std::string id;
    std::string pwhash;
    std::string nickname;  // UTF-8
    int opt0 = 0, opt1 = 0;
};

struct RankRow {
    std::string id;
    std::string nickname;  // UTF-8
    int64_t score = 0;
    std::string comment;   // raw Shift_JIS bytes
    int64_t updated = 0;   // seconds since 1970
    int place = 0;         // 1 + the number of better scores
};

struct Standing {
    int players = 0;
    int place = 0;
};

enum class AppendResult { Ok, NoFile, TooLarge };

// The file, if there is one, and the chunk that starts at the asked offset, if one does.
struct ChunkRead {
    bool file = false;
    std::optional<std::string> chunk;
};

// One account with everything kept of it, for moving a store to another back end.
struct AccountCopy {
    Account account;
    int64_t created = 0;
    struct File {
        std::string apl;
        int64_t updated = 0;
        std::vector<std::string> chunks;
    };
    std::vector<File> files;
    struct Score {
        std::string ap;
        int64_t score = 0;
        std::string comment;
        int64_t updated = 0;
    };
    std::vector<Score> scores;
};

// The layout version this program writes. An older store is brought forward when it is opened;
// a newer one is refused untouched.
inline constexpr int kSchemaVersion = 2;

// A game record is this many chunks; a file that holds them all is a whole upload.
inline constexpr int kRecordChunks = 47;
// An upload that is not whole and was written to less than this long ago is under way: another
// one for the same file from elsewhere is refused rather than mixed into it.
inline constexpr int64_t kUploadIdleSeconds = 30;

class Db {
public:
    using Clock = std::function<int64_t()>;  // seconds since 1970

    virtual ~Db() = default;

    virtual std::optional<Account> account(const std::string& id) = 0;
    // False when the ID is taken.
    virtual bool createAccount(const Account& a) = 0;

    // Empties (or creates) the account's file for the application, for an upload from the
    // client at address writer; false (and nothing changed) while an upload from another
    // address is under way.
    virtual bool createFile(const std::string& id, const std::string& apl, const std::string& writer) = 0;
    // Adds one chunk at the end of the file, unless the file would pass fileCap or all the
    // account's files together accountCap.
    virtual AppendResult appendFile(const std::string& id, const std::string& apl, const std::string& chunk,
                                    size_t fileCap, size_t accountCap) = 0;
    virtual ChunkRead readChunk(const std::string& id, const std::string& apl, size_t offset) = 0;
    // The whole file.
    virtual std::optional<std::string> readFile(const std::string& id, const std::string& apl) = 0;
    virtual bool deleteFile(const std::string& id, const std::string& apl) = 0;

    // Keeps the better of the stored and the new score (with its comment), then tells where
    // the account's best score stands among the application's players.
    virtual Standing submitScore(const std::string& id, const std::string& ap, int64_t score,
                                 const std::string& comment) = 0;
    // The list from the best score down (ties: the earlier one first), limit rows from offset.
    virtual std::vector<RankRow> ranking(const std::string& ap, int limit, int offset = 0) = 0;
    virtual int rankingSize(const std::string& ap) = 0;
    // Where in that list the entries of players of this nickname stand (0-based, at most limit).
    virtual std::vector<int> rankingPositions(const std::string& ap, const std::string& nickname, int limit) = 0;

    // For the health check: the database answers a query (and, for a file, it is still the
    // one that was opened).
    virtual bool reachable() = 0;

    // Every account, in ID order, from one consistent view of the store.
    virtual void forEachAccount(const std::function<void(const AccountCopy&)>& take) = 0;
    // Copies every account of source into this store in one transaction; throws, changing
    // nothing, unless this store holds no account yet. Returns the number copied.
    virtual int copyFrom(Db& source) = 0;

    // The time the store writes; the system clock unless a test sets another.
    void setClock(Clock clock) { m_clock = std::move(clock); }

protected:
    int64_t now() const;

private:
    Clock m_clock;
};

// A postgresql:// or postgres:// URL opens PostgreSQL, anything else is a SQLite file path.
bool isPostgresUrl(const std::string& where);
// The store's name for messages, without a password a URL may hold.
std::string describeStore(const std::string& where);
// Opens (creating or bringing forward the layout); throws std::runtime_error with a message
// for the operator.
std::unique_ptr<Db> openDb(const std::string& where);

}  // namespace server
