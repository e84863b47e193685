/*
 * Gives the store its clock and turns shared SQL and stored blobs into the forms the back ends
 * need.
 */
#include "StoreLayout.h"

#include <cctype>
#include <ctime>

#include "Protocol.h"

namespace server {

int64_t Db::now() const { return m_clock ? m_clock() : static_cast<int64_t>(std::time(nullptr)); }

namespace layout {

std::string dollarParams(const char* sql) {
    std::string out;
    for (const char* p = sql; *p; ++p) {
        // ?12 becomes $12, its digits copied by the next turns. At the last character p[1] is the
        // terminating NUL, so a lone ? stays.
        if (*p == '?' && std::isdigit(static_cast<unsigned char>(p[1]))) out.push_back('$');
        else out.push_back(*p);
    }
    return out;
}

std::vector<std::string> splitChunks(const std::string& data) {
    std::vector<std::string> parts;
    size_t at = 0;
    while (at < data.size()) {
        auto n = chunkSizeAt(data, at);
        if (!n) {
            parts.push_back(data.substr(at));
            break;
        }
        parts.push_back(data.substr(at, *n));
        at += *n;
    }
    return parts;
}

}  // namespace layout
}  // namespace server
