#pragma once
// The value helpers of the game's small runtime API: parsing, maths in game units,
// array copying, byte swapping, the calendar and the three error kinds.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "support/J_String.h"

// Three distinct error kinds; none derives from another.
struct Exception {};
struct IOException {};
struct EOFException {};

struct Integer {
    // Like the C library's decimal conversion, but never past the string's last byte.
    static int32_t parseInt(const J_String& s);
};

struct Math {
    static int64_t abs(int64_t a) { return a >= 0 ? a : -a; }
    // Angle in 4096ths of a turn, 0 to 4095.
    static int32_t atan2(int32_t y, int32_t x);
    static float sqrt(float x);
    // Truncating conversions defined for every value: NaN gives 0, a value beyond the range
    // the nearest end of it (as the game's arithmetic has it; a plain cast is undefined).
    static int32_t toInt(float f);
    static int64_t toLong(double d);
    // Rounded to the nearest integer through single precision; 0 for a negative x.
    static int32_t sqrt(int32_t x);
    static int32_t sqrt(int64_t x);
};

struct FastMath {
    static float acos(float a);  // degrees
    static float sqrt(float x);
};

struct JSystem {
    // Copies through a temporary, so overlapping ranges of one array come out right.
    template <typename T>
    static void arraycopy(const std::vector<T>& src, int srcPos, std::vector<T>& dst, int dstPos, int length) {
        if (length <= 0) return;
        std::vector<T> tmp(src.begin() + srcPos, src.begin() + srcPos + length);
        std::copy(tmp.begin(), tmp.end(), dst.begin() + dstPos);
    }
};

struct WkL {
    static uint16_t swapHighLow(int16_t v);
    static uint32_t swapHighLow(int32_t v);
    static uint64_t swapHighLow(int64_t v);
    static int isZen(int8_t b) { return J_String::_isZen(b); }
};

class Calendar {
public:
    static constexpr int32_t YEAR = 1;
    static constexpr int32_t MONTH = 2;
    static constexpr int32_t DATE = 3;
    static constexpr int32_t HOUR_OF_DAY = 4;
    static constexpr int32_t MINUTE = 5;
    static constexpr int32_t SECOND = 6;
    static constexpr int32_t MILLISECOND = 7;

    static Calendar getInstance() { return Calendar(); }
    void setTimeInMillis(int64_t ms) { m_i64MS = ms; }
    int32_t get(int32_t field) const;

    int64_t m_i64MS = 0;
};
