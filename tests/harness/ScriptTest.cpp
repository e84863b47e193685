/*
 * Checks how script text becomes commands, and how mistakes in it are reported. parseScript reads
 * line by line, adding a command for a good line and a numbered error for a bad one, so both lists
 * can be filled by the same script. The tests cover each command with its arguments, the key
 * names, the values an expect can compare with, the Shift_JIS limits on typed text, and a script
 * file that cannot be read.
 */
#include <gtest/gtest.h>

#include "KeyNames.h"
#include "Script.h"
#include "support/Text.h"

namespace {

// The one error of a one-line script.
std::string errorOf(const std::string& line) {
    Script s = parseScript(line + "\n");
    // When the line gives no error or several, the count is returned in place of a message. That
    // text matches none of the pieces looked for, so the test fails and shows the count.
    if (s.errors.size() != 1) return "(" + std::to_string(s.errors.size()) + " errors)";
    return s.errors[0].message;
}

TEST(Script, ReadsEveryCommandWithItsArguments) {
    const Script s = parseScript(
        "# a comment\n"
        "wait 1500\n"
        "key Enter\n"
        "key F3 200\n"
        "   \n"
        "down Up\n"
        "up Up\n"
        "move 10 20\n"
        "click 1 2\n"
        "rclick 3 4\n"
        "rdblclick 5 6\n"
        "drag 1 2 30 40 100\n"
        "wheel -2\n"
        "type abc def\r\n"
        "resize 1024 768\n"
        "shot out/title.png\n"
        "dump state.json\n"
        "expect state == 11\n");
    // gtest evaluates the streamed part only when the check fails, so errors[0] is not touched
    // while the list is empty.
    ASSERT_TRUE(s.ok()) << s.errors[0].message;
    // The text has 18 lines. The comment and the blank line produce no command, which leaves 16.
    ASSERT_EQ(s.commands.size(), 16u);
    const Command* c = s.commands.data();
    EXPECT_EQ(c[0].op, Op::Wait);
    EXPECT_EQ(c[0].a, 1500);
    EXPECT_EQ(c[0].line, 2);
    EXPECT_EQ(c[1].op, Op::Key);
    EXPECT_EQ(c[1].a, 50);  // the default hold
    EXPECT_EQ(c[1].key, keyIndexFromName("Enter"));
    EXPECT_EQ(c[2].a, 200);
    EXPECT_EQ(c[3].op, Op::Down);
    EXPECT_EQ(c[3].line, 6);
    EXPECT_EQ(c[4].op, Op::Up);
    EXPECT_EQ(c[5].op, Op::Move);
    EXPECT_EQ(c[5].a, 10);
    EXPECT_EQ(c[5].b, 20);
    EXPECT_EQ(c[6].op, Op::Click);
    EXPECT_EQ(c[7].op, Op::RClick);
    EXPECT_EQ(c[8].op, Op::RDblClick);
    EXPECT_EQ(c[9].op, Op::Drag);
    EXPECT_EQ(c[9].c, 30);
    EXPECT_EQ(c[9].d, 40);
    EXPECT_EQ(c[9].e, 100);
    EXPECT_EQ(c[10].a, -2);
    EXPECT_EQ(c[11].op, Op::Type);
    // The words after "type" are kept as one text including the space between them, and the
    // carriage return of a Windows line end is dropped.
    EXPECT_EQ(c[11].name, "abc def");
    EXPECT_EQ(c[11].text, J_String("abc def"));
    EXPECT_EQ(c[12].a, 1024);
    EXPECT_EQ(c[12].b, 768);
    EXPECT_EQ(c[13].name, "out/title.png");
    EXPECT_EQ(c[14].op, Op::Dump);
    EXPECT_EQ(c[15].name, "state");
    EXPECT_EQ(c[15].cmp, Cmp::Eq);
    EXPECT_EQ(c[15].value.number, 11);
}

TEST(Script, KeyNamesDriveTheKeysOfTheDesktopProgram) {
    // Scan code, +256 for the extended keys: the cursor block and the keypad differ.
    const struct {
        const char* name;
        int index;
    } cases[] = {
        {"Up", 256 + 0x48},      {"Down", 256 + 0x50}, {"Left", 256 + 0x4B},  {"Right", 256 + 0x4D},
        {"Enter", 0x1C},         {"KPEnter", 256 + 0x1C}, {"Cancel", 256 + 0x35}, {"KPSlash", 256 + 0x35},
        {"Escape", 256 + 0x35},  {"BackSpace", 256 + 0x35}, {"KP0", 0x52},     {"KP8", 0x48},
        {"KP5", 0x4C},           {"KPStar", 0x37},     {"KPMinus", 0x4A},     {"F1", 0x3B},
        {"F9", 0x43},
    };
    for (const auto& k : cases) EXPECT_EQ(keyIndexFromName(k.name), k.index) << k.name;
    EXPECT_EQ(keyIndexFromName("F10"), -1);
    // Names are case-sensitive, and an unknown one gives -1.
    EXPECT_EQ(keyIndexFromName("enter"), -1);
    EXPECT_EQ(keyNames().size(), 31u);
}

// Each line has exactly one fault, as errorOf requires. The limits differ by argument: a wait may
// be 0, but the hold time of a key and the duration of a drag start at 1, and coordinates run from
// 0 to 65535.
TEST(Script, BadLinesNameTheProblem) {
    const struct {
        const char* line;
        const char* part;  // a piece of the message
    } cases[] = {
        {"jump 3", "unknown command \"jump\""},
        {"wait", "wait takes 1 argument, not 0"},
        {"wait 10 20", "not 2"},
        {"wait ten", "bad number \"ten\""},
        {"wait -5", "outside 0"},
        {"wait 12x", "bad number"},
        {"key", "key needs a key name"},
        {"key Space", "unknown key \"Space\""},
        {"key Enter 0", "outside 1"},
        {"key Enter 5 6", "key needs"},
        {"down", "down takes 1 argument"},
        {"move 10", "move takes 2 arguments, not 1"},
        {"click -1 5", "outside 0 to 65535"},
        {"drag 1 2 3 4", "drag takes 5 arguments"},
        {"drag 1 2 3 4 0", "outside 1"},
        {"wheel 0", "other than 0"},
        {"resize 0 100", "width 0 is outside"},
        {"shot", "shot needs a file name"},
        {"dump", "dump needs a file name"},
        {"expect state ==", "expect needs a field"},
        {"expect state ~= 3", "unknown comparison \"~=\""},
        {"expect msg == \"open", "no closing quote"},
        {"expect state == two words", "bad value"},
        {"expect state < null", "null can only"},
        {"type \"abc", "no closing quote"},
    };
    for (const auto& c : cases) {
        const std::string e = errorOf(c.line);
        EXPECT_NE(e.find(c.part), std::string::npos) << c.line << " -> " << e;
    }
}

TEST(Script, EveryBadLineIsReportedWithItsNumber) {
    const Script s = parseScript("wait 1\nbogus\nwait 2\nkey Nope\n");
    ASSERT_EQ(s.errors.size(), 2u);
    EXPECT_EQ(s.errors[0].line, 2);
    EXPECT_EQ(s.errors[1].line, 4);
    // The two good lines are still parsed, so reading goes on after an error. A caller has to ask
    // ok() before using the commands.
    EXPECT_EQ(s.commands.size(), 2u);
}

TEST(Script, ExpectValues) {
    const Script s = parseScript(
        "expect msg == \"  保存しますか？\"\n"
        "expect msg != \"say \\\"hi\\\"\"\n"
        "expect mapHash == 0123abcd00000000\n"
        "expect trains.length >= 2\n"
        "expect funds < -300\n"
        "expect date == null\n"
        "expect flag == true\n");
    ASSERT_TRUE(s.ok()) << s.errors[0].message;
    const Command* c = s.commands.data();
    // Quotes keep the leading spaces, and a backslash lets a quote stand inside the text.
    EXPECT_EQ(c[0].value.kind, ExpectValue::Kind::Text);
    EXPECT_EQ(c[0].value.text, "  保存しますか？");
    EXPECT_EQ(c[1].value.text, "say \"hi\"");
    // The sixteen hex digits of a map hash need no quotes: they are read as text, leading zero
    // included, not as a number.
    EXPECT_EQ(c[2].value.kind, ExpectValue::Kind::Text);
    EXPECT_EQ(c[2].value.text, "0123abcd00000000");
    EXPECT_EQ(c[3].name, "trains.length");
    EXPECT_EQ(c[3].cmp, Cmp::Ge);
    EXPECT_EQ(c[4].cmp, Cmp::Lt);
    EXPECT_EQ(c[4].value.number, -300);
    EXPECT_EQ(c[5].value.kind, ExpectValue::Kind::Null);
    // The word true is read as the number 1, so it can be compared with the 0 and 1 flags of a
    // dump.
    EXPECT_EQ(c[6].value.kind, ExpectValue::Kind::Number);
    EXPECT_EQ(c[6].value.number, 1);
}

TEST(Script, TypedTextIsShiftJisOrRefused) {
    const Script ok = parseScript("type 翠線 ﾃｽﾄ\ntype \"  spaced  \"\n");
    ASSERT_TRUE(ok.ok()) << ok.errors[0].message;
    // The typed text is held in Shift_JIS, where half-width katakana take one byte each and the
    // other Japanese characters here two.
    EXPECT_EQ(ok.commands[0].text, sj("翠線 ﾃｽﾄ"));
    EXPECT_EQ(ok.commands[1].text, J_String("  spaced  "));
    // An emoji and a character outside CP932 are refused, not mangled.
    EXPECT_NE(errorOf("type ok 😀").find("Shift_JIS"), std::string::npos);
    EXPECT_NE(errorOf("type 한국").find("Shift_JIS"), std::string::npos);
    // The limit counts Shift_JIS bytes, not characters. 253 letters and one two-byte character are
    // only 254 characters but 255 bytes, one too many; 254 letters just fit.
    EXPECT_NE(errorOf("type " + std::string(253, 'a') + "あ").find("254 bytes"), std::string::npos);
    EXPECT_TRUE(parseScript("type " + std::string(254, 'a') + "\n").ok());
}

TEST(Script, AMissingFileIsLineZero) {
    const Script s = loadScript("/nonexistent/dir/script.txt");
    ASSERT_EQ(s.errors.size(), 1u);
    // Lines are counted from 1, so 0 marks an error that belongs to the file as a whole.
    EXPECT_EQ(s.errors[0].line, 0);
    EXPECT_NE(s.errors[0].message.find("/nonexistent/dir/script.txt"), std::string::npos);
}

}  // namespace
