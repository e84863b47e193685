/*
 * Takes request bodies apart by walking the expected keys in order, and checks single fields and
 * save chunks. Both request parsers go through one splitter that fails at the first key out of
 * place, and they check no value themselves; the id, application id, score and offset checks are
 * separate calls. The chunk checks all rest on one function that measures the chunk at an offset.
 * Nothing here keeps state, and bad input gives nullopt or false rather than an exception.
 */
#include "Protocol.h"

#include <charconv>
#include <initializer_list>
#include <vector>

namespace server {
namespace {

// Splits "k1=v1&k2=v2…" with the keys in exactly this order. Every value but the last ends at
// the next '&'; the last one ends at the next '&' too unless restTakesAll, then at the end.
std::optional<std::vector<std::string>> fields(std::string_view body, std::initializer_list<const char*> keys,
                                               bool restTakesAll, size_t* end) {
    std::vector<std::string> out;
    size_t pos = 0;
    size_t i = 0;
    for (const char* key : keys) {
        // For "id=a&pass=b" the first key matches "id=", its value ends at position 4, and the
        // next match starts on that '&' with "&pass=".
        std::string expect = (i == 0 ? "" : "&") + std::string(key) + "=";
        if (body.compare(pos, expect.size(), expect) != 0) return std::nullopt;
        pos += expect.size();
        bool last = (i + 1 == keys.size());
        size_t stop = (last && restTakesAll) ? body.size() : body.find('&', pos);
        if (stop == std::string_view::npos) stop = body.size();
        out.emplace_back(body.substr(pos, stop - pos));
        pos = stop;
        ++i;
    }
    *end = pos;
    return out;
}

bool allDigits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

std::optional<FileRequest> parseFileRequest(std::string_view body) {
    size_t end = 0;
    auto f = fields(body, {"id", "pass", "apl", "cmd", "prm"}, false, &end);
    if (!f) return std::nullopt;
    FileRequest r{(*f)[0], (*f)[1], (*f)[2], (*f)[3], (*f)[4], false, {}};
    // Whatever follows prm must begin with "&data="; hasData then tells an empty upload from none
    // at all.
    if (end < body.size()) {
        static constexpr std::string_view kData = "&data=";
        if (body.compare(end, kData.size(), kData) != 0) return std::nullopt;
        r.hasData = true;
        r.data.assign(body.substr(end + kData.size()));
    }
    return r;
}

std::optional<RankRequest> parseRankRequest(std::string_view body) {
    size_t end = 0;
    auto f = fields(body, {"ap", "re", "sc", "id", "pa", "v0"}, true, &end);
    if (!f) return std::nullopt;
    return RankRequest{(*f)[0], (*f)[1], (*f)[2], (*f)[3], (*f)[4], (*f)[5]};
}

bool validId(std::string_view id) {
    if (id.empty() || id.size() > 15) return false;
    for (unsigned char c : id) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                  c == '-' || c == '.';
        if (!ok) return false;
    }
    return true;
}

bool validApl(std::string_view apl) {
    if (apl.empty() || apl.size() > 16) return false;
    for (unsigned char c : apl) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!ok) return false;
    }
    return true;
}

std::optional<int64_t> parseScore(std::string_view s) {
    std::string_view digits = (!s.empty() && s[0] == '-') ? s.substr(1) : s;
    // A lone '-' has no digits and fails here. The conversion below reads the sign too, so the
    // lowest 64-bit value still fits.
    if (!allDigits(digits)) return std::nullopt;
    int64_t v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return v;
}

std::optional<size_t> parseReadOffset(std::string_view prm) {
    if (prm.size() < 2 || prm[0] != 'P') return std::nullopt;
    std::string_view digits = prm.substr(1);
    // The length limit counts leading zeros too, so "P00000000001" is refused although its value
    // is 1.
    if (!allDigits(digits) || digits.size() > 10) return std::nullopt;
    size_t v = 0;
    auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
    if (ec != std::errc() || p != digits.data() + digits.size()) return std::nullopt;
    return v;
}

std::optional<size_t> chunkSizeAt(std::string_view file, size_t offset) {
    if (offset >= file.size()) return std::nullopt;
    std::string_view rest = file.substr(offset);
    size_t zero = rest.find('\0');
    if (zero == std::string_view::npos || zero >= 4096) return std::nullopt;
    // A name "ab" with 5 payload bytes has zero 2, head 3 and total 3 + 4 + 5 = 12.
    size_t head = zero + 1;
    if (rest.size() - head < 4) return std::nullopt;
    auto byte = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(rest[head + i])); };
    uint32_t raw = (byte(0) << 24) | (byte(1) << 16) | (byte(2) << 8) | byte(3);
    if (raw & 0x80000000u) return std::nullopt;  // a negative length
    size_t total = head + 4 + raw;
    if (total > rest.size()) return std::nullopt;
    return total;
}

std::optional<size_t> chunkAtBoundary(std::string_view file, size_t offset) {
    size_t pos = 0;
    // A measured chunk is at least 5 bytes long, so the walk ends. With chunks of 12 and 20 bytes,
    // offset 12 is accepted, while for offset 5 the walk jumps to 12 and fails.
    while (pos < offset) {
        auto size = chunkSizeAt(file, pos);
        if (!size) return std::nullopt;
        pos += *size;
    }
    if (pos != offset) return std::nullopt;
    return chunkSizeAt(file, offset);
}

bool isOneChunk(std::string_view data) {
    auto size = chunkSizeAt(data, 0);
    return size && *size == data.size();
}

}  // namespace server
