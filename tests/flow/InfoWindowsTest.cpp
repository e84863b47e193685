// The graphs and the help: F8 and F9 open and close them on the map, the function menu's last
// items open them over the menu, the clock stands meanwhile; and the function menu, taller than
// the canvas with the large font, keeps its highlighted item in view.
#include "FlowFixture.h"
#include "flow/GameFlow.h"
#include "flow/GameWindows.h"

namespace flowtest {
namespace {

// Drives a new free game with key presses, then reads the open window, the menu flags, the clock
// and the pause bits back from the session and the world. The function menu is reached in two
// steps, the command menu and then its item at position 4, by a helper that walks the highlight
// down and confirms. That walk starts from the map with no menu open, so the looping tests cancel
// all the way back before their next round.
constexpr int SC_F8 = 0x42, SC_F9 = 0x43;

class InfoWindows : public FlowTest {
protected:
    void choose(int wnd, int i) {
        // The limit of 16 ends the walk when the Down presses do not reach this window. The ASSERT
        // leaves only this helper; the calling test goes on.
        for (int n = 0; mc->wkwForTest().getPos(wnd) != i; ++n) {
            ASSERT_LT(n, 16) << "window " << wnd << " does not have the input";
            press(SC_DOWN);
        }
        press(SC_ENTER);
    }
    void openFunctions() {
        press(SC_KP0);
        ASSERT_EQ(mc->session().cmdMenu(), 1);
        choose(mc->wnd().m_iWndCmd, 4);
        ASSERT_EQ(mc->session().funcMenu(), 1);
    }
};

TEST_F(InfoWindows, TheKeysOpenAndCloseThemAndTheClockStandsMeanwhile) {
    struct Case {
        int open, close, which;
    } cases[] = {
        {SC_F8, SC_F8, WindowCursors::INFO_GRAPH},
        {SC_F8, SC_KPSLASH, WindowCursors::INFO_GRAPH},
        {SC_F9, SC_F9, WindowCursors::INFO_HELP},
        {SC_F9, SC_KP0, WindowCursors::INFO_HELP},
    };
    newGame(0);
    for (const Case& c : cases) {
        press(c.open);
        ASSERT_EQ(mc->session().windows().info(), c.which);
        const int64_t clock = mc->world().clock();
        run(2000);
        EXPECT_EQ(mc->world().clock(), clock);
        press(c.close);
        EXPECT_EQ(mc->session().windows().info(), WindowCursors::INFO_NONE);
        // On the map the same Cancel key opens the command menu, so the press that closes the
        // window must not count twice.
        EXPECT_EQ(mc->session().cmdMenu(), 0) << "Cancel closes the window only";
        run(2000);
        EXPECT_GT(mc->world().clock(), clock) << "the clock runs again";
    }
}

TEST_F(InfoWindows, TheFunctionMenuOpensThemOverTheMenuWhichStaysHeld) {
    newGame(0);
    for (int item : {8, 9}) {
        openFunctions();
        choose(mc->wnd().m_iWndCFunc, item);
        EXPECT_EQ(mc->session().windows().info(), item == 8 ? WindowCursors::INFO_GRAPH : WindowCursors::INFO_HELP);
        press(SC_KP0);
        EXPECT_EQ(mc->session().windows().info(), WindowCursors::INFO_NONE);
        EXPECT_EQ(mc->session().cmdMenu(), 1) << "back to the command menu";
        EXPECT_NE(mc->world().pauseBits() & 2, 0) << "whose hold on the clock stays";
        press(SC_KP0);
        ASSERT_EQ(mc->session().cmdMenu(), 0);
    }
}

TEST_F(InfoWindows, HelpScrollsWithinItsLines) {
    newGame(0);
    press(SC_F9);
    EXPECT_EQ(mc->session().windows().helpTop(), 0);
    press(SC_UP);
    EXPECT_EQ(mc->session().windows().helpTop(), 0);
    // Had 200 presses fallen short of the end, the next Down would still scroll and the last
    // comparison would fail.
    for (int i = 0; i < 200; ++i) press(SC_DOWN);
    const int last = mc->session().windows().helpTop();
    EXPECT_GT(last, 0);
    press(SC_DOWN);
    EXPECT_EQ(mc->session().windows().helpTop(), last) << "stops at the last page";
}

TEST_F(InfoWindows, TheFunctionMenuKeepsItsHighlightInViewWithEveryFont) {
    newGame(0);
    for (int size : {0, 1, 2}) {
        SCOPED_TRACE(size);
        mc->worldForTest().setFontSize(static_cast<int8_t>(size));
        mc->flowForTest().layoutWindows();
        openFunctions();
        const int w = mc->wnd().m_iWndCFunc;
        const int n = mc->wkwForTest().getTextCount(w);
        // Twice the item count takes the highlight beyond one pass, so the step after the last
        // item is checked too.
        for (int k = 0; k < 2 * n; ++k) {
            const int pos = mc->wkwForTest().getPos(w);
            const int t = mc->wkwForTest().getText(w, pos);
            // A text's y is relative to its window. An item scrolled out above would give a top
            // smaller than the window's own y.
            const int top = mc->wkwForTest().getY(w) + mc->wkwForTest().text().getY(t);
            EXPECT_GE(top, mc->wkwForTest().getY(w)) << pos;
            EXPECT_LE(top + mc->flowForTest().getFontSize(), mc->getHeight()) << "item " << pos << " below the canvas";
            EXPECT_FALSE(mc->wkwForTest().text().getString(t).byteLength() == 0) << pos;
            EXPECT_LE(mc->wkwForTest().getY(w) + mc->wkwForTest().getW(w), mc->getHeight());
            press(SC_DOWN);
        }
        press(SC_KP0);
        press(SC_KP0);
    }
}

}  // namespace
}  // namespace flowtest
