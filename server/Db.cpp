#include "Db.h"

#include "PgDb.h"
#include "SqliteDb.h"

namespace server {
namespace {

// A password may also come as a query parameter.
std::string redactQuery(const std::string& url) {
    size_t at = url.find("password=");
    if (at == std::string::npos || (at > 0 && url[at - 1] != '?' && url[at - 1] != '&')) return url;
    size_t end = url.find('&', at);
    return url.substr(0, at + 9) + "***" + (end == std::string::npos ? "" : url.substr(end));
}

}  // namespace

bool isPostgresUrl(const std::string& where) {
    return where.rfind("postgresql://", 0) == 0 || where.rfind("postgres://", 0) == 0;
}

std::string describeStore(const std::string& where) {
    if (!isPostgresUrl(where)) return where;
    // scheme://user:password@host... → scheme://user:***@host...
    size_t start = where.find("://") + 3;
    size_t slash = where.find('/', start);
    size_t at = where.rfind('@', slash == std::string::npos ? std::string::npos : slash);
    if (at == std::string::npos || at < start) return redactQuery(where);
    size_t colon = where.find(':', start);
    std::string out = where;
    if (colon != std::string::npos && colon < at) out = where.substr(0, colon + 1) + "***" + where.substr(at);
    return redactQuery(out);
}

std::unique_ptr<Db> openDb(const std::string& where) {
    if (isPostgresUrl(where)) return std::make_unique<PgDb>(where);
    return std::make_unique<SqliteDb>(where);
}

}  // namespace server
