/*
 * Sets game state by hand, calls the drawing routine of a window and reads back the strings and
 * colours that the window's items now hold. The purchase window depends on the chosen type and the
 * active row, the station window on the map cursor, and the status windows on the open train, the
 * clock and the balance period. State has to be set before the drawing call, so the tests draw
 * again after changing it and before checking new values.
 */
#include "ConstructionFixture.h"
#include "construction/CommandSteps.h"
#include "flow/GameFlow.h"
#include "flow/GameWindows.h"

#include "toolkit/WkWnd.h"

namespace {

// The texts and colours the train panels put into their windows.
class TrainPanels : public Construction {
protected:
    std::string text(int32_t w, int32_t i) const { return cp932ToUtf8(mc.wkw().text().getString(item(w, i))); }
    int32_t fc(int32_t w, int32_t i) const { return mc.wkw().text().getFC(item(w, i)); }
    int32_t bc(int32_t w, int32_t i) const { return mc.wkw().text().getBC(item(w, i)); }
    // Turns a window and an item position into an index of the text store, which the three readers
    // above share.
    size_t item(int32_t w, int32_t i) const { return static_cast<size_t>(mc.wkw().getText(w, i)); }
};

TEST_F(TrainPanels, PurchaseWindowAtBothEndsAndInTheMiddle) {
    mc.flowForTest().steps().initBuyTrainClr();
    const int32_t w = mc.wnd().m_iWndBuyTrain;
    struct Case {
        int32_t type;
        const char* speeds[3];
        int32_t chosen;
        bool left, right;
        const char* price;
    };
    // Near the ends the three speeds stop moving and only the highlight shifts: types 0 and 1 both
    // show 40, 45, 50, with the first and then the middle one lit. That is why the left mark is
    // already dim at type 1 and the right one at type 23.
    const Case cases[] = {
        {0, {" 40", " 45", " 50"}, 0, false, true, "   20,000"},
        {1, {" 40", " 45", " 50"}, 1, false, true, "   28,000"},
        {12, {" 95", "100", "105"}, 1, true, true, "1,280,000"},
        {23, {"150", "155", "160"}, 1, true, false, "57,925,000"},
        {24, {"150", "155", "160"}, 2, true, false, "81,920,000"},
    };
    for (const Case& k : cases) {
        mc.sessionForTest().trainCursors().showBuyTrain(k.type);
        mc.flowForTest().putBuyTrain();
        EXPECT_EQ(fc(w, 3), k.left ? 0xFFFFFF : 0x000066) << k.type;
        EXPECT_EQ(fc(w, 7), k.right ? 0xFFFFFF : 0x000066) << k.type;
        for (int32_t i = 0; i < 3; ++i) {
            EXPECT_EQ(text(w, 4 + i), k.speeds[i]) << k.type << " " << i;
            EXPECT_EQ(fc(w, 4 + i), i == k.chosen ? 0xFFFF99 : 0x666666) << k.type << " " << i;
        }
        EXPECT_EQ(text(w, 12), k.price) << k.type;
    }
    // The colour of the type in hexadecimal, each channel drawn in the colour itself; the
    // channel being edited is highlighted only while the colour row is active, and redrawing
    // does not undo the highlight.
    mc.sessionForTest().trainCursors().showBuyTrain(5);
    // Split from the high byte down, this gives 0A, FF and 3C in items 9 to 11; the first one
    // shows that a leading zero is kept.
    mc.worldForTest().recordVectors().BuyTrainClr[5] = 0x0AFF3C;
    mc.sessionForTest().trainCursors().chooseChannel(2);
    mc.sessionForTest().windows().putYesNoRow(0);
    mc.flowForTest().putBuyTrain();
    EXPECT_EQ(text(w, 9), "0A");
    EXPECT_EQ(text(w, 10), "FF");
    EXPECT_EQ(text(w, 11), "3C");
    for (int32_t i = 9; i <= 11; ++i) {
        EXPECT_EQ(fc(w, i), 0x0AFF3C);
        EXPECT_EQ(bc(w, i), 0x000000);
    }
    // Row -1 makes the colour row active. Channel 2 is item 10, which then has black text on the
    // colour. A highlight made by swapping the two colours at each draw would fail on the second
    // pass.
    mc.sessionForTest().windows().putYesNoRow(-1);
    for (int32_t twice = 0; twice < 2; ++twice) {
        mc.flowForTest().putBuyTrain();
        EXPECT_EQ(fc(w, 10), 0x000000) << twice;
        EXPECT_EQ(bc(w, 10), 0x0AFF3C) << twice;
        EXPECT_EQ(fc(w, 9), 0x0AFF3C) << twice;
    }
}

TEST_F(TrainPanels, StationFiguresOfTheRoutePointUnderTheCursor) {
    lay(20, 10, 20, 20);
    cursor(21, 15);
    const int32_t s = station();
    mc.worldForTest().stations.setPLM(s, 1234567);
    mc.worldForTest().stations.setPTM(s, 89);
    // The figures are found through the route point on the track cell (20, 15), not through the
    // station's own cell (21, 15), so the cursor has to move back.
    cursor(20, 15);
    ASSERT_GE(TrainEstimate(mc.world()).searchFormIndex(), 0);
    mc.flowForTest().putStationState();
    EXPECT_EQ(text(mc.wnd().m_iWndStationState, 1), "1,234,567");
    EXPECT_EQ(text(mc.wnd().m_iWndStationState, 3), "       89");
    EXPECT_EQ(text(mc.wnd().m_iWndStationState, 0), "先月乗降");
}

}  // namespace

