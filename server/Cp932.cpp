#include "Cp932.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

namespace server {
namespace {

bool convert(const char* to, const char* from, std::string_view in, std::string& out, bool replace) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv lacks CP932");
    out.clear();
    char* src = const_cast<char*>(in.data());
    size_t left = in.size();
    char buf[512];
    bool ok = true;
    while (left > 0) {
        char* dst = buf;
        size_t room = sizeof buf;
        size_t r = iconv(cd, &src, &left, &dst, &room);
        out.append(buf, static_cast<size_t>(dst - buf));
        if (r == static_cast<size_t>(-1)) {
            if (errno == E2BIG) continue;
            ok = false;
            if (!replace) break;
            out += "\xEF\xBF\xBD";
            ++src;
            --left;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(cd);
    return ok;
}

}  // namespace

std::optional<std::string> utf8ToCp932(std::string_view utf8) {
    std::string out;
    if (!convert("CP932", "UTF-8", utf8, out, false)) return std::nullopt;
    return out;
}

std::string cp932ToUtf8(std::string_view cp932) {
    std::string out;
    convert("UTF-8", "CP932", cp932, out, true);
    return out;
}

}  // namespace server
