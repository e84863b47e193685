/*
 * Drives the text entry the way typing does: open, insert UTF-8 text, perhaps with a composition
 * pending, then submit to get CP932 bytes and close. The tests pin which characters are accepted,
 * the byte limit, and the difference between the text shown and the text delivered.
 */
#include <gtest/gtest.h>

#include "shell/TextEntry.h"
#include "support/Text.h"

TEST(TextEntryTest, DeliversTypedTextAsCp932AndCloses) {
    TextEntry e;
    e.open(false);
    e.insert("abc");
    e.insert("翠線");
    EXPECT_EQ(e.displayText(), "abc翠線");
    J_String out = e.submit();
    EXPECT_EQ(out.bytes(), sj("abc翠線").bytes());
    EXPECT_FALSE(e.isOpen());
}

TEST(TextEntryTest, BackspaceRemovesWholeCharacters) {
    TextEntry e;
    e.open(false);
    e.insert("a駅");
    e.backspace();
    EXPECT_EQ(e.text(), "a");
    e.backspace();
    e.backspace();  // nothing left: no effect
    EXPECT_EQ(e.text(), "");
    EXPECT_EQ(e.submit().byteLength(), 0);
}

TEST(TextEntryTest, RefusesCharactersCp932CannotHold) {
    TextEntry e;
    e.open(false);
    // An emoji and a control character are refused; the rest of the text is kept.
    e.insert("x\xF0\x9F\x98\x80y\x01z");
    EXPECT_EQ(e.text(), "xyz");
    EXPECT_FALSE(e.notice().empty());
    EXPECT_NE(e.displayText().find(e.notice()), std::string::npos);
    e.insert("w");  // the next accepted input clears the notice
    EXPECT_TRUE(e.notice().empty());
}

TEST(TextEntryTest, StopsAtTheByteLimitOnACharacterBoundary) {
    TextEntry e;
    e.open(false);
    std::string s;
    for (int i = 0; i < 127; ++i) s += "駅";  // 254 bytes in CP932
    e.insert(s);
    // The 254 bytes already fill the limit, so this letter is dropped.
    e.insert("a");
    EXPECT_EQ(e.submit().byteLength(), TextEntry::kMaxBytes);
    e.open(false);
    e.insert(std::string(253, 'a'));
    e.insert("駅");  // two bytes would pass the limit
    EXPECT_EQ(e.submit().byteLength(), 253);
}

TEST(TextEntryTest, PasswordIsMaskedCompositionIncluded) {
    TextEntry e;
    e.open(true);
    e.insert("pa駅");
    e.setComposition("ss");
    // One star for each character, not each byte: three typed plus two still being composed make
    // five. Only the typed three are submitted.
    EXPECT_EQ(e.displayText(), "*****");
    EXPECT_EQ(e.submit().bytes(), sj("pa駅").bytes());
}

TEST(TextEntryTest, OpeningStartsEmpty) {
    TextEntry e;
    e.open(false);
    e.insert("old");
    // A composition that survived reopening would show up as a star below.
    e.setComposition("x");
    e.open(true);
    EXPECT_EQ(e.displayText(), "");
    EXPECT_TRUE(e.isPassword());
}
