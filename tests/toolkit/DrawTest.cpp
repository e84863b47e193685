/*
 * Compares what windows and text items draw with the exact list of recorded calls, so order counts
 * as much as place and colour. A test fills a window, calls put and then reads the recorded
 * strings. Those give x before y, while windows and items are placed with y before x. The bar is
 * checked on pixels as well, and a toolkit with no drawing object must record nothing.
 */
#include <gtest/gtest.h>

#include "Recorder.h"

namespace {

using Calls = std::vector<std::string>;

// The low 24 bits of fc and bc are a colour and higher bits select extras. 0x2000000 adds an
// underline in that word's colour, 0x1000000 in bc draws a shadow in place of the box, and -1 in
// bc means no background.
struct ItemCase {
    const char* name;
    int32_t fc, bc;
    Calls want;
};

// Item "ab字" (4 bytes, t = 96 at font 48) at (10, 20) in a window at (100, 40).
TEST(Draw, TextItemDrawsUnderlinesBackgroundAndTextInOrder) {
    // The text starts at x = 40 + 20 = 60 and y = 100 + 10 = 110. Being 96 wide, its underline
    // runs to 155, at y = 110 + 48 - 2 = 156. The second underline lies one pixel right and down
    // and is drawn first, so the main one stays on top. A shadow is three shifted copies, which
    // the text itself must follow to remain readable.
    const ItemCase cases[] = {
        {"plain", 0xFFFFFF, -1, {"text 60,110 FFFFFF ab字"}},
        {"box", 0xFFFFFF, 0x0000FF, {"box 60,110 96x48 0000FF", "text 60,110 FFFFFF ab字"}},
        {"shadow", 0xFFFFFF, 0x1000000,
         {"text 62,112 000000 ab字", "text 60,112 000000 ab字", "text 62,110 000000 ab字", "text 60,110 FFFFFF ab字"}},
        {"underline", 0x2FF0000, -1, {"line 60,156-155,156 FF0000", "text 60,110 FF0000 ab字"}},
        {"second underline", 0x2FF0000, 0x200FF00,
         {"line 61,157-156,157 00FF00", "line 60,156-155,156 FF0000", "box 60,110 96x48 00FF00", "text 60,110 FF0000 ab字"}},
        {"shadow with underline", 0x000000, 0x3FFFFFF,
         {"line 61,157-156,157 FFFFFF", "text 62,112 FFFFFF ab字", "text 60,112 FFFFFF ab字", "text 62,110 FFFFFF ab字",
          "text 60,110 000000 ab字"}},
    };
    for (const ItemCase& c : cases) {
        Toolkit tk;
        WkWnd2& wk = tk.wk;
        const int n = wk.WkWnd::add(100, 40, 200, 300, -1);
        wk.WkWnd::addText(n, 10, 20, c.fc, c.bc, sj("ab字"));
        wk.WkWnd::put(n);
        EXPECT_EQ(tk.g.calls, c.want) << c.name;
    }
}

TEST(Draw, ShadowOffsetIsOnePixelBelowFortyEightAndATwentyFourthAbove) {
    // At 480 the font is 48 pixels and 48 / 24 gives 2. On the smaller canvases the offset stays
    // at 1, so the shadow does not vanish behind the text.
    for (auto [scr, off] : std::vector<std::pair<int, int>>{{300, 1}, {200, 1}, {480, 2}, {960, 4}}) {
        Toolkit tk(scr, scr, scr);
        WkWnd2& wk = tk.wk;
        const int n = wk.WkWnd::add(0, 0, 400, 400);
        wk.WkWnd::addText(n, 0, 0, 0xFFFFFF, 0x1000000, "A");
        wk.WkWnd::put(n);
        ASSERT_EQ(tk.g.calls.size(), 4u) << scr;
        EXPECT_EQ(tk.g.calls[0], "text " + std::to_string(off) + "," + std::to_string(off) + " 000000 A") << scr;
        EXPECT_EQ(tk.g.calls[3], "text 0,0 FFFFFF A") << scr;
    }
}

TEST(Draw, WindowFillBarAndFrameWithOpenCorners) {
    struct Case {
        const char* name;
        int32_t fill, frame;
        Calls want;
    };
    // A quarter of 200 is 50, so the bar starts at y = 100 + 150 = 250. The frame runs one pixel
    // inside the window, and its lines stop a pixel short of each other: the top one starts at x =
    // 42 and the left one at y = 102, which leaves (41, 101) open.
    const Case cases[] = {
        {"fill", 0x123456, -1, {"box 40,100 300x200 123456"}},
        {"no fill", -1, -1, {}},
        {"bar", 0x4FFFFFF, -1, {"box 40,250 300x50 FFFFFF"}},
        {"frame", -1, 0xFFFF00,
         {"line 42,101-337,101 FFFF00", "line 41,102-41,297 FFFF00", "line 338,102-338,297 FFFF00",
          "line 42,298-337,298 FFFF00"}},
    };
    for (const Case& c : cases) {
        Toolkit tk;
        WkWnd2& wk = tk.wk;
        // 200 x 300 pixels at (100, 40) on the 480 canvas.
        const int n = wk.add(100, 40, 200, 300, c.fill);
        wk.setFrame(n, c.frame);
        wk.put(n);
        EXPECT_EQ(tk.g.calls, c.want) << c.name;
    }
}

TEST(Draw, BottomQuarterBarCoversOnlyTheBottomQuarter) {
    Toolkit tk;
    WkWnd2& wk = tk.wk;
    const int n = wk.add(100, 40, 200, 300, 0x4FFFFFF);
    wk.put(n);
    // Starts above the window and ends below it, so a bar that is too tall or spills over either
    // edge is caught. Columns 40 and 339 are the window's first and last.
    for (int y = 90; y < 310; y += 1) {
        const bool bar = y >= 250 && y < 300;
        EXPECT_EQ(tk.g.getPixel(100, y) == 0xFFFFFFFFu, bar) << y;
    }
    EXPECT_NE(tk.g.getPixel(39, 260), 0xFFFFFFFFu);
    EXPECT_EQ(tk.g.getPixel(40, 260), 0xFFFFFFFFu);
    EXPECT_EQ(tk.g.getPixel(339, 260), 0xFFFFFFFFu);
    EXPECT_NE(tk.g.getPixel(340, 260), 0xFFFFFFFFu);
}

TEST(Draw, ItemsAreDrawnInSlotOrderAtTheWindowOrigin) {
    Toolkit tk;
    WkWnd2& wk = tk.wk;
    const int n = wk.add(48, 24, 240, 240, -1);
    wk.addText(n, 0, 0, 0xFFFFFF, "one");
    // 0x200C is one font size, 48 pixels down, and 0x2006 is half of one, 24 pixels across. Added
    // to the window's corner, this gives x = 48 and y = 96.
    wk.addText(n, 0x200C, 0x2006, 0xFFFFFF, "two");
    wk.put(n);
    EXPECT_EQ(tk.g.calls, (Calls{"text 24,48 FFFFFF one", "text 48,96 FFFFFF two"}));
}

TEST(Draw, ReplacedTextIsCutToTheFirstTextsWidthOnOneLine) {
    Toolkit tk;
    WkWnd2& wk = tk.wk;
    const int n = wk.add(0, 0, 480, 480, -1);
    wk.addText(n, 0, 0, 0xFFFFFF, "abcdef");
    const int item = wk.getText(n, 0);
    EXPECT_EQ(wk.text().getV(item), 3 * 48);
    // The item keeps the width of its first text, 144 pixels. At 24 pixels a letter that is room
    // for six, so G and H are dropped and do not wrap to a second line.
    wk.setString(n, 0, "ABCDEFGH");
    wk.put(n);
    EXPECT_EQ(tk.g.calls, (Calls{"text 0,0 FFFFFF ABCDEF"}));
}

TEST(Draw, NothingIsDrawnWithoutADrawingObject) {
    Toolkit tk;
    WkWnd2& wk = tk.wk;
    const int n = wk.add(0, 0, 100, 100, 0xFFFFFF);
    wk.addText(n, 0, 0, 0, "abc");
    wk.setWkGrph(nullptr);
    // The missing drawing object must be tolerated on each way in: through the window, directly on
    // an item, and with a slot of -1.
    wk.put(n);
    wk.textForTest().put(wk.getText(n, 0), 0, 0);
    wk.textForTest().put(-1, 0, 0);
    EXPECT_TRUE(tk.g.calls.empty());
}

}  // namespace
