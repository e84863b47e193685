#include "ConstructionFixture.h"
#include "flow/GameFlow.h"
#include "flow/GameWindows.h"

#include "graphics/Graphics.h"
#include "presentation/GameView.h"
#include "presentation/TrainPanels.h"
#include "presentation/ViewState.h"
#include "toolkit/WkWnd.h"

namespace {

// The timetable strip on a 480 x 480 canvas: 6-pixel cell units, slot i at x0 + 6 i.
class DiaStrip : public Construction {
protected:
    Graphics g{480, 480};
    int32_t x0 = 0, y0 = 0;
    void SetUp() override {
        Construction::SetUp();
        mc._wm_size(480, 480);
        g._wm_size(480, 480);
        mc.flowForTest().initFont();
        g.lock();
        mc.viewForTest().m_wkg.m_g = &g;
        mc.wkwForTest().setWkGrph(&mc.viewForTest().m_wkg);
        mc.viewForTest().m_wkg.setFont(mc.flowForTest().getDJFont());
        mc.flowForTest().renewBlockSize(0);
        ASSERT_EQ(mc.view().m_iDiaSizeX, 6);
        ASSERT_EQ(mc.view().m_iDiaSizeY, 6);
        x0 = TrainPanels(mc.world(), mc.session(), mc.viewForTest(), mc.gameViewForTest().diaFrame()).getDiaX0();
        y0 = TrainPanels(mc.world(), mc.session(), mc.viewForTest(), mc.gameViewForTest().diaFrame()).getDiaY0();
        lay(20, 10, 20, 30);
        lay(20, 20, 25, 25);  // a junction at (20, 20)
    }
    uint32_t px(int x, int y) const { return g.getPixel(x, y) & 0xFFFFFF; }
    // A pixel inside slot i, clear of the cursor frame and the separator.
    uint32_t cell(int i) const { return px(x0 + 6 * i + 3, y0 + 9); }
    uint32_t rim(int i) const { return px(x0 + 6 * i + 1, y0 + 1); }
    std::string timeText(int i) const {
        return cp932ToUtf8(mc.wkw().text().getString(mc.wkw().getText(mc.wnd().m_iWndDiaTime, i)));
    }
};

TEST_F(DiaStrip, OriginFollowsTheHourWindowAndTheFont) {
    const int w = mc.wnd().m_iWndDiaM;
    EXPECT_EQ(x0, mc.wkwForTest().getX(w) + 18);
    EXPECT_EQ(y0, mc.wkwForTest().getY(w) + mc.flowForTest().getFontSize() + 12);
    TrainPanels(mc.world(), mc.session(), mc.viewForTest(), mc.gameViewForTest().diaFrame()).putDiaMain();
    // Graduation: hour lines every 3 slots, a double line every fourth hour.
    EXPECT_EQ(px(x0 + 5, y0), 0xFFFFFFu);
    EXPECT_EQ(px(x0 + 431, y0), 0xFFFFFFu);
    EXPECT_EQ(px(x0 + 5, y0 + 1), 0x000000u);
    EXPECT_EQ(px(x0 + 5, y0 + 30), 0xFFFFFFu);
    EXPECT_EQ(px(x0 + 18, y0 + 25), 0xFFFFFFu);
    EXPECT_EQ(px(x0 + 19, y0 + 25), 0x000000u);
    EXPECT_EQ(px(x0 + 72, y0 + 25), 0xFFFFFFu);
    EXPECT_EQ(px(x0 + 73, y0 + 25), 0xFFFFFFu);
    EXPECT_EQ(px(x0 + 432, y0 + 25), 0xFFFFFFu);
}

TEST_F(DiaStrip, JunctionSlotsCursorAndRangeAcrossMidnight) {
    cursor(20, 20);
    const int32_t n = TrainEstimate(mc.world()).searchPointIndex();
    ASSERT_GE(n, 0);
    for (int k : {70, 71, 0, 1, 2}) mc.worldForTest().junctions.setDia(n, k, true);
    mc.sessionForTest().trainCursors().placeDia(9);
    mc.flowForTest().fillDiaTime();
    TrainPanels(mc.world(), mc.session(), mc.viewForTest(), mc.gameViewForTest().diaFrame()).putPointDia();
    for (int i = 0; i < 72; ++i) EXPECT_EQ(cell(i), (i >= 70 || i <= 2) ? 0xFF00FFu : 0x00FFFFu) << i;
    // The cursor is a black frame inside its slot; the time of its start is read out.
    EXPECT_EQ(rim(9), 0x000000u);
    EXPECT_EQ(rim(8), 0x00FFFFu);
    EXPECT_EQ(timeText(0), "03:00");
    EXPECT_EQ(timeText(1), "");
    EXPECT_EQ(timeText(2), "");
    // A range from 70 run on to 73 (slot 1 of the next day) blacks out 70, 71, 0 and 1.
    mc.sessionForTest().trainCursors().placeDia(73, 70);
    mc.flowForTest().fillDiaTime();
    TrainPanels(mc.world(), mc.session(), mc.viewForTest(), mc.gameViewForTest().diaFrame()).putPointDia();
    for (int i : {70, 71, 0, 1}) EXPECT_EQ(cell(i), 0x000000u) << i;
    EXPECT_EQ(cell(2), 0xFF00FFu);
    EXPECT_EQ(cell(69), 0x00FFFFu);
    EXPECT_EQ(timeText(1), "-");
    EXPECT_EQ(timeText(2), "00:39");
    // The same range with the cursor taken modulo a day reads the same.
    mc.sessionForTest().trainCursors().placeDia(1, 70);
    mc.flowForTest().fillDiaTime();
    TrainPanels(mc.world(), mc.session(), mc.viewForTest(), mc.gameViewForTest().diaFrame()).putPointDia();
    EXPECT_EQ(cell(0), 0x000000u);
    EXPECT_EQ(timeText(2), "00:39");
}

TEST_F(DiaStrip, RoutePointCodesAndDepartureSeparators) {
    cursor(21, 15);
    station();
    cursor(20, 15);
    const int32_t f = TrainEstimate(mc.world()).searchFormIndex();
    ASSERT_GE(f, 0);
    const int8_t codes[] = {0, 1, 2, 3, 4, 8, 9, 10, 12, 5};
    for (int i = 0; i < 10; ++i) mc.worldForTest().forms.setDD(f, 20 + i, codes[i]);
    mc.sessionForTest().trainCursors().placeDia(60);
    mc.flowForTest().fillDiaTime();
    TrainPanels(mc.world(), mc.session(), mc.viewForTest(), mc.gameViewForTest().diaFrame()).putFormDia();
    const uint32_t colour[] = {0x00FFFF, 0xFF00FF, 0xFFFF00, 0xFF9900, 0x00FF00, 0x00FFFF, 0xFF00FF, 0xFFFF00, 0x00FF00};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(cell(20 + i), colour[i]) << i;
    // Code 5 draws no cell: the strip's own background shows.
    EXPECT_EQ(cell(29), 0x000000u);
    // Only stop and turn-back slots with the departure bit end in a black line.
    const int sep = y0 + 9;
    EXPECT_EQ(px(x0 + 6 * 25 + 5, sep), 0x000000u);
    EXPECT_EQ(px(x0 + 6 * 26 + 5, sep), 0x000000u);
    EXPECT_EQ(px(x0 + 6 * 27 + 5, sep), 0xFFFF00u);
    EXPECT_EQ(px(x0 + 6 * 20 + 5, sep), 0x00FFFFu);
}

}  // namespace
