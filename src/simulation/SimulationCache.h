#pragma once
// What the simulation keeps between calls and frames, worked out from the world's tables:
// one per game, never saved (a fresh one gives the same results, only slower).
#include <cstdint>
#include <vector>

#include "simulation/TrainRunner.h"
#include "world/TrainRails.h"

struct SimulationCache {
    TrainRails trainRails;
    TrainRunner runner;
    // The snapshot cells of the trains at a collision check.
    SharedCells cells;
    // Which rings around a station hold buildings (and roads), per station and kind, for
    // the map types (WorldState::mapTypVersion()) they were worked out from.
    struct StationRings {
        bool known = false;
        uint32_t mapTyp = 0, rings = 0;
        int32_t y = -1, x = -1;
    };
    std::vector<StationRings> stationRings;
    // The ring cells around an inland station that hold a building, as their places in the
    // order boarding walks the rings, per station, for the map types they were worked out from.
    struct StationBuildings {
        bool known = false;
        uint32_t mapTyp = 0;
        int32_t y = -1, x = -1;
        std::vector<int16_t> cells;
    };
    std::vector<StationBuildings> stationBuildings;
};
