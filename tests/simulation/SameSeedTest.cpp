#include <gtest/gtest.h>

#include <memory>

#include "game/Game.h"
#include "simulation/Simulation.h"
#include "world/Grid.h"
#include "world/Station.h"

namespace {

struct World {
    std::vector<int8_t> typ, prm, pr2, val;
    std::vector<int32_t> order;
    std::vector<int32_t> pdh, pdo;
    int32_t rndType, rndCount, cursor;
    int64_t assets;
};

// A new map from the seed, then game days of growth and decay around a few busy stations
// whose passengers keep coming, as the hourly work runs them.
World play(uint32_t seed, int hours) {
    VirtualHost host;
    host.now = seed * 7;  // the clock plays no part once a seed is set
    Settings s;
    s.seed = seed;
    auto mc = std::make_unique<Game>(host, s);
    mc->simForTest().createMap();
    mc->worldForTest().stations.resize(0);
    const int at[][2] = {{40, 40}, {40, 120}, {120, 80}, {150, 150}};
    for (const auto& c : at) {
        const int st = mc->worldForTest().stations.add(c[0], c[1]);
        mc->worldForTest().setMapTyp(c[0], c[1], 6, st);
        mc->worldForTest().stations.setPLM(st, 50 * (st + 1));
    }
    for (int h = 0; h < hours; ++h) {
        for (int st = 0; st < mc->world().stations.size(); ++st) {
            mc->worldForTest().stations.setPDH(st, mc->worldForTest().stations.pDH(st) + ((st % 2) ? 40 : 7));
            mc->worldForTest().stations.setPDO(st, mc->worldForTest().stations.pDO(st) + ((st % 2) ? 3 : 60));
        }
        mc->simForTest().renewPassenger(h % 24);
        mc->simForTest().develop();
    }
    World w{mc->world().recordVectors().m_sbaMapTyp,
            mc->world().recordVectors().m_sbaMapPrm,
            mc->world().recordVectors().m_sbaMapPr2,
            mc->world().recordVectors().m_sbaMapVal,
            mc->world().recordVectors().RndMap,
            mc->world().stations.recordVectors().m_PDH,
            mc->world().stations.recordVectors().m_PDO,
            mc->sim().RND_type,
            mc->sim().RND_count,
            mc->world().growthCursor(),
            mc->world().assets()};
    return w;
}

TEST(SameSeed, SameWorldAfterGameDaysOfGrowth) {
    const World a = play(31337, 24 * 60);
    const World b = play(31337, 24 * 60);
    EXPECT_EQ(a.typ, b.typ);
    EXPECT_EQ(a.prm, b.prm);
    EXPECT_EQ(a.pr2, b.pr2);
    EXPECT_EQ(a.val, b.val);
    EXPECT_EQ(a.order, b.order);
    EXPECT_EQ(a.pdh, b.pdh);
    EXPECT_EQ(a.pdo, b.pdo);
    EXPECT_EQ(a.rndType, b.rndType);
    EXPECT_EQ(a.rndCount, b.rndCount);
    EXPECT_EQ(a.cursor, b.cursor);
    EXPECT_EQ(a.assets, b.assets);
    EXPECT_EQ(a.cursor, 24 * 60 * 16 % Grid::MAP_CELLS);

    // The stations did grow something, so the comparison covers growth, not just the map.
    const World fresh = play(31337, 0);
    int changed = 0;
    for (size_t i = 0; i < a.typ.size(); ++i) changed += a.typ[i] != fresh.typ[i];
    EXPECT_GT(changed, 20);

    const World other = play(31338, 24 * 60);
    EXPECT_NE(a.typ, other.typ);
}

}  // namespace
