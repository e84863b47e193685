#include "Cp932.h"

#include "support/Iconv.h"

namespace server {

std::optional<std::string> utf8ToCp932(std::string_view utf8) {
    std::string out;
    if (!iconvConvert("CP932", "UTF-8", utf8, out, false)) return std::nullopt;
    return out;
}

std::string cp932ToUtf8(std::string_view cp932) {
    std::string out;
    iconvConvert("UTF-8", "CP932", cp932, out, true);
    return out;
}

}  // namespace server
