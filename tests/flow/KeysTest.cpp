// Logical keys: fresh press, holding, auto-repeat and release; mouse click versus drag.
#include <gtest/gtest.h>

#include <vector>

#include "world/MainCanvas.h"

namespace {

constexpr int kUpArrow = 256 + 0x48;

class KeysTest : public ::testing::Test {
protected:
    VirtualHost host;
    MainCanvas mc{host};
};

// Scans with ms each time while the key is down; the states seen by each scan.
std::vector<int> holdStates(MainCanvas& mc, int key, int ms, int scans) {
    std::vector<int> out;
    for (int i = 0; i < scans; ++i) {
        mc.m_scanKey(ms);
        out.push_back(mc.m_sbaKey[key]);
    }
    return out;
}

TEST_F(KeysTest, EveryKeyIsDrivenByItsKeypadBits) {
    struct Case { int index; int key; };
    const Case cases[] = {
        {256 + 0x48, MainCanvas::KEY_UP},    {256 + 0x50, MainCanvas::KEY_DOWN},
        {256 + 0x4B, MainCanvas::KEY_LEFT},  {256 + 0x4D, MainCanvas::KEY_RIGHT},
        {0x1C, MainCanvas::KEY_ENTER},       {256 + 0x1C, MainCanvas::KEY_ENTER},
        {256 + 0x35, MainCanvas::KEY_CANCEL}, {0x52, MainCanvas::KEY_CANCEL},
        {0x4A, MainCanvas::KEY_QUIT},        {0x4F, MainCanvas::KEY_PAUSE},
        {0x3B, MainCanvas::KEY_PAUSE},       {0x43, 18},
        {0x47, MainCanvas::KEY_FUND},        {0x37, 6},
    };
    for (const Case& c : cases) {
        SetUp();
        mc.keyDown(c.index);
        mc.m_scanKey(1);
        EXPECT_EQ(mc.m_sbaKey[c.key], 1) << "scan code " << c.index;
        mc.keyUp(c.index);
        mc.m_scanKey(1);
        EXPECT_EQ(mc.m_sbaKey[c.key], 0) << "scan code " << c.index;
    }
    // Keypad 8 is not the up arrow.
    mc.keyDown(0x48);
    mc.m_scanKey(1);
    EXPECT_EQ(mc.m_sbaKey[MainCanvas::KEY_UP], 0);
    EXPECT_EQ(mc.m_sbaKey[17], 1);
}

TEST_F(KeysTest, OneMsScansRepeatAfter192ThenEvery32) {
    mc.keyDown(kUpArrow);
    std::vector<int> s = holdStates(mc, MainCanvas::KEY_UP, 1, 192 + 64 + 1);
    std::vector<int> pulses;
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i] & 1) pulses.push_back(static_cast<int>(i));
    EXPECT_EQ(s[0], 1);
    EXPECT_EQ(s[1], 2);
    EXPECT_EQ(pulses, (std::vector<int>{0, 192, 224, 256}));
}

TEST_F(KeysTest, SixteenMsScansCountSixteenAndDropTheOverflow) {
    mc.keyDown(kUpArrow);
    mc.m_scanKey(16);
    EXPECT_EQ(mc.m_swaKey[MainCanvas::KEY_UP], 0);
    mc.m_scanKey(16);
    EXPECT_EQ(mc.m_swaKey[MainCanvas::KEY_UP], 16);
    // 12 more scans reach 192 exactly: the pulse, counter back to 160.
    std::vector<int> s = holdStates(mc, MainCanvas::KEY_UP, 16, 11);
    EXPECT_EQ(s.back(), 3);
    EXPECT_EQ(mc.m_swaKey[MainCanvas::KEY_UP], 160);
    // Next pulse two scans later (160 + 32).
    EXPECT_EQ(holdStates(mc, MainCanvas::KEY_UP, 16, 2), (std::vector<int>{2, 3}));
}

