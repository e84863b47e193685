/*
 * Pins down the contract of the station table: indices are stable handles, a freed slot keeps its
 * place with row -1, and the next add takes it over, so size() counts slots and not live stations.
 * Most cases work on the fixture's world, emptied before each test. The last two build a Game, to
 * test distances through its world and to check the tables it starts with.
 */
#include <gtest/gtest.h>

#include "TablesFixture.h"
#include "game/Game.h"
#include "support/Host.h"

namespace {

class StationTest : public TablesTest {};

TEST_F(StationTest, The41stStationIsRefusedAndAFreedSlotIsReused) {
    // ASSERT stops at the first wrong index, since the checks below rely on slot i holding the
    // cell (10 + i, 20).
    for (int32_t i = 0; i < 40; ++i) ASSERT_EQ(world.stations.add(10 + i, 20), i);
    EXPECT_EQ(world.stations.add(100, 100), -1);
    EXPECT_EQ(world.stations.size(), 40);
    EXPECT_EQ(world.stations.searchIndex(100, 100), -1);
    // Four different values, so that a mix-up between the fields would show once the slot is
    // reused.
    world.stations.setPDH(5, 11);
    world.stations.setPDO(5, 12);
    world.stations.setPLM(5, 13);
    world.stations.setPTM(5, 14);
    EXPECT_TRUE(world.stations.remove(5));
    EXPECT_EQ(world.stations.add(100, 100), 5);
    EXPECT_EQ(world.stations.y(5), 100);
    EXPECT_EQ(world.stations.x(5), 100);
    EXPECT_EQ(world.stations.pLM(5), 0);
    EXPECT_EQ(world.stations.pTM(5), 0);
    EXPECT_EQ(world.stations.pDH(5), 11);  // growth counters stay
    EXPECT_EQ(world.stations.pDO(5), 12);
}

TEST_F(StationTest, RemoveByIndexOrCell) {
    world.stations.add(3, 4);
    world.stations.add(5, 6);
    struct Case {
        int32_t i;
        bool ok;
    };
    // With two stations the valid indices are 0 and 1, so 2 is the first one past the end.
    const Case cases[] = {{-1, false}, {2, false}, {1, true}};
    for (const auto& c : cases) EXPECT_EQ(world.stations.remove(c.i), c.ok) << c.i;
    EXPECT_EQ(world.stations.y(1), -1);
    EXPECT_EQ(world.stations.remove(5, 6), -1);  // already freed
    EXPECT_EQ(world.stations.remove(3, 4), 0);
    EXPECT_EQ(world.stations.y(0), -1);
    EXPECT_EQ(world.stations.size(), 2);
}

TEST_F(StationTest, NeighbourSearchOrder) {
    // Pairs are (row, column). In the first three cases the wanted station was added second, so a
    // search that took the first neighbour in table order would return 0 and fail.
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> stations;
        int32_t want;
    };
    // Around the cell (10, 10).
    const Case cases[] = {
        {"above before left", {{10, 9}, {9, 10}}, 1},
        {"below before left", {{10, 9}, {11, 10}}, 1},
        {"left before right", {{10, 11}, {10, 9}}, 1},
        {"right", {{10, 11}}, 0},
        {"diagonal does not count", {{9, 9}, {11, 11}}, -1},
        {"the cell itself does not count", {{10, 10}}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The wanted values are slot indices, so each case has to start again from slot 0.
        emptyTables();
        for (auto [y, x] : c.stations) world.stations.add(y, x);
        EXPECT_EQ(world.stations.searchIndexNeighbor(10, 10), c.want);
    }
}

TEST_F(StationTest, AFreedSlotIsNoNeighbourAboveTheTopRow) {
    // A freed slot keeps its column with row -1; a cell of row 0 looks at row -1 first.
    world.stations.add(7, 4);
    world.stations.remove(0);
    // Slot 0 now holds (-1, 4), exactly the cell asked for, so comparing coordinates alone would
    // return 0.
    EXPECT_EQ(world.stations.searchIndex(-1, 4), -1);
    EXPECT_EQ(world.stations.searchIndexNeighbor(0, 4), -1);
}

TEST_F(StationTest, FreeingAllKeepsTheSize) {
    world.stations.add(1, 1);
    world.stations.add(2, 2);
    world.stations.freeAll();
    EXPECT_EQ(world.stations.size(), 2);
    EXPECT_EQ(world.stations.searchIndex(1, 1), -1);
    EXPECT_EQ(world.stations.add(3, 3), 0);
}

TEST_F(StationTest, DistanceInWholeCells) {
    VirtualHost host;
    Game mc(host);
    struct Case {
        int32_t y0, x0, y1, x1, d;
    };
    // Straight-line distance rounded to the nearest cell: (1, 1) gives 1.41 and so 1, (2, 3) gives
    // 3.61 and so 4.
    const Case cases[] = {{0, 0, 3, 4, 5}, {0, 0, 1, 1, 1}, {10, 10, 10, 10, 0}, {5, 2, 0, 0, 5}, {0, 0, 2, 3, 4}};
    for (const auto& c : cases) {
        // Drops the slots of the case before, so that the two stations get indices 0 and 1.
        mc.worldForTest().stations.resize(0);
        mc.worldForTest().stations.add(c.y0, c.x0);
        mc.worldForTest().stations.add(c.y1, c.x1);
        EXPECT_EQ(mc.world().stations.distance(0, 1), c.d) << c.y1 - c.y0 << " " << c.x1 - c.x0;
        EXPECT_EQ(mc.world().stations.distance(1, 0), c.d);
    }
}

TEST_F(StationTest, ANewGameObjectStartsWithEmptyTables) {
    VirtualHost host;
    Game mc(host);
    const WorldState& w = mc.world();
    EXPECT_EQ(w.rails.size(), 0);
    EXPECT_EQ(w.stations.size(), 0);
    EXPECT_EQ(w.forms.size(), 0);
    EXPECT_EQ(w.trains.size(), 0);
    // The junction table starts with one free slot and its limit.
    EXPECT_EQ(w.junctions.size(), 1);
    EXPECT_EQ(w.junctions.y(0), -1);
    EXPECT_EQ(w.junctions.max(), 128);
}

}  // namespace
