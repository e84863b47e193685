#pragma once
// Map cells (M), rail units (R, 64 per cell) and the eight directions: pure functions shared
// by every part of the game. A type of static members so that the game object and the parts
// split from it call them by the same short names.
#include <cstdint>

#include "world/WorldState.h"

struct Grid {
    static constexpr int MAP_SIZE = WorldState::MAP_SIZE;
    static constexpr int MAP_CELLS = WorldState::MAP_CELLS;

    // A cell outside 0..191 reads as -1 and ignores writes.
    static bool isOnMap(int32_t y, int32_t x) { return WorldState::isOnMap(y, x); }

    static int16_t getRYfromMY(int32_t y) { return static_cast<int16_t>(y * 64); }
    static int16_t getRXfromMX(int32_t x) { return static_cast<int16_t>(x * 64); }
    static int16_t getRYfromMYC(int32_t y) { return static_cast<int16_t>(y * 64 + 32); }
    static int16_t getRXfromMXC(int32_t x) { return static_cast<int16_t>(x * 64 + 32); }
    static int32_t getMYfromRY(int32_t y) { return y / 64; }
    static int32_t getMXfromRX(int32_t x) { return x / 64; }
    // Fine units: 288000000 per rail unit.
    static int64_t getUfR(int64_t a) { return a * 1152 * 1000 * 250; }

    // Directions 0..7 at 45 degree steps from +x toward +y; bit 1 << d.
    static int32_t getVY(int32_t d);
    static int32_t getVX(int32_t d);
    static int32_t getVector(int32_t bits);
    static int32_t getVectorDiff(int32_t v, int32_t w);
    static int32_t getVectorDiffFromD(int32_t a, int32_t b) { return getVectorDiff(getVector(a), getVector(b)); }
    static int32_t getDirection(int32_t bits);
    static int32_t getAngle(int32_t pa, int32_t pb);
    static int32_t nextVector(int32_t bits, int32_t v);
};
