#pragma once
// The server's SQLite store: accounts, the stored game files and the best scores. One
// connection shared by the request threads under a mutex; SQL only with bound parameters.
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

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

class Db {
public:
    explicit Db(const std::string& path);  // throws std::runtime_error
    ~Db();
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    std::optional<Account> account(const std::string& id);
    // False when the ID is taken.
    bool createAccount(const Account& a);

    // Empties (or creates) the account's file for the application.
    void createFile(const std::string& id, const std::string& apl);
    AppendResult appendFile(const std::string& id, const std::string& apl, const std::string& bytes, size_t cap);
    std::optional<std::string> readFile(const std::string& id, const std::string& apl);
    bool deleteFile(const std::string& id, const std::string& apl);

    // Keeps the better of the stored and the new score (with its comment), then tells where
    // the account's best score stands among the application's players.
    Standing submitScore(const std::string& id, const std::string& ap, int64_t score, const std::string& comment);
    // The list from the best score down (ties: the earlier one first), limit rows from offset.
    std::vector<RankRow> ranking(const std::string& ap, int limit, int offset = 0);
    int rankingSize(const std::string& ap);
    // Where in that list the entries of players of this nickname stand (0-based, at most limit).
    std::vector<int> rankingPositions(const std::string& ap, const std::string& nickname, int limit);

    // For the health check: the database answers a query and its file is still the one that
    // was opened (a removed or replaced file would take every later write into nowhere).
    bool reachable();

private:
    void exec(const char* sql);
    sqlite3* m_db = nullptr;
    std::mutex m_mutex;
    std::string m_path;
    unsigned long long m_dev = 0, m_ino = 0;
};

}  // namespace server
