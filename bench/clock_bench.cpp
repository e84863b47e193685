// The cost floor of the game clock: one game year of an empty world at the top speed, fed
// the way the in-game tick feeds it, with the real-time budget kept out of the way.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "flow/GameFlow.h"
#include "flow/Session.h"
#include "game/Game.h"
#include "ratio.h"
#include "simulation/Accounts.h"
#include "world/Grid.h"

namespace {

constexpr int64_t kDayMs = 86400000;
constexpr int64_t kYearMs = 365 * kDayMs;

// One year of ticks: 16 ms of real time each, turned into game time in whole refresh
// intervals (at most 1023 ms) times 2^(speed - 1), as the in-game frame does.
int64_t simulateYear(Game& mc, VirtualHost& host) {
    const int64_t start = mc.world().clock();
    const int32_t f = 1 << (mc.world().speed() - 1);
    int32_t nextCount = 0;
    while (mc.world().clock() - start < kYearMs) {
        host.now += 16;
        mc.sessionForTest().restartPacer(host.now);  // a refresh has just happened: the budget never runs out
        nextCount += 16;
        const int32_t r = mc.world().getRRate();
        int32_t n = nextCount / r * r;
        if (n <= 0) continue;
        if (n >= 1023) {
            n = 1023;
            nextCount = 0;
        }
        nextCount -= mc.flowForTest().runFrame(n * f) / f;
    }
    return mc.world().clock() - start;
}

void BM_ClockYearEmptyWorld(benchmark::State& state) {
    VirtualHost host;
    double days = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Game mc(host);
        mc.worldForTest().setSpeed(22);
        mc.worldForTest().setRefreshSetting(4);  // 100 ms refresh interval, the game's default
        mc.worldForTest().setClock(WorldState::START_DATE);
        mc.accountsForTest().setFund(mc.worldForTest(), 100000);
        mc.flowForTest().updateDate();
        state.ResumeTiming();
        days += static_cast<double>(simulateYear(mc, host)) / kDayMs;
        benchmark::DoNotOptimize(mc.world().clock());
    }
    state.counters["game_days_per_cpu_s"] = benchmark::Counter(days, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ClockYearEmptyWorld)->Unit(benchmark::kMillisecond);

// Baseline: one pass over the cell types of the whole map per game hour of a year, the
// least any hourly work over the map costs.
void BM_MapSweepYear(benchmark::State& state) {
    VirtualHost host;
    Game mc(host);
    for (auto _ : state) {
        int64_t sum = 0;
        for (int h = 0; h < 365 * 24; ++h) {
            for (int32_t y = 0; y < Grid::MAP_SIZE; ++y) {
                for (int32_t x = 0; x < Grid::MAP_SIZE; ++x) sum += mc.world().getMapTyp(y, x);
            }
            benchmark::DoNotOptimize(sum);
            benchmark::ClobberMemory();
        }
    }
}
BENCHMARK(BM_MapSweepYear)->Unit(benchmark::kMillisecond);

SUISEN_RATIO("one game year of an empty world at speed 22 / one map sweep per game hour", "BM_ClockYearEmptyWorld",
             "BM_MapSweepYear");

}  // namespace
