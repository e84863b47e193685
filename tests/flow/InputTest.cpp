// The map cursor in both views, dragging, clicks on the map and the in-game keys.
#include "FlowFixture.h"
#include "flow/GameFlow.h"
#include "presentation/ViewState.h"

namespace flowtest {
namespace {

// Plays a new, paused game and checks where the cursor, the view and the zoom end up. Some tests
// send key events and tick; others write key or mouse state through input() and then tick, or call
// checkCursorKey directly to see one step alone. Rows grow upwards, so Up raises the row, while
// the mouse's y grows downwards. The map has 192 cells each way, numbered 0 to 191; the view
// position counts 64 units to a cell and the 3D focus 1600.
class InputTest : public FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        newGame(0);
        mc->worldForTest().setPauseBits(1);  // paused: nothing but the input changes the world
    }
};

TEST_F(InputTest, HoldingUpRepeatsAfter192MsThenEvery32) {
    mc->worldForTest().setCursorY(10);
    mc->keyDown(SC_UP);
    std::vector<int> rowAt;
    // rowAt[t] is the row after tick t + 1. The press itself moves at index 0, the first repeat
    // comes at 192 and the next at 192 + 32 = 224 and 256, so the loop needs 257 ticks to fill the
    // last index.
    for (int t = 0; t < 192 + 64 + 1; ++t) {
        tick();
        rowAt.push_back(mc->world().cursorY());
    }
    EXPECT_EQ(rowAt[0], 11);
    EXPECT_EQ(rowAt[191], 11);
    EXPECT_EQ(rowAt[192], 12);
    EXPECT_EQ(rowAt[223], 12);
    EXPECT_EQ(rowAt[224], 13);
    EXPECT_EQ(rowAt[256], 14);
}

TEST_F(InputTest, ArrowKeysAtTheMapEdgeOnlyRemoveTheMessage) {
    struct Case { int row; int col; int key; int wait; };
    const Case cases[] = {
        {191, 5, KEY_UP, 2000},
        {0, 5, KEY_DOWN, -1},
        {5, 0, KEY_LEFT, 500},
        {5, 191, KEY_RIGHT, -1},
    };
    for (const Case& c : cases) {
        mc->worldForTest().setCursorY(static_cast<int16_t>(c.row));
        mc->worldForTest().setCursorX(static_cast<int16_t>(c.col));
        mc->flowForTest().putMsg(J_String("m"), c.wait);
        input().key(c.key) = 1;
        // Called directly, this step removes even an untimed message (-1) on an arrow key. Through
        // a whole tick, as in the next test, the arrow leaves such a message standing.
        EXPECT_EQ(mc->flowForTest().checkCursorKey(1), 0);
        input().key(c.key) = 0;
        EXPECT_EQ(mc->world().cursorY(), c.row) << c.key;
        EXPECT_EQ(mc->world().cursorX(), c.col) << c.key;
        EXPECT_EQ(mc->session().msgWait(), 0) << c.key;
    }
}

TEST_F(InputTest, UntimedMessageOnTheMapTakesOnlyEnterOrCancel) {
    mc->worldForTest().setCursorY(10);
    mc->flowForTest().putMsg(J_String("m"), -1);
    press(SC_UP);
    EXPECT_EQ(mc->world().cursorY(), 10);
    EXPECT_EQ(mc->session().msgWait(), -1);
    press(SC_KP0);
    EXPECT_EQ(mc->session().msgWait(), 0);
    EXPECT_EQ(mc->session().cmdMenu(), 0);  // the Cancel only removed the message
    press(SC_UP);
    EXPECT_EQ(mc->world().cursorY(), 11);
}

TEST_F(InputTest, TheViewFollowsTheCursorNearTheEdgesOfTheWindow) {
    const int b = mc->view().m_iBlockSize, f = mc->flowForTest().getFontSize();
    // Up until the cursor row reaches the top band: the view moves one cell with it.
    mc->worldForTest().setCursorY(8);
    mc->worldForTest().setViewY(8 * 64);
    int moves = 0;
    for (int i = 0; i < 20; ++i) {
        const int16_t before = mc->world().viewY();
        // Worked out before the press, which changes both cursor and view. getCursorY grows
        // upwards, so the top band is at the large values: a cell counts as in it from the canvas
        // height less one font line and one block.
        const bool due = mc->flowForTest().getCursorY(mc->world().cursorY() + 1) >= mc->getHeight() - f - b;
        press(SC_UP);
        EXPECT_EQ(mc->world().viewY(), due ? before + 64 : before) << i;
        moves += due ? 1 : 0;
    }
    // Down until the cursor reaches the band above the fund panel.
    mc->worldForTest().setFundPanel(2);
    // The cursor starts here at row 8 + 20 = 28, so the last two of the 30 presses find it at row
    // 0. There is no row below to follow, hence the test for cursorY() > 0 in due.
    for (int i = 0; i < 30; ++i) {
        const int16_t before = mc->world().viewY();
        const bool due =
            mc->world().cursorY() > 0 && mc->flowForTest().getCursorY(mc->world().cursorY() - 1) < 2 * 2 * f + f;
        press(SC_DOWN);
        EXPECT_EQ(mc->world().viewY(), due ? before - 64 : before) << i;
        moves += due ? 1 : 0;
    }
    // Without this the test would also pass if neither loop ever came to a band.
    EXPECT_GT(moves, 0);
}

