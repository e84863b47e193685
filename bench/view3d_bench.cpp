// The 3D map view: one frame of a busy map in a headless GL context (llvmpipe on the test
// machines) at 480x480 and 1920x1080, and how its cost grows with the zoom level (the visible
// range). The baseline is one GL frame that fills the whole surface once.
//
// The renderer draws on its own threads, so these run on wall-clock time and count the CPU
// time of the whole process; the ratios are CPU-time ratios, the per-frame milliseconds the
// wall-clock figures (the 16 ms refresh target is a wall-clock one).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "flow/GameFlow.h"
#include "flow/Session.h"
#include "game/Game.h"
#include "graphics/Graphics3D.h"
#include "graphics/Graphics_GL.h"
#include "graphics/HeadlessGL.h"
#include "presentation/GameView.h"
#include "ratio.h"
#include "simulation/Simulation.h"
#include "support/Host.h"
#include "world/Grid.h"
#include "world/Rail.h"
#include "world/Station.h"
#include "world/Train.h"

namespace {

HeadlessGL& context() {
    static HeadlessGL* gl = new HeadlessGL;
    return *gl;
}

bool openContext(benchmark::State& state, int w, int h) {
    std::string error;
    if (context().open(w, h, error)) return true;
    state.SkipWithError(("no GL context: " + error).c_str());
    return false;
}

int32_t centre(int cell) { return cell * 64 + 32; }

// CPU time of the calling thread: what the frame costs on the thread that hands it over, the
// part the renderer's own threads cannot share, whatever else the machine is running.
double threadMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// Runs the frames of a benchmark and reports the calling thread's CPU milliseconds per frame.
template <class World>
void runFrames(benchmark::State& state, World& world) {
    const double from = threadMs();
    for (auto _ : state) world.frame();
    state.counters["main_ms"] = (threadMs() - from) / static_cast<double>(std::max<int64_t>(1, state.iterations()));
}

// A generated map grown busy: a track grid every 8 tiles in both directions (segments of 8
// tiles, 1104 in all), 40 stations on it, 200 trains on the segments, and buildings of every
// level on three tiles in four off the track.
struct BusyWorld {
    VirtualHost host;
    std::unique_ptr<Game> mc;
    Graphics_GL gl;

