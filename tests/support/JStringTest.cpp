/*
 * Pins how J_String reads its bytes as CP932 text, where a lead byte and the byte after it form
 * one character. length, charAt and substring count characters, while byteLength and getBytes work
 * on the stored bytes, including those after a zero byte. The Text tests convert UTF-8 to this
 * form and back, and the second group of tests goes through the edges of the same operations.
 */
#include <gtest/gtest.h>

#include "support/J_String.h"
#include "support/Text.h"

namespace {

// Builds a string from byte values, which keeps the test data independent of the source file's
// encoding.
J_String bytes(std::initializer_list<int> b) {
    std::vector<int8_t> v;
    for (int x : b) v.push_back(static_cast<int8_t>(x));
    return J_String(v);
}

TEST(JString, CountsTwoByteCharacters) {
    J_String s = bytes({0x82, 0xA0, 0x41});
    EXPECT_EQ(s.length(), 2);
    // The two bytes are joined with the lead byte high. An index past the last character gives 0
    // instead of failing.
    EXPECT_EQ(s.charAt(0), 0x82A0);
    EXPECT_EQ(s.charAt(1), 0x41);
    EXPECT_EQ(s.charAt(2), 0);
    EXPECT_EQ(bytes({0xB1}).length(), 1);
    // A half-width character is one byte and comes back as 0xB1, not as a negative number.
    EXPECT_EQ(bytes({0xB1}).charAt(0), 0xB1);
}

TEST(JString, ZeroByteEndsTheTextButStaysInTheBytes) {
    J_String s = bytes({0x61, 0x62, 0x63, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(s.length(), 3);
    EXPECT_EQ(s.getBytes().size(), 15u);
}

TEST(JString, SearchAndSubstringOverMixedText) {
    // Six characters in eight bytes: they start at bytes 0, 1, 2, 4, 6 and 7.
    J_String s = bytes({0x30, 0x20, 0x96, 0xBC, 0x91, 0x4F, 0x09, 0x31});
    EXPECT_EQ(s.length(), 6);
    EXPECT_EQ(s.indexOf("\t", 2), 4);
    EXPECT_EQ(s.substring(5), bytes({0x31}));
    EXPECT_EQ(s.substring(2, 4), bytes({0x96, 0xBC, 0x91, 0x4F}));
    // An end before the start gives an empty string.
    EXPECT_EQ(s.substring(2, 1).byteLength(), 0);
    // This result is a byte offset: 0x31 is character 5 but byte 7. indexOf above counts
    // characters.
    EXPECT_EQ(s.lastIndexOf(0x31), 7);
    // Turns a character index into a byte offset: two one-byte characters and one two-byte
    // character come before character 3.
    EXPECT_EQ(s._toIndex(3), 4);
    EXPECT_EQ(s._isZenC(2), 1);
    EXPECT_EQ(s._isZenC(1), 0);
}

TEST(JString, TwoByteCharacterNeverMatchesHalfOfAnother) {
    // 0x82 0xA0 then 0xA0 alone (half-width) : searching the one-byte 0xA0 finds index 1 only.
    J_String s = bytes({0x82, 0xA0, 0xA0});
    // The trail byte of the first character is 0xA0 as well, but the search steps by whole
    // characters and passes over it.
    EXPECT_EQ(s.indexOf(bytes({0xA0})), 1);
    EXPECT_EQ(s.indexOf(bytes({0x82, 0xA0, 0xA0, 0x41})), -1);
}

TEST(JString, TrimKeepsSpaces) {
    EXPECT_EQ(bytes({0x20, 0x61, 0x20}).trim(), bytes({0x20, 0x61, 0x20}));
}

TEST(JString, Appending) {
    J_String s("a");
    // The type picks the form: int32_t and int64_t are added as decimal text, int8_t as one raw
    // byte, and uint16_t as two bytes, or as one when its high byte is zero.
    s += int32_t{-12};
    s += int64_t{5000000000LL};
    s += int8_t{0x41};
    s += uint16_t{0x82A0};
    s += uint16_t{0x42};
    s += J_String("z");
    EXPECT_EQ(s.bytes(), std::string("a-125000000000A\x82\xA0" "Bz"));
}

TEST(JString, ConstructionFromPartOfAnArray) {
    std::vector<int8_t> a = {1, 2, 3, 4};
    EXPECT_EQ(J_String(a, 1, 2).byteLength(), 2);
    // Arguments are the array, a start and a length. From index 2 only two bytes are left, so 10
    // is cut to 2; a start past the end gives an empty string.
    EXPECT_EQ(J_String(a, 2, 10).byteLength(), 2);
    EXPECT_EQ(J_String(a, 5, 1).byteLength(), 0);
}

TEST(Text, ConvertsGameTextsToCp932AndBack) {
    J_String s = sj("年");
    EXPECT_EQ(s.bytes(), std::string("\x94\x4E"));
    EXPECT_EQ(s.length(), 1);
    EXPECT_EQ(cp932ToUtf8(sj("翠線街路図5")), "翠線街路図5");
    // Half-width katakana take one byte each in CP932, so characters and bytes agree here.
    EXPECT_EQ(sj("ﾀｲﾄﾙ").length(), 4);
    EXPECT_EQ(sj("ﾀｲﾄﾙ").byteLength(), 4);
}

TEST(Text, RefusesTextWithoutCp932Form) {
    EXPECT_FALSE(utf8ToCp932("\xF0\x9F\x98\x80").has_value());  // an emoji
    EXPECT_TRUE(utf8ToCp932("ID_abc").has_value());
}

}  // namespace

namespace {

J_String raw(std::initializer_list<int> b) {
    std::vector<int8_t> v;
    for (int x : b) v.push_back(static_cast<int8_t>(x));
    return J_String(v);
}

TEST(JString, LengthAtTheEdges) {
    struct Case {
        J_String s;
        int length;
    } cases[] = {
        {J_String(), 0},
        {raw({0x41, 0x82}), 2},              // a lead byte as the last byte is one character
        {raw({0x82, 0x00, 0x41}), 2},        // a 0x00 trail byte belongs to its lead; it ends nothing
        {raw({0x00, 0x41}), 0},
        {raw({0xE0, 0x40, 0xFC, 0xFC}), 2},
        {raw({0xA1, 0xDF, 0x80, 0xFD}), 4},  // none of these leads
    };
    for (const Case& c : cases) EXPECT_EQ(c.s.length(), c.length) << cp932ToUtf8(c.s);
}

TEST(JString, SearchEdges) {
    J_String s("abcabc");
    // The search starts at character from: from 1 the next abc is at 3, and from 4 only bc is
    // left. A negative start counts as 0.
    struct Case {
        const char* needle;
        int from, at;
    } cases[] = {{"abc", 0, 0}, {"abc", 1, 3}, {"abc", 4, -1}, {"c", 5, 5}, {"abcd", 0, -1}, {"x", 0, -1}, {"bc", -3, 1}};
    for (const Case& c : cases) EXPECT_EQ(s.indexOf(c.needle, c.from), c.at) << c.needle << " from " << c.from;
    EXPECT_TRUE(s.startsWith("bca", 1));
    EXPECT_FALSE(s.startsWith("bca", 2));
    EXPECT_TRUE(s.startsWith(""));
    EXPECT_EQ(s.lastIndexOf('z'), -1);
    EXPECT_EQ(s.lastIndexOf('a'), 3);
    EXPECT_EQ(s.charAt(6), 0);
    EXPECT_EQ(s.charAt(100), 0);
}

TEST(JString, SubstringFromIsCappedAt65535Bytes) {
    J_String big = J_String::fromBytes(std::string(70000, 'x'));
    EXPECT_EQ(big.substring(0).byteLength(), 65535);
    EXPECT_EQ(big.substring(69000).byteLength(), 1000);
    // The cap holds only for the form with one argument; with an explicit end all 70,000 bytes
    // come back.
    EXPECT_EQ(big.substring(0, 70000).byteLength(), 70000);
}

TEST(JString, SubstringCountsCharacters) {
    // Six characters in eight bytes, as each of the two kanji takes two.
    J_String s = sj("ab漢字ｶﾅ");
    EXPECT_EQ(s.length(), 6);
    EXPECT_EQ(cp932ToUtf8(s.substring(1, 3)), "b漢");
    EXPECT_EQ(cp932ToUtf8(s.substring(3)), "字ｶﾅ");
    EXPECT_EQ(s.substring(6).byteLength(), 0);
    EXPECT_EQ(s.indexOf(sj("字")), 3);
    EXPECT_EQ(s.charAt(2), 0x8ABF);  // 漢
}

TEST(JString, AppendingAByteOrACharacter) {
    J_String s;
    s += 'a';
    s += int8_t{-1};
    s += uint16_t{0xFF};
    // A plain int is added as the digit 7, not as a byte of value 7.
    s += 7;
    EXPECT_EQ(s.bytes(), std::string("a\xFF\xFF" "7"));
    J_String copy = s;
    copy += "z";
    EXPECT_EQ(s.byteLength(), 4);  // appending to a copy leaves the original as it was
    J_String assigned;
    assigned = "new";
    EXPECT_EQ(assigned, J_String("new"));
}

}  // namespace
