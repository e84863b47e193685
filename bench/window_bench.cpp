// Frames per second of the in-game 2D view in a real window, and how a frame's time splits
// into composing (the game's paint into the 2D surface) and presenting (the pixels through
// the GL context and the buffer swap). Needs a display: `make bench` runs it under Xvfb when
// there is none. Times are wall-clock, since llvmpipe renders on threads of its own.
#include <SDL2/SDL.h>
#include <SDL2/SDL_opengl.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "GameFixture.h"
#include "flow/Session.h"
#include "graphics/HeadlessGL.h"
#include "shell/Present.h"

namespace {

using Clock = std::chrono::steady_clock;

// SDL's video part, started once for the whole run: starting it again after a quit failed
// now and then under Xvfb, which dropped whole rows. The game's own path: GLX under X.
bool videoReady() {
    static const bool ready = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    return ready;
}

struct Window {
    SDL_Window* w = nullptr;
    WindowContext ctx;
    ~Window() {
        ctx.destroy();
        if (w) SDL_DestroyWindow(w);
    }
};

void BM_WindowFrame2D(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0));
    const int h = static_cast<int>(state.range(1));
    if (!videoReady()) {
        state.SkipWithError(std::string("no display (run under xvfb-run): ").append(SDL_GetError()).c_str());
        return;
    }
    // The game window's attributes.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    // The 3D benchmarks of the run leave their headless (EGL) context current.
    HeadlessGL::releaseCurrent();
    Window win;
    win.w = SDL_CreateWindow("bench", 0, 0, w, h, SDL_WINDOW_OPENGL);
    if (!win.w || !win.ctx.create(win.w)) {
        state.SkipWithError(std::string("no GL window: ").append(SDL_GetError()).c_str());
        return;
    }
    SDL_GL_SetSwapInterval(0);

    BenchGame game(h, w);
    Game& mc = *game.mc;
    Graphics& g = game.g;
    if (mc.session().state() != GameState::Game) {
        state.SkipWithError("the game did not start");
        return;
    }
    bool uploaded = true;
    auto frame = [&](double* compose, double* draw, double* swap) {
        auto t0 = Clock::now();
        mc.sessionForTest().requestRepaint();
        mc.wm_paint(g);
        auto t1 = Clock::now();
        presentSetViewport(w, h);
        const bool drawn = presentPixels(g.pixels(), g.bufferWidth(), g.bufferHeight(), 0, 0, h);
        uploaded = uploaded && drawn && glGetError() == GL_NO_ERROR;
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
    // A frame whose picture never reached the window measures nothing worth reporting.
    if (!uploaded) {
        state.SkipWithError("the picture was not uploaded");
        return;
    }
    double all = compose + draw + swap;
    state.counters["fps"] = static_cast<double>(state.iterations()) / all;
    // Presenting: the upload and drawing of the picture plus the buffer swap to the window.
    state.counters["present_share"] = all > 0 ? (draw + swap) / all : 0;
    state.counters["swap_share"] = all > 0 ? swap / all : 0;
    game.mc.reset();
}

}  // namespace

BENCHMARK(BM_WindowFrame2D)->Args({480, 480})->Args({1920, 1080})->UseRealTime()->Unit(benchmark::kMillisecond);