TEST_F(KeysTest, ReleasedKeyCountsDownToTheFloor) {
    mc.keyDown(kUpArrow);
    mc.m_scanKey(1);
    mc.m_scanKey(5);
    mc.keyUp(kUpArrow);
    EXPECT_EQ(mc.m_scanKey(7) & 0x20000, 0);
    EXPECT_EQ(mc.m_swaKey[MainCanvas::KEY_UP], 0);  // held time dropped first
    mc.m_scanKey(7);
    EXPECT_EQ(mc.m_swaKey[MainCanvas::KEY_UP], -7);
    for (int i = 0; i < 3000; ++i) mc.m_scanKey(16);
    EXPECT_EQ(mc.m_swaKey[MainCanvas::KEY_UP], -32768);
    EXPECT_EQ(mc.m_sbaKey[MainCanvas::KEY_UP], 0);
}

TEST_F(KeysTest, ClickOnlyWhenReleasedWhereItWasPressed) {
    struct Case { int moveX; bool click; };
    for (Case c : {Case{0, true}, Case{1, false}}) {
        mc.m_session.setCursor(true);
        mc.m_iMouseX = 100;
        mc.m_iMouseY = 50;
        mc.m_iMouseL = 1;
        mc.updateMouse(1);  // press recorded
        EXPECT_EQ(mc.m_iMouseL, 2);
        mc.m_iMouseX += c.moveX;
        mc.m_iMouseL = -1;  // released
        EXPECT_EQ(mc.isMouseClickL(), c.click);
        mc.updateMouse(3);
        EXPECT_EQ(mc.m_iMouseL, -4);
        EXPECT_FALSE(mc.isMouseClickL());
    }
}

TEST_F(KeysTest, PressAndReleaseAreSeenByOneTickEvenWithNoTimePassing) {
    mc.m_iMouseL = 1;
    mc.m_iMouseR = 1;
    mc.updateMouse(0);
    EXPECT_EQ(mc.m_iMouseL, 2);  // held: a drag from here on
    EXPECT_EQ(mc.m_iMouseR, 2);  // no second right press
    mc.updateMouse(0);
    EXPECT_EQ(mc.m_iMouseL, 2);
    mc.m_iMouseL = -1;
    mc.m_bMouseClick = 1;  // a window used the click
    EXPECT_FALSE(mc.isMouseClickL());
    mc.updateMouse(0);
    EXPECT_EQ(mc.m_iMouseL, -2);
    EXPECT_EQ(mc.m_bMouseClick, 0);
    EXPECT_FALSE(mc.isMouseClickL());
    // Counting stops past 4096.
    mc.m_iMouseL = 4090;
    mc.updateMouse(16);
    mc.updateMouse(16);
    EXPECT_EQ(mc.m_iMouseL, 4106);
    mc.m_iMouseL = -4090;
    mc.updateMouse(16);
    mc.updateMouse(16);
    EXPECT_EQ(mc.m_iMouseL, -4106);
}

TEST_F(KeysTest, DragMayScrollOnlyWhenPressedOnTheMapCursor) {
    mc.m_session.setCursor(false);
    mc.updateMouse(1);
    EXPECT_EQ(mc.m_bCursorMap, 0);
    mc.m_session.setCursor(true);
    mc.m_iMouseL = 1;
    mc.updateMouse(1);
    EXPECT_EQ(mc.m_bCursorMap, 0);  // went down before the cursor was active
    mc.m_iMouseL = 0;
    mc.updateMouse(1);
    EXPECT_EQ(mc.m_bCursorMap, 1);
}

TEST_F(KeysTest, TypedTextArrivesThroughProcessIMEEvent) {
    mc.m_session.requestEntry(J_String(), false);
    mc.m_session.openEntry();
    mc.processIMEEvent(J_String("abc"));
    EXPECT_EQ(mc.m_session.textEntry(), EntryState::Delivered);
    EXPECT_TRUE(mc.m_session.entryText() == J_String("abc"));
}

}  // namespace
