/*
 * Drives the highlight of a command window by key and by pointer, and reads it back both as a
 * position and from the item colours. A highlighted item has its text and background colours
 * exchanged, so starting, moving and ending a command must keep these exchanges paired. The key
 * and pointer cases build a new window per case, since a leftover highlight would spoil the next
 * one. Hit tests and a window refused by the full table complete the checks.
 */
#include <gtest/gtest.h>

#include "Recorder.h"

namespace {

// FG and BG must differ, because lit recognises a highlighted item by its text colour being BG.
constexpr int32_t FG = 0xFFFFFF;
constexpr int32_t BG = 0x000080;

// A command window of three one-line items "aa", "bb", "cc" at rows 0, 1 and 2 (font 48),
// window at (48, 96), 240 wide and 200 high, on the 480 canvas.
struct Menu : Toolkit {
    int n;
    Menu() {
        n = wk.add(48, 96, 200, 240, 0);
        wk.addText(n, 0, 0, FG, BG, "aa");
        // 0x2000 marks a length in twelfths of the font size: 0x00C is 12, one line of 48 pixels,
        // and 0x018 is 24, or 96 pixels.
        wk.addText(n, 0x200C, 0, FG, BG, "bb");
        wk.addText(n, 0x2018, 0, FG, BG, "cc");
        // Comes after the items because it exchanges the colours of item 0, which the case without
        // keys relies on.
        wk.startCmd(n);
    }
    // Which items show exchanged colours.
    std::vector<int> lit() const {
        std::vector<int> v;
        for (int i = 0; i < wk.getTextCount(n); ++i)
            if (wk.text().getFC(wk.getText(n, i)) == BG) v.push_back(i);
        return v;
    }
};

TEST(Command, DownAndUpMoveTheHighlightAndWrap) {
    struct Case { const char* keys; int pos; };
    const Case cases[] = {
        {"", 0}, {"d", 1}, {"dd", 2}, {"ddd", 0}, {"u", 2}, {"uu", 1}, {"uuu", 0}, {"dud", 1}, {"dddd", 1},
    };
    for (const Case& c : cases) {
        Menu m;
        for (const char* k = c.keys; *k; ++k) {
            if (*k == 'd')
                m.wk.cmdDown(m.n);
            else
                m.wk.cmdUp(m.n);
        }
        EXPECT_EQ(m.wk.getPos(m.n), c.pos) << c.keys;
        // A move has to undo the old item's exchange as well as make the new one, or more than one
        // item would be lit.
        EXPECT_EQ(m.lit(), std::vector<int>{c.pos}) << c.keys;
    }
}

TEST(Command, EndHidesTheHighlightAndSwappingTwiceRestores) {
    Menu m;
    m.wk.endCmd(m.n);
    EXPECT_TRUE(m.lit().empty());
    const int item = m.wk.getText(m.n, 1);
    // An exchange is its own inverse. endCmd has left the item in its own colours, so one call
    // shows it highlighted and the second brings it back.
    m.wk.textForTest().swapColor(item);
    EXPECT_EQ(m.wk.text().getFC(item), BG);
    EXPECT_EQ(m.wk.text().getBC(item), FG);
    m.wk.textForTest().swapColor(item);
    EXPECT_EQ(m.wk.text().getFC(item), FG);
    EXPECT_EQ(m.wk.text().getBC(item), BG);
}

TEST(Command, PointerMovesTheHighlightOnlyOntoAnotherItem) {
    struct Case { const char* name; int y, x; bool moved; int pos; int index; };
    // "aa" is 48 pixels wide, so offset 47 is the last column of an item and 48 is outside. Three
    // rows of 48 end at offset 143. A hit on the item already highlighted gives its index but does
    // not count as a move.
    const Case cases[] = {
        {"second item", 48 + 60, 96 + 10, true, 1, 1},
        {"third item, last pixel", 48 + 143, 96 + 47, true, 2, 2},
        {"highlighted item", 48 + 10, 96 + 10, false, 0, 0},
        {"right of the items", 48 + 60, 96 + 48, false, 0, -1},
        {"below the items", 48 + 150, 96 + 10, false, 0, -1},
        {"above the window", 47, 96 + 10, false, 0, -1},
        {"left of the window", 48 + 60, 95, false, 0, -1},
        {"window's bottom edge", 48 + 200, 96 + 10, false, 0, -1},
    };
    for (const Case& c : cases) {
        Menu m;
        EXPECT_EQ(m.wk.searchTextIndex(m.n, c.y, c.x), c.index) << c.name;
        EXPECT_EQ(m.wk.cmdSet(m.n, c.y, c.x), c.moved) << c.name;
        EXPECT_EQ(m.wk.getPos(m.n), c.pos) << c.name;
        EXPECT_EQ(m.lit(), std::vector<int>{c.pos}) << c.name;
    }
}

TEST(Command, HitTestFindsTheFirstOfOverlappingItems) {
    Toolkit tk;
    WkWnd2& wk = tk.wk;
    const int n = wk.WkWnd::add(0, 0, 480, 480);
    wk.WkWnd::addText(n, 0, 0, FG, BG, "wide");      // reaches the window's right and bottom
    wk.WkWnd::addText(n, 100, 100, FG, BG, "inner");
    // (150, 150) lies inside both items, since "inner" starts at (100, 100), and the lower index
    // wins.
    EXPECT_EQ(wk.searchTextIndex(n, 150, 150), 0);
    EXPECT_TRUE(wk.text().isRegion(wk.getText(n, 1), 150, 150));
    EXPECT_FALSE(wk.text().isRegion(wk.getText(n, 1), 99, 150));
}

}  // namespace

TEST(Command, AWindowTheFullTableCouldNotTakeHasNoItems) {
    Toolkit t;
    WkWnd2& wk = t.wk;
    int last = 0;
    for (int i = 0; i < WkWnd::SLOTS; ++i) last = wk.add(0, 0, 10, 10, 0);
    EXPECT_EQ(last, WkWnd::SLOTS - 1);
    const int none = wk.add(0, 0, 10, 10, 0);
    ASSERT_EQ(none, -1);
    // Filling in the window that was refused changes nothing and reads as empty.
    wk.addText(none, 0, 0, FG, BG, "aa");
    EXPECT_EQ(wk.getTextCount(none), 0);
    EXPECT_EQ(wk.getText(none, 0), -1);
    // Reading the last real window as well shows that the text for slot -1 did not end up there.
    EXPECT_EQ(wk.getTextCount(last), 0);
}
