#include <gtest/gtest.h>

#include "../golden/Golden.h"
#include "World3D.h"

namespace {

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
