#include <gtest/gtest.h>

#include <cstdlib>

#include "SimFixture.h"
#include "world/Grid.h"
#include "world/Station.h"

namespace {

class Develop : public SimTest {
protected:
    static constexpr int kFar = 150 * 192 + 150;  // a plain field cell nothing happens to

    void SetUp() override {
        blankMap();
        mc.worldForTest().stations.resize(0);
        for (int i = 0; i < Grid::MAP_CELLS; ++i) mc.worldForTest().recordVectors().RndMap[i] = kFar;
        mc.worldForTest().setGrowthCursor(0);
        mc.simForTest().RND_type = 1;
        mc.simForTest().RND_count = 0;
    }
    int station(int y, int x, int32_t pdh = 0, int32_t pdo = 0, int32_t plm = 0) {
        const int s = mc.worldForTest().stations.add(y, x);
        mc.worldForTest().stations.setPDH(s, pdh);
        mc.worldForTest().stations.setPDO(s, pdo);
        mc.worldForTest().stations.setPLM(s, plm);
        put(y, x, 6, s);
        return s;
    }
    // The sweep visits these cells, in this order, from cursor position 0.
    void sweepOrder(std::initializer_list<int> cells) {
        int i = 0;
        for (int c : cells) mc.worldForTest().recordVectors().RndMap[i++] = c;
    }
};

TEST_F(Develop, LittleDemandMakesNoDraws) {
    struct Case {
        int32_t pdh, pdo;
        bool draws;
    };
    const Case cases[] = {
        {4, 4, false}, {4, 0, false}, {0, 9, false}, {3, 9, false},
        {5, 0, true},  {5, 5, true},  {0, 10, true}, {4, 10, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.pdh << "/" << c.pdo);
        SetUp();
        station(96, 96, c.pdh, c.pdo);
        mc.simForTest().develop();
        EXPECT_EQ(mc.sim().RND_count != 0, c.draws);
    }
}

TEST_F(Develop, StationLevelFollowsTheRootOfLastMonthsPassengers) {
    struct Case {
        int level;
        int32_t plm;
        int first, second;
    };
    // Without passengers a station swings between 0 and -1; a level below the root (say
    // from an old save) climbs back by one per visit.
    const Case cases[] = {
        {5, 36, 6, 5},          {4, 35, 5, 6},  // sqrt(35) rounds to 6
        {0, 0, -1, 0},          {1, 0, 0, -1},
        {126, 20000, 127, 126}, {127, 20000, 126, 127},
        {-127, 0, -126, -125},  {-128, 0, -127, -126},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.level << " " << c.plm);
        SetUp();
        const int s = station(20, 20, 0, 0, c.plm);
        put(20, 20, 6, s, 0, c.level);
        sweepOrder({at(20, 20)});
        mc.worldForTest().recordVectors().RndMap[16] = at(20, 20);
        const int64_t assets = mc.world().assets();
        mc.simForTest().develop();
        EXPECT_EQ(mc.world().getMapVal(20, 20), c.first);
        EXPECT_EQ(mc.world().assets() - assets, WorldState::getLandValue(c.first) - WorldState::getLandValue(c.level));
        mc.simForTest().develop();
        EXPECT_EQ(mc.world().getMapVal(20, 20), c.second);
        EXPECT_EQ(mc.world().growthCursor(), 32);
    }
}

TEST_F(Develop, NeighbourValueSpreadsLosingTwoOrOneOnRoads) {
    struct Case {
        int typ, prm, level;
        int expected;
    };
    // Beside a neighbour of level 10.
    const Case cases[] = {
        {2, 0, 0, 8},   {5, 68, 0, 9}, {3, 0, 0, 8}, {9, 0, 0, 8},
        {2, 0, 20, 20}, {5, 17, 9, 9}, {2, 0, -5, 8}, {0, 0, 0, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << c.typ << " level " << c.level);
        SetUp();
        put(60, 61, 2, 0, 0, 10);
        put(60, 60, c.typ, c.prm, 0, c.level);
        sweepOrder({at(60, 60)});
        const int64_t assets = mc.world().assets();
        mc.simForTest().develop();
        EXPECT_EQ(mc.world().getMapVal(60, 60), c.expected);
        // Only company land moves the assets.
        EXPECT_EQ(mc.world().assets() - assets,
                  c.typ == 0 ? WorldState::getLandValue(c.expected) - WorldState::getLandValue(c.level) : 0);
    }
}

