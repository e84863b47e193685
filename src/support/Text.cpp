#include "support/Text.h"

#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <unordered_map>

namespace {

// Converts in one go; returns false when a sequence cannot be converted.
bool convert(const char* to, const char* from, std::string_view in, std::string& out, bool replace) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        std::fprintf(stderr, "iconv cannot convert %s to %s\n", from, to);
        std::abort();
    }
    out.clear();
    char* src = const_cast<char*>(in.data());
    size_t left = in.size();
    char buf[256];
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
        }
    }
    iconv_close(cd);
    return ok;
}

}  // namespace

J_String sj(std::string_view utf8) {
    // Game texts are converted once and then served from the cache.
    static std::mutex mutex;
    static std::unordered_map<std::string, J_String> cache;
    std::lock_guard<std::mutex> lock(mutex);
    std::string key(utf8);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    std::string out;
    if (!convert("CP932", "UTF-8", utf8, out, false)) {
        std::fprintf(stderr, "game text has no CP932 form: %s\n", key.c_str());
        std::abort();
    }
    J_String s = J_String::fromBytes(std::move(out));
    cache.emplace(std::move(key), s);
    return s;
}

std::optional<J_String> utf8ToCp932(std::string_view utf8) {
    std::string out;
    if (!convert("CP932", "UTF-8", utf8, out, false)) return std::nullopt;
    return J_String::fromBytes(std::move(out));
}

std::string cp932ToUtf8(std::string_view bytes) {
    std::string out;
    convert("UTF-8", "CP932", bytes, out, true);
    return out;
}

std::string cp932ToUtf8(const J_String& s) { return cp932ToUtf8(std::string_view(s.bytes())); }
