#include <gtest/gtest.h>

#include "TablesFixture.h"
#include "support/Host.h"
#include "world/MainCanvas.h"

namespace {

class StationTest : public TablesTest {};

TEST_F(StationTest, The41stStationIsRefusedAndAFreedSlotIsReused) {
    for (int32_t i = 0; i < 40; ++i) ASSERT_EQ(Station::add(10 + i, 20), i);
    EXPECT_EQ(Station::add(100, 100), -1);
    EXPECT_EQ(Station::size(), 40);
    EXPECT_EQ(Station::searchIndex(100, 100), -1);
    Station::m_PDH[5] = 11;
    Station::m_PDO[5] = 12;
    Station::m_PLM[5] = 13;
    Station::m_PTM[5] = 14;
    EXPECT_TRUE(Station::remove(5));
    EXPECT_EQ(Station::add(100, 100), 5);
    EXPECT_EQ(Station::m_Y[5], 100);
    EXPECT_EQ(Station::m_X[5], 100);
    EXPECT_EQ(Station::m_PLM[5], 0);
    EXPECT_EQ(Station::m_PTM[5], 0);
    EXPECT_EQ(Station::m_PDH[5], 11);  // growth counters stay
    EXPECT_EQ(Station::m_PDO[5], 12);
}

TEST_F(StationTest, RemoveByIndexOrCell) {
    Station::add(3, 4);
    Station::add(5, 6);
    struct Case {
        int32_t i;
        bool ok;
    };
    const Case cases[] = {{-1, false}, {2, false}, {1, true}};
    for (const auto& c : cases) EXPECT_EQ(Station::remove(c.i), c.ok) << c.i;
    EXPECT_EQ(Station::m_Y[1], -1);
    EXPECT_EQ(Station::remove(5, 6), -1);  // already freed
    EXPECT_EQ(Station::remove(3, 4), 0);
    EXPECT_EQ(Station::m_Y[0], -1);
    EXPECT_EQ(Station::size(), 2);
}

TEST_F(StationTest, NeighbourSearchOrder) {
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
        emptyTables();
        for (auto [y, x] : c.stations) Station::add(y, x);
        EXPECT_EQ(Station::searchIndexNeighbor(10, 10), c.want);
    }
}

TEST_F(StationTest, AFreedSlotIsNoNeighbourAboveTheTopRow) {
    // A freed slot keeps its column with row -1; a cell of row 0 looks at row -1 first.
    Station::add(7, 4);
    Station::remove(0);
    EXPECT_EQ(Station::searchIndex(-1, 4), -1);
    EXPECT_EQ(Station::searchIndexNeighbor(0, 4), -1);
}

TEST_F(StationTest, FreeingAllKeepsTheSize) {
    Station::add(1, 1);
    Station::add(2, 2);
    Station::freeAll();
    EXPECT_EQ(Station::size(), 2);
    EXPECT_EQ(Station::searchIndex(1, 1), -1);
    EXPECT_EQ(Station::add(3, 3), 0);
}

TEST_F(StationTest, DistanceInWholeCells) {
    VirtualHost host;
    MainCanvas mc(host);
    struct Case {
        int32_t y0, x0, y1, x1, d;
    };
    const Case cases[] = {{0, 0, 3, 4, 5}, {0, 0, 1, 1, 1}, {10, 10, 10, 10, 0}, {5, 2, 0, 0, 5}, {0, 0, 2, 3, 4}};
    for (const auto& c : cases) {
        Station::resize(0);
        Station::add(c.y0, c.x0);
        Station::add(c.y1, c.x1);
        EXPECT_EQ(mc.distance(0, 1), c.d) << c.y1 - c.y0 << " " << c.x1 - c.x0;
        EXPECT_EQ(mc.distance(1, 0), c.d);
    }
}

TEST_F(StationTest, ANewGameObjectStartsWithEmptyTables) {
    Rail::add(32, 32, 32, 96);
    Station::add(1, 1);
    Form::add(0, 0, 0, 1, 2);
    Bunki::add(32, 32);
    Bunki::addIndex();
    VirtualHost host;
    MainCanvas mc(host);
    EXPECT_EQ(Rail::size(), 0);
    EXPECT_EQ(Station::size(), 0);
    EXPECT_EQ(Form::size(), 0);
    EXPECT_EQ(Bunki::size(), 1);
    EXPECT_EQ(Bunki::m_y[0], -1);
    EXPECT_EQ(Bunki::m_max, 128);
}

}  // namespace
