/*
 * Renders 3D scenes in a headless world and compares each with the golden picture of a given name.
 * A world is opened with width, height and hour, the map is filled, the scene is drawn with a set
 * of marks, and finish() comes before the comparison. Toolkit windows go onto the same surface
 * between those last two drawing steps.
 */
#include <gtest/gtest.h>

#include "../golden/Golden.h"
#include "World3D.h"
#include "graphics/DJFont.h"
#include "graphics/WkGrph.h"
#include "presentation/GameView.h"
#include "simulation/Simulation.h"
#include "support/Text.h"
#include "toolkit/WkW_Text.h"
#include "toolkit/WkWnd.h"

namespace {

using Marks = GameView::Map3DMarks;

TEST(Golden3D, FreshMapAtNoonWithTheCursor) {
    World3D w;
    ASSERT_TRUE(w.open(480, 480, 12));
    w.mc->simForTest().createMap();
    w.draw(Marks{});
    w.finish();
    EXPECT_TRUE(matchesGolden(*w.gl, "view3d_fresh"));
}

TEST(Golden3D, RailwayTownStationsAndTrains) {
    struct Case { const char* name; int hour; int w, h; };
    const Case cases[] = {
        {"view3d_town_noon", 12, 480, 480},
        {"view3d_town_night", 2, 480, 480},
        {"view3d_town_morning_wide", 7, 640, 360},
    };
    for (const Case& c : cases) {
        World3D w;
        ASSERT_TRUE(w.open(c.w, c.h, c.hour));
        w.buildTown();
        w.draw(Marks{});
        w.finish();
        EXPECT_TRUE(matchesGolden(*w.gl, c.name));
    }
}

TEST(Golden3D, ArrowPlannedTrackAndLandSelection) {
    World3D w;
    ASSERT_TRUE(w.open(480, 480, 15));
    w.buildTown();
    struct Case { const char* name; Marks marks; };
    Marks arrow;
    arrow.iArrow = 1;
    // The run from (92, 96) to (88, 100), row first. Frame3DTest.cpp compares its own plan and
    // land scenes with the same golden names, so a change here has to be matched there.
    Marks plan;
    plan.iFY = 96;
    plan.iPutRailFY = World3D::c(92);
    plan.iPutRailFX = World3D::c(96);
    plan.iPutRailTY = World3D::c(88);
    plan.iPutRailTX = World3D::c(100);
    Marks land;
    land.iFY = 90;
    land.iFT = 1;
    // Three rows of five cells, 15 in all, indexed row by row: cell (90, 96) is 90 * 192 + 96 =
    // 17376. They are set before the loop and stay set for all four cases.
    for (int y = 90; y <= 92; ++y)
        for (int x = 96; x <= 100; ++x) w.mc->viewForTest().m_sbaSelectRegion[static_cast<size_t>(y * 192 + x)] = 1;
    Marks follow;
    follow.bTrainLock = 1;
    const Case cases[] = {
        {"view3d_arrow", arrow},
        {"view3d_plan", plan},
        {"view3d_land", land},
        {"view3d_follow", follow},
    };
    for (const Case& c : cases) {
        w.draw(c.marks);
        w.finish();
        EXPECT_TRUE(matchesGolden(*w.gl, c.name));
    }
}

TEST(Golden3D, WindowsOverTheScene) {
    World3D w;
    ASSERT_TRUE(w.open(480, 480, 10));
    w.buildTown();
    // Declared before wkg, which keeps only the raw pointer, so the font is destroyed after it.
    auto tiny = DJFont::getFont(DJFont::SIZE_TINY, 480);
    w.draw(Marks{});
    WkGrph wkg;
    wkg.m_g = w.gl.get();
    wkg.setFont(tiny.get());
    WkWnd2 wk;
    wk.setWkGrph(&wkg);
    wk.init();
    wk._wm_size(480, 480, 24);
    const int menu = wk.add(16, 16, 0x2000 | (5 * 12 + 12), 0x2000 | (7 * 12), 0x000080);
    wk.setFrame(menu, 0xFFFFFF);
    // Below the 0x2000 bit the rows are 6, 18, 30 and 42, one every 12.
    wk.addText(menu, 0x2006, 0x200C, 0xFFFFFF, 0x000080, sj("敷設    "));
    wk.addText(menu, 0x2012, 0x200C, 0xFFFFFF, 0x000080, sj("撤去    "));
    wk.addText(menu, 0x201E, 0x200C, 0xFFFFFF, 0x000080, sj("駅を建設"));
    wk.addText(menu, 0x202A, 0x200C, 0x888888, 0x000080, sj("戻る    "));
    wk.startCmd(menu);
    wk.cmdDown(menu);
    const int panel = wk.add(380, 16, 0x2000 | (3 * 12), 264, 0x4000000 | 0x336699);
    wk.addText(panel, 0, 0x2006, 0xFFFFFF, 0x1000000, sj("資金 12,345,678"));
    wk.addText(panel, 0x200C, 0x2006, 0x000000, 0x1FFFFFF, sj("4月1日 (1年目)"));
    wk.addText(panel, 0x2018, 0x2006, 0x2FFFF00, -1, sj("下線 underline"));
    // The qualified name picks the base class's add instead of the WkWnd2 one used above.
    const int msg = wk.WkWnd::add(200, 300, 150, 170, 0x225522);
    wk.setFrame(msg, 0xFFFF00);
    wk.WkWnd::addText(msg, 10, 10, 0xFFFFFF, sj("長い文章は枠の幅で折り返される。abc123"));
    // Putting the windows after the scene is drawn and before finish() gets them into the compared
    // picture.
    for (int n : {menu, panel, msg}) wk.put(n);
    w.finish();
    EXPECT_TRUE(matchesGolden(*w.gl, "view3d_windows"));
}

}  // namespace