TEST_F(Develop, ValueRunsOutAlongARoadAndAcrossTheField) {
    // Station at level 10; a road runs east from it, open field runs south.
    put(50, 50, 6, 0, 0, 10);
    for (int x = 51; x <= 56; ++x) put(50, x, 5, 17);
    sweepOrder({at(50, 51), at(50, 52), at(50, 53), at(50, 54), at(50, 55), at(50, 56), at(51, 50), at(52, 50),
                at(53, 50), at(54, 50), at(55, 50), at(56, 50)});
    mc.simForTest().develop();
    const int road[] = {9, 8, 7, 6, 5, 4};
    const int field[] = {8, 6, 4, 2, 0, 0};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(mc.world().getMapVal(50, 51 + i), road[i]) << "road " << i;
        EXPECT_EQ(mc.world().getMapVal(51 + i, 50), field[i]) << "field " << i;
        EXPECT_EQ(mc.world().getMapTyp(51 + i, 50), 2);
    }
}

TEST_F(Develop, RoadsAreLaidWhereLandHasValue) {
    struct Case {
        const char* what;
        int typ, roadLevel;
        bool road;
    };
    // The cell below a road along x, whose level is roadLevel: the cell reaches roadLevel - 2.
    const Case cases[] = {
        {"field, level 3", 2, 5, true},       {"field, level 2", 2, 4, true},
        {"field, level 1", 2, 3, false},      {"forest", 3, 5, true},
        {"house", 11, 5, true},               {"company land", 0, 5, true},
        {"vacant land", 1, 5, true},          {"track", 4, 9, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        put(70, 70, 5, 17, 0, c.roadLevel);
        put(71, 70, c.typ, 0, 44);
        sweepOrder({at(71, 70)});
        mc.simForTest().develop();
        EXPECT_EQ(mc.world().getMapTyp(71, 70), c.road ? 5 : c.typ);
        if (c.road) {
            EXPECT_EQ(mc.world().getMapPrm(71, 70), 17);
            EXPECT_EQ(mc.world().getMapPr2(71, 70), 44);
        }
    }
}

TEST_F(Develop, PlatformsDrawRoadsThroughTheStation) {
    // Platform track above the station; the cell below the station gets a road along x.
    const int s = station(80, 80);
    put(79, 80, 4, 17, s, 10);
    put(80, 80, 6, s, 0, 10);
    sweepOrder({at(81, 80)});
    mc.simForTest().develop();
    EXPECT_EQ(mc.world().getMapVal(81, 80), 8);
    EXPECT_EQ(mc.world().getMapTyp(81, 80), 5);
    EXPECT_EQ(mc.world().getMapPrm(81, 80), 17);
}

TEST_F(Develop, SweepCursorWraps) {
    mc.worldForTest().setGrowthCursor(36860);
    mc.simForTest().develop();
    EXPECT_EQ(mc.world().growthCursor(), 12);
    mc.worldForTest().setGrowthCursor(-3);  // a damaged value restarts the sweep
    mc.simForTest().develop();
    EXPECT_EQ(mc.world().growthCursor(), 16);
}

struct Built {
    int y = -1, x = -1, typ = -1;
};

// Runs hours of growth for station s, topping its demand up again each hour, until a cell
// other than the station changes; at most `hours`.
Built growUntilBuilt(Game& mc, int s, bool residential, int32_t demand, int hours) {
    const std::vector<int8_t> before = mc.world().recordVectors().m_sbaMapTyp;
    for (int h = 0; h < hours; ++h) {
        if (residential) mc.worldForTest().stations.setPDH(s, demand);
        else mc.worldForTest().stations.setPDO(s, demand);
        mc.simForTest().develop();
        for (int i = 0; i < Grid::MAP_CELLS; ++i)
            if (mc.world().recordVectors().m_sbaMapTyp[i] != before[i])
                return {i / 192, i % 192, mc.world().recordVectors().m_sbaMapTyp[i]};
    }
    return {};
}

TEST_F(Develop, HousesGrowNearTheStation) {
    for (int i = 0; i < Grid::MAP_CELLS; ++i) mc.worldForTest().recordVectors().m_sbaMapPr2[i] = 33;
    const int s = station(96, 96, 0, 0);
    const Built b = growUntilBuilt(mc, s, true, 100000, 500);
    ASSERT_NE(b.typ, -1);
    EXPECT_GE(b.typ, 7);
    EXPECT_LE(b.typ, 18);
    EXPECT_LE(std::abs(b.y - 96), 15);
    EXPECT_LE(std::abs(b.x - 96), 15);
    EXPECT_EQ(mc.world().stations.pDH(s), 0);
    EXPECT_EQ(mc.world().getMapPrm(b.y, b.x), 0);
    EXPECT_EQ(mc.world().getMapPr2(b.y, b.x), 33);
    EXPECT_EQ(mc.world().getMapTyp(96, 96), 6);
}

TEST_F(Develop, ShopsGrowCloseToTheStation) {
    const int s = station(96, 96, 0, 0);
    const Built b = growUntilBuilt(mc, s, false, 100000, 500);
    ASSERT_NE(b.typ, -1);
    EXPECT_GE(b.typ, 19);
    EXPECT_LE(b.typ, 30);
    EXPECT_LE(std::abs(b.y - 96), 3);
    EXPECT_LE(std::abs(b.x - 96), 3);
    EXPECT_EQ(mc.world().stations.pDO(s), 0);
}

TEST_F(Develop, OnlyLargerBuildingsReplaceSmallerOnes) {
    struct Case {
        int typ;       // every cell but the station
        bool replaced; // whether any cell is replaced in 300 hours of top demand
        int minTyp;    // the least type a replacement may have
    };
    const Case cases[] = {
        {9, true, 14},   // level 3 (resistance 8) needs level 8 or more
        {21, true, 14},  // a level-3 shop likewise goes only for a house of level 8 or more
        {11, false, 0},  // level 5 (resistance 32): no result gets that high
        {18, false, 0},  // level 12 (resistance 4096) never goes
        {30, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typ);
        SetUp();
        for (int i = 0; i < Grid::MAP_CELLS; ++i)
            mc.worldForTest().recordVectors().m_sbaMapTyp[i] = static_cast<int8_t>(c.typ);
        const int s = station(96, 96, 0, 0);
        const Built b = growUntilBuilt(mc, s, true, 2863311, 300);
        if (!c.replaced) {
            EXPECT_EQ(b.typ, -1);
            EXPECT_EQ(mc.world().stations.pDH(s), 2863311);
        } else {
            ASSERT_NE(b.typ, -1);
            EXPECT_GE(b.typ, c.minTyp);
            EXPECT_LE(b.typ, 18);
        }
    }
}

TEST_F(Develop, ForestGivesWayToTheSmallestHouse) {
    // From the same generator state, a level-1 result builds on forest but not on a level-1
    // house (resistance 2 both). Some start states must give exactly that.
    int seen = 0;
    for (int32_t type = 1; type < 400 && seen < 3; ++type) {
        VirtualHost h1, h2;
        Game forest{h1}, house{h2};
        for (Game* m : {&forest, &house}) {
            for (int i = 0; i < Grid::MAP_CELLS; ++i) {
                m->worldForTest().recordVectors().m_sbaMapTyp[i] = static_cast<int8_t>(m == &forest ? 3 : 7);
                m->worldForTest().recordVectors().m_sbaMapPrm[i] = 0;
                m->worldForTest().recordVectors().m_sbaMapVal[i] = 0;
                m->worldForTest().recordVectors().RndMap[i] = kFar;
            }
            m->worldForTest().stations.resize(0);
            const int s = m->worldForTest().stations.add(96, 96);
            m->worldForTest().stations.setPDH(s, 4000);
            m->worldForTest().stations.setPDO(s, 0);
            m->worldForTest().recordVectors().m_sbaMapTyp[at(96, 96)] = 6;
            m->simForTest().RND_type = type;
            m->simForTest().RND_count = 0;
            m->simForTest().develop();
        }
        for (int i = 0; i < Grid::MAP_CELLS; ++i) {
            if (forest.world().recordVectors().m_sbaMapTyp[i] == 7 && i != at(96, 96)) {
                ++seen;
                EXPECT_EQ(house.world().recordVectors().m_sbaMapTyp[i], 7);
            }
            if (house.world().recordVectors().m_sbaMapTyp[i] != 7 && i != at(96, 96)) {
                EXPECT_GE(house.world().recordVectors().m_sbaMapTyp[i], 8)
                    << "a level-1 house replaced by its own size";
            }
        }
    }
    EXPECT_GT(seen, 0);
}

}  // namespace
