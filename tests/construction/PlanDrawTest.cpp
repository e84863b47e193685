#include "ConstructionFixture.h"
#include "construction/CommandSteps.h"
#include "flow/GameFlow.h"
#include "flow/Session.h"

#include <vector>

#include "graphics/Graphics.h"
#include "presentation/GameView.h"
#include "presentation/Map2D.h"
#include "presentation/ViewState.h"
#include "world/Grid.h"

namespace {

// Drawing of the pending command and of the arrow on a 480 x 480 surface, view centred on
// tile (96, 96) with 27-pixel tiles.
class PlanDraw : public Construction {
protected:
    Graphics g{480, 480};
    void SetUp() override {
        Construction::SetUp();
        mc._wm_size(480, 480);
        g._wm_size(480, 480);
        mc.flowForTest().initFont();
        g.lock();
        mc.viewForTest().m_wkg.m_g = &g;
        mc.worldForTest().setZoom(7);
        mc.worldForTest().setViewY(96 * 64);
        mc.worldForTest().setViewX(96 * 64);
        cursor(96, 96);
        mc.flowForTest().renewBlockSize(0);
        clear();
    }
    void clear() {
        g.setColor(Graphics::getColorOfRGB(0x12, 0x34, 0x56));
        g.fillRect(0, 0, 480, 480);
    }
    uint32_t px(int x, int y) const { return g.getPixel(x, y) & 0xFFFFFF; }
    int bs() const { return mc.view().m_iBlockSize; }
    // Top-left pixel of tile (y, x).
    int left(int x) const { return mc.flow().getSXfromMX(x); }
    int top(int y) const { return mc.flow().getPYfromMY(y) - bs(); }
    // Centre pixel of tile (y, x).
    uint32_t mid(int y, int x) const { return px(left(x) + bs() / 2, top(y) + bs() / 2); }
};

TEST_F(PlanDraw, StartTileFrameAndPlannedTrack) {
    ASSERT_EQ(bs(), 27);
    mc.sessionForTest().command().start(96, 96, PendingCommand::TRACK);
    cursor(96, 99);
    mc.flowForTest().steps().renewCost();
    Map2D(mc.world(), mc.session(), mc.viewForTest(), mc.gameViewForTest().mapFrame()).putCursorPlan();
    const int q = left(96), p = top(96);
    EXPECT_EQ(px(q - 1, p - 1), 0x000000u);
    EXPECT_EQ(px(q - 1, p + bs()), 0x000000u);
    EXPECT_EQ(px(q, p), 0xFFFF00u);
    EXPECT_EQ(px(q + bs() - 1, p + bs() - 1), 0xFFFF00u);
    // The run from the start tile to the cursor: a yellow band with a black core.
    EXPECT_EQ(mc.session().command().cost(), 4 * (36 + lv()));
    const int band = mc.flowForTest().getPYfromRY(96 * 64 + 32);
    for (int x = 96; x <= 98; ++x) EXPECT_EQ(px(left(x) + bs() / 2, band), 0x000000u) << x;
    EXPECT_EQ(px(left(98) + bs() / 2, band - 3), 0xFFFF00u);
    EXPECT_EQ(px(left(98) + bs() / 2, band - 6), 0x123456u);
    EXPECT_EQ(mid(96, 100), 0x123456u);
    EXPECT_EQ(mid(97, 98), 0x123456u);
    // Nothing was laid.
    EXPECT_EQ(typ(96, 97), 2);
    // Without a start tile nothing is drawn.
    clear();
    mc.sessionForTest().command().clear();
    Map2D(mc.world(), mc.session(), mc.viewForTest(), mc.gameViewForTest().mapFrame()).putCursorPlan();
    EXPECT_EQ(mid(96, 98), 0x123456u);
}

TEST_F(PlanDraw, LandRectangleOutlinesTheCellsItPrices) {
    mc.worldForTest().recordVectors().m_sbaMapTyp[96 * 192 + 97] = 0;  // company land is not offered for purchase
    mc.sessionForTest().command().start(97, 98, PendingCommand::LAND_BUY);
    cursor(96, 96);
    mc.flowForTest().steps().renewCost();
    Map2D(mc.world(), mc.session(), mc.viewForTest(), mc.gameViewForTest().mapFrame()).putCursorPlan();
    EXPECT_EQ(mc.session().command().cost(), 5 * lv());
    for (int y = 96; y <= 97; ++y) {
        for (int x = 96; x <= 98; ++x) {
            const uint32_t edge = px(left(x) + bs() / 2, top(y));
            if (y == 97 && x == 98) continue;  // under the start tile's frame
            EXPECT_EQ(edge, (y == 96 && x == 97) ? 0x123456u : 0x666666u) << y << " " << x;
        }
    }
    // The sale preview selects company land only; the start-tile frame stays under a land
    // confirmation too, where the cursor is hidden.
    clear();
    mc.sessionForTest().command().start(97, 98, PendingCommand::LAND_SELL);
    mc.flowForTest().steps().renewCost();
    Map2D(mc.world(), mc.session(), mc.viewForTest(), mc.gameViewForTest().mapFrame()).putPlan();
    EXPECT_EQ(mc.session().command().cost(), lv());
    EXPECT_EQ(px(left(97) + bs() / 2, top(96)), 0x666666u);
    EXPECT_EQ(px(left(96) + bs() / 2, top(96)), 0x123456u);
}

TEST_F(PlanDraw, TheThreeDViewLeavesThePlanToTheScene) {
    mc.worldForTest().setView3D(1);
    mc.sessionForTest().command().start(10, 10, PendingCommand::LAND_BUY);
    cursor(11, 12);
    mc.flowForTest().steps().renewCost();
    Map2D(mc.world(), mc.session(), mc.viewForTest(), mc.gameViewForTest().mapFrame()).putCursorPlan();
    EXPECT_EQ(mc.session().command().landPlan().cells.size(), 6u);
    EXPECT_EQ(px(240, 240), 0x123456u);
    mc.sessionForTest().command().start(10, 10, PendingCommand::TRACK);
    cursor(10, 14);
    mc.flowForTest().steps().renewCost();
    Map2D(mc.world(), mc.session(), mc.viewForTest(), mc.gameViewForTest().mapFrame()).putCursorPlan();
    EXPECT_TRUE(mc.session().command().railPlan().segment);
    EXPECT_EQ(px(240, 240), 0x123456u);
}

// Painting draws the estimate the command step made and changes nothing: not the price,
// not the message, not the plan, however often it runs.
TEST_F(PlanDraw, PaintingTheSameEstimateTwiceDrawsTheSameAndChangesNothing) {
    // One track slot left: the plan toward the straight track would have to split it, so it
    // ends a cell short with a notice.
    while (mc.worldForTest().rails.size() < Rail::MAX_SLOTS - 2)
        mc.worldForTest().rails.add(c(190), c(0), c(190), c(1));
    lay(100, 90, 100, 102);
    mc.sessionForTest().command().start(96, 95, PendingCommand::TRACK);
    cursor(101, 100);
    mc.flowForTest().steps().renewCost();
    ASSERT_EQ(msg(), "線路数上限です");
    ASSERT_TRUE(mc.session().command().railPlan().segment);
    EXPECT_EQ(mc.session().command().railPlan().toY, 99);
    EXPECT_EQ(mc.session().command().railPlan().toX, 98);
    // The step offers the price: the prompt replaces the notice and must stay.
    mc.flowForTest().putMsg(sj(" 敷設費用:1"), -1);
    const int64_t cost = mc.session().command().cost();
    const RailPlan plan = mc.session().command().railPlan();
    auto picture = [&] {
        std::vector<uint32_t> v;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 480; ++x) v.push_back(px(x, y));
        return v;
    };
    Map2D(mc.world(), mc.session(), mc.viewForTest(), mc.gameViewForTest().mapFrame()).putCursorPlan();
    const std::vector<uint32_t> first = picture();
    Map2D(mc.world(), mc.session(), mc.viewForTest(), mc.gameViewForTest().mapFrame()).putCursorPlan();
    EXPECT_EQ(picture(), first);
    EXPECT_EQ(mc.session().command().cost(), cost);
    EXPECT_EQ(mc.session().command().railPlan().cells, plan.cells);
    EXPECT_EQ(msg(), " 敷設費用:1");
    EXPECT_EQ(mc.session().msgWait(), -1);
}

