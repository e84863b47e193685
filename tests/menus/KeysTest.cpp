/*
 * Feeds one tick of keyboard or mouse input at a time to the handlers and checks which item is
 * highlighted and what comes back, first for command windows through checkWndKey, then for the
 * yes/no dialog and the window above it through checkYesNoKey. Both return 0 while nothing is
 * decided, the item's number counted from 1 when it is chosen, and that number negated on cancel.
 * They read the session's input state, so a test sets that before the call. The dialog is opened
 * with startWndYesNo first, and again once it has closed.
 */
#include "MenusFixture.h"
#include "flow/GameFlow.h"
#include "flow/GameWindows.h"

namespace {

constexpr int UP = KEY_UP, DOWN = KEY_DOWN, LEFT = KEY_LEFT, RIGHT = KEY_RIGHT, ENTER = KEY_ENTER, CANCEL = KEY_CANCEL;

// ---- command windows -------------------------------------------------------------------

TEST_F(Menus, UpAndDownMoveTheHighlightOfACommandWindowAndWrap) {
    const int w = mc.wnd().m_iWndCmd;
    EXPECT_EQ(wndKey(w, UP), 0);
    EXPECT_EQ(pos(w), 4) << "Up on the first item highlights the last";
    EXPECT_EQ(lit(w), std::vector<int>{4});
    EXPECT_EQ(wndKey(w, DOWN), 0);
    EXPECT_EQ(pos(w), 0);
    EXPECT_EQ(wndKey(w, DOWN), 0);
    EXPECT_EQ(pos(w), 1);
    EXPECT_EQ(lit(w), std::vector<int>{1});
    EXPECT_GE(host.repaints, 3);
}

TEST_F(Menus, OnlyAFreshPressMovesTheHighlight) {
    const int w = mc.wnd().m_iWndCmd;
    // State 2 is a held key and 3 a repeat pulse. A command window ignores both, unlike the yes/no
    // dialog, where a pulse moves too.
    for (int8_t st : {int8_t{2}, int8_t{3}}) {
        EXPECT_EQ(wndKey(w, DOWN, st), 0);
        EXPECT_EQ(pos(w), 0) << int(st);
    }
    EXPECT_EQ(host.repaints, 0);
}

TEST_F(Menus, TheWheelMovesTheHighlightOneItemPerNotchAndIsUsedUp) {
    const int w = mc.wnd().m_iWndCmd;
    input().mouseWheel() = 1;
    EXPECT_EQ(mc.flowForTest().checkWndKey(w), 0);
    EXPECT_EQ(pos(w), 4) << "a notch forward is Up";
    EXPECT_EQ(mc.session().mouse().mouseWheel(), 0);
    // Three notches back are three Downs from item 4, wrapping on the way: 4, 0, 1, 2. One call
    // uses the whole count and sets the wheel to 0, or the next tick would move again.
    input().mouseWheel() = -3;
    mc.flowForTest().checkWndKey(w);
    EXPECT_EQ(pos(w), 2);
    EXPECT_EQ(mc.session().mouse().mouseWheel(), 0);
    EXPECT_EQ(lit(w), std::vector<int>{2});
}

TEST_F(Menus, EnterChoosesAndCancelReportsTheHighlightedItem) {
    const int w = mc.wnd().m_iWndCFunc;
    // CFunc is created with no item highlighted, so startCmd has to run before the keys. Two Downs
    // then lead from item 0 to item 2, which Enter reports as 3 and Cancel as -3; counting from 1
    // keeps the first item apart from the 0 for no decision.
    mc.wkwForTest().startCmd(w);
    wndKey(w, DOWN);
    wndKey(w, DOWN);
    EXPECT_EQ(wndKey(w, ENTER), 3);
    EXPECT_EQ(wndKey(w, CANCEL), -3);
    EXPECT_EQ(wndKey(w, ENTER, 2), 0) << "a held Enter chooses nothing";
    input().mouseR() = 1;
    EXPECT_EQ(mc.flowForTest().checkWndKey(w), -3) << "a right press cancels";
    input().mouseR() = 2;
    EXPECT_EQ(mc.flowForTest().checkWndKey(w), 0) << "a held right button does not";
}

TEST_F(Menus, ThePointerMovesTheHighlightAndAClickAnywhereChoosesIt) {
    const int w = mc.wnd().m_iWndCmd;
    // Item 3 of Cmd starts 4 + 3 * 26 = 82 pixels below the window's top at 26 and is 24 high, so
    // its centre is on row 26 + 82 + 12 = 120. The column is 4 + 4 + 48 / 2 = 32.
    const auto [y, x] = centre(w, 3);
    point(y, x);
    EXPECT_EQ(mc.flowForTest().checkWndKey(w), 0);
    EXPECT_EQ(mc.session().mouse().mouseMove(), 0) << "the move is used";
    EXPECT_EQ(pos(w), 3);
    EXPECT_EQ(host.repaints, 1);
    point(y, x);
    mc.flowForTest().checkWndKey(w);
    EXPECT_EQ(host.repaints, 1) << "no repaint when the highlight stays";
    click(470, 470);
    EXPECT_EQ(mc.flowForTest().checkWndKey(w), 4) << "the click chooses the highlighted item wherever it was";
    EXPECT_EQ(mc.session().mouse().mouseClick(), 1);
    // mouseL is still -1 from the release; it is mouseClick, now 1, that keeps the same click from
    // choosing again on the next tick.
    EXPECT_EQ(mc.flowForTest().checkWndKey(w), 0) << "a used click chooses nothing more";
}

TEST_F(Menus, APointerOutsideTheWindowOrAMovedClickLeavesItAlone) {
    const int w = mc.wnd().m_iWndCmd;
    point(400, 400);
    EXPECT_EQ(mc.flowForTest().checkWndKey(w), 0);
    EXPECT_EQ(pos(w), 0);
    click(100, 100);
    // click made the press and release points equal. One pixel of difference is already enough to
    // turn the click into a drag.
    input().mouseX() = 101;
    EXPECT_EQ(mc.flowForTest().checkWndKey(w), 0) << "moved between press and release: a drag";
}

// ---- yes/no dialog ------------------------------------------------------------------------

TEST_F(Menus, StartWndYesNoOpensOnYes) {
    mc.flowForTest().startWndYesNo();
    EXPECT_EQ(mc.session().yesNo(), 1);
    EXPECT_EQ(mc.session().windows().yesNoY(), 0);
    EXPECT_EQ(pos(mc.wnd().m_iWndYesNo), 0);
    EXPECT_EQ(lit(mc.wnd().m_iWndYesNo), std::vector<int>{0});
    // Opening again does not double the exchange.
    yesNoKey(0, 0, RIGHT);
    mc.flowForTest().startWndYesNo();
    EXPECT_EQ(lit(mc.wnd().m_iWndYesNo), std::vector<int>{0});
    // Right had exchanged the colours of the second answer. White text here shows that reopening
    // put them back; lighting the first answer without doing so would leave both looking chosen.
    EXPECT_EQ(fc(mc.wnd().m_iWndYesNo, 1), 0xFFFFFF);
}

TEST_F(Menus, WithoutASubWindowUpDoesNothingAndDownKeepsTheAnswerRow) {
    mc.flowForTest().startWndYesNo();
    EXPECT_EQ(yesNoKey(0, 0, UP), 0);
    EXPECT_EQ(host.repaints, 0);
    EXPECT_EQ(yesNoKey(0, 0, DOWN), 0);
    EXPECT_EQ(mc.session().windows().yesNoY(), 0);
    EXPECT_EQ(lit(mc.wnd().m_iWndYesNo), std::vector<int>{0});
}

TEST_F(Menus, LeftAndRightSwitchTheAnswerAlsoOnRepeat) {
    mc.flowForTest().startWndYesNo();
    yesNoKey(0, 0, RIGHT);
    EXPECT_EQ(pos(mc.wnd().m_iWndYesNo), 1);
    yesNoKey(0, 0, LEFT, 3);
    EXPECT_EQ(pos(mc.wnd().m_iWndYesNo), 0);
    yesNoKey(0, 0, LEFT, 2);
    EXPECT_EQ(pos(mc.wnd().m_iWndYesNo), 0) << "a held key without a pulse does nothing";
    EXPECT_EQ(lit(mc.wnd().m_iWndYesNo), std::vector<int>{0});
}

TEST_F(Menus, TheAnswersAndCancelsOfTheDialog) {
    // moves is the number of Rights pressed before the key. The result is the highlighted answer
    // counted from 1, negated for Cancel, so one Right and then Cancel give -2.
    struct Case { const char* name; int moves; int key; int32_t result; };
    const Case cases[] = {
        {"yes", 0, ENTER, 1}, {"no", 1, ENTER, 2}, {"cancel on yes", 0, CANCEL, -1}, {"cancel on no", 1, CANCEL, -2},
    };
    for (const Case& c : cases) {
        mc.flowForTest().startWndYesNo();
        for (int i = 0; i < c.moves; ++i) yesNoKey(0, 0, RIGHT);
        EXPECT_EQ(yesNoKey(0, 0, c.key), c.result) << c.name;
        EXPECT_EQ(mc.session().yesNo(), 0) << c.name;
        EXPECT_TRUE(lit(mc.wnd().m_iWndYesNo).empty()) << c.name << ": the highlight is hidden when closed";
    }
}

TEST_F(Menus, ThePointerChoosesAnAnswerAndAClickTakesIt) {
    mc.flowForTest().startWndYesNo();
    const auto [y, x] = centre(mc.wnd().m_iWndYesNo, 1);
    point(y, x);
    EXPECT_EQ(mc.flowForTest().checkYesNoKey(0, 0), 0);
    EXPECT_EQ(pos(mc.wnd().m_iWndYesNo), 1);
    EXPECT_EQ(lit(mc.wnd().m_iWndYesNo), std::vector<int>{1});
    click(5, 5);
    EXPECT_EQ(mc.flowForTest().checkYesNoKey(0, 0), 2);
    EXPECT_EQ(mc.session().mouse().mouseClick(), 1);
    mc.flowForTest().startWndYesNo();
    input().mouseR() = 1;
    EXPECT_EQ(mc.flowForTest().checkYesNoKey(0, 0), -1);
}

// The login form above the dialog: rows -2 (ID) and -1 (PASS).
TEST_F(Menus, UpAndDownWalkTheRowsOfTheSubWindowWithTheirLooks) {
    // yesNoY is 0 on the answers and negative on the sub-window's rows. The item it stands for is
    // yesNoY + 2, so row -1 is item 1 (PASS) and row -2 is item 0 (ID).
    const int sub = mc.wnd().m_iWndTitleLogin, yn = mc.wnd().m_iWndYesNo;
    mc.flowForTest().startWndYesNo();
    yesNoKey(sub, 0, UP);
    EXPECT_EQ(mc.session().windows().yesNoY(), -1);
    EXPECT_TRUE(lit(yn).empty()) << "the answer's highlight is hidden";
    EXPECT_EQ(fc(yn, 1), 0x666666) << "the other answer is grey";
    EXPECT_EQ(fc(yn, 0), 0xFFFFFF);
    // A highlight exchanges text and background colour: PASS is white on 0x000099 when idle and
    // 0x000099 on white when active.
    EXPECT_EQ(fc(sub, 1), 0x000099) << "PASS is highlighted";
    EXPECT_EQ(bc(sub, 1), 0xFFFFFF);
    yesNoKey(sub, 0, UP, 3);
    EXPECT_EQ(mc.session().windows().yesNoY(), -2);
    EXPECT_EQ(fc(sub, 0), 0x000099) << "ID is highlighted";
    EXPECT_EQ(fc(sub, 1), 0xFFFFFF) << "PASS is not";
    yesNoKey(sub, 0, UP);
    EXPECT_EQ(mc.session().windows().yesNoY(), -2) << "not beyond the first row";
    EXPECT_EQ(fc(sub, 0), 0x000099);
    yesNoKey(sub, 0, DOWN);
    yesNoKey(sub, 0, DOWN);
    EXPECT_EQ(mc.session().windows().yesNoY(), 0);
    EXPECT_EQ(fc(sub, 0), 0xFFFFFF);
    EXPECT_EQ(fc(sub, 1), 0xFFFFFF);
    EXPECT_EQ(fc(yn, 1), 0xFFFFFF) << "the other answer is white again";
    EXPECT_EQ(lit(yn), std::vector<int>{0});
    yesNoKey(sub, 0, DOWN);
    EXPECT_EQ(mc.session().windows().yesNoY(), 0) << "not beyond the answers";
}

TEST_F(Menus, EnterOnASubWindowRowOnlyReportsTheAnswerWithoutConfirmation) {
    const int sub = mc.wnd().m_iWndTitleLogin;
    mc.flowForTest().startWndYesNo();
    yesNoKey(sub, 0, UP);
    yesNoKey(sub, 0, UP);
    // With bSub at 0, Enter on a row returns the answer's number but leaves dialog, row and
    // highlight as they are, so yesNoY still tells which row was meant. With bSub at 1 the
    // purchase window closes instead.
    EXPECT_EQ(yesNoKey(sub, 0, ENTER), 1);
    EXPECT_EQ(mc.session().yesNo(), 1) << "the form stays open";
    EXPECT_EQ(mc.session().windows().yesNoY(), -2);
    EXPECT_EQ(fc(sub, 0), 0x000099);
    // Cancel there removes the row's highlight and closes the dialog, keeping the row.
    EXPECT_EQ(yesNoKey(sub, 0, CANCEL), -1);
    EXPECT_EQ(mc.session().yesNo(), 0);
    EXPECT_EQ(mc.session().windows().yesNoY(), -2);
    EXPECT_EQ(fc(sub, 0), 0xFFFFFF);
    EXPECT_EQ(fc(mc.wnd().m_iWndYesNo, 1), 0xFFFFFF);
}

TEST_F(Menus, ThePointerOnASubWindowRowMakesItActive) {
    const int sub = mc.wnd().m_iWndTitleLogin, yn = mc.wnd().m_iWndYesNo;
    mc.flowForTest().startWndYesNo();
    auto [y, x] = centre(sub, 1);
    point(y, x);
    mc.flowForTest().checkYesNoKey(sub, 0);
    EXPECT_EQ(mc.session().windows().yesNoY(), -1);
    EXPECT_EQ(fc(sub, 1), 0x000099);
    EXPECT_EQ(fc(yn, 1), 0x666666);
    std::tie(y, x) = centre(yn, 1);
    point(y, x);
    mc.flowForTest().checkYesNoKey(sub, 0);
    EXPECT_EQ(mc.session().windows().yesNoY(), 0);
    EXPECT_EQ(pos(yn), 1);
    EXPECT_EQ(fc(sub, 1), 0xFFFFFF);
    EXPECT_EQ(fc(yn, 0), 0xFFFFFF) << "no grey answer left";
    EXPECT_EQ(lit(yn), std::vector<int>{1});
}

// The purchase window above the dialog: row -2 speed, row -1 colour.
class Purchase : public Menus {
protected:
    // The base SetUp must come first, since it makes the windows that startWndYesNo works on. Type
    // 5 is shown with no channel chosen (0). Its colour 0x102030 differs in each channel, red
    // 0x10, green 0x20 and blue 0x30, so an edit that reaches the wrong one shows up.
    void SetUp() override {
        Menus::SetUp();
        mc.sessionForTest().setBuyTrain(true);
        mc.sessionForTest().trainCursors().showBuyTrain(5);
        mc.sessionForTest().trainCursors().chooseChannel(0);
        mc.worldForTest().recordVectors().BuyTrainClr[5] = 0x102030;
        mc.flowForTest().startWndYesNo();
    }
    // Passes 1 as bSub, which makes the handler treat the sub-window as the purchase form: Left
    // and Right work on the active row, and Up and Down change a chosen channel.
    int32_t key(int k, int8_t st = 1) { return yesNoKey(mc.wnd().m_iWndBuyTrain, 1, k, st); }
};

TEST_F(Purchase, RightThreeTimesOnTheColourRowSelectsBlueAndUpRaisesItToTwoHundredFiftyFive) {
    key(UP);
    ASSERT_EQ(mc.session().windows().yesNoY(), -1);
    for (int i = 0; i < 3; ++i) key(RIGHT);
    EXPECT_EQ(mc.session().trainCursors().buyTrainClr(), 3);
    key(RIGHT);
    EXPECT_EQ(mc.session().trainCursors().buyTrainClr(), 3) << "no wrapping";
    key(UP);
    EXPECT_EQ(mc.world().recordVectors().BuyTrainClr[5], 0x102031);
    EXPECT_EQ(mc.session().windows().yesNoY(), -1) << "Up edits the channel instead of moving";
    key(UP, 2);
    EXPECT_EQ(mc.world().recordVectors().BuyTrainClr[5], 0x102031) << "held without a pulse";
    // Blue is at 0x31 = 49, so 206 pulses bring it to 255. The other 94 must change nothing; a
    // carry would spill into green.
    for (int i = 0; i < 300; ++i) key(UP, 3);
    EXPECT_EQ(mc.world().recordVectors().BuyTrainClr[5], 0x1020FF);
    key(LEFT);
    key(LEFT);
    EXPECT_EQ(mc.session().trainCursors().buyTrainClr(), 1);
    for (int i = 0; i < 20; ++i) key(DOWN, 3);
    EXPECT_EQ(mc.world().recordVectors().BuyTrainClr[5], 0x0020FF) << "red stops at 0";
    key(LEFT);
    key(LEFT);
    EXPECT_EQ(mc.session().trainCursors().buyTrainClr(), 0);
    key(DOWN);
    EXPECT_EQ(mc.session().windows().yesNoY(), 0) << "with no channel selected Down moves again";
}

TEST_F(Purchase, LeftAndRightOnTheSpeedRowChooseTheTypeWithinItsRange) {
    key(UP);
    key(UP);
    ASSERT_EQ(mc.session().windows().yesNoY(), -2);
    EXPECT_EQ(fc(mc.wnd().m_iWndBuyTrain, 0), 0x000099) << "the speed row is highlighted";
    for (int i = 0; i < 30; ++i) key(RIGHT, 3);
    EXPECT_EQ(mc.session().trainCursors().buyTrain(), 24);
    for (int i = 0; i < 30; ++i) key(LEFT, 3);
    EXPECT_EQ(mc.session().trainCursors().buyTrain(), 0);
}

TEST_F(Purchase, EnterOnARowBuysOnYesAndNothingOnNo) {
    key(RIGHT);  // "いいえ"
    key(UP);
    key(RIGHT);  // red channel
    EXPECT_EQ(key(ENTER), 0) << "nothing with no chosen";
    EXPECT_EQ(mc.session().trainCursors().buyTrainClr(), 0) << "Enter clears the channel";
    EXPECT_EQ(mc.session().yesNo(), 1);
    // This moves only because Enter cleared the channel; with red still chosen, Down would lower
    // red and stay on the row.
    key(DOWN);
    key(LEFT);  // "はい"
    key(UP);
    EXPECT_EQ(key(ENTER), 1);
    EXPECT_EQ(mc.session().yesNo(), 0);
    EXPECT_EQ(mc.session().windows().yesNoY(), 0) << "back on the answer row";
    EXPECT_EQ(fc(mc.wnd().m_iWndBuyTrain, 1), 0xFFFFFF) << "the row's highlight is gone";
    EXPECT_EQ(fc(mc.wnd().m_iWndYesNo, 1), 0xFFFFFF);
    EXPECT_TRUE(lit(mc.wnd().m_iWndYesNo).empty());
}

TEST_F(Purchase, CancelClosesTheWindowFromAnyRow) {
    key(UP);
    key(UP);
    EXPECT_EQ(key(CANCEL), -1);
    EXPECT_EQ(mc.session().buyTrain(), 0);
    EXPECT_EQ(mc.session().yesNo(), 0);
    // The login form keeps its row after Cancel, but the purchase window goes back to row 0, here
    // from row -2.
    EXPECT_EQ(mc.session().windows().yesNoY(), 0);
    EXPECT_EQ(fc(mc.wnd().m_iWndBuyTrain, 0), 0xFFFFFF);
    EXPECT_EQ(fc(mc.wnd().m_iWndYesNo, 1), 0xFFFFFF);
}

TEST_F(Purchase, MovingThePointerOffTheColourRowDropsTheChannel) {
    key(UP);
    key(RIGHT);
    ASSERT_EQ(mc.session().trainCursors().buyTrainClr(), 1);
    const auto [y, x] = centre(mc.wnd().m_iWndBuyTrain, 0);
    point(y, x);
    mc.flowForTest().checkYesNoKey(mc.wnd().m_iWndBuyTrain, 1);
    EXPECT_EQ(mc.session().windows().yesNoY(), -2);
    EXPECT_EQ(mc.session().trainCursors().buyTrainClr(), 0);
    key(UP);
    EXPECT_EQ(mc.world().recordVectors().BuyTrainClr[5], 0x102030) << "Up no longer edits a channel";
}

}  // namespace

