/*
 * Works on plain integers and byte arrays and keeps no state between calls. Bits are numbered from
 * the lowest in each byte, both where toASBFromBit spreads them out one per element and where
 * setABit changes one in a packed array. Array positions are not checked, so callers pass indices
 * inside the vector.
 */
#include "support/Numbers.h"

namespace {

// Negating in unsigned arithmetic gives 2^63 for the most negative value instead of overflowing.
uint64_t magnitude(int64_t n) { return n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n); }

}  // namespace

int32_t Numbers::getKeta(int64_t n) {
    const uint64_t a = magnitude(n);
    int32_t k = 1;
    uint64_t limit = 10;
    // 1000 reaches the limits 10, 100 and 1000 and gives 4. The stop at 12 also keeps limit from
    // growing past 10^12.
    while (k < 12 && a >= limit) {
        ++k;
        limit *= 10;
    }
    return k;
}

int32_t Numbers::getKetaHex(int64_t n) {
    const uint64_t a = magnitude(n);
    int32_t k = 1;
    uint64_t limit = 0x10;
    while (k < 8 && a >= limit) {
        ++k;
        limit <<= 4;
    }
    return k;
}

int32_t Numbers::abs(int32_t n) {
    // Wraps for the most negative value instead of overflowing.
    return n > 0 ? n : static_cast<int32_t>(0u - static_cast<uint32_t>(n));
}

int32_t Numbers::pow_2(int32_t n) {
    if (n <= 0) return 1;
    // A shift by 32 or more is undefined, hence the mask: 33 gives 2. At 31 the sign bit is set
    // and the result is negative.
    return static_cast<int32_t>(static_cast<uint32_t>(1) << (n & 31));
}

int32_t Numbers::pow_2_8(int32_t n) {
    // The fractions stand close to 2^(1/8) up to 2^(7/8). For n = 12 the base is 2 * 256 = 512,
    // and 512 * 239 / 169 gives 724.
    const int64_t base = static_cast<int64_t>(pow_2(n / 8)) * 256;
    int64_t r;
    switch (n % 8) {
    case 1: r = base * 253 / 232; break;
    case 2: r = base * 44 / 37; break;
    case 3: r = base * 83 / 64; break;
    case 4: r = base * 239 / 169; break;
    case 5: r = base * 128 / 83; break;
    case 6: r = base * 37 / 22; break;
    case 7: r = base * 255 / 139; break;
    default: r = base; break;  // 0, and the negative remainders of negative n
    }
    return static_cast<int32_t>(r);
}

int32_t Numbers::countBitByte(int32_t a) {
    int32_t c = 0;
    for (int i = 0; i < 8; ++i) c += (a >> i) & 1;
    return c;
}

int32_t Numbers::m_strlen(const std::vector<int8_t>& a) {
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] == 0) return static_cast<int32_t>(i);
    }
    return static_cast<int32_t>(a.size());
}

void Numbers::toASBFromBit(std::vector<int8_t>& asb, int32_t i, int32_t bt) {
    for (int32_t b = 0; b < 8; ++b) asb[static_cast<size_t>(i + b)] = static_cast<int8_t>(toBitFromByte(bt, b));
}

std::vector<int8_t> Numbers::toASBFromABit(const std::vector<int8_t>& asb, int32_t i, int32_t n) {
    std::vector<int8_t> out(static_cast<size_t>(n > 0 ? n * 8 : 0));
    for (int32_t k = 0; k < n; ++k) toASBFromBit(out, k * 8, asb[static_cast<size_t>(i + k)]);
    return out;
}

void Numbers::setABit(std::vector<int8_t>& asb, int32_t ib, int32_t d) {
    int8_t& b = asb[static_cast<size_t>(ib / 8)];
    // Bit 10 is bit 2 of byte 1, a mask of 4.
    const int bit = 1 << (ib % 8);
    b = static_cast<int8_t>(d ? (b | bit) : (b & ~bit));
}

int32_t Numbers::getByteFromInt(int32_t v, int32_t n) {
    if (n == 0) return v & 0xFF;
    if (n == 1) return (v >> 8) & 0xFF;
    return v >> 16;
}
