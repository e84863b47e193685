/*
 * Checks the integer helpers in Numbers: digit counts, signs, powers of two, bit and byte handling
 * and colour channels. The tables lean towards limits, since several helpers clamp their result or
 * ignore part of the input there.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "game/Game.h"
#include "support/Numbers.h"

namespace {

TEST(Numbers, DecimalDigitCountStopsAtTwelve) {
    // The sign is not counted, so -10 has two digits. 1,000,000,000,000 has 13 but still gives 12.
    struct Case {
        int64_t n;
        int keta;
    } cases[] = {{0, 1},           {9, 1},           {10, 2},          {-10, 2},          {99, 2},
                 {100, 3},         {-999, 3},        {99999999999LL, 11}, {100000000000LL, 12},
                 {999999999999LL, 12}, {1000000000000LL, 12}, {std::numeric_limits<int64_t>::min(), 12}};
    for (const Case& c : cases) EXPECT_EQ(Numbers::getKeta(c.n), c.keta) << c.n;
    // The smallest int has no positive counterpart in 32 bits, yet its ten digits must be counted.
    EXPECT_EQ(Numbers::getKeta(int32_t{-2147483647 - 1}), 10);
    EXPECT_EQ(Numbers::getKeta(int32_t{7}), 1);
}

TEST(Numbers, HexDigitCountStopsAtEight) {
    // A negative number counts by its size, not by its bit pattern: -16 is 10 in hex, two digits.
    // Ten hex digits still give 8.
    struct Case {
        int64_t n;
        int keta;
    } cases[] = {{0, 1}, {15, 1}, {16, 2}, {255, 2}, {256, 3}, {-16, 2}, {0xFFFFFFF, 7}, {0x10000000, 8}, {0x7FFFFFFFFFLL, 8}};
    for (const Case& c : cases) EXPECT_EQ(Numbers::getKetaHex(c.n), c.keta) << c.n;
}

TEST(Numbers, SignAndAbs) {
    struct Case {
        int32_t n, sign, abs;
    } cases[] = {{5, 1, 5}, {-5, -1, 5}, {0, 0, 0}, {2147483647, 1, 2147483647}};
    for (const Case& c : cases) {
        EXPECT_EQ(Numbers::getSign(c.n), c.sign) << c.n;
        EXPECT_EQ(Numbers::abs(c.n), c.abs) << c.n;
    }
}

TEST(Numbers, PowersOfTwo) {
    // Exponents of zero and below give 1.
    struct Case {
        int n, p;
    } cases[] = {{0, 1}, {-3, 1}, {1, 2}, {10, 1024}, {30, 1 << 30}};
    for (const Case& c : cases) EXPECT_EQ(Numbers::pow_2(c.n), c.p) << c.n;

    // Close to 256 * 2^(n/8): eight steps double the value, and four steps give 362, about 256
    // times 1.414.
    const int eighth[] = {256, 279, 304, 332, 362, 394, 430, 469, 512};
    for (int n = 0; n <= 8; ++n) EXPECT_EQ(Numbers::pow_2_8(n), eighth[n]) << n;
    // 12 is one doubling and four steps, 2 * 362 = 724; 20 is two doublings and four steps, 4 *
    // 362 = 1448. Below zero the result stays at 256.
    struct Case8 {
        int n, p;
    } cases8[] = {{12, 724}, {16, 1024}, {20, 1448}, {127, 15389172}, {-1, 256}, {-9, 256}};
    for (const Case8& c : cases8) EXPECT_EQ(Numbers::pow_2_8(c.n), c.p) << c.n;
}

TEST(Numbers, BitCounting) {
    // Only the low eight bits count, so 256 gives 0, and 0x1FF and -1 both give 8.
    struct Case {
        int a, bits;
    } cases[] = {{0, 0}, {1, 1}, {255, 8}, {256, 0}, {0x1FF, 8}, {0x55, 4}, {-1, 8}};
    for (const Case& c : cases) EXPECT_EQ(Numbers::countBitByte(c.a), c.bits) << c.a;
}

TEST(Numbers, StrlenStopsAtTheFirstZero) {
    EXPECT_EQ(Numbers::m_strlen({0x61, 0x62, 0, 0x63}), 2);
    // Without a zero byte the length is that of the array, and nothing beyond it is read.
    EXPECT_EQ(Numbers::m_strlen({0x61, 0x62}), 2);
    EXPECT_EQ(Numbers::m_strlen({}), 0);
    EXPECT_EQ(Numbers::m_strlen({0}), 0);
}

TEST(Numbers, BitsAndBytes) {
    EXPECT_EQ(Numbers::toBitFromByte(0x80, 7), 1);
    EXPECT_EQ(Numbers::toBitFromByte(0x80, 6), 0);
    // -128 has the same low byte as 0x80, so a signed byte gives the same bits.
    EXPECT_EQ(Numbers::toBitFromByte(-128, 7), 1);

    std::vector<int8_t> asb(10, 9);
    // Writes eight entries from index 1, one per bit. The 9s at both ends show that nothing around
    // them is touched.
    Numbers::toASBFromBit(asb, 1, 0xA5);
    EXPECT_EQ(asb, (std::vector<int8_t>{9, 1, 0, 1, 0, 0, 1, 0, 1, 9}));

    std::vector<int8_t> packed = {0x7F, 0x01, static_cast<int8_t>(0x80)};
    // Skips one byte and unpacks two into 16 entries, lowest bit first: 0x01 sets the first entry
    // and 0x80 the last.
    std::vector<int8_t> bits = Numbers::toASBFromABit(packed, 1, 2);
    EXPECT_EQ(bits, (std::vector<int8_t>{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));

    std::vector<int8_t> a = {static_cast<int8_t>(0xFF), 0};
    // Bits are numbered through the whole array from the lowest bit of byte 0, so 3 clears 0x08 in
    // the first byte and 15 is the top bit of the second.
    Numbers::setABit(a, 3, 0);
    EXPECT_EQ(static_cast<uint8_t>(a[0]), 0xF7);
    Numbers::setABit(a, 3, 1);
    EXPECT_EQ(static_cast<uint8_t>(a[0]), 0xFF);
    Numbers::setABit(a, 15, 1);
    EXPECT_EQ(static_cast<uint8_t>(a[1]), 0x80);
    // Clearing a bit that is already 0 must leave its neighbours as they are.
    Numbers::setABit(a, 8, 0);
    EXPECT_EQ(static_cast<uint8_t>(a[1]), 0x80);
}

TEST(Numbers, ColourChannels) {
    // Channel 0 is the low byte and 1 the next. Channel 2 is all that lies above them, not cut to
    // eight bits: 0x1006600 gives 0x100, so an overflowing top channel stays visible. Index 5
    // gives the same as 2.
    struct Case {
        int32_t v, n, channel;
    } cases[] = {{0xFF8040, 2, 0xFF}, {0xFF8040, 1, 0x80}, {0xFF8040, 0, 0x40},
                 {0x1006600, 2, 0x100}, {0x1006600, 1, 0x66}, {0x1006600, 5, 0x100}};
    for (const Case& c : cases)
        EXPECT_EQ(Numbers::getByteFromInt(c.v, c.n), c.channel) << std::hex << c.v << " " << c.n;
}

}  // namespace
