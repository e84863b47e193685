// The in-game 2D frame on a generated town map, against one fill of the whole surface
// (BM_Fill): as a new game shows it (map, date, time, cursor read-out), at the start-up zoom
// and at the smallest tiles, and busy (a grid of 16 long track lines and all six rows of the
// fund panel).
#include <benchmark/benchmark.h>

#include "flow/GameFlow.h"
#include "flow/GameWindows.h"
#include "flow/Session.h"
#include "game/Game.h"
#include "graphics/Graphics.h"
#include "ratio.h"
#include "simulation/Accounts.h"
#include "simulation/Simulation.h"
#include "support/Host.h"
#include "toolkit/WkWnd.h"
#include "world/Rail.h"

namespace {

void BM_Map2DFrame(benchmark::State& state) {
    const int h = static_cast<int>(state.range(0)), w = static_cast<int>(state.range(1));
    VirtualHost host;
    Settings settings;
    settings.seed = 12345;
    Game mc(host, settings);
    mc.simForTest().createMap();
    mc._wm_size(h, w);
    mc.flowForTest().initFont();
    mc.windowsForTest().setScreen();
    mc.wkwForTest()._wm_size(h, w, mc.flowForTest().getFontSize());
    mc.sessionForTest().setState(GameState::Game);
    mc.sessionForTest().setCursor(true);
    const bool busy = state.range(3) != 0;
    mc.worldForTest().setFundPanel(busy ? 3 : 0);
    mc.worldForTest().setBalancePeriod(1);
    mc.worldForTest().setClock(WorldState::START_DATE);
    mc.flowForTest().updateDate();
    mc.flowForTest().putBalanceName();
    mc.accountsForTest().setFund(mc.worldForTest(), 1000000);
    mc.worldForTest().setZoom(static_cast<int16_t>(state.range(2)));
    mc.worldForTest().setCursorY(96);
    mc.worldForTest().setCursorX(96);
    mc.worldForTest().setViewY(96 * 64);
    mc.worldForTest().setViewX(96 * 64);
    mc.flowForTest().renewBlockSize(0);
    for (int k = 0; busy && k < 8; ++k) {
        mc.worldForTest().rails.add(64 * (80 + 4 * k) + 32, 64 * 60 + 32, 64 * (80 + 4 * k) + 32, 64 * 130 + 32);
        mc.worldForTest().rails.add(64 * 60 + 32, 64 * (80 + 4 * k) + 32, 64 * 130 + 32, 64 * (80 + 4 * k) + 32);
    }
    Graphics g(mc.getHeight(), mc.getWidth());
    for (auto _ : state) {
        mc.wm_paint(g);
        benchmark::DoNotOptimize(g.pixels());
    }
}
BENCHMARK(BM_Map2DFrame)
    ->Args({480, 480, 7, 0})
    ->Args({1080, 1920, 7, 0})
    ->Args({1080, 1920, 49, 0})
    ->Args({1080, 1920, 7, 1});

SUISEN_RATIO("2D game frame 480x480 / full fill", "BM_Map2DFrame/480/480/7/0", "BM_Fill/480/480");
SUISEN_RATIO("2D game frame 1920x1080 / full fill", "BM_Map2DFrame/1080/1920/7/0", "BM_Fill/1080/1920");
SUISEN_RATIO("2D game frame 1920x1080, smallest tiles / full fill", "BM_Map2DFrame/1080/1920/49/0", "BM_Fill/1080/1920");
SUISEN_RATIO("2D game frame 1920x1080, busy / full fill", "BM_Map2DFrame/1080/1920/7/1", "BM_Fill/1080/1920");

}  // namespace
