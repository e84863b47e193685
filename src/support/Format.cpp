#include <algorithm>

#include "support/Numbers.h"

namespace {

uint64_t magnitude(int64_t n) { return n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n); }

void pad(std::string& out, int32_t count, char c) {
    if (count > 0) out.append(static_cast<size_t>(count), c);
}

}  // namespace

J_String Numbers::IntToString(int32_t n, int32_t p, char c) {
    std::string out;
    if (n < 0) --p;
    pad(out, p - getKeta(n), c);
    out += std::to_string(n);
    return J_String::fromBytes(std::move(out));
}

J_String Numbers::IntToHex(int32_t n, int32_t p, char c) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    pad(out, p - getKetaHex(n), c);
    std::string digits;
    uint32_t u = static_cast<uint32_t>(n);
    do {
        digits.insert(digits.begin(), kDigits[u & 15]);
        u >>= 4;
    } while (u != 0);
    out += digits;
    return J_String::fromBytes(std::move(out));
}

J_String Numbers::LongToFundString(int64_t n, int32_t p) {
    // The width is that of at most 12 digits; longer amounts simply run past it.
    const int32_t d = getKeta(n);
    const int32_t w = d + (d - 1) / 3;
    if (n < 0) --p;
    // The digits from the last one, a comma after every third: every train run books its
    // costs, so the funds are written out several times a frame.
    constexpr size_t kMostChars = 20 + 6;  // the digits of 2^64 and their commas
    char digits[kMostChars];
    size_t first = kMostChars;
    int group = 0;
    uint64_t u = magnitude(n);
    do {
        if (group == 3) {
            digits[--first] = ',';
            group = 0;
        }
        digits[--first] = static_cast<char>('0' + u % 10);
        u /= 10;
        ++group;
    } while (u != 0);
    std::string out;
    out.reserve(static_cast<size_t>(std::max(p - w, 0)) + 1 + (kMostChars - first));
    pad(out, p - w, ' ');
    if (n < 0) out += '-';
    out.append(digits + first, kMostChars - first);
    return J_String::fromBytes(std::move(out));
}

J_String Numbers::toAsterString(const std::vector<int8_t>& a) {
    return J_String::fromBytes(std::string(static_cast<size_t>(m_strlen(a)), '*'));
}

J_String Numbers::toString(const std::vector<int8_t>& a) { return J_String(a, 0, m_strlen(a)); }

void Numbers::setSByteA(std::vector<int8_t>& a, const J_String& s) {
    const std::string& b = s.bytes();
    for (size_t i = 0; i < a.size(); ++i) a[i] = i < b.size() ? static_cast<int8_t>(b[i]) : 0;
}
