#pragma once
// Digit counts, powers, bit packing and number texts: pure functions of their arguments,
// shared by every part of the game. A type of static members so that the game object and
// the parts split from it call them by the same short names.
#include <cstdint>
#include <vector>

#include "support/J_String.h"

struct Numbers {
    // Decimal digits of |n|, 1 to 12 (the count stops at 12).
    static int32_t getKeta(int64_t n);
    static int32_t getKeta(int32_t n) { return getKeta(static_cast<int64_t>(n)); }
    // Hexadecimal digits of |n|, 1 to 8.
    static int32_t getKetaHex(int64_t n);
    static int32_t getSign(int32_t n) { return n > 0 ? 1 : (n < 0 ? -1 : 0); }
    // 32 bits only: inside a type built on Numbers this hides the library abs, so 64-bit values
    // go through Math::abs.
    static int32_t abs(int32_t n);
    // 2^n, and 1 for n <= 0.
    static int32_t pow_2(int32_t n);
    // About 256 * 2^(n/8), exact at multiples of 8.
    static int32_t pow_2_8(int32_t n);

    static int32_t countBitByte(int32_t a);
    static int32_t m_strlen(const std::vector<int8_t>& a);
    static int32_t toBitFromByte(int32_t bt, int32_t i) { return (bt >> i) & 1; }
    static void toASBFromBit(std::vector<int8_t>& asb, int32_t i, int32_t bt);
    static std::vector<int8_t> toASBFromABit(const std::vector<int8_t>& asb, int32_t i, int32_t n);
    static void setABit(std::vector<int8_t>& asb, int32_t ib, int32_t d);
    // Blue (n = 0), green (1) or, for any other n, everything from bit 16 up.
    static int32_t getByteFromInt(int32_t v, int32_t n);

    // Number texts: right-aligned decimal with a pad byte (the pad goes before a sign),
    // upper-case hexadecimal, money with thousands commas, a password mask, byte fields.
    static J_String IntToString(int32_t n, int32_t p, char c);
    static J_String IntToHex(int32_t n, int32_t p, char c);
    static J_String LongToFundString(int64_t n, int32_t p);
    static J_String toAsterString(const std::vector<int8_t>& a);
    static J_String toString(const std::vector<int8_t>& a);
    static void setSByteA(std::vector<int8_t>& a, const J_String& s);
};
