#pragma once
// The store in a SQLite file: write-ahead log (readers never wait for the writer), writes one
// at a time in IMMEDIATE transactions with a busy timeout, each synced before it returns.
#include <memory>

#include "Db.h"

namespace server {

class SqliteDb final : public Db {
public:
    explicit SqliteDb(const std::string& path);  // throws std::runtime_error
    ~SqliteDb() override;

    std::optional<Account> account(const std::string& id) override;
    bool createAccount(const Account& a) override;
    bool createFile(const std::string& id, const std::string& apl, const std::string& writer) override;
    AppendResult appendFile(const std::string& id, const std::string& apl, const std::string& chunk, size_t fileCap,
                            size_t accountCap) override;
    ChunkRead readChunk(const std::string& id, const std::string& apl, size_t offset) override;
    std::optional<std::string> readFile(const std::string& id, const std::string& apl) override;
    bool deleteFile(const std::string& id, const std::string& apl) override;
    Standing submitScore(const std::string& id, const std::string& ap, int64_t score,
                         const std::string& comment) override;
    std::vector<RankRow> ranking(const std::string& ap, int limit, int offset = 0) override;
    int rankingSize(const std::string& ap) override;
    std::vector<int> rankingPositions(const std::string& ap, const std::string& nickname, int limit) override;
    bool reachable() override;
    void forEachAccount(const std::function<void(const AccountCopy&)>& take) override;
    int copyFrom(Db& source) override;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace server
