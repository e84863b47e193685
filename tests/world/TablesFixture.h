#pragma once
// A world of empty track, junction, station and route-point tables for every test.
#include <gtest/gtest.h>

#include "world/Bunki.h"
#include "world/Form.h"
#include "world/Rail.h"
#include "world/Station.h"
#include "world/TrainRails.h"
#include "world/WorldState.h"

// A segment's two ends, for comparing table contents.
struct Seg {
    int32_t fy, fx, ty, tx;
    bool operator==(const Seg&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Seg& s) {
    return os << "(" << s.fy << ", " << s.fx << ")-(" << s.ty << ", " << s.tx << ")";
}

class TablesTest : public testing::Test {
protected:
    void emptyTables() {
        world = WorldState{};
        world.junctions.init(128);
    }
    void SetUp() override { emptyTables(); }

    WorldState world;
    TrainRails cache;
    TrainTrack track() { return {world.rails, world.forms, cache}; }

    // Rail units of the centre of a cell row or column.
    static int32_t c(int32_t cell) { return 64 * cell + 32; }

    Seg seg(int32_t n) const {
        return {world.rails.iFY(n), world.rails.iFX(n), world.rails.iTY(n), world.rails.iTX(n)};
    }
};

