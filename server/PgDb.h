#pragma once
// The store in PostgreSQL (libpqxx), for several server processes on one database: every
// change of an account runs in a transaction that first locks the account's row, so uploads
// and scores from any process never lose or mix one another's writes.
#include <memory>

#include "Db.h"

namespace server {

class PgDb final : public Db {
public:
    explicit PgDb(const std::string& url);  // throws std::runtime_error
    ~PgDb() override;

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
