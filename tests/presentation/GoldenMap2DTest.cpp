// Reviewed pictures of the 2D map: ground of every kind, track with its ends, trains with
// both kinds of label, and the cursor, at the start-up zoom and at small tiles.
#include "PresentationFixture.h"
#include "flow/GameWindows.h"

#include "../golden/Golden.h"
#include "flow/GameFlow.h"
#include "flow/Session.h"
#include "presentation/ViewState.h"
#include "toolkit/WkWnd.h"

namespace {

class GoldenMap2D : public Presentation {
protected:
    void SetUp() override {
        Presentation::SetUp();
        resize(320, 320);
        mc.windowsForTest().setScreen();
        mc.sessionForTest().setState(GameState::Game);
        mc.sessionForTest().setCursor(true);
        mc.worldForTest().setFontSize(1);
        mc.wkwForTest()._wm_size(320, 320, mc.flowForTest().getFontSize());
        centre(96, 96);
        mc.worldForTest().setViewY(96 * 64 + 20);  // off the tile corner: tiles near the centre meet unevenly
        mc.worldForTest().setViewX(96 * 64 - 11);
        mc.flowForTest().renewBlockSize(0);
        // Rows of ground kinds: every cell type from 0 to 30 and one unknown.
        for (int t = 0; t <= 31; ++t) {
            const int y = 101 - t / 8, x = 90 + t % 8 + (t / 8) % 2;
            mc.worldForTest().setMapTyp(y, x, t == 31 ? 40 : t);
        }
        mc.worldForTest().recordVectors().m_sbaMapPr2[static_cast<size_t>(101 * 192 + 94)] =
            2;  // track beside a station
        const int32_t r = track(93, 88, 93, 104);
        track(90, 92, 92, 94);
        train(r, 4 * 64 * Train::UM_PER_RAIL, 0xFF8800);
        mc.worldForTest().resizeTrains(2);
        mc.worldForTest().trains.m_aRN[2] = mc.worldForTest().trains.m_aRN[3] = static_cast<int16_t>(r);
        mc.worldForTest().trains.m_aRP[2] = 10 * 64 * Train::UM_PER_RAIL;
        mc.worldForTest().trains.m_aRP[3] = mc.worldForTest().trains.m_aRP[2] + Train::LENGTH_UM;
        mc.worldForTest().trains.m_Clr[1] = 0x0044FF;
        mc.worldForTest().trains.m_n[1] = 1;
        mc.worldForTest().trains.m_aPaH[16] = 40;
        mc.worldForTest().setClock(WorldState::START_DATE);
        mc.flowForTest().updateDate();
        mc.worldForTest().setCursorY(95);
        mc.worldForTest().setCursorX(99);
    }
};

}  // namespace

TEST_F(GoldenMap2D, TownTrackAndTrainsAtStartUpZoom) {
    mc.worldForTest().setBoardingLabels(1);  // passenger labels
    mc.wm_paint(g);
    EXPECT_TRUE(matchesGolden(g, "map2d_town"));
}

TEST_F(GoldenMap2D, SmallTilesWithTrainNumbers) {
    mc.worldForTest().setTrainLabels(1);
    mc.worldForTest().setZoom(30);
    mc.flowForTest().renewBlockSize(0);
    ASSERT_LE(mc.view().m_iBlockSize, 6);
    mc.wm_paint(g);
    EXPECT_TRUE(matchesGolden(g, "map2d_small"));
}
