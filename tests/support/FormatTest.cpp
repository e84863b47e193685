/*
 * Compares the output of the number formatters byte for byte and checks the conversions between
 * text and fixed-size byte fields. A width is a minimum: short results are filled on the left, and
 * longer ones are kept whole.
 */
#include <gtest/gtest.h>

#include "game/Game.h"
#include "support/Numbers.h"

namespace {

TEST(Format, IntToString) {
    // The fill goes in front of the minus sign, and the sign counts towards the width: -5 with
    // width 3 and '0' gives 0-5, with width 2 just -5. The smallest int has 11 characters, so
    // width 12 adds one space.
    struct Case {
        int32_t n, p;
        char c;
        const char* text;
    } cases[] = {
        {5, 2, '0', "05"},   {7, 2, ' ', " 7"},   {123, 2, ' ', "123"}, {-5, 3, '0', "0-5"},
        {-5, 2, '0', "-5"},  {0, 3, ' ', "  0"},  {12, 0, ' ', "12"},   {-2147483647 - 1, 12, ' ', " -2147483648"},
    };
    for (const Case& c : cases) EXPECT_EQ(Numbers::IntToString(c.n, c.p, c.c).bytes(), c.text) << c.n;
}

TEST(Format, IntToHex) {
    struct Case {
        int32_t n, p;
        char c;
        const char* text;
    } cases[] = {{255, 2, '0', "FF"}, {10, 2, '0', "0A"}, {0, 2, '0', "00"}, {0x1234, 2, '0', "1234"},
                 {0xABCDEF, 8, ' ', "  ABCDEF"}, {0x7FFFFFFF, 2, '0', "7FFFFFFF"}};
    for (const Case& c : cases) EXPECT_EQ(Numbers::IntToHex(c.n, c.p, c.c).bytes(), c.text) << c.n;
}

TEST(Format, LongToFundString) {
    // Commas and the sign count towards the width: -1,500 has six characters, so width 9 puts
    // three spaces before it.
    struct Case {
        int64_t n;
        int32_t p;
        const char* text;
    } cases[] = {
        {1234567, 14, "     1,234,567"},
        {-1500, 9, "   -1,500"},
        {0, 3, "  0"},
        {1000, 0, "1,000"},
        {999, 0, "999"},
        {-999, 5, " -999"},
        {100000, 14, "       100,000"},
        {-250, 14, "          -250"},
        {999999999999LL, 14, "999,999,999,999"},
        // 13 digits: the width still counts 12 digits and 3 commas (15 characters).
        {1234567890123LL, 14, "1,234,567,890,123"},
        {1234567890123LL, 16, " 1,234,567,890,123"},
        {-9223372036854775807LL - 1, 0, "-9,223,372,036,854,775,808"},
    };
    for (const Case& c : cases) EXPECT_EQ(Numbers::LongToFundString(c.n, c.p).bytes(), c.text) << c.n;
}

TEST(Format, ByteFields) {
    EXPECT_EQ(Numbers::toAsterString({0x61, 0x62, 0, 0}).bytes(), "**");
    // One star per byte, not per character: this two-byte character gives two.
    EXPECT_EQ(Numbers::toAsterString({static_cast<int8_t>(0x82), static_cast<int8_t>(0xA0)}).bytes(), "**");
    EXPECT_EQ(Numbers::toAsterString({}).bytes(), "");

    EXPECT_EQ(Numbers::toString({0x41, 0x42, 0, 0x43}).bytes(), "AB");
    EXPECT_EQ(Numbers::toString({0x41, 0x42}).bytes(), "AB");

    // Filled with 0x7F first, so the zeros after ab must come from setSByteA.
    std::vector<int8_t> field(5, 0x7F);
    Numbers::setSByteA(field, J_String("ab"));
    EXPECT_EQ(field, (std::vector<int8_t>{0x61, 0x62, 0, 0, 0}));
    // Text longer than the field is cut to its five bytes with no room for a closing zero, so
    // toString has to stop at the array's end.
    Numbers::setSByteA(field, J_String("abcdefg"));
    EXPECT_EQ(field, (std::vector<int8_t>{0x61, 0x62, 0x63, 0x64, 0x65}));
    EXPECT_EQ(Numbers::toString(field).bytes(), "abcde");
}

}  // namespace
