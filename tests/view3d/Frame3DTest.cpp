#include <gtest/gtest.h>

#include "../golden/Golden.h"
#include "World3D.h"

namespace {

TEST(Focus3D, HeldArrowsMoveAlongTheViewsDiagonals) {
    VirtualHost host;
    MainCanvas mc{host};
    struct Case { bool up, down, left, right; int zoom, ms; int32_t y, x; };
    const int32_t y0 = 96 * 1600 + 800, x0 = 40 * 1600 + 800;
    const Case cases[] = {
        {true, false, false, false, 7, 16, y0 + 224, x0 + 224},
        {false, true, false, false, 7, 16, y0 - 224, x0 - 224},
        {false, false, true, false, 7, 16, y0 + 224, x0 - 224},
        {false, false, false, true, 3, 1, y0 - 6, x0 + 6},
        // Up and Right together run due east.
        {true, false, false, true, 7, 10, y0, x0 + 280},
        {true, true, false, false, 7, 16, y0, x0},
    };
    for (const Case& c : cases) {
        mc.m_sdwa[12] = y0;
        mc.m_sdwa[13] = x0;
        mc.m_swa[0] = static_cast<int16_t>(c.zoom);
        EXPECT_TRUE(mc.moveCursor3D(c.up, c.down, c.left, c.right, c.ms));
        EXPECT_EQ(mc.m_sdwa[12], c.y);
        EXPECT_EQ(mc.m_sdwa[13], c.x);
        EXPECT_EQ(mc.m_swa[1], c.y / 1600);
        EXPECT_EQ(mc.m_swa[2], c.x / 1600);
    }
    // No key held: nothing moves and no repaint is asked for.
    mc.m_swa[1] = 5;
    EXPECT_FALSE(mc.moveCursor3D(false, false, false, false, 16));
    EXPECT_EQ(mc.m_swa[1], 5);
}

TEST(Focus3D, StaysOnTheMap) {
    VirtualHost host;
    MainCanvas mc{host};
    mc.m_swa[0] = 49;
    mc.m_sdwa[12] = 100;
    mc.m_sdwa[13] = 307000;
    mc.moveCursor3D(false, false, false, true, 16);
    EXPECT_EQ(mc.m_sdwa[12], 0);
    EXPECT_EQ(mc.m_sdwa[13], 307199);
    EXPECT_EQ(mc.m_swa[1], 0);
    EXPECT_EQ(mc.m_swa[2], 191);
    mc.moveCursor3D(true, false, false, false, 16);
    mc.moveCursor3D(true, false, false, false, 16);
    EXPECT_EQ(mc.m_sdwa[12], 2 * 49 * 16 * 2);
    EXPECT_EQ(mc.m_sdwa[13], 307199);
}

TEST(Frame3D, OnlyTheGLSurfaceShowsTheScene) {
    VirtualHost host;
    MainCanvas mc{host};
    Graphics soft(480, 480);
    Graphics_GL gl(480, 480);
    mc.m_sba[6] = 0;
    EXPECT_FALSE(mc.isMap3D(soft));
    EXPECT_FALSE(mc.isMap3D(gl));
    mc.m_sba[6] = 1;
    EXPECT_FALSE(mc.isMap3D(soft));
    EXPECT_TRUE(mc.isMap3D(gl));
}

// putMap3D draws the pending command as the game state holds it: the same picture as the
// marks given by hand.
TEST(Frame3D, MapLayerTakesThePendingCommandFromTheGameState) {
    World3D w;
    ASSERT_TRUE(w.open(480, 480, 15));
    w.buildTown();
    w.mc->m_iFY = 96;
    w.mc->m_iFT = 0;
    w.mc->m_iPutRailFY = World3D::c(92);
    w.mc->m_iPutRailFX = World3D::c(96);
    w.mc->m_iPutRailTY = World3D::c(88);
    w.mc->m_iPutRailTX = World3D::c(100);
    w.gl->lock();
    w.mc->putMap3D();
    w.finish();
    EXPECT_TRUE(matchesGolden(*w.gl, "view3d_plan"));
}

}  // namespace
