/*
 * Fixes the results of the small runtime classes declared in Lang.h: number parsing, angles and
 * roots, array copies, byte swaps, conversion to integers, calendar fields and exceptions. Many
 * tests are tables of inputs and expected results, picked at edges such as zero, the ends of a
 * type's range or values that are not finite. The groups share no state, so each can be read and
 * changed by itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <type_traits>

#include "support/Lang.h"

namespace {

J_String bytes(std::initializer_list<int> b) {
    std::vector<int8_t> v;
    for (int x : b) v.push_back(static_cast<int8_t>(x));
    return J_String(v);
}

TEST(Integer, ParsesLikeTheCLibrary) {
    // Leading blanks and one sign are accepted, and parsing stops at the first byte that is not a
    // digit. Without a digit in that place the result is 0, which is why " - 5" with its space
    // after the sign gives 0, not -5.
    struct Case {
        J_String s;
        int32_t v;
    } cases[] = {
        {bytes({0x31, 0x32, 0x78}), 12}, {J_String(""), 0},        {bytes({0x2D, 0x37}), -7},
        {J_String("  \t+42x"), 42},      {J_String("abc"), 0},     {J_String("-"), 0},
        {J_String(" - 5"), 0},           {J_String("2147483647"), 2147483647},
        {J_String("-2147483648"), -2147483647 - 1},
        {bytes({0x35, 0x00, 0x36}), 5},  // a zero byte ends the digits
        {J_String("007"), 7},
    };
    for (const Case& c : cases) EXPECT_EQ(Integer::parseInt(c.s), c.v) << c.s.bytes();
}

TEST(Integer, NeverReadsPastTheLastByte) {
    // Digits up to the very end of an array without terminator.
    std::vector<int8_t> digits = {0x39, 0x38, 0x37};
    // Start 1 and length 2 pick the digits 8 and 7. A read beyond them would leave the array.
    EXPECT_EQ(Integer::parseInt(J_String(digits, 1, 2)), 87);
}

TEST(Math, AngleInFourThousandNinetySixthsOfATurn) {
    // y comes first, a quarter turn is 1024, and negative angles are moved up into 0 to 4095.
    // Fractions are dropped, not rounded: a hair under half a turn gives 2047. Just past it the
    // result is 2049, as for an angle of -2047.99 cut to -2047 and then raised by 4096.
    struct Case {
        int32_t y, x, angle;
    } cases[] = {{0, 1, 0}, {1, 0, 1024}, {0, -1, 2048}, {-1, 0, 3072}, {1, 1, 512},
                 {-1, 1, 3584}, {-1, -1, 2560}, {0, 0, 0}, {1, -1000000, 2047}, {-1, -1000000, 2049}};
    for (const Case& c : cases) EXPECT_EQ(Math::atan2(c.y, c.x), c.angle) << c.y << "," << c.x;
}

TEST(Math, IntegerSquareRootsRoundToNearest) {
    // The root of 12 is 3.46 and gives 3, that of 13 is 3.61 and gives 4.
    struct Case {
        int64_t x;
        int32_t r;
    } cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {8, 3}, {9, 3}, {12, 3}, {13, 4}, {1000000, 1000},
                 {4000000000000LL, 2000000}};
    for (const Case& c : cases) {
        EXPECT_EQ(Math::sqrt(c.x), c.r) << c.x;
        // The 32-bit overload must agree wherever the value fits; the largest case is for 64 bits
        // only.
        if (c.x <= INT32_MAX) {
            EXPECT_EQ(Math::sqrt(static_cast<int32_t>(c.x)), c.r) << c.x;
        }
    }
    // No root below zero (a sum of squares that wrapped).
    EXPECT_EQ(Math::sqrt(int32_t{-1094967296}), 0);
    // The wrapped value above is what 40000 * 40000 * 2 = 3,200,000,000 becomes in 32 bits.
    EXPECT_EQ(Math::sqrt(int64_t{-1}), 0);
    EXPECT_FLOAT_EQ(Math::sqrt(2.25f), 1.5f);
    EXPECT_EQ(Math::abs(int64_t{-5}), 5);
    EXPECT_EQ(Math::abs(int64_t{5}), 5);
}

TEST(FastMath, ArcCosineInDegrees) {
    struct Case {
        float a, deg;
    } cases[] = {{1.0f, 0.0f}, {0.0f, 90.0f}, {-1.0f, 180.0f}, {0.5f, 60.0f}};
    for (const Case& c : cases) EXPECT_NEAR(FastMath::acos(c.a), c.deg, 1e-4) << c.a;
    // Checked at compile time: a double result would silently widen the arithmetic of callers.
    static_assert(std::is_same_v<decltype(FastMath::acos(0.0f)), float>);
    EXPECT_FLOAT_EQ(FastMath::sqrt(16.0f), 4.0f);
}

TEST(JSystem, OverlappingCopiesDoNotSmear) {
    std::vector<int32_t> a = {1, 2, 3, 4, 5};
    // Arguments are source, its start, target, its start and the count. Copying one element at a
    // time from the front would read values already overwritten and give 1, 1, 1, 1, 1.
    JSystem::arraycopy(a, 0, a, 1, 4);
    EXPECT_EQ(a, (std::vector<int32_t>{1, 1, 2, 3, 4}));
    std::vector<int8_t> b = {1, 2, 3, 4, 5};
    // The same overlap in the other direction; the last element lies outside the target range and
    // stays 5.
    JSystem::arraycopy(b, 1, b, 0, 4);
    EXPECT_EQ(b, (std::vector<int8_t>{2, 3, 4, 5, 5}));
    std::vector<int64_t> src = {7, 8}, dst = {0, 0, 0};
    JSystem::arraycopy(src, 0, dst, 1, 2);
    EXPECT_EQ(dst, (std::vector<int64_t>{0, 7, 8}));
    // A count of zero must leave the target alone.
    JSystem::arraycopy(src, 0, dst, 0, 0);
    EXPECT_EQ(dst, (std::vector<int64_t>{0, 7, 8}));
    std::vector<int16_t> s16 = {1, 2}, d16 = {0, 0};
    JSystem::arraycopy(s16, 0, d16, 0, 2);
    EXPECT_EQ(d16, s16);
}

TEST(WkL, ByteSwaps) {
    EXPECT_EQ(WkL::swapHighLow(int16_t{0x1234}), 0x3412);
    // The result has to be unsigned or free of sign extension, so that the swapped bytes compare
    // as 0x00FF.
    EXPECT_EQ(WkL::swapHighLow(static_cast<int16_t>(0xFF00)), 0x00FF);
    EXPECT_EQ(WkL::swapHighLow(int32_t{0x12345678}), 0x78563412u);
    // -2 is 0xFFFFFFFE, so its low byte 0xFE moves to the top.
    EXPECT_EQ(WkL::swapHighLow(int32_t{-2}), 0xFEFFFFFFu);
    EXPECT_EQ(WkL::swapHighLow(int64_t{0x0102030405060708LL}), 0x0807060504030201ULL);
    struct Case {
        int b, zen;
    } cases[] = {{0x80, 0}, {0x81, 1}, {0x9F, 1}, {0xA0, 0}, {0xDF, 0}, {0xE0, 1}, {0xFC, 1}, {0xFD, 0}, {0x41, 0}};
    // The cast makes values from 0x80 up negative, as they are in stored text. Lead bytes are 0x81
    // to 0x9F and 0xE0 to 0xFC; the half-width range between them is not.
    for (const Case& c : cases) EXPECT_EQ(WkL::isZen(static_cast<int8_t>(c.b)), c.zen) << c.b;
}

TEST(Math, ConversionsToIntAreDefinedForEveryValue) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Fractions are cut towards zero, NaN gives 0, and values out of range stop at the nearest
    // limit. A bare cast is undefined for NaN and for values out of range. 2147483520 is the
    // largest float below 2^31 and must pass unchanged.
    struct Case {
        float f;
        int32_t i;
    } cases[] = {{0.0f, 0}, {2.9f, 2}, {-2.9f, -2}, {nan, 0}, {inf, INT32_MAX}, {-inf, INT32_MIN},
                 {3e9f, INT32_MAX}, {-3e9f, INT32_MIN}, {2147483520.0f, 2147483520}};
    for (const Case& c : cases) EXPECT_EQ(Math::toInt(c.f), c.i) << c.f;
    EXPECT_EQ(Math::toLong(1e300), INT64_MAX);
    EXPECT_EQ(Math::toLong(-1e300), INT64_MIN);
    EXPECT_EQ(Math::toLong(static_cast<double>(nan)), 0);
    EXPECT_EQ(Math::toLong(-12345678901.5), -12345678901LL);
}

TEST(Calendar, FieldsOfAMillisecondCount) {
    // Months count from 0 and days from 1. 7776000000 ms is 90 days, the length of January to
    // March 1970, so it falls on 1 April, month 3. Negative counts go back from 1970: -1 is the
    // last millisecond of 1969, so division has to round down, not towards zero.
    struct Case {
        int64_t ms;
        int year, month, date, hour, minute, second, milli;
    } cases[] = {
        {0, 1970, 0, 1, 0, 0, 0, 0},
        {7776000000LL, 1970, 3, 1, 0, 0, 0, 0},         // a new game's start
        {165542400000LL, 1975, 3, 1, 0, 0, 0, 0},       // the end of a score attack
        {7776000000LL - 1, 1970, 2, 31, 23, 59, 59, 999},
        {68169600000LL, 1972, 1, 29, 0, 0, 0, 0},       // a leap day
        {951782400000LL, 2000, 1, 29, 0, 0, 0, 0},      // leap day of a century divisible by 400
        {4107542400000LL, 2100, 2, 1, 0, 0, 0, 0},      // 2100 has no 29 February
        {-1, 1969, 11, 31, 23, 59, 59, 999},
        {45296789, 1970, 0, 1, 12, 34, 56, 789},
        // The ends of the range (a damaged save's clock): no overflow on the way.
        {INT64_MIN, -292275055, 4, 16, 16, 47, 4, 192},
        {INT64_MAX, 292278994, 7, 17, 7, 12, 55, 807},
    };
    for (const Case& c : cases) {
        Calendar cal = Calendar::getInstance();
        // A new calendar starts in 1970, not at the present time.
        EXPECT_EQ(cal.get(Calendar::YEAR), 1970);
        cal.setTimeInMillis(c.ms);
        SCOPED_TRACE(c.ms);
        EXPECT_EQ(cal.get(Calendar::YEAR), c.year);
        EXPECT_EQ(cal.get(Calendar::MONTH), c.month);
        EXPECT_EQ(cal.get(Calendar::DATE), c.date);
        EXPECT_EQ(cal.get(Calendar::HOUR_OF_DAY), c.hour);
        EXPECT_EQ(cal.get(Calendar::MINUTE), c.minute);
        EXPECT_EQ(cal.get(Calendar::SECOND), c.second);
        EXPECT_EQ(cal.get(Calendar::MILLISECOND), c.milli);
        // Field numbers that are not handled read as 0.
        EXPECT_EQ(cal.get(0), 0);
        EXPECT_EQ(cal.get(8), 0);
    }
}

TEST(Errors, TheThreeKindsAreDistinct) {
    // Returns the number of the handler that caught the exception. The inner one must let
    // EOFException pass: if that type derived from IOException, kind(2) would give 1 and an end of
    // data would look like a failed read.
    auto kind = [](int which) -> int {
        try {
            try {
                if (which == 0) throw Exception();
                if (which == 1) throw IOException();
                throw EOFException();
            } catch (const IOException&) {
                return 1;
            }
        } catch (const EOFException&) {
            // Placed before the Exception handler, so that EOFException is told apart even if it
            // derives from Exception.
            return 2;
        } catch (const Exception&) {
            return 0;
        }
    };
    EXPECT_EQ(kind(0), 0);
    EXPECT_EQ(kind(1), 1);
    EXPECT_EQ(kind(2), 2);
}

}  // namespace
