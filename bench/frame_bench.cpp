// The game's own tick and frame: the idle tick, which runs about a thousand times a second
// and must cost next to nothing and allocate nothing, and one in-game 2D frame against a fill
// of the whole surface.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "GameFixture.h"
#include "flow/Session.h"
#include "ratio.h"

// Every heap allocation of the benchmark program is counted, so a benchmark can report how
// many its loop made.
namespace {
std::atomic<uint64_t> g_allocations{0};

void* counted(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}

void* countedAligned(std::size_t n, std::align_val_t a) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    const std::size_t al = static_cast<std::size_t>(a);
    if (void* p = std::aligned_alloc(al, (n + al - 1) / al * al)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t n) { return counted(n); }
void* operator new[](std::size_t n) { return counted(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    try { return counted(n); } catch (...) { return nullptr; }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    try { return counted(n); } catch (...) { return nullptr; }
}
void* operator new(std::size_t n, std::align_val_t a) { return countedAligned(n, a); }
void* operator new[](std::size_t n, std::align_val_t a) { return countedAligned(n, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

// A tick in a paused game with no input: the keys scanned, the in-game frame run, the clock
// left alone.
void BM_IdleTick(benchmark::State& state) {
    BenchGame game(480, 480);
    game.mc->worldForTest().setPauseBits(1);
    // Let the pause message run out and its repaint be drawn.
    for (int i = 0; i < 1000; ++i) game.tick();
    game.mc->wm_paint(game.g);
    game.tick();
    const uint64_t before = g_allocations.load(std::memory_order_relaxed);
    for (auto _ : state) game.tick();
    const uint64_t made = g_allocations.load(std::memory_order_relaxed) - before;
    state.counters["allocations_per_tick"] =
        benchmark::Counter(static_cast<double>(made) / static_cast<double>(state.iterations()));
    state.counters["state"] = ruleNumber(game.mc->session().state());
}
BENCHMARK(BM_IdleTick);

// One frame of a new game in the 2D view: the whole map at the starting zoom, date, time and
// cursor.
void BM_GameFrame2D(benchmark::State& state) {
    const int h = static_cast<int>(state.range(0)), w = static_cast<int>(state.range(1));
    BenchGame game(h, w);
    for (auto _ : state) {
        game.mc->sessionForTest().requestRepaint();
        game.mc->wm_paint(game.g);
        benchmark::DoNotOptimize(game.g.pixels());
    }
    state.counters["state"] = ruleNumber(game.mc->session().state());
}
BENCHMARK(BM_GameFrame2D)->Args({480, 480})->Args({1080, 1920});

}  // namespace

SUISEN_RATIO("in-game 2D frame 480x480 / full-surface fill", "BM_GameFrame2D/480/480", "BM_Fill/480/480");
SUISEN_RATIO("in-game 2D frame 1920x1080 / full-surface fill (target <= 3)", "BM_GameFrame2D/1080/1920",
             "BM_Fill/1080/1920");