namespace {

TEST_F(Menus, AClickAfterAnItemChosenWithEnterIsNotLost) {
    const int w = mc.wnd().m_iWndCmd;
    EXPECT_EQ(wndKey(w, KEY_ENTER), 1);
    // Press and release at one point, with the bookkeeping of the press tick.
    input().mouseY() = 100;
    input().mouseX() = 100;
    input().mouseL() = 1;
    // The handlers take a click only when the press and release points match and mouseClick is 0.
    // The test sets neither the press point nor that flag, so updateMouse on the press tick has to
    // do it for the release to count.
    mc.sessionForTest().updateMouse(1, mc.worldForTest().viewY(), mc.worldForTest().viewX());
    input().mouseL() = -1;
    EXPECT_EQ(mc.flowForTest().checkWndKey(w), 1);
    mc.flowForTest().startWndYesNo();
    EXPECT_EQ(yesNoKey(0, 0, KEY_ENTER), 1);
    input().mouseL() = 1;
    // The first click left mouseClick at 1, so this press has to clear it again or the dialog
    // would ignore the release.
    mc.sessionForTest().updateMouse(1, mc.worldForTest().viewY(), mc.worldForTest().viewX());
    input().mouseL() = -1;
    mc.flowForTest().startWndYesNo();
    EXPECT_EQ(mc.flowForTest().checkYesNoKey(0, 0), 1);
}

}  // namespace
