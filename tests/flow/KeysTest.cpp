// Logical keys: fresh press, holding, auto-repeat and release; mouse click versus drag.
#include <gtest/gtest.h>

#include <vector>

#include "InputAccess.h"
#include "game/Game.h"

namespace {

constexpr int kUpArrow = 256 + 0x48;

class KeysTest : public ::testing::Test {
protected:
    VirtualHost host;
    Game mc{host};
    InputAccess input{mc.sessionForTest()};

    // One scan of the game's keys with ms elapsed.
    void scan(int ms) { mc.sessionForTest().m_scanKey(mc.getKeypadState(), ms); }
    // Scans with ms each time while the key is down; the states seen by each scan.
    std::vector<int> holdStates(int key, int ms, int scans) {
        std::vector<int> out;
        for (int i = 0; i < scans; ++i) {
            scan(ms);
            out.push_back(input.key(key));
        }
        return out;
    }
    void updateMouse(int32_t e) {
        mc.sessionForTest().updateMouse(e, mc.worldForTest().viewY(), mc.worldForTest().viewX());
    }
};

TEST_F(KeysTest, EveryKeyIsDrivenByItsKeypadBits) {
    struct Case { int index; int key; };
    const Case cases[] = {
        {256 + 0x48, KEY_UP},     {256 + 0x50, KEY_DOWN},
        {256 + 0x4B, KEY_LEFT},   {256 + 0x4D, KEY_RIGHT},
        {0x1C, KEY_ENTER},        {256 + 0x1C, KEY_ENTER},
        {256 + 0x35, KEY_CANCEL}, {0x52, KEY_CANCEL},
        {0x4A, KEY_QUIT},         {0x4F, KEY_PAUSE},
        {0x3B, KEY_PAUSE},        {0x43, 18},
        {0x47, KEY_FUND},         {0x37, 6},
    };
    for (const Case& c : cases) {
        SetUp();
        mc.keyDown(c.index);
        scan(1);
        EXPECT_EQ(input.key(c.key), 1) << "scan code " << c.index;
        mc.keyUp(c.index);
        scan(1);
        EXPECT_EQ(input.key(c.key), 0) << "scan code " << c.index;
    }
    // Keypad 8 is not the up arrow.
    mc.keyDown(0x48);
    scan(1);
    EXPECT_EQ(input.key(KEY_UP), 0);
    EXPECT_EQ(input.key(17), 1);
}

TEST_F(KeysTest, OneMsScansRepeatAfter192ThenEvery32) {
    mc.keyDown(kUpArrow);
    std::vector<int> s = holdStates(KEY_UP, 1, 192 + 64 + 1);
    std::vector<int> pulses;
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i] & 1) pulses.push_back(static_cast<int>(i));
    EXPECT_EQ(s[0], 1);
    EXPECT_EQ(s[1], 2);
    EXPECT_EQ(pulses, (std::vector<int>{0, 192, 224, 256}));
}

TEST_F(KeysTest, SixteenMsScansCountSixteenAndDropTheOverflow) {
    mc.keyDown(kUpArrow);
    scan(16);
    EXPECT_EQ(input.keyMs(KEY_UP), 0);
    scan(16);
    EXPECT_EQ(input.keyMs(KEY_UP), 16);
    // 12 more scans reach 192 exactly: the pulse, counter back to 160.
    std::vector<int> s = holdStates(KEY_UP, 16, 11);
    EXPECT_EQ(s.back(), 3);
    EXPECT_EQ(input.keyMs(KEY_UP), 160);
    // Next pulse two scans later (160 + 32).
    EXPECT_EQ(holdStates(KEY_UP, 16, 2), (std::vector<int>{2, 3}));
}

TEST_F(KeysTest, ReleasedKeyCountsDownToTheFloor) {
    mc.keyDown(kUpArrow);
    scan(1);
    scan(5);
    mc.keyUp(kUpArrow);
    EXPECT_EQ(mc.getKeypadState() & 0x20000, 0);
    scan(7);
    EXPECT_EQ(input.keyMs(KEY_UP), 0);  // held time dropped first
    scan(7);
    EXPECT_EQ(input.keyMs(KEY_UP), -7);
    for (int i = 0; i < 3000; ++i) scan(16);
    EXPECT_EQ(input.keyMs(KEY_UP), -32768);
    EXPECT_EQ(input.key(KEY_UP), 0);
}

TEST_F(KeysTest, ClickOnlyWhenReleasedWhereItWasPressed) {
    struct Case { int moveX; bool click; };
    for (Case c : {Case{0, true}, Case{1, false}}) {
        mc.sessionForTest().setCursor(true);
        input.mouseX() = 100;
        input.mouseY() = 50;
        input.mouseL() = 1;
        updateMouse(1);  // press recorded
        EXPECT_EQ(input.mouseL(), 2);
        input.mouseX() += c.moveX;
        input.mouseL() = -1;  // released
        EXPECT_EQ(mc.session().mouse().isMouseClickL(), c.click);
        updateMouse(3);
        EXPECT_EQ(input.mouseL(), -4);
        EXPECT_FALSE(mc.session().mouse().isMouseClickL());
    }
}

