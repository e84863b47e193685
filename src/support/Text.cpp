/*
 * Converts text between UTF-8 and CP932 through iconvConvert, whose last argument is false toward
 * CP932, where a failed conversion is acted on, and true toward UTF-8, where the result is not
 * checked. sj keeps what it converts for the life of the process.
 */
#include "support/Text.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <unordered_map>

#include "support/Iconv.h"

J_String sj(std::string_view utf8) {
    // Game texts are converted once and then served from the cache.
    static std::mutex mutex;
    // Guarded by the mutex, which is held through the conversion too.
    static std::unordered_map<std::string, J_String> cache;
    std::lock_guard<std::mutex> lock(mutex);
    // An owned copy, since the view's characters may not outlive the call.
    std::string key(utf8);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    std::string out;
    if (!iconvConvert("CP932", "UTF-8", utf8, out, false)) {
        std::fprintf(stderr, "game text has no CP932 form: %s\n", key.c_str());
        std::abort();
    }
    J_String s = J_String::fromBytes(std::move(out));
    cache.emplace(std::move(key), s);
    return s;
}

std::optional<J_String> utf8ToCp932(std::string_view utf8) {
    std::string out;
    if (!iconvConvert("CP932", "UTF-8", utf8, out, false)) return std::nullopt;
    return J_String::fromBytes(std::move(out));
}

std::string cp932ToUtf8(std::string_view bytes) {
    std::string out;
    iconvConvert("UTF-8", "CP932", bytes, out, true);
    return out;
}

std::string cp932ToUtf8(const J_String& s) { return cp932ToUtf8(std::string_view(s.bytes())); }
