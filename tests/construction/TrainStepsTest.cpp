#include "ConstructionFixture.h"
#include "flow/GameWindows.h"

#include "../flow/InputAccess.h"
#include "construction/CommandSteps.h"
#include "flow/GameFlow.h"
#include "flow/Session.h"
#include "toolkit/WkWnd.h"

namespace {

// The train list, the purchase window, placement with the arrow and the train command window.
class TrainSteps : public Construction {
protected:
    void SetUp() override {
        Construction::SetUp();
        mc.flowForTest().steps().initBuyTrainClr();
        lay(20, 10, 20, 30);  // a straight line along x
        mc.worldForTest().setPauseBits(2);  // the command menu held the clock
        mc.sessionForTest().setCursor(false);
        mc.flowForTest().steps().openTrainList();
    }
    // The keys and the mouse of mc, to be set up directly.
    InputAccess input() { return {mc.sessionForTest()}; }
    // One tick of the list with key k in state s.
    int32_t listKey(int32_t k, int8_t s = 1) {
        input().key(k) = s;
        const int32_t r = mc.flowForTest().steps().checkTrainListKey();
        input().key(k) = 0;
        return r;
    }
    int32_t arrowKey(int32_t k) {
        input().key(k) = 1;
        const int32_t r = mc.flowForTest().steps().checkArrowKey();
        input().key(k) = 0;
        return r;
    }
    std::string row(int32_t i) const {
        return cp932ToUtf8(mc.wkw().text().getString(mc.wkw().getText(mc.wnd().m_iWndTrainList, i)));
    }
    // Selects number no in the list.
    void select(int32_t no) {
        const int32_t first = no < 6 ? 0 : (no > 34 ? 34 : no);
        mc.sessionForTest().trainCursors().selectTrainRow(first, no - first);
    }
    // Buys type 0 under number no through the list and the purchase window.
    void buy(int32_t no) {
        select(no);
        mc.flowForTest().steps().stepTrainList_main(1);
        ASSERT_EQ(mc.session().step(), CommandStep::TrainPurchase);
        mc.flowForTest().steps().stepBuyTrain_main(1);
        ASSERT_EQ(mc.session().step(), CommandStep::None);
    }
};

TEST_F(TrainSteps, TheListScrollsOverFortyNumbers) {
    EXPECT_EQ(listKey(KEY_UP), 0);  // the top: nothing moves
    EXPECT_EQ(mc.session().trainCursors().getSelectedTrainNo(), 0);
    for (int32_t i = 0; i < 5; ++i) listKey(KEY_DOWN, 3);  // repeat pulses count
    EXPECT_EQ(mc.session().trainCursors().trainC(), 5);
    EXPECT_EQ(mc.session().trainCursors().trainS(), 0);
    listKey(KEY_DOWN, 2);  // held without a pulse: nothing
    EXPECT_EQ(mc.session().trainCursors().trainC(), 5);
    for (int32_t i = 0; i < 40; ++i) listKey(KEY_DOWN);
    EXPECT_EQ(mc.session().trainCursors().trainS(), 34);
    EXPECT_EQ(mc.session().trainCursors().getSelectedTrainNo(), 39);
    EXPECT_EQ(row(0).substr(0, 4), "034 ");
    EXPECT_EQ(row(5), "039 -------- ");
    for (int32_t i = 0; i < 5; ++i) listKey(KEY_UP);
    EXPECT_EQ(mc.session().trainCursors().trainC(), 0);
    listKey(KEY_UP);
    EXPECT_EQ(mc.session().trainCursors().trainS(), 33);
    EXPECT_EQ(listKey(KEY_ENTER), 1);
    EXPECT_EQ(listKey(KEY_CANCEL), -1);
    mc.flowForTest().steps().stepTrainList_main(-1);
    EXPECT_EQ(mc.session().trainList(), 0);
    EXPECT_EQ(mc.session().cmdMenu(), 1);
}

TEST_F(TrainSteps, BuyingThroughThePurchaseWindow) {
    select(5);
    mc.flowForTest().steps().stepTrainList_main(1);
    ASSERT_EQ(mc.session().step(), CommandStep::TrainPurchase);
    EXPECT_EQ(mc.session().buyTrain(), 1);
    EXPECT_EQ(mc.session().yesNo(), 1);
    EXPECT_EQ(mc.world().fundPanel() & 4, 4);
    // Too little money: the refusal, the window stays with "yes".
    mc.sessionForTest().trainCursors().showBuyTrain(3);
    mc.accountsForTest().setFund(mc.worldForTest(), 55999);
    mc.worldForTest().setAssets(0);
    mc.flowForTest().steps().stepBuyTrain_main(1);
    EXPECT_EQ(mc.session().step(), CommandStep::TrainPurchase);
    EXPECT_EQ(mc.session().buyTrain(), 1);
    EXPECT_EQ(mc.session().yesNo(), 1);
    EXPECT_EQ(msg(), "資金不足です");
    EXPECT_EQ(mc.session().msgWait(), 2000);
    EXPECT_TRUE(mc.world().trains.isNonPurchaseFromNo(5));
    // While it shows, Enter only takes it away.
    input().key(KEY_ENTER) = 1;
    mc.flowForTest().steps().stepBuyTrain();
    input().key(KEY_ENTER) = 0;
    EXPECT_EQ(mc.session().msgWait(), 0);
    EXPECT_EQ(mc.session().step(), CommandStep::TrainPurchase);
    mc.accountsForTest().setFund(mc.worldForTest(), 56000);
    mc.flowForTest().steps().stepBuyTrain_main(1);
    EXPECT_EQ(mc.session().step(), CommandStep::None);
    EXPECT_EQ(mc.session().buyTrain(), 0);
    EXPECT_EQ(mc.world().fundPanel() & 4, 0);
    EXPECT_EQ(mc.session().trainList(), 1);
    EXPECT_EQ(mc.world().trains.toIndex(5), 0);
    EXPECT_EQ(mc.world().trains.m_Typ[0], 3);
    EXPECT_EQ(row(5), "005  未配置  ");
    EXPECT_EQ(mc.world().funds(), 0);
    EXPECT_EQ(mc.world().assets(), 44800);
    // "No" and Cancel buy nothing and go back to the list.
    for (int32_t answer : {2, -1, -2}) {
        select(6);
        mc.flowForTest().steps().stepTrainList_main(1);
        mc.flowForTest().steps().stepBuyTrain_main(answer);
        EXPECT_EQ(mc.session().step(), CommandStep::None);
        EXPECT_EQ(mc.session().buyTrain(), 0);
        EXPECT_EQ(mc.session().trainList(), 1);
        EXPECT_TRUE(mc.world().trains.isNonPurchaseFromNo(6));
    }
}

TEST_F(TrainSteps, PlacingTurningLockingTakingOffAndSelling) {
    buy(5);
    const int64_t funds = mc.world().funds();
    // Enter on an unplaced train opens "place / sell"; Cancel closes it.
    select(5);
    mc.flowForTest().steps().stepTrainList_main(1);
    EXPECT_EQ(mc.session().trainListCmd(), 1);
    mc.flowForTest().steps().stepCTrain_main(-1);
    EXPECT_EQ(mc.session().trainListCmd(), 0);
    EXPECT_EQ(mc.session().trainList(), 1);
    mc.flowForTest().steps().stepTrainList_main(1);
    mc.flowForTest().steps().stepCTrain_main(1);  // "配置"
    EXPECT_EQ(mc.session().trainList(), 0);
    EXPECT_EQ(mc.session().step(), CommandStep::TrainPlaceCell);
    EXPECT_EQ(mc.session().cursor(), 1);
    // Off the track nothing happens; on a straight cell along x the arrow starts on 4.
    cursor(21, 15);
    mc.flowForTest().steps().stepCursor(1);
    EXPECT_EQ(mc.session().step(), CommandStep::TrainPlaceCell);
    cursor(20, 15);
    mc.flowForTest().steps().stepCursor(1);
    ASSERT_EQ(mc.session().step(), CommandStep::TrainPlaceDirection);
    EXPECT_EQ(mc.session().arrow(), 4);
    EXPECT_EQ(mc.session().cursor(), 0);
    EXPECT_EQ(arrowKey(KEY_LEFT), 0);
    EXPECT_EQ(mc.session().arrow(), 0);
    EXPECT_EQ(arrowKey(KEY_UP), 0);
    EXPECT_EQ(mc.session().arrow(), 4);
    // Cancel goes back to choosing the cell; Enter places the train and charges 500.
    mc.flowForTest().steps().stepArrow_main(arrowKey(KEY_CANCEL));
    EXPECT_EQ(mc.session().step(), CommandStep::TrainPlaceCell);
    EXPECT_EQ(mc.session().arrow(), -1);
    EXPECT_EQ(mc.session().cursor(), 1);
    mc.flowForTest().steps().stepCursor(1);
    arrowKey(KEY_RIGHT);  // direction 0
    mc.flowForTest().steps().stepArrow_main(arrowKey(KEY_ENTER));
    EXPECT_EQ(mc.session().step(), CommandStep::None);
    EXPECT_EQ(mc.session().arrow(), -1);
    EXPECT_EQ(mc.session().trainList(), 1);
    ASSERT_TRUE(mc.world().trains.isArrange(0));
    EXPECT_EQ(mc.world().funds(), funds - 500);
    // A placed train shows the cell of its front end, also when its ends sit exactly on the
    // cell's borders; no second train goes onto that cell.
    EXPECT_EQ(row(5), "005 ( 15, 20)");
    EXPECT_EQ(TrainEstimate(mc.world()).getMapTrain(20, 15), 0);

    // Enter on the placed train: the list closes, the view goes to it, its window opens.
    mc.worldForTest().setCursorY(0);
    mc.flowForTest().steps().stepTrainList_main(1);
    EXPECT_EQ(mc.session().trainList(), 0);
    EXPECT_EQ(mc.session().trainCmd(), 1);
    EXPECT_EQ(mc.session().trainCursors().trainNo(), 0);
    EXPECT_EQ(mc.world().cursorY(), 20);
    EXPECT_EQ(mc.world().pauseBits(), 2);
    // "方向": the arrow on the train's direction; Enter turns it round.
    const int32_t before = mc.world().trains.getAngle8(mc.track(), 0);
    mc.flowForTest().steps().stepTrainCmd_main(2);
    EXPECT_EQ(mc.session().trainCmd(), 0);
    EXPECT_EQ(mc.session().arrow(), before);
    arrowKey(KEY_DOWN);
    EXPECT_EQ(mc.session().arrow(), (before + 4) % 8);
    mc.flowForTest().steps().stepArrow_main(arrowKey(KEY_ENTER));
    EXPECT_EQ(mc.session().trainCmd(), 1);
    EXPECT_EQ(mc.session().arrow(), -1);
    EXPECT_EQ(mc.world().trains.getAngle8(mc.track(), 0), (before + 4) % 8);
    // "ロック": the clock runs and the view follows until Enter or Cancel.
    mc.flowForTest().steps().stepTrainCmd_main(1);
    EXPECT_EQ(mc.session().trainLock(), 1);
    EXPECT_EQ(mc.world().pauseBits(), 0);
    input().key(KEY_CANCEL) = 1;
    mc.flowForTest().steps().stepTrainLock();
    input().key(KEY_CANCEL) = 0;
    EXPECT_EQ(mc.session().trainLock(), 0);
    EXPECT_EQ(mc.session().trainCmd(), 1);
    EXPECT_EQ(mc.world().pauseBits(), 2);
    // "撤去": off the map for 500; the clock runs and the cursor is back.
    const int64_t f2 = mc.world().funds();
    mc.flowForTest().steps().stepTrainCmd_main(3);
    EXPECT_TRUE(mc.world().trains.isNonPlacement(0));
    EXPECT_EQ(mc.world().funds(), f2 - 500);
    EXPECT_EQ(mc.world().pauseBits(), 0);
    EXPECT_EQ(mc.session().cursor(), 1);
    EXPECT_EQ(mc.session().trainCursors().trainNo(), -1);
    // Sold from the list: 7/10 back, the number is free again.
    mc.sessionForTest().setCursor(false);
    mc.flowForTest().steps().openTrainList();
    select(5);
    mc.flowForTest().steps().stepTrainList_main(1);
    mc.flowForTest().steps().stepCTrain_main(2);
    EXPECT_EQ(mc.session().trainListCmd(), 0);
    EXPECT_EQ(mc.session().trainList(), 1);
    EXPECT_EQ(mc.world().funds(), f2 - 500 + 14000);
    EXPECT_EQ(row(5), "005 -------- ");
}

TEST_F(TrainSteps, EnterOnTheMapOpensTheTrainOrATimetable) {
    lay(20, 20, 25, 25);  // a junction at (20, 20)
    cursor(21, 15);
    station();  // a route point at (20, 15)
    buy(0);
    mc.worldForTest().trains.setRail(mc.track(), 0, 64 * 20 + 32, 64 * 12 + 32, 0, 1);
    mc.flowForTest().steps().closeTrainList();
    mc.worldForTest().setPauseBits(0);
    mc.sessionForTest().setCursor(true);
    mc.worldForTest().setClock(7776000000LL + 3 * 3600000);  // 03:00, slot 9
    struct Case {
        int32_t y, x;
        int32_t trainCmd, pointDia, formDia;
    };
    const Case cases[] = {{20, 12, 1, 0, 0}, {20, 20, 0, 1, 0}, {20, 15, 0, 0, 1}, {21, 21, 0, 0, 0}};
    for (const Case& k : cases) {
        cursor(k.y, k.x);
        mc.sessionForTest().setCursor(true);
        mc.worldForTest().setPauseBits(0);
        mc.flowForTest().steps().openAtCursor();
        EXPECT_EQ(mc.session().trainCmd(), k.trainCmd) << k.y << " " << k.x;
        EXPECT_EQ(mc.session().pointDia(), k.pointDia) << k.y << " " << k.x;
        EXPECT_EQ(mc.session().formDia(), k.formDia) << k.y << " " << k.x;
        const bool opened = k.trainCmd + k.pointDia + k.formDia > 0;
        EXPECT_EQ(mc.session().cursor(), opened ? 0 : 1);
        EXPECT_EQ(mc.world().pauseBits(), opened ? 2 : 0);
        if (k.pointDia + k.formDia > 0) {
            EXPECT_EQ(mc.session().trainCursors().diaPos(), 9);
            EXPECT_EQ(mc.session().trainCursors().diaPF(), -1);
            EXPECT_EQ(mc.session().trainCursors().diaPS(), 1);
        }
        mc.sessionForTest().setTrainCmd(false);
        mc.sessionForTest().trainCursors().closeTrain();
        mc.flowForTest().steps().closeDia();
    }
}

TEST_F(TrainSteps, TimetableCancelStepsBackThenCloses) {
    lay(20, 20, 25, 25);
    cursor(20, 20);
    mc.sessionForTest().setCursor(true);
    mc.flowForTest().steps().openAtCursor();
    ASSERT_EQ(mc.session().pointDia(), 1);
    mc.flowForTest().steps().stepPointDia_main(2);  // marks the range start
    EXPECT_NE(mc.session().trainCursors().diaPF(), -1);
    mc.flowForTest().steps().stepPointDia_main(-1);
    EXPECT_EQ(mc.session().trainCursors().diaPF(), -1);
    EXPECT_EQ(mc.session().pointDia(), 1);
    mc.flowForTest().steps().stepPointDia_main(-2);
    EXPECT_EQ(mc.session().pointDia(), 0);
    EXPECT_EQ(mc.session().pointCmd(), 0);
    EXPECT_EQ(mc.session().cursor(), 1);
    EXPECT_EQ(mc.world().pauseBits(), 0);
    // Left and Right move the timetable cursor, with repeats.
    mc.flowForTest().steps().openAtCursor();
    const int32_t p = mc.session().trainCursors().diaPos();
    input().key(KEY_RIGHT) = 3;
    mc.flowForTest().steps().checkDiaKey(mc.wnd().m_iWndPointCmd);
    input().key(KEY_RIGHT) = 0;
    EXPECT_EQ(mc.session().trainCursors().diaPos(), (p + 1) % 72);
}

}  // namespace