TEST_F(KeysTest, PressAndReleaseAreSeenByOneTickEvenWithNoTimePassing) {
    input.mouseL() = 1;
    input.mouseR() = 1;
    updateMouse(0);
    EXPECT_EQ(input.mouseL(), 2);  // held: a drag from here on
    EXPECT_EQ(input.mouseR(), 2);  // no second right press
    updateMouse(0);
    EXPECT_EQ(input.mouseL(), 2);
    input.mouseL() = -1;
    input.mouseClick() = 1;  // a window used the click
    EXPECT_FALSE(mc.session().mouse().isMouseClickL());
    updateMouse(0);
    EXPECT_EQ(input.mouseL(), -2);
    EXPECT_EQ(input.mouseClick(), 0);
    EXPECT_FALSE(mc.session().mouse().isMouseClickL());
    // Counting stops past 4096.
    input.mouseL() = 4090;
    updateMouse(16);
    updateMouse(16);
    EXPECT_EQ(input.mouseL(), 4106);
    input.mouseL() = -4090;
    updateMouse(16);
    updateMouse(16);
    EXPECT_EQ(input.mouseL(), -4106);
}

TEST_F(KeysTest, DragMayScrollOnlyWhenPressedOnTheMapCursor) {
    mc.sessionForTest().setCursor(false);
    updateMouse(1);
    EXPECT_EQ(mc.session().mouse().cursorMap(), 0);
    mc.sessionForTest().setCursor(true);
    input.mouseL() = 1;
    updateMouse(1);
    EXPECT_EQ(mc.session().mouse().cursorMap(), 0);  // went down before the cursor was active
    input.mouseL() = 0;
    updateMouse(1);
    EXPECT_EQ(mc.session().mouse().cursorMap(), 1);
}

// The host's mouse events and the handlers' bookkeeping each change what they name.
TEST(Mouse, EventsAndBookkeeping) {
    Mouse m;
    m.press(MouseButton::Left);
    m.press(MouseButton::Right);
    m.pointAt(5, 7);
    EXPECT_EQ(m.mouseMove(), 0) << "a press is no move";
    EXPECT_EQ(m.mouseY(), 5);
    EXPECT_EQ(m.mouseX(), 7);
    // A move with the left button still held keeps its press; the right one was let go
    // where the game could not see it, and is idle.
    m.moveTo(6, 8, true, false);
    EXPECT_EQ(m.mouseL(), 1);
    EXPECT_EQ(m.mouseR(), 0);
    EXPECT_EQ(m.mouseMove(), 1);
    EXPECT_TRUE(m.useMove());
    EXPECT_FALSE(m.useMove()) << "a move is used once";
    m.release(MouseButton::Left);
    EXPECT_EQ(m.mouseL(), -1);

    m.turnWheel(2);
    m.turnWheel(-5);
    EXPECT_EQ(m.takeWheel(), -3);
    EXPECT_EQ(m.takeWheel(), 0);

    m.allowDblClk();
    EXPECT_EQ(m.dblClk(), 1);
    m.newTick();
    EXPECT_EQ(m.dblClk(), 0);
    m.keyDown();
    EXPECT_EQ(m.mouseY(), -1);
}

// The tick's scan: a key down forgets the pointer's row and every tick starts without the
// double click; a scan of the keys alone leaves the mouse as it is.
TEST(Mouse, TheTicksScanForgetsThePointerOnlyWhenAKeyIsDown) {
    struct Case {
        const char* what;
        bool tickScan;
        int32_t pad;
        int32_t row;
        int32_t dblClk;
    };
    const Case cases[] = {
        {"tick, no key", true, 0, 40, 0},
        {"tick, a key", true, 0x20000, -1, 0},
        {"keys alone, a key", false, 0x20000, 40, 1},
    };
    for (const Case& c : cases) {
        Session s;
        s.initKey();
        s.pointMouse(40, 30);
        s.allowDblClk();
        if (c.tickScan) s.scanTick(c.pad, 1);
        else s.m_scanKey(c.pad, 1);
        EXPECT_EQ(s.mouse().mouseY(), c.row) << c.what;
        EXPECT_EQ(s.mouse().mouseX(), 30) << c.what;
        EXPECT_EQ(s.mouse().dblClk(), c.dblClk) << c.what;
        EXPECT_EQ(s.keys().isKeyFresh(KEY_UP), c.pad != 0) << c.what;
    }
}

TEST_F(KeysTest, TypedTextArrivesThroughProcessIMEEvent) {
    mc.sessionForTest().requestEntry(J_String(), false);
    mc.sessionForTest().openEntry();
    mc.processIMEEvent(J_String("abc"));
    EXPECT_EQ(mc.session().textEntry(), EntryState::Delivered);
    EXPECT_TRUE(mc.session().entryText() == J_String("abc"));
}

}  // namespace