namespace {

TEST_F(TrainPanels, StatusOfAStandingAndOfARunningTrain) {
    mc._wm_size(480, 480);
    mc.flowForTest().initFont();
    mc.worldForTest().resizeTrains(1);
    mc.worldForTest().trains.m_n[0] = 7;
    mc.worldForTest().trains.m_aRN[0] = 0;
    mc.worldForTest().trains.m_Clr[0] = 0x336699;
    mc.worldForTest().trains.m_Typ[0] = 0;
    mc.sessionForTest().trainCursors().openTrain(0);
    mc.worldForTest().setClock(7776000000LL + 10 * 3600000 + 5 * 60000);  // 10:05
    mc.worldForTest().setBalancePeriod(1);
    // One displayed unit is 300000 here. The extra -5 shows that the division drops the remainder
    // toward zero: the panel reads -3, where rounding down would give -4.
    mc.worldForTest().trains.m_IncomeM[0] = -3 * 300000LL - 5;
    // Standing with 95 s left: departs 10:06.
    mc.worldForTest().trains.m_SP[0] = -95000;
    mc.flowForTest().putTrainState();
    const int32_t s = mc.wnd().m_iWndTrainState, b = mc.wnd().m_iWndTrainStateB;
    EXPECT_EQ(mc.wkwForTest().getC(s), 0x4336699);
    EXPECT_EQ(mc.wkwForTest().getC(b), 0x4336699);
    EXPECT_EQ(text(s, 0), "007");
    // A negative m_SP is the standing time left in milliseconds: 10:05:00 plus 95 s is 10:06:35,
    // and the seconds are dropped.
    EXPECT_EQ(text(s, 1), "10:06発");
    EXPECT_EQ(text(s, 2), "       -3");
    EXPECT_EQ(fc(s, 2), 0xFF0000);
    EXPECT_EQ(text(b, 1), "  0");
    EXPECT_EQ(text(b, 3), "0");
    // Running at 40.0 with nobody aboard; the day's income shown in white.
    mc.worldForTest().trains.m_SP[0] = 800000;
    // Period 0 makes the panel read m_IncomeD, while period 1 above read m_IncomeM.
    mc.worldForTest().setBalancePeriod(0);
    mc.worldForTest().trains.m_IncomeD[0] = 1234 * 300000LL;
    mc.flowForTest().putTrainState();
    EXPECT_EQ(text(s, 1), "   0名");
    EXPECT_EQ(text(s, 2), "    1,234");
    EXPECT_EQ(fc(s, 2), 0xFFFFFF);
    EXPECT_EQ(text(b, 1), " 40");
    EXPECT_EQ(text(b, 3), "0");
    // Speed is m_SP / 20000, with whole part and tenths in separate items: 812345 gives 40.6, so
    // the whole part stays 40 and is not rounded up to 41.
    mc.worldForTest().trains.m_SP[0] = 812345;
    mc.flowForTest().putTrainState();
    EXPECT_EQ(text(b, 1), " 40");
    EXPECT_EQ(text(b, 3), "6");
}

}  // namespace
