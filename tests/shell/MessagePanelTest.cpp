// The message panel drawn inside the game window: the text wrapped between characters, every
// byte of it shown at the smallest window in every game font, in the game's own glyphs.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "graphics/DJFont.h"
#include "shell/MessagePanel.h"
#include "support/Text.h"

namespace {

// Joins without separators, so the result compares with a text whose line ends were removed.
std::string joined(const std::vector<J_String>& lines) {
    std::string s;
    for (const J_String& l : lines) s += l.bytes();
    return s;
}

// Columns count bytes in the game's encoding, where 駅 takes two. With 4 columns "a駅" fills three
// and the next 駅 would need five, so it moves down whole; with 3 columns one stays unused on each
// line.
TEST(MessagePanelTest, WrapsAtLineEndsAndBetweenCharacters) {
    struct Case {
        const char* what;
        const char* text;
        int columns;
        std::vector<const char*> lines;
    } cases[] = {
        {"fits", "abc", 8, {"abc"}},
        {"line ends", "ab\ncd", 8, {"ab", "cd"}},
        {"long ASCII", "abcdefg", 3, {"abc", "def", "g"}},
        {"a two-byte character is never split", "a駅駅", 4, {"a駅", "駅"}},
        {"odd columns", "駅駅駅", 3, {"駅", "駅", "駅"}},
        {"empty", "", 8, {""}},
        {"empty line kept", "a\n\nb", 8, {"a", "", "b"}},
    };
    for (const Case& c : cases) {
        std::vector<J_String> got = MessagePanel::wrap(sj(c.text), c.columns);
        // This must stop the test on a mismatch, because the loop below indexes both lists by the
        // same i.
        ASSERT_EQ(got.size(), c.lines.size()) << c.what;
        for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i].bytes(), sj(c.lines[i]).bytes()) << c.what << " " << i;
    }
}

struct Size {
    int w, h;
};

class PanelSizes : public testing::TestWithParam<Size> {};

TEST_P(PanelSizes, TheBrowserMessageIsShownWholeInTheLargestGameFontThatHoldsIt) {
    const Size sz = GetParam();
    // Fonts are chosen by the window's shorter side, so 1024 by 768 uses 768.
    const int scr = std::min(sz.w, sz.h);
    std::unique_ptr<DJFont> m = DJFont::getFont(DJFont::SIZE_MEDIUM, scr), s = DJFont::getFont(DJFont::SIZE_SMALL, scr),
                            t = DJFont::getFont(DJFont::SIZE_TINY, scr);
    // The order is largest first, and the search for a larger font further down depends on it.
    const std::vector<DJFont*> fonts = {m.get(), s.get(), t.get()};
    J_String text = sj("ブラウザを開けませんでした");
    text += sj("\nhttp://127.0.0.1:8080/personal/entry.php\nno web browser was found (xdg-open)");

    MessagePanel p;
    p.draw(text, fonts, sz.w, sz.h);
    const Graphics& g = p.surface();
    ASSERT_NE(p.font(), nullptr);
    const int fh = p.font()->getHeight();
    EXPECT_GE(p.x(), 0);
    EXPECT_GE(p.y(), 0);
    EXPECT_LE(p.x() + g.bufferWidth(), sz.w);
    EXPECT_LE(p.y() + g.bufferHeight(), sz.h);
    // Every byte of the text is on one of the lines, then a blank line and the hint.
    ASSERT_GE(p.lines().size(), 3u);
    // The last two lines are the blank one and the hint, so they are left out of the comparison.
    std::vector<J_String> body(p.lines().begin(), p.lines().end() - 2);
    std::string want = text.bytes();
    std::erase(want, '\n');
    EXPECT_EQ(joined(body), want);
    EXPECT_EQ(p.lines().back().bytes(), MessagePanel::closeHint().bytes());
    // A byte is half the font height wide, and the 2 stands for a margin of that width on each
    // side. At height 24, a line of 10 bytes needs 12 * 12 = 144 pixels.
    for (const J_String& l : p.lines()) EXPECT_LE(fh / 2 * (l.byteLength() + 2), g.bufferWidth());
    // No larger font would have held it all.
    for (DJFont* f : fonts) {
        // Fonts before the chosen one are each tried alone and must lose some of the text. If the
        // first was chosen there is nothing to try.
        if (f == p.font()) break;
        MessagePanel q;
        q.draw(text, {f}, sz.w, sz.h);
        EXPECT_NE(joined(std::vector<J_String>(q.lines().begin(), q.lines().end() - 2)), want)
            << "a " << f->getHeight() << "-pixel font held it";
    }

    // The first line's pixels are those of its text drawn in the font on the panel colour.
    const J_String& first = p.lines().front();
    // The reference is one line high and as wide as the panel, with the same colours and font, so
    // its pixels can be compared directly.
    Graphics ref(fh, g.bufferWidth());
    ref.lock();
    ref.setColor(Graphics::getColorOfRGB(0, 0, 0x99));
    ref.fillRect(0, 0, g.bufferWidth(), fh);
    ref.setColor(Graphics::getColorOfRGB(0xFF, 0xFF, 0xFF));
    ref.setFont(p.font());
    ref.drawString(first, 0, 0);
    ref.unlock(0);
    // The text starts half a font height in from the panel's left and top edges, so pixel (0, 0)
    // of the reference lies at (pad, pad) in the panel.
    const int pad = fh / 2;
    int ink = 0;
    for (int y = 0; y < fh; ++y)
        for (int x = 0; x < first.byteLength() * fh / 2; ++x) {
            ASSERT_EQ(g.getPixel(pad + x, pad + y), ref.getPixel(x, y)) << x << "," << y;
            // Counts pixels that differ from the top left corner. Two blank images would also
            // match each other, so the comparison alone would not prove that glyphs were drawn.
            if (ref.getPixel(x, y) != ref.getPixel(0, 0)) ++ink;
        }
    EXPECT_GT(ink, fh) << "the glyphs are drawn";
}

// Covers a square window, a larger one and a wide one; the first and last share the shorter side
// of 480 and so ask for the same fonts.
INSTANTIATE_TEST_SUITE_P(WindowSizes, PanelSizes, testing::Values(Size{480, 480}, Size{1024, 768}, Size{640, 480}));

TEST(MessagePanelTest, AWindowTooLowKeepsTheFirstLinesAndTheHint) {
    std::unique_ptr<DJFont> font = DJFont::getFont(DJFont::SIZE_MEDIUM, 480);
    const int fh = font->getHeight();
    MessagePanel p;
    // Eight lines, the blank one and the hint make ten, twice what a window five font heights high
    // can hold. Lines must be dropped from the text, but neither the first one nor the hint.
    p.draw(sj("1\n2\n3\n4\n5\n6\n7\n8"), {font.get()}, 480, 5 * fh);
    ASSERT_FALSE(p.lines().empty());
    EXPECT_EQ(p.lines().front().bytes(), "1");
    EXPECT_EQ(p.lines().back().bytes(), MessagePanel::closeHint().bytes());
    EXPECT_LE(p.y() + p.surface().bufferHeight(), 5 * fh);
}

}  // namespace
