/*
 * Checks the maps that createMap builds from a seed. A game is created with the seed in its
 * Settings, createMap fills the world's map vectors and the sweep order RndMap, and the tests read
 * the finished vectors back. One group compares two games for equal or different results. The
 * parameterized test first dirties a game, then checks which cell types occur, where buildings
 * stand and how many there are.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "SimFixture.h"
#include "world/Grid.h"
#include "world/Rail.h"

namespace {

// The caller owns the returned game and here puts it straight into a unique_ptr. The tests declare
// the host before that pointer, so the game is destroyed first.
Game* generated(VirtualHost& host, uint32_t seed) {
    Settings s;
    s.seed = seed;
    auto* mc = new Game(host, s);
    mc->simForTest().createMap();
    return mc;
}

TEST(Generation, SameSeedSameMapByteForByte) {
    for (uint32_t seed : {1u, 4242u, 32768u, 1048575u}) {
        SCOPED_TRACE(seed);
        VirtualHost h1, h2;
        h2.now = 5000;  // the clock plays no part once a seed is set
        std::unique_ptr<Game> a(generated(h1, seed));
        std::unique_ptr<Game> b(generated(h2, seed));
        EXPECT_EQ(a->world().recordVectors().m_sbaMapTyp, b->world().recordVectors().m_sbaMapTyp);
        EXPECT_EQ(a->world().recordVectors().m_sbaMapPrm, b->world().recordVectors().m_sbaMapPrm);
        EXPECT_EQ(a->world().recordVectors().m_sbaMapPr2, b->world().recordVectors().m_sbaMapPr2);
        EXPECT_EQ(a->world().recordVectors().m_sbaMapVal, b->world().recordVectors().m_sbaMapVal);
        EXPECT_EQ(a->world().recordVectors().RndMap, b->world().recordVectors().RndMap);
        // Equal maps alone would not show that both runs left the generator in the same state;
        // with type and count equal too, later draws can continue alike.
        EXPECT_EQ(a->sim().RND_type, b->sim().RND_type);
        EXPECT_EQ(a->sim().RND_count, b->sim().RND_count);
    }
}

TEST(Generation, OtherSeedOtherMap) {
    VirtualHost h1, h2;
    std::unique_ptr<Game> a(generated(h1, 1));
    std::unique_ptr<Game> b(generated(h2, 2));
    EXPECT_NE(a->world().recordVectors().m_sbaMapTyp, b->world().recordVectors().m_sbaMapTyp);
    EXPECT_NE(a->world().recordVectors().RndMap, b->world().recordVectors().RndMap);
}

TEST(Generation, ForestSeedsOfTheFirstDraws) {
    // RND_type 1: the first four draws of 64 are 40, 20, 13 and 42.
    VirtualHost h;
    std::unique_ptr<Game> mc(generated(h, 1));
    // The draws pair up as row and column: 40, 20 is the first cell and 13, 42 the second. The
    // check reads the finished map, so later steps must also leave both cells as forest.
    EXPECT_EQ(mc->world().getMapTyp(40, 20), 3);
    EXPECT_EQ(mc->world().getMapTyp(13, 42), 3);
}

class Composition : public ::testing::TestWithParam<uint32_t> {};

TEST_P(Composition, FieldForestVillagesAndShops) {
    VirtualHost h;
    Settings s;
    s.seed = GetParam();
    Game mc(h, s);
    // Whatever was there before goes, except the second parameters.
    for (int i = 0; i < Grid::MAP_CELLS; ++i) {
        // These fillers make leftovers visible: type 12 would break the sum of types below, and -5
        // and 40 would break the zero checks. 77 must survive in every cell.
        mc.worldForTest().recordVectors().m_sbaMapTyp[i] = 12;
        mc.worldForTest().recordVectors().m_sbaMapPrm[i] = -5;
        mc.worldForTest().recordVectors().m_sbaMapPr2[i] = 77;
        mc.worldForTest().recordVectors().m_sbaMapVal[i] = 40;
    }
    mc.worldForTest().rails.resize(0);
    mc.worldForTest().rails.add(32, 32, 32, 352);
    mc.simForTest().createMap();

    EXPECT_EQ(mc.world().rails.size(), 0);
    int count[31] = {};
    for (int y = 0; y < 192; ++y) {
        for (int x = 0; x < 192; ++x) {
            const int t = mc.world().getMapTyp(y, x);
            // The range is asserted before t is used as an index, since count has room only for
            // types 0 to 30.
            ASSERT_GE(t, 0);
            ASSERT_LE(t, 30);
            ++count[t];
            EXPECT_EQ(mc.world().getMapPrm(y, x), 0);
            EXPECT_EQ(mc.world().getMapVal(y, x), 0);
            EXPECT_EQ(mc.world().getMapPr2(y, x), 77);
            if (t >= 7 && t <= 18) {
                EXPECT_TRUE(y >= 5 && y <= 148 && x >= 5 && x <= 148) << y << "," << x;
            }
            if (t >= 19) {
                EXPECT_TRUE(y >= 8 && y <= 145 && x >= 8 && x <= 145) << y << "," << x;
                // Field (2) and forest (3) lie below 7, so a maximum of 7 or more means at least
                // one of the four neighbours is a building. Another shop counts as well as a
                // house.
                const int nei = std::max({mc.world().getMapTyp(y - 1, x), mc.world().getMapTyp(y + 1, x),
                                          mc.world().getMapTyp(y, x - 1), mc.world().getMapTyp(y, x + 1)});
                EXPECT_GE(nei, 7) << "shop without a building beside it at " << y << "," << x;
            }
        }
    }
    const int residential = count[7] + count[8];
    const int commercial = count[19] + count[20];
    // The types named here must account for the whole map, so a single cell of another type leaves
    // the sum short.
    EXPECT_EQ(count[2] + count[3] + residential + commercial, Grid::MAP_CELLS) << "unexpected types";
    // Two seeds (possibly one cell), at least 500 + 400 + 1000 turned.
    EXPECT_GE(count[3], 1901);
    EXPECT_LT(count[3], 4000);
    // Villages are counted after each group of four tries.
    EXPECT_GE(residential, 128);
    // A group of four tries can start with at most 127 houses standing and add up to four, hence
    // 131.
    EXPECT_LE(residential, 131);
    EXPECT_EQ(commercial, 48);
    EXPECT_GT(count[8], 0);
    EXPECT_GT(count[7], count[8]);

    std::vector<int32_t> order = mc.world().recordVectors().RndMap;
    std::sort(order.begin(), order.end());
    std::vector<int32_t> all(Grid::MAP_CELLS);
    std::iota(all.begin(), all.end(), 0);
    // Sorted, the sweep order must equal 0, 1, 2 and so on, which proves that each cell occurs
    // exactly once. The check after it rules out an order that was never shuffled.
    EXPECT_EQ(order, all);
    EXPECT_NE(mc.world().recordVectors().RndMap, all);
}

INSTANTIATE_TEST_SUITE_P(Seeds, Composition, ::testing::Values(1u, 2u, 777u, 32768u, 1048575u, 3000000u));

}  // namespace
