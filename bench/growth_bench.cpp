// Map generation and the hourly growth work, each against a plain pass over the map.
#include <benchmark/benchmark.h>

#include "game/Game.h"
#include "ratio.h"
#include "simulation/Simulation.h"
#include "world/Grid.h"
#include "world/Station.h"

namespace {

Game& canvas() {
    static VirtualHost host;
    static Game mc{host, Settings{"", "", "", 12345u}};
    return mc;
}

// The baseline: every cell written once through the map accessors, as generation starts.
void BM_MapPass(benchmark::State& state) {
    Game& mc = canvas();
    for (auto _ : state) {
        for (int32_t y = 0; y < Grid::MAP_SIZE; ++y)
            for (int32_t x = 0; x < Grid::MAP_SIZE; ++x) {
                mc.worldForTest().setMapTyp(y, x, 2, 0);
                mc.worldForTest().setMapVal(y * Grid::MAP_SIZE + x, 0);
            }
        benchmark::DoNotOptimize(mc.world().recordVectors().m_sbaMapTyp.data());
    }
}
BENCHMARK(BM_MapPass);

void BM_CreateMap(benchmark::State& state) {
    Game& mc = canvas();
    for (auto _ : state) {
        mc.simForTest().RND_type = 12345;
        mc.simForTest().RND_count = 0;
        mc.simForTest().createMap();
        benchmark::DoNotOptimize(mc.world().recordVectors().RndMap.data());
    }
}
BENCHMARK(BM_CreateMap);

// One hour's decay of the building counters on a generated map (no demolition hour).
void BM_RenewPassenger(benchmark::State& state) {
    Game& mc = canvas();
    mc.simForTest().RND_type = 12345;
    mc.simForTest().RND_count = 0;
    mc.simForTest().createMap();
    for (auto _ : state) {
        mc.simForTest().renewPassenger(5);
        benchmark::DoNotOptimize(mc.world().recordVectors().m_sbaMapPr2.data());
    }
}
BENCHMARK(BM_RenewPassenger);

// One hour of growth with 40 busy stations spread over a generated map.
void BM_Develop(benchmark::State& state) {
    Game& mc = canvas();
    mc.simForTest().RND_type = 12345;
    mc.simForTest().RND_count = 0;
    mc.simForTest().createMap();
    mc.worldForTest().stations.resize(0);
    for (int i = 0; i < 40; ++i) {
        const int s = mc.worldForTest().stations.add(20 + (i / 8) * 36, 20 + (i % 8) * 21);
        mc.worldForTest().setMapTyp(mc.worldForTest().stations.y(s), mc.worldForTest().stations.x(s), 6, s);
    }
    for (auto _ : state) {
        for (int s = 0; s < 40; ++s) {
            mc.worldForTest().stations.setPDH(s, (s % 2) ? 5000 : 0);
            mc.worldForTest().stations.setPDO(s, (s % 2) ? 0 : 5000);
        }
        mc.simForTest().develop();
        benchmark::DoNotOptimize(mc.world().recordVectors().m_sbaMapTyp.data());
    }
    mc.worldForTest().stations.resize(0);
}
BENCHMARK(BM_Develop);

SUISEN_RATIO("map generation (createMap) / one pass over the map", "BM_CreateMap", "BM_MapPass");
SUISEN_RATIO("hourly counter decay (renewPassenger) / one pass over the map", "BM_RenewPassenger", "BM_MapPass");
SUISEN_RATIO("one hour of growth, 40 stations (develop) / one pass over the map", "BM_Develop", "BM_MapPass");

}  // namespace