TEST_F(PlanDraw, ArrowPointsFromTheCursorTile) {
    // r = 14: the tip lies two r from the tile centre in the arrow's direction.
    const int cy = mc.flowForTest().getPYfromMY(96) - 14, cx = left(96) + 14;
    struct Case {
        int32_t d;
        int tipY, tipX;
    };
    const Case cases[] = {{0, cy, cx + 27}, {2, cy - 27, cx}, {4, cy, cx - 27}, {6, cy + 27, cx}};
    for (const Case& k : cases) {
        clear();
        mc.sessionForTest().setArrow(k.d);
        Map2D(mc.world(), mc.session(), mc.viewForTest(), mc.gameViewForTest().mapFrame()).drawArrow();
        EXPECT_EQ(px(k.tipX - Grid::getVX(k.d) * 2, k.tipY + Grid::getVY(k.d) * 2), 0xFF0000u) << k.d;
        EXPECT_EQ(px(k.tipX + Grid::getVX(k.d) * 3, k.tipY - Grid::getVY(k.d) * 3), 0x123456u) << k.d;
        // Behind the centre, past the base, nothing.
        EXPECT_EQ(px(cx - Grid::getVX(k.d) * 8, cy + Grid::getVY(k.d) * 8), 0x123456u) << k.d;
    }
    // Diagonals are shorter; the 3D view draws no arrow.
    clear();
    mc.sessionForTest().setArrow(1);
    Map2D(mc.world(), mc.session(), mc.viewForTest(), mc.gameViewForTest().mapFrame()).drawArrow();
    EXPECT_EQ(px(cx + 16, cy - 16), 0xFF0000u);
    EXPECT_EQ(px(cx + 20, cy - 20), 0x123456u);
    clear();
    mc.worldForTest().setView3D(1);
    Map2D(mc.world(), mc.session(), mc.viewForTest(), mc.gameViewForTest().mapFrame()).drawArrow();
    EXPECT_EQ(px(cx + 5, cy - 5), 0x123456u);
}

}  // namespace
