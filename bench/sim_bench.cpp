// Simulation speed on a busy fixture world: 40 trains on 40 loops with a junction and a
// siding each, 35 stations between the loops, timetables on every point and junction,
// towns around the stations; fed at speed 22 the way the in-game tick feeds the clock,
// with the real-time budget kept out of the way. The same world at the start-up speed 9,
// where the clock is fed in 256 times as many calls, shows the cost per call; the same
// world with fewer trains the cost per train.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>

#include "../tests/simulation/NetworkFixture.h"
#include "flow/GameFlow.h"
#include "flow/Session.h"
#include "ratio.h"

namespace {

using namespace netfix;

constexpr int64_t kDayMs = 86400000;
constexpr int kDays = 3;
constexpr int kRows = 5;          // rows of eight loops: 40 loops
constexpr int kTopSpeed = 22;
constexpr int kStartSpeed = 9;    // the speed a new game starts at

struct Fixture {
    VirtualHost host;
    Game mc{host, Settings{{}, {}, {}, 20240601u}};
    Fixture(int speed, int trains) {
        loopWorld(mc, kRows, trains);
        mc.worldForTest().setSpeed(static_cast<int8_t>(speed));
    }
};

// Ticks of 16 ms of real time, turned into game time in whole refresh intervals (at most
// 1023 ms) times 2^(speed - 1), as the in-game frame does, for `days` game days; the last
// frame is cut to end on the last day, so that every row's CPU time is that of the same days.
int64_t simulate(Fixture& fx, int days) {
    Game& mc = fx.mc;
    const int64_t start = mc.world().clock();
    const int32_t f = 1 << (mc.world().speed() - 1);
    int32_t nextCount = 0;
    for (int64_t left = days * kDayMs; left > 0; left = start + days * kDayMs - mc.world().clock()) {
        fx.host.now += 16;
        mc.sessionForTest().restartPacer(fx.host.now);  // a refresh has just happened: the budget never runs out
        nextCount += 16;
        const int32_t r = mc.world().getRRate();
        int32_t n = nextCount / r * r;
        if (n <= 0) continue;
        if (n >= 1023) {
            n = 1023;
            nextCount = 0;
        }
        nextCount -= mc.flowForTest().runFrame(static_cast<int32_t>(std::min<int64_t>(int64_t{n} * f, left))) / f;
        if (mc.world().pauseBits() != 0) break;  // a collision would pause the game
    }
    return mc.world().clock() - start;
}

// The fixture world at `speed` with the trains of its first `trains` loops (all when negative).
void simDays(benchmark::State& state, int speed, int trains) {
    double days = 0;
    int placed = 0, stations = 0, junctions = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Fixture fx(speed, trains);
        state.ResumeTiming();
        days += static_cast<double>(simulate(fx, kDays)) / kDayMs;
        placed = 0;
        const WorldState& world = fx.mc.world();
        for (int n = 0; n < world.trains.size(); ++n) placed += world.trains.isArrange(n) ? 1 : 0;
        stations = world.stations.size();
        junctions = world.junctions.size();
        benchmark::DoNotOptimize(fx.mc.world().clock());
    }
    state.counters["game_days_per_cpu_s"] = benchmark::Counter(days, benchmark::Counter::kIsRate);
    state.counters["trains_placed_at_end"] = placed;
    state.counters["stations"] = stations;
    state.counters["junctions"] = junctions;
}

void BM_SimDays(benchmark::State& state) { simDays(state, kTopSpeed, -1); }
BENCHMARK(BM_SimDays)->Unit(benchmark::kMillisecond);

void BM_SimDaysAtSpeed(benchmark::State& state) { simDays(state, static_cast<int>(state.range(0)), -1); }
BENCHMARK(BM_SimDaysAtSpeed)->ArgName("speed")->Arg(kStartSpeed)->Unit(benchmark::kMillisecond);

void BM_SimDaysTrains(benchmark::State& state) { simDays(state, kTopSpeed, static_cast<int>(state.range(0))); }
BENCHMARK(BM_SimDaysTrains)->ArgName("trains")->Arg(0)->Arg(10)->Arg(20)->Arg(40)->Unit(benchmark::kMillisecond);

// The hourly work of the same days on the same world (passenger decay, growth, date),
// without the trains.
void BM_SimDaysHourlyWork(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Fixture fx(kTopSpeed, -1);
        state.ResumeTiming();
        for (int h = 0; h < kDays * 24; ++h) {
            fx.mc.worldForTest().setClock(fx.mc.worldForTest().clock() + 3600000);
            fx.mc.simForTest().renewPassenger(h % 24);
            fx.mc.simForTest().develop();
            fx.mc.flowForTest().updateDate();
        }
        benchmark::DoNotOptimize(fx.mc.world().clock());
    }
}
BENCHMARK(BM_SimDaysHourlyWork)->Unit(benchmark::kMillisecond);

SUISEN_RATIO("share of the hourly work in simulating the fixture world", "BM_SimDaysHourlyWork", "BM_SimDays");
SUISEN_RATIO("the fixture world's days at speed 9 against speed 22", "BM_SimDaysAtSpeed/speed:9", "BM_SimDays");
SUISEN_RATIO("the fixture world's days with 10 trains against none", "BM_SimDaysTrains/trains:10", "BM_SimDaysTrains/trains:0");
SUISEN_RATIO("the fixture world's days with 20 trains against none", "BM_SimDaysTrains/trains:20", "BM_SimDaysTrains/trains:0");
SUISEN_RATIO("the fixture world's days with 40 trains against none", "BM_SimDaysTrains/trains:40", "BM_SimDaysTrains/trains:0");

}  // namespace