    BusyWorld(int w, int h) : gl(h, w) {
        mc = std::make_unique<Game>(host);
        mc->Canvas::_wm_size(h, w);
        mc->simForTest().createMap();
        uint32_t seed = 12345;
        auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
        for (int y = 0; y < Grid::MAP_SIZE; ++y)
            for (int x = 0; x < Grid::MAP_SIZE; ++x)
                if (y % 8 != 4 && x % 8 != 4 && next() % 4 != 0)
                    mc->worldForTest().setMapTyp(y, x, 7 + static_cast<int>(next() % 24));
        for (int line = 4; line < Grid::MAP_SIZE; line += 8)
            for (int from = 4; from + 8 < Grid::MAP_SIZE; from += 8) {
                mc->worldForTest().rails.add(centre(line), centre(from), centre(line), centre(from + 8));
                mc->worldForTest().rails.add(centre(from), centre(line), centre(from + 8), centre(line));
            }
        for (int y = 0; y < Grid::MAP_SIZE; ++y)
            for (int x = 0; x < Grid::MAP_SIZE; ++x)
                if (y % 8 == 4 || x % 8 == 4) mc->worldForTest().setMapTyp(y, x, 4);
        for (int s = 0; s < 40; ++s) {
            const int y = 4 + 8 * (s % 8) * 3, x = 8 + 8 * (s / 8) * 4;
            mc->worldForTest().stations.add(y, x);
            mc->worldForTest().setMapTyp(y, x, 6);
        }
        for (int n = 0; n < 200; ++n) {
            const int r = n * 5 % mc->worldForTest().rails.size();
            mc->worldForTest().resizeTrains(n + 1);
            mc->worldForTest().trains.m_n[static_cast<size_t>(n)] = static_cast<int16_t>(n);
            mc->worldForTest().trains.m_aRN[static_cast<size_t>(2 * n)] = static_cast<int16_t>(r);
            mc->worldForTest().trains.m_aRN[static_cast<size_t>(2 * n + 1)] = static_cast<int16_t>(r);
            mc->worldForTest().trains.m_aRP[static_cast<size_t>(2 * n)] = 400 * Rail::UM;
            mc->worldForTest().trains.m_aRP[static_cast<size_t>(2 * n + 1)] = 400 * Rail::UM - Train::LENGTH_UM;
            mc->worldForTest().trains.m_Clr[static_cast<size_t>(n)] =
                static_cast<int32_t>(0x40A0C0 + n * 0x030507) & 0xFFFFFF;
            mc->worldForTest().trains.renewMYX(mc->track(), n);
        }
        // Noon, cursor in the middle of the map.
        mc->worldForTest().setClock(90LL * 86400000 + 12LL * 3600000);
        mc->worldForTest().setCursorY(96);
        mc->worldForTest().setCursorX(96);
        mc->worldForTest().setFocusY(96 * 1600 + 800);
        mc->worldForTest().setFocusX(96 * 1600 + 800);
        mc->worldForTest().setView3D(1);
    }
    void frame() {
        gl.lock();
        mc->gameViewForTest().putMap3D();
        gl.unlock(1);
    }
};

void BM_GLFill(benchmark::State& state) {
    const int h = static_cast<int>(state.range(0)), w = static_cast<int>(state.range(1));
    if (!openContext(state, w, h)) return;
    Graphics_GL gl(h, w);
    int32_t c = 0;
    for (auto _ : state) {
        gl.lock();
        gl.setColor(c++ & 0xFFFFFF);
        gl.fillRect(0, 0, w, h);
        gl.unlock(1);
    }
}
BENCHMARK(BM_GLFill)->Args({480, 480})->Args({1080, 1920})->UseRealTime()->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

// Arguments: height, width, zoom level.
void BM_Frame3D(benchmark::State& state) {
    const int h = static_cast<int>(state.range(0)), w = static_cast<int>(state.range(1));
    if (!openContext(state, w, h)) return;
    BusyWorld world(w, h);
    world.mc->worldForTest().setZoom(static_cast<int16_t>(state.range(2)));
    // The renderer is made by the first frame, and leaves out what wins no pixel of the still
    // part once it has stayed the same for a while: the frames timed are those of a view
    // looked at for some time (BM_Frame3DChangedEvery times the ones before).
    for (int f = 0; f <= Graphics3D::FRAMES_BEFORE_WINNERS; ++f) world.frame();
    runFrames(state, world);
    int32_t sx = 0, sy = 0;
    GameView::getViewSpan3D(world.mc->world().zoom(), w, h, sx, sy);
    state.SetLabel("range " + std::to_string(std::max(sx, sy) / 64) + " tiles");
    // Triangles of the last frame left out as hidden behind nearer ones, by the search and
    // as winning no pixel of the still part kept.
    state.counters["hidden"] = world.mc->view().m_g3d ? world.mc->view().m_g3d->hiddenTriangles() : 0;
    state.counters["still_left_out"] = world.mc->view().m_g3d ? world.mc->view().m_g3d->stillLeftOut() : 0;
}
BENCHMARK(BM_Frame3D)
    ->Args({480, 480, 7})
    ->Args({1080, 1920, 3})
    ->Args({1080, 1920, 7})
    ->Args({1080, 1920, 14})
    ->Args({1080, 1920, 28})
    ->Args({1080, 1920, 49})
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

// A frame of the busy world at the row's size and zoom, timed with one switch of the renderer
// turned off once the first frame has made the renderer.
void runSwitchedOff(benchmark::State& state, void (Graphics3D::*turn)(bool)) {
    const int h = static_cast<int>(state.range(0)), w = static_cast<int>(state.range(1));
    if (!openContext(state, w, h)) return;
    BusyWorld world(w, h);
    world.mc->worldForTest().setZoom(static_cast<int16_t>(state.range(2)));
    world.frame();
    (*world.mc->viewForTest().m_g3d.*turn)(false);
    runFrames(state, world);
}

// The same frame with every triangle handed to the renderer, hidden ones too.
void BM_Frame3DAllTriangles(benchmark::State& state) { runSwitchedOff(state, &Graphics3D::setDropHidden); }
BENCHMARK(BM_Frame3DAllTriangles)
    ->Args({1080, 1920, 7})
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

// The same frame with every ground block and building in range handed to the renderer, those
// wholly outside the window too.
void BM_Frame3DAllInRange(benchmark::State& state) {
    const int h = static_cast<int>(state.range(0)), w = static_cast<int>(state.range(1));
    if (!openContext(state, w, h)) return;
    BusyWorld world(w, h);
    world.mc->worldForTest().setZoom(static_cast<int16_t>(state.range(2)));
    world.mc->viewForTest().m_bPassOver3D = false;
    world.frame();
    runFrames(state, world);
}
BENCHMARK(BM_Frame3DAllInRange)
    ->Args({1080, 1920, 7})
    ->Args({1080, 1920, 49})
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

// The same frame with every copy of a model looked at from the view on its own.
void BM_Frame3DUnshared(benchmark::State& state) { runSwitchedOff(state, &Graphics3D::setShareModels); }
BENCHMARK(BM_Frame3DUnshared)
    ->Args({1080, 1920, 7})
    ->Args({1080, 1920, 49})
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

// The same frame with the still part (sea, ground, buildings, platforms) collected anew
// every frame instead of drawn again from the frame before.
void BM_Frame3DMadeAnew(benchmark::State& state) { runSwitchedOff(state, &Graphics3D::setKeepStill); }
BENCHMARK(BM_Frame3DMadeAnew)
    ->Args({1080, 1920, 7})
    ->Args({1080, 1920, 49})
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

// The frame as played: between frames the clock runs at the start-up speed for one 16 ms
// refresh, so the sun moves and the trains run. Counts the frames that drew the still part
// kept from the frame before, those in which trains moved, and the game time run.
void BM_Frame3DPlayed(benchmark::State& state) {
    const int h = static_cast<int>(state.range(0)), w = static_cast<int>(state.range(1));
    if (!openContext(state, w, h)) return;
    BusyWorld world(w, h);
    Game& mc = *world.mc;
    mc.worldForTest().setZoom(static_cast<int16_t>(state.range(2)));
    mc.worldForTest().setSpeed(9);
    for (int f = 0; f <= Graphics3D::FRAMES_BEFORE_WINNERS; ++f) world.frame();
    auto where = [&mc] {
        std::vector<int32_t> p;
        for (int n = 0; n < mc.world().trains.size(); ++n)
            p.push_back(mc.world().trains.m_aRP[static_cast<size_t>(2 * n)]);
        return p;
    };
    std::vector<int32_t> last = where();
    const int64_t clock = mc.world().clock();
    int reused = 0, moving = 0;
    const double from = threadMs();
    for (auto _ : state) {
        world.host.now += 16;
        mc.sessionForTest().restartPacer(world.host.now);
        mc.flowForTest().runFrame(16 << (mc.world().speed() - 1));
        // The fixture's trains are placed without regard to one another: a collision would
        // stop the clock, which play goes on from.
        mc.worldForTest().setPauseBits(0);
        world.frame();
        reused += mc.view().m_g3d->stillReused() ? 1 : 0;
        std::vector<int32_t> now = where();
        moving += now != last ? 1 : 0;
        last = std::move(now);
    }
    const auto frames = static_cast<double>(std::max<int64_t>(1, state.iterations()));
    state.counters["main_ms"] = (threadMs() - from) / frames;
    // Of the frames, those that drew the kept still part and those after which trains moved.
    state.counters["reused"] = reused / frames;
    state.counters["trains_moving"] = moving / frames;
    state.counters["game_s"] = static_cast<double>(mc.world().clock() - clock) / 1000.0;
}
BENCHMARK(BM_Frame3DPlayed)
    ->Args({1080, 1920, 7})
    ->Args({1080, 1920, 49})
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

// The frame while the still part changes (one cell of ground changes colour) every n-th
// frame, the fourth argument: every second frame it is never the same for long; one frame
// more than the renderer waits before it leaves out what wins no pixel is the most that the
// look can cost.
void BM_Frame3DChangedEvery(benchmark::State& state) {
    const int h = static_cast<int>(state.range(0)), w = static_cast<int>(state.range(1));
    if (!openContext(state, w, h)) return;
    BusyWorld world(w, h);
    WorldState& ws = world.mc->worldForTest();
    ws.setZoom(static_cast<int16_t>(state.range(2)));
    world.frame();
    const int64_t every = state.range(3);
    const int y = ws.cursorY(), x = ws.cursorX() + 4;  // a track cell, so no building comes or goes
    int64_t frames = 0;
    const double from = threadMs();
    for (auto _ : state) {
        if (frames++ % every == 0) ws.setMapTyp(y, x, frames / every % 2 == 0 ? 4 : 5);
        world.frame();
    }
    state.counters["main_ms"] = (threadMs() - from) / static_cast<double>(std::max<int64_t>(1, frames));
}
BENCHMARK(BM_Frame3DChangedEvery)
    ->Args({1080, 1920, 49, 2})
    ->Args({1080, 1920, 49, Graphics3D::FRAMES_BEFORE_WINNERS + 1})
    ->Args({1080, 1920, 49, 4 * Graphics3D::FRAMES_BEFORE_WINNERS})
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

// The frame while the camera moves every frame (a few map units to and fro), so nothing
// collected for one frame can be drawn again in the next; the fourth argument 0 keeps no
// still part at all, as before there was one.
void BM_Frame3DPanning(benchmark::State& state) {
    const int h = static_cast<int>(state.range(0)), w = static_cast<int>(state.range(1));
    if (!openContext(state, w, h)) return;
    BusyWorld world(w, h);
    WorldState& ws = world.mc->worldForTest();
    ws.setZoom(static_cast<int16_t>(state.range(2)));
    world.frame();
    world.mc->viewForTest().m_g3d->setKeepStill(state.range(3) != 0);
    const int32_t x = ws.focusX();
    int64_t frames = 0;
    const double from = threadMs();
    for (auto _ : state) {
        ws.setFocusX(x + (++frames % 2) * 100);
        world.frame();
    }
    state.counters["main_ms"] = (threadMs() - from) / static_cast<double>(std::max<int64_t>(1, frames));
}
BENCHMARK(BM_Frame3DPanning)
    ->Args({1080, 1920, 7, 1})
    ->Args({1080, 1920, 49, 1})
    ->Args({1080, 1920, 7, 0})
    ->Args({1080, 1920, 49, 0})
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

// The same frame with the sea and the ground drawn first, in the order they are given.
void BM_Frame3DInOrder(benchmark::State& state) { runSwitchedOff(state, &Graphics3D::setUnderlayLast); }
BENCHMARK(BM_Frame3DInOrder)
    ->Args({1080, 1920, 7})
    ->Args({1080, 1920, 49})
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

SUISEN_RATIO("3D frame 1920x1080, zoom 7, sea and ground drawn last / in order",
             "BM_Frame3D/1080/1920/7/process_time/real_time", "BM_Frame3DInOrder/1080/1920/7/process_time/real_time");
SUISEN_RATIO("3D frame 1920x1080, zoom 49, sea and ground drawn last / in order",
             "BM_Frame3D/1080/1920/49/process_time/real_time", "BM_Frame3DInOrder/1080/1920/49/process_time/real_time");
SUISEN_RATIO("3D frame 1920x1080, zoom 7, still part drawn again / collected anew",
             "BM_Frame3D/1080/1920/7/process_time/real_time", "BM_Frame3DMadeAnew/1080/1920/7/process_time/real_time");
SUISEN_RATIO("3D frame 1920x1080, zoom 49, still part drawn again / collected anew",
             "BM_Frame3D/1080/1920/49/process_time/real_time",
             "BM_Frame3DMadeAnew/1080/1920/49/process_time/real_time");
SUISEN_RATIO("3D frame 1920x1080, zoom 49, played (clock and trains running) / still",
             "BM_Frame3DPlayed/1080/1920/49/process_time/real_time", "BM_Frame3D/1080/1920/49/process_time/real_time");
SUISEN_RATIO("3D frame 1920x1080, zoom 49, still part changed every 2nd frame / collected anew",
             "BM_Frame3DChangedEvery/1080/1920/49/2/process_time/real_time",
             "BM_Frame3DMadeAnew/1080/1920/49/process_time/real_time");
SUISEN_RATIO("3D frame 1920x1080, zoom 49, still part changed every 9th frame / collected anew",
             "BM_Frame3DChangedEvery/1080/1920/49/9/process_time/real_time",
             "BM_Frame3DMadeAnew/1080/1920/49/process_time/real_time");
SUISEN_RATIO("3D frame 1920x1080, zoom 49, still part changed every 32nd frame / collected anew",
             "BM_Frame3DChangedEvery/1080/1920/49/32/process_time/real_time",
             "BM_Frame3DMadeAnew/1080/1920/49/process_time/real_time");
SUISEN_RATIO("3D frame 1920x1080, zoom 7, camera moving, still part kept / none kept",
             "BM_Frame3DPanning/1080/1920/7/1/process_time/real_time",
             "BM_Frame3DPanning/1080/1920/7/0/process_time/real_time");
SUISEN_RATIO("3D frame 1920x1080, zoom 49, camera moving, still part kept / none kept",
             "BM_Frame3DPanning/1080/1920/49/1/process_time/real_time",
             "BM_Frame3DPanning/1080/1920/49/0/process_time/real_time");
SUISEN_RATIO("3D frame 1920x1080, zoom 7, models shared / each copy on its own",
             "BM_Frame3D/1080/1920/7/process_time/real_time", "BM_Frame3DUnshared/1080/1920/7/process_time/real_time");
SUISEN_RATIO("3D frame 1920x1080, zoom 49, models shared / each copy on its own",
             "BM_Frame3D/1080/1920/49/process_time/real_time", "BM_Frame3DUnshared/1080/1920/49/process_time/real_time");
SUISEN_RATIO("3D frame 1920x1080, zoom 7, outside passed over / all in range",
             "BM_Frame3D/1080/1920/7/process_time/real_time", "BM_Frame3DAllInRange/1080/1920/7/process_time/real_time");
SUISEN_RATIO("3D frame 1920x1080, zoom 49, outside passed over / all in range",
             "BM_Frame3D/1080/1920/49/process_time/real_time", "BM_Frame3DAllInRange/1080/1920/49/process_time/real_time");
SUISEN_RATIO("3D frame 1920x1080, zoom 7, hidden triangles left out / all drawn",
             "BM_Frame3D/1080/1920/7/process_time/real_time", "BM_Frame3DAllTriangles/1080/1920/7/process_time/real_time");
SUISEN_RATIO("3D frame 480x480, zoom 7 / GL full-surface fill", "BM_Frame3D/480/480/7/process_time/real_time",
             "BM_GLFill/480/480/process_time/real_time");
SUISEN_RATIO("3D frame 1920x1080, zoom 7 / GL full-surface fill", "BM_Frame3D/1080/1920/7/process_time/real_time",
             "BM_GLFill/1080/1920/process_time/real_time");
SUISEN_RATIO("3D frame 1920x1080, zoom 3 / zoom 7", "BM_Frame3D/1080/1920/3/process_time/real_time",
             "BM_Frame3D/1080/1920/7/process_time/real_time");
SUISEN_RATIO("3D frame 1920x1080, zoom 14 / zoom 7", "BM_Frame3D/1080/1920/14/process_time/real_time",
             "BM_Frame3D/1080/1920/7/process_time/real_time");
SUISEN_RATIO("3D frame 1920x1080, zoom 28 / zoom 7", "BM_Frame3D/1080/1920/28/process_time/real_time",
             "BM_Frame3D/1080/1920/7/process_time/real_time");
SUISEN_RATIO("3D frame 1920x1080, zoom 49 / zoom 7", "BM_Frame3D/1080/1920/49/process_time/real_time",
             "BM_Frame3D/1080/1920/7/process_time/real_time");

}  // namespace
