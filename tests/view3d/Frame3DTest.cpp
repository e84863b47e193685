#include <gtest/gtest.h>

#include "../golden/Golden.h"
#include "World3D.h"
#include "flow/GameWindows.h"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "construction/LandCommands.h"
#include "construction/TrackCommands.h"
#include "flow/GameFlow.h"
#include "flow/Session.h"
#include "persistence/GameSaves.h"
#include "presentation/GameView.h"
#include "simulation/Simulation.h"
#include "world/Grid.h"
#include "world/Station.h"

namespace {

TEST(Frame3D, OnlyTheGLSurfaceShowsTheScene) {
    VirtualHost host;
    Game mc{host};
    Graphics soft(480, 480);
    Graphics_GL gl(480, 480);
    mc.worldForTest().setView3D(0);
    EXPECT_FALSE(mc.gameViewForTest().isMap3D(soft));
    EXPECT_FALSE(mc.gameViewForTest().isMap3D(gl));
    mc.worldForTest().setView3D(1);
    EXPECT_FALSE(mc.gameViewForTest().isMap3D(soft));
    EXPECT_TRUE(mc.gameViewForTest().isMap3D(gl));
}

// Past the map's edge the sea shows from the renderer's first frame on: where the sea fills
// the window its colour is the clear colour, which making the renderer must not clear again.
TEST(Frame3D, TheFirstFrameShowsTheSeaPastTheMapsEdge) {
    World3D w;
    ASSERT_TRUE(w.open(640, 360, 12));
    w.mc->simForTest().createMap();
    w.setCursor(2, 96);
    std::vector<uint32_t> frames[2];
    for (auto& f : frames) {
        w.draw(GameView::Map3DMarks{});
        w.finish();
        for (int y = 0; y < 360; ++y)
            for (int x = 0; x < 640; ++x) f.push_back(w.gl->getPixel(x, y));
    }
    // The lower right corner looks south of the map.
    EXPECT_EQ(frames[0][static_cast<size_t>(340 * 640 + 600)] & 0xFFFFFF, static_cast<uint32_t>(GameView::SEA_COLOR));
    EXPECT_TRUE(frames[0] == frames[1]);
}

// putMap3D draws the pending command as the game state holds it: the same picture as the
// marks given by hand.
TEST(Frame3D, MapLayerTakesThePendingCommandFromTheGameState) {
    World3D w;
    ASSERT_TRUE(w.open(480, 480, 15));
    w.buildTown();
    // The estimate of a run from (92, 96) toward (88, 100), made with the cursor there; the
    // cursor then goes back where it was.
    PendingCommand& command = w.mc->sessionForTest().command();
    auto planToward = [&](int16_t ty, int16_t tx) {
        const int16_t cy = w.mc->world().cursorY(), cx = w.mc->world().cursorX();
        w.mc->worldForTest().setCursorY(ty);
        w.mc->worldForTest().setCursorX(tx);
        command.renew(w.mc->world());
        w.mc->worldForTest().setCursorY(cy);
        w.mc->worldForTest().setCursorX(cx);
    };
    command.start(92, 96, PendingCommand::TRACK);
    planToward(88, 100);
    ASSERT_TRUE(w.mc->session().command().railPlan().segment);
    ASSERT_EQ(w.mc->session().command().railPlan().toY, 88);
    ASSERT_EQ(w.mc->session().command().railPlan().toX, 100);
    w.gl->lock();
    w.mc->gameViewForTest().putMap3D();
    w.finish();
    EXPECT_TRUE(matchesGolden(*w.gl, "view3d_plan"));
    // A land rectangle over company land: the scene marks the cells of the sale estimate.
    command.start(90, 96, PendingCommand::LAND_SELL);
    planToward(92, 100);
    ASSERT_EQ(w.mc->session().command().landPlan().cells.size(), 15u);
    w.gl->lock();
    w.mc->gameViewForTest().putMap3D();
    w.finish();
    EXPECT_TRUE(matchesGolden(*w.gl, "view3d_land"));
}

}  // namespace

namespace {

// The result screens are painted on the software surface even with the 3D view on: they show
// the 2D map, the same picture as with the 2D view.
TEST(Frame3D, ResultScreensShowThe2DMap) {
    struct Shot { std::vector<uint32_t> px; };
    auto shoot = [](GameState state, int8_t view3d) {
        VirtualHost host;
        Game mc{host};
        mc.simForTest().createMap();
        mc._wm_size(480, 480);
        mc.flowForTest().initFont();
        mc.windowsForTest().setScreen();
        mc.worldForTest().setZoom(7);
        mc.worldForTest().setCursorY(40);
        mc.worldForTest().setCursorX(40);
        mc.worldForTest().setViewY(40 * 64);
        mc.worldForTest().setViewX(40 * 64);
        mc.flowForTest().renewBlockSize(0);
        mc.worldForTest().setClock(WorldState::START_DATE);
        mc.flowForTest().updateDate();
        mc.worldForTest().setView3D(view3d);
        mc.sessionForTest().setState(state);
        Graphics g(480, 480);
        mc.wm_paint(g);
        Shot s;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 480; ++x) s.px.push_back(g.getPixel(x, y));
        return s;
    };
    for (GameState state : {GameState::End, GameState::Ranking}) {
        const Shot flat = shoot(state, 0), deep = shoot(state, 1);
        ASSERT_EQ(flat.px.size(), 480u * 480u);
        EXPECT_TRUE(flat.px == deep.px) << ruleNumber(state);
        // And it is the map: most of the picture is ground, not the black of a fresh buffer.
        const long black = std::count(deep.px.begin(), deep.px.end(), 0xFF000000u);
        EXPECT_LT(black, 480 * 480 / 2) << ruleNumber(state);
    }
}

}  // namespace