TEST_F(InputTest, PointerPutsTheCursorOnTheCellUnderItOrTheNearestEdgeCell) {
    mc->worldForTest().setViewY(8 * 64);
    mc->worldForTest().setViewX(8 * 64);
    struct Case { int y; int x; int row; int col; };
    const int h = mc->getHeight(), w = mc->getWidth(), b = mc->view().m_iBlockSize;
    const Case cases[] = {
        // Centre of the window: the cell of the view centre.
        {h / 2 - 1, w / 2, 8, 8},
        // One cell right and one cell up.
        {h / 2 - 1 - b, w / 2 + b, 9, 9},
        // Left of and below the map.
        {h - 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        input().mouseY() = c.y;
        input().mouseX() = c.x;
        input().mouseMove() = 1;
        tick();
        // The tick uses up the move flag, so each case has to set it again.
        EXPECT_EQ(mc->session().mouse().mouseMove(), 0);
        EXPECT_EQ(mc->world().cursorY(), c.row) << c.y << "," << c.x;
        EXPECT_EQ(mc->world().cursorX(), c.col) << c.y << "," << c.x;
    }
    // Beyond the top right corner of the map.
    mc->worldForTest().setViewY(190 * 64);
    mc->worldForTest().setViewX(190 * 64);
    input().mouseY() = 0;
    input().mouseX() = w - 1;
    input().mouseMove() = 1;
    tick();
    EXPECT_EQ(mc->world().cursorY(), 191);
    EXPECT_EQ(mc->world().cursorX(), 191);
}

TEST_F(InputTest, ClickIsEnterButAMovedPointerDragsTheMapInstead) {
    // Without moving: a click, which is Enter on the map cursor (the cursor step gets 1).
    input().mouseY() = 200;
    input().mouseX() = 200;
    tick();
    input().mouseL() = 1;
    tick();
    input().mouseL() = -1;
    EXPECT_TRUE(mc->session().mouse().isMouseClickL());
    EXPECT_EQ(mc->flowForTest().checkCursorKey(1), 1);

    // Moving 2 cells down while held: the map follows the pointer, no click.
    const int b = mc->view().m_iBlockSize;
    const int16_t cy = mc->world().viewY(), cx = mc->world().viewX();
    // The first press has to end before the second begins, or the drag would continue the old one.
    input().mouseL() = 0;
    tick();
    input().mouseL() = 1;
    tick();
    tick();
    input().mouseY() += 2 * b;
    input().mouseX() -= b;
    tick();
    // Pulling the map down brings higher rows into view, so the pointer's 2 blocks down add 2 *
    // 64. Its one block to the left likewise adds 64 to the view's x.
    EXPECT_EQ(mc->world().viewY(), cy + 2 * 64);
    EXPECT_EQ(mc->world().viewX(), cx + 64);
    input().mouseL() = -1;
    EXPECT_FALSE(mc->session().mouse().isMouseClickL());
}

TEST_F(InputTest, KeyPressedDuringAClickTurnsItIntoADrag) {
    input().mouseY() = 200;
    input().mouseX() = 200;
    input().mouseL() = 1;
    tick();
    mc->keyDown(SC_F7);
    tick();
    mc->keyUp(SC_F7);
    // The key press has already spoiled the click while the button is still down: the stored y is
    // -1, and the release below then does not count.
    EXPECT_EQ(mc->session().mouse().mouseY(), -1);
    input().mouseL() = -1;
    EXPECT_FALSE(mc->session().mouse().isMouseClickL());
}

TEST_F(InputTest, CursorIn3DMovesTheFocusAlongTheDiagonals) {
    mc->flowForTest().to3D();
    ASSERT_EQ(mc->world().zoom(), 7);
    struct Case { int sc; int dy; int dx; };
    const Case cases[] = {{SC_UP, 224, 224}, {SC_DOWN, -224, -224}, {SC_LEFT, 224, -224}, {SC_RIGHT, -224, 224}};
    for (const Case& c : cases) {
        mc->worldForTest().setFocusY(50000);
        mc->worldForTest().setFocusX(60000);
        mc->keyDown(c.sc);
        // One tick of 16 ms, so the focus moves once, by 224 on each axis; the two signs give the
        // diagonal.
        tick(16);
        mc->keyUp(c.sc);
        EXPECT_EQ(mc->world().focusY(), 50000 + c.dy) << c.sc;
        EXPECT_EQ(mc->world().focusX(), 60000 + c.dx) << c.sc;
        EXPECT_EQ(mc->world().cursorY(), mc->world().focusY() / 1600);
        EXPECT_EQ(mc->world().cursorX(), mc->world().focusX() / 1600);
        // Takes in the release, so that the next case begins with no key held.
        tick();
    }
    // Held against the edge: the focus stays on the map.
    mc->worldForTest().setFocusY(100);
    mc->worldForTest().setFocusX(307100);
    mc->keyDown(SC_DOWN);
    tick(16);
    mc->keyUp(SC_DOWN);
    // 100 - 224 would be -124 and is held at 0, while the other axis still moves its full 224.
    // Each axis is limited by itself.
    EXPECT_EQ(mc->world().focusY(), 0);
    EXPECT_EQ(mc->world().focusX(), 307100 - 224);
    mc->worldForTest().setFocusX(307100);
    mc->keyDown(SC_RIGHT);
    tick(16);
    mc->keyUp(SC_RIGHT);
    EXPECT_EQ(mc->world().focusY(), 0);
    // 307100 + 224 = 307324 is past the end; the highest focus is 192 * 1600 - 1 = 307199, which
    // still falls in cell 191.
    EXPECT_EQ(mc->world().focusX(), 307199);
}

TEST_F(InputTest, KeypadZeroAndSlashBothOpenTheCommandMenu) {
    for (int sc : {SC_KP0, SC_KPSLASH}) {
        // The first key leaves the menu open, the cursor off and the clock held, so all three are
        // put back for the second.
        mc->sessionForTest().setCmdMenu(false);
        mc->sessionForTest().setCursor(true);
        mc->worldForTest().setPauseBits(0);
        mc->keyDown(sc);
        tick();
        mc->keyUp(sc);
        EXPECT_EQ(mc->session().cmdMenu(), 1) << sc;
        EXPECT_EQ(mc->session().cursor(), 0) << sc;
        EXPECT_EQ(mc->world().pauseBits() & 2, 2) << sc;
        tick();
    }
}

TEST_F(InputTest, WheelZoomsTheMapWhenNoCommandRuns) {
    input().mouseWheel() = 2;
    tick();
    EXPECT_EQ(mc->world().zoom(), 5);
    // The tick must clear the wheel count, or the next one would zoom again. A positive count
    // lowers the zoom value and a negative one raises it: 5 + 3 = 8 below.
    EXPECT_EQ(mc->session().mouse().mouseWheel(), 0);
    input().mouseWheel() = -3;
    tick();
    EXPECT_EQ(mc->world().zoom(), 8);
    EXPECT_EQ(mc->session().mouse().mouseWheel(), 0);
}

TEST_F(InputTest, ZoomKeysStopAtTheirLimits) {
    struct Case { int start; int sc; bool changes; };
    const Case cases[] = {{7, SC_F4, true}, {3, SC_F4, false}, {7, SC_F5, true}, {49, SC_F5, false}};
    for (const Case& c : cases) {
        mc->worldForTest().setZoom(static_cast<int16_t>(c.start));
        // Brings the block size in line with the zoom just set; otherwise bs would still belong to
        // the previous case and the comparison after the key would prove nothing.
        mc->flowForTest().renewBlockSize(0);
        const int bs = mc->view().m_iBlockSize;
        press(c.sc);
        EXPECT_EQ(mc->world().zoom() != c.start, c.changes) << c.start;
        if (c.changes) {
            EXPECT_NE(mc->view().m_iBlockSize, bs) << c.start;
        }
    }
}

TEST_F(InputTest, ViewKeySwitchesBetween2DAnd3D) {
    press(SC_F6);
    EXPECT_EQ(mc->world().view3D(), 1);
    press(SC_F6);
    EXPECT_EQ(mc->world().view3D(), 0);
}

TEST_F(InputTest, FundKeyCyclesThePanelRows) {
    std::vector<int> seen;
    mc->worldForTest().setFundPanel(0);
    for (int i = 0; i < 5; ++i) {
        press(SC_F7);
        seen.push_back(mc->world().fundPanel());
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 0, 1}));
}

TEST_F(InputTest, FundKeyDuringAQuestionKeepsTheFundsShown) {
    // While a yes/no question waits, the value-4 bit keeps the funds row on screen; the key
    // still cycles the rows, and the bit is left to the question to clear.
    std::vector<int> seen;
    mc->worldForTest().setFundPanel(4 | 2);
    for (int i = 0; i < 5; ++i) {
        press(SC_F7);
        seen.push_back(mc->world().fundPanel());
    }
    // Only the two low bits cycle: 6 is 4 + 2, then come 4 + 3 = 7 and 4 + 0 = 4. The step from 3
    // to 0 must neither carry into the value-4 bit nor clear it.
    EXPECT_EQ(seen, (std::vector<int>{7, 4, 5, 6, 7}));
}

}  // namespace
}  // namespace flowtest
