// Frames per second of the in-game 2D view in a real window, and how a frame's time splits
// into composing (the game's paint into the 2D surface) and presenting (the pixels through
// the GL context and the buffer swap). Needs a display: `make bench` runs it under Xvfb when
// there is none. Times are wall-clock, since llvmpipe renders on threads of its own.
#include <SDL2/SDL.h>
#include <SDL2/SDL_opengl.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "graphics/Graphics.h"
#include "shell/Present.h"
#include "support/Host.h"
#include "world/MainCanvas.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Window {
    SDL_Window* w = nullptr;
    SDL_GLContext ctx = nullptr;
    ~Window() {
        if (ctx) SDL_GL_DeleteContext(ctx);
        if (w) SDL_DestroyWindow(w);
    }
};

// Ticks the game from start-up into a new free game on the virtual clock.
void startFreeGame(MainCanvas& mc, VirtualHost& host) {
    for (int i = 0; i < 5000 && mc.m_iState != MainCanvas::ST_TITLE; ++i) {
        ++host.now;
        mc.wm_timer();
    }
    mc.m_iState = MainCanvas::ST_START;
    mc.m_sba[5] = 0;
    for (int i = 0; i < 100 && mc.m_iState != MainCanvas::ST_GAME; ++i) {
        ++host.now;
        mc.wm_timer();
    }
}

void BM_WindowFrame2D(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0));
    const int h = static_cast<int>(state.range(1));
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("no display (run under xvfb-run)");
        return;
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    Window win;
    win.w = SDL_CreateWindow("bench", 0, 0, w, h, SDL_WINDOW_OPENGL);
    if (win.w) win.ctx = SDL_GL_CreateContext(win.w);
    if (!win.ctx) {
        state.SkipWithError("no GL window");
        return;
    }
    SDL_GL_SetSwapInterval(0);

    VirtualHost host;
    Graphics g;
    auto mc = std::make_unique<MainCanvas>(host);
    mc->m_g = &g;
    g._wm_size(h, w);
    mc->_wm_size(h, w);
    startFreeGame(*mc, host);
    if (mc->m_iState != MainCanvas::ST_GAME) {
        state.SkipWithError("the game did not start");
        return;
    }
    double compose = 0, present = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        mc->m_bRepaint = 1;
        mc->paint(g);
        auto t1 = Clock::now();
        presentSetViewport(w, h);
        presentSurface(g, h);
        SDL_GL_SwapWindow(win.w);
        glFinish();
        auto t2 = Clock::now();
        compose += std::chrono::duration<double>(t1 - t0).count();
        present += std::chrono::duration<double>(t2 - t1).count();
        SDL_PumpEvents();
    }
    double all = compose + present;
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()) / all);
    state.counters["present_share"] = all > 0 ? present / all : 0;
    mc.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace

BENCHMARK(BM_WindowFrame2D)->Args({480, 480})->Args({1920, 1080})->UseRealTime()->Unit(benchmark::kMillisecond);