namespace {

// A full refresh under an open menu keeps the 2D map of the previous frame, but the GL
// surface has no previous frame after a buffer swap: the 3D view draws its scene again.
TEST(Frame3D, MenuRefreshRedrawsTheScene) {
    World3D w;
    ASSERT_TRUE(w.open(480, 480, 12));
    Game& mc = *w.mc;
    mc._wm_size(480, 480);
    mc.flowForTest().initFont();
    mc.windowsForTest().setScreen();
    mc.sessionForTest().setState(GameState::Game);
    mc.worldForTest().setView3D(1);
    mc.sessionForTest().setCmdMenu(true);
    mc.sessionForTest().requestRepaint();
    // What the buffer holds after a swap: anything, here magenta.
    w.gl->lock();
    w.gl->setColor(Graphics::getColorOfRGB(0xFF, 0, 0xFF));
    w.gl->fillRect(0, 0, 480, 480);
    w.gl->unlock(1);
    mc.wm_paint(*w.gl);
    w.gl->capture();
    int magenta = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 480; ++x) magenta += (w.gl->getPixel(x, y) & 0xFFFFFF) == 0xFF00FF;
    EXPECT_EQ(magenta, 0);
}

}  // namespace

namespace {

// The 3D view of a loaded game shows the loaded map, also when the game showed another map
// in 3D before the load: the same picture as the game that saved it.
TEST(Frame3D, ALoadedGameShowsTheLoadedMap) {
    std::string dir = (std::filesystem::temp_directory_path() / "suisen-3dview-XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    Settings s;
    s.dataDir = dir;
    s.configDir = dir;
    auto picture = [](World3D& w) {
        w.setCursor(96, 96);
        w.mc->worldForTest().setZoom(7);
        w.mc->worldForTest().setClock(90 * DAY_MS + 12 * HOUR_MS);
        w.draw(GameView::Map3DMarks{});
        w.finish();
        std::vector<uint32_t> px;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 480; ++x) px.push_back(w.gl->getPixel(x, y));
        return px;
    };
    World3D saved;
    ASSERT_TRUE(saved.open(480, 480, 12, s));
    saved.mc->simForTest().createMap();
    // Every cell type, with what the loader asks of track, road and station cells.
    saved.mc->worldForTest().stations.add(80, 80);
    for (int y = 80; y < 112; ++y)
        for (int x = 80; x < 112; ++x) {
            const int t = (x * 7 + y * 3) % 31;
            saved.mc->worldForTest().setMapTyp(y, x, t, t == 4 ? 17 : t == 5 ? 68 : 0);
        }
    ASSERT_TRUE(saved.mc->savesForTest().saveGame(2, 0));
    const std::vector<uint32_t> expected = picture(saved);

    World3D loaded;
    ASSERT_TRUE(loaded.open(480, 480, 12, s));
    for (int y = 0; y < Grid::MAP_SIZE; ++y)
        for (int x = 0; x < Grid::MAP_SIZE; ++x) loaded.mc->worldForTest().setMapTyp(y, x, (x + y) % 7);
    const std::vector<uint32_t> before = picture(loaded);
    ASSERT_TRUE(loaded.mc->savesForTest().loadGame(1, 0));
    const std::vector<uint32_t> after = picture(loaded);
    EXPECT_TRUE(before != expected);
    long differ = 0;
    for (size_t i = 0; i < expected.size(); ++i) differ += after[i] != expected[i];
    EXPECT_EQ(differ, 0);
    std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

// Drawing the 3D map changes no game state: the view that follows a train and the trains'
// snapshot points are brought up to date by the frame flow before the frame is drawn.
TEST(Frame3D, PaintingLeavesTheWorldAndTheFlowPreparesIt) {
    World3D w;
    ASSERT_TRUE(w.open(480, 480, 15));
    w.buildTown();
    w.mc->worldForTest().setView3D(1);
    w.mc->sessionForTest().setState(GameState::Game);
    // Train 1 has run on since its snapshot was taken, and the view follows it.
    Train& trains = w.mc->worldForTest().trains;
    for (int e = 2; e < 4; ++e) trains.m_aRP[static_cast<size_t>(e)] -= 100LL * Rail::UM;
    w.mc->sessionForTest().trainCursors().openTrain(1);
    w.mc->sessionForTest().setTrainLock(true);
    const std::vector<int32_t> ry = trains.aRY(), rx = trains.aRX();
    const std::vector<int32_t> now = trains.getRCYX(w.mc->track(), 1);
    ASSERT_NE(now[1], trains.getRCX(1)) << "the snapshot must be stale for this test";

    w.gl->lock();
    w.mc->gameViewForTest().putMap3D();
    w.finish();
    EXPECT_EQ(trains.aRY(), ry);
    EXPECT_EQ(trains.aRX(), rx);
    EXPECT_EQ(w.mc->world().cursorY(), 96);
    EXPECT_EQ(w.mc->world().cursorX(), 96);

    w.mc->flowForTest().prepareFrame(*w.gl);
    EXPECT_EQ(trains.getRCY(1), now[0]);
    EXPECT_EQ(trains.getRCX(1), now[1]);
    EXPECT_EQ(w.mc->world().viewY(), now[0]);
    EXPECT_EQ(w.mc->world().viewX(), now[1]);
    EXPECT_EQ(w.mc->world().cursorX(), now[1] * 25 / 1600);
}

}  // namespace
