/*
 * Checks how unit words turn into pixels and how the window and text tables hand out slots.
 * Windows and texts made from unit words are worked out again by _wm_size, while those made
 * through the qualified WkWnd calls keep the pixels they were given. Both tables have a fixed size
 * and refuse with -1 when full, so some tests fill them to the limit and look at what the next
 * call returns.
 */
#include <gtest/gtest.h>

#include "Recorder.h"

namespace {

TEST(Layout, UnitWordsBecomePixelsOnTheCanvasAndFont) {
    Toolkit tk(720, 960, 480);  // font 48, then the layout is told of a 24-pixel font
    WkWnd2& wk = tk.wk;
    wk._wm_size(720, 960, 24);
    struct Case { int32_t word; bool vertical; int window, item; };
    // A plain word counts 480ths of the canvas side: 240 on 720 is 360. 0x2000 switches to
    // twelfths of the font, 0x1000 negates and 0x4000 starts from the centre, so 0x700C on the 720
    // side is 360 - 24 = 336. Items leave the last two bits out of account and get 24 for the same
    // word.
    const Case cases[] = {
        {240, true, 360, 360},     {240, false, 480, 480},   {480, true, 720, 720},
        {480, false, 960, 960},    {0x200C, true, 24, 24},   {0x200C, false, 24, 24},
        {0x2024, true, 72, 72},    {0x700C, true, 336, 24},  {0x7018, false, 432, 48},
        {0x1000 | 24, true, -36, 36}, {0x4000, false, 480, 0}, {0x2001, true, 2, 2},
        {0xFFF, false, 8190, 8190},
    };
    for (const Case& c : cases) {
        const int side = c.vertical ? 720 : 960;
        EXPECT_EQ(wk.toPixels(c.word, side), c.window) << std::hex << c.word;
        EXPECT_EQ(wk.text().toPixels(c.word, side), c.item) << std::hex << c.word;
    }
    // The third argument is the vertical extent, read back by getW, and the fourth the horizontal
    // one, read back by getV. They are scaled by different canvas sides: 240 becomes 480 here
    // because the width is 960.
    const int n = wk.add(0x700C, 0x7018, 0x2024, 240);
    ASSERT_GE(n, 0);
    EXPECT_EQ(wk.getY(n), 336);
    EXPECT_EQ(wk.getX(n), 432);
    EXPECT_EQ(wk.getW(n), 72);
    EXPECT_EQ(wk.getV(n), 480);
}

TEST(Layout, EverythingIsRecomputedOnASizeChangeAndSetYLastsUntilThen) {
    Toolkit tk;
    WkWnd2& wk = tk.wk;
    const int n = wk.add(0x700C, 120, 0x2018, 240, 0x000080);
    wk.addText(n, 0x2006, 0x200C, 0xFFFFFF, sj("あいう"));
    const int item = wk.getText(n, 0);
    ASSERT_GE(item, 0);
    // 480 x 480 and font 48.
    EXPECT_EQ(wk.getY(n), 192);
    EXPECT_EQ(wk.getX(n), 120);
    EXPECT_EQ(wk.text().getY(item), 24);
    EXPECT_EQ(wk.text().getX(item), 48);
    EXPECT_EQ(wk.text().getW(item), 48);
    // Three full-width characters take six half-widths of 24 pixels. After the change to a
    // 30-pixel font the same text needs 6 * 15 = 90.
    EXPECT_EQ(wk.text().getV(item), 144);
    wk.setY(n, 5);
    EXPECT_EQ(wk.getY(n), 5);
    wk._wm_size(600, 800, 30);
    // The window still has its word 0x700C, which replaces the 5 written by setY: half of 600,
    // less one font size.
    EXPECT_EQ(wk.getY(n), 300 - 30);
    EXPECT_EQ(wk.getX(n), 200);
    EXPECT_EQ(wk.getW(n), 60);
    EXPECT_EQ(wk.getV(n), 400);
    EXPECT_EQ(wk.text().getY(item), 15);
    EXPECT_EQ(wk.text().getX(item), 30);
    EXPECT_EQ(wk.text().getW(item), 30);
    EXPECT_EQ(wk.text().getV(item), 90);
    EXPECT_EQ(wk.text().getFont(), 30);
    wk.setTextFont(24);
    EXPECT_EQ(wk.text().getFont(), 24);
}

TEST(Layout, PixelLayerTextIsSizedToTheRestOfTheWindowAndKeepsItsPixels) {
    Toolkit tk;
    WkWnd2& wk = tk.wk;
    const int n = wk.WkWnd::add(10, 20, 100, 200, -1);
    wk.WkWnd::addText(n, 30, 50, 0xFFFFFF, "abc");
    wk.WkWnd::addText(n, 60, 0, 0xFFFFFF, 0x000000, "def");
    ASSERT_EQ(wk.getTextCount(n), 2);
    const int a = wk.getText(n, 0), b = wk.getText(n, 1);
    // The sizes are what remains of the 100 by 200 window after the item's offset: 100 - 30 = 70
    // and 200 - 50 = 150.
    EXPECT_EQ(wk.text().getW(a), 70);
    EXPECT_EQ(wk.text().getV(a), 150);
    EXPECT_EQ(wk.text().getBC(a), -1);
    EXPECT_EQ(wk.text().getW(b), 40);
    EXPECT_EQ(wk.text().getV(b), 200);
    EXPECT_EQ(wk.text().getBC(b), 0);
    EXPECT_EQ(wk.getText(n, 2), -1);
    EXPECT_EQ(wk.getText(n, -1), -1);
    // Doubling the canvas and the font would move anything stored as unit words, so unchanged
    // values show that these are plain pixels.
    wk._wm_size(960, 960, 96);
    EXPECT_EQ(wk.getY(n), 10);
    EXPECT_EQ(wk.text().getY(a), 30);
    EXPECT_EQ(wk.text().getV(b), 200);
}

TEST(Layout, FullTablesRefuseAndStoreNothing) {
    Toolkit tk;
    WkWnd2& wk = tk.wk;
    for (int i = 0; i < WkWnd::SLOTS; ++i) ASSERT_EQ(wk.add(0, 0, 10, 10), i);
    EXPECT_EQ(wk.add(0, 0, 10, 10), -1);
    EXPECT_EQ(wk.WkWnd::add(0, 0, 10, 10, 5), -1);
    // Fills the text table directly, because going through one window would meet that window's own
    // limit on texts.
    for (int i = 0; i < WkW_Text::SLOTS; ++i) ASSERT_EQ(wk.textForTest().add(0, 0, 1, 1, 0, -1, "x"), i);
    EXPECT_EQ(wk.textForTest().WkW_Text::add(0, 0, 1, 1, 0, -1, "y"), -1);
    // The window has free places here but the text table has none, so its count must not grow.
    wk.addText(0, 0, 0, 0, "z");
    EXPECT_EQ(wk.getTextCount(0), 0);
}

TEST(Layout, WindowTakesAtMost256Texts) {
    Toolkit tk;
    WkWnd2& wk = tk.wk;
    const int n = wk.add(0, 0, 480, 480);
    // The last 44 calls find the window full and are dropped without an error.
    for (int i = 0; i < 300; ++i) wk.addText(n, 0, 0, 0, -1, "t");
    EXPECT_EQ(wk.getTextCount(n), WkWnd::TEXTS);
    // The items beyond the window's slots were not taken from the table.
    EXPECT_EQ(wk.textForTest().WkW_Text::add(0, 0, 1, 1, 0, -1, "u"), WkWnd::TEXTS);
}

TEST(Layout, SlotsAreTakenLowestFirst) {
    Toolkit tk;
    WkWnd2& wk = tk.wk;
    EXPECT_EQ(wk.textForTest().WkW_Text::add(0, 0, 1, 1, 0, -1, "a"), 0);
    EXPECT_EQ(wk.textForTest().WkW_Text::add(0, 0, 1, 1, 0, -1, "b"), 1);
    // A text colour of -1 marks a slot as free. Slot 2 has not been used yet, but the search
    // starts from the bottom and finds 0 again.
    wk.textForTest().setFC(0, -1);  // freed by hand
    EXPECT_EQ(wk.textForTest().WkW_Text::add(0, 0, 1, 1, 0, -1, "c"), 0);
    EXPECT_EQ(wk.text().getString(0), J_String("c"));
}

}  // namespace
