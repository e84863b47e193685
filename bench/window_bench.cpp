// Frames per second of the in-game 2D view in a real window, and how a frame's time splits
// into composing (the game's paint into the 2D surface) and presenting (the pixels through
// the GL context and the buffer swap). Needs a display: `make bench` runs it under Xvfb when
// there is none. Times are wall-clock, since llvmpipe renders on threads of its own.
#include <SDL2/SDL.h>
#include <SDL2/SDL_opengl.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "GameFixture.h"
#include "shell/Present.h"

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

void BM_WindowFrame2D(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0));
    const int h = static_cast<int>(state.range(1));
    // The 3D benchmarks of this run have used EGL already; after that, GLX failed to make a
    // context current under Xvfb (BadAccess). SDL's EGL path on X11 presents the same way.
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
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

    BenchGame game(h, w);
    MainCanvas& mc = *game.mc;
    Graphics& g = game.g;
    if (mc.m_iState != MainCanvas::ST_GAME) {
        state.SkipWithError("the game did not start");
        return;
    }
    auto frame = [&](double* compose, double* draw, double* swap) {
        auto t0 = Clock::now();
        mc.m_bRepaint = 1;
        mc.paint(g);
        auto t1 = Clock::now();
        presentSetViewport(w, h);
        presentSurface(g, h);
        glFinish();
        auto t2 = Clock::now();
        SDL_GL_SwapWindow(win.w);
        glFinish();
        auto t3 = Clock::now();
        SDL_PumpEvents();
        *compose += std::chrono::duration<double>(t1 - t0).count();
        *draw += std::chrono::duration<double>(t2 - t1).count();
        *swap += std::chrono::duration<double>(t3 - t2).count();
    };
    // The first frames build the driver's programs and the texture: not what a frame costs.
    double compose = 0, draw = 0, swap = 0;
    for (int i = 0; i < 3; ++i) frame(&compose, &draw, &swap);
    compose = draw = swap = 0;
    for (auto _ : state) frame(&compose, &draw, &swap);
    double all = compose + draw + swap;
    state.counters["fps"] = static_cast<double>(state.iterations()) / all;
    // Presenting: the upload and drawing of the picture plus the buffer swap to the window.
    state.counters["present_share"] = all > 0 ? (draw + swap) / all : 0;
    state.counters["swap_share"] = all > 0 ? swap / all : 0;
    game.mc.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace

BENCHMARK(BM_WindowFrame2D)->Args({480, 480})->Args({1920, 1080})->UseRealTime()->Unit(benchmark::kMillisecond);
