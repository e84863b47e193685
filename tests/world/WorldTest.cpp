/*
 * Checks the world's map layers and the arithmetic around them. The World fixture gives each of
 * its tests a fresh Game; tests write through worldForTest() and read back through the const
 * world(). Some values go straight into the layer vectors, which sets up a cell without the side
 * effects of the setters, such as the change of assets. The remaining tests cover pure functions:
 * land prices, conversions between cells, rail units and pixels, and the arithmetic of the eight
 * directions and their bit sets.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "flow/GameFlow.h"
#include "game/Game.h"
#include "presentation/ViewState.h"
#include "world/Grid.h"

namespace {

class World : public ::testing::Test {
protected:
    // Must stay above mc: members are initialised in the order of their declaration, and mc is
    // built from host.
    VirtualHost host;
    Game mc{host};
};

struct Cell {
    int y, x;
};

TEST_F(World, OutsideTheMapReadsMinusOneInEveryLayer) {
    // Each layer gets its own positive value, so a -1 below can only come from the bounds check
    // and a read of the wrong layer shows.
    for (int i = 0; i < Grid::MAP_CELLS; ++i) {
        mc.worldForTest().recordVectors().m_sbaMapTyp[i] = 5;
        mc.worldForTest().recordVectors().m_sbaMapPrm[i] = 7;
        mc.worldForTest().recordVectors().m_sbaMapPr2[i] = 9;
        mc.worldForTest().recordVectors().m_sbaMapVal[i] = 11;
    }
    // Row and column need separate checks: (0, 192) would give index 192, which is the valid cell
    // (1, 0), while (191, 192) would land one past the last cell.
    const Cell outside[] = {{-1, 5}, {192, 0}, {0, 192}, {0, -1}, {-200, -200}, {191, 192}};
    for (const Cell& c : outside) {
        SCOPED_TRACE(::testing::Message() << c.y << "," << c.x);
        EXPECT_EQ(mc.world().getMapTyp(c.y, c.x), -1);
        EXPECT_EQ(mc.world().getMapPrm(c.y, c.x), -1);
        EXPECT_EQ(mc.world().getMapPr2(c.y, c.x), -1);
        EXPECT_EQ(mc.world().getMapVal(c.y, c.x), -1);
    }
    const Cell corners[] = {{0, 0}, {191, 191}, {0, 191}, {191, 0}};
    for (const Cell& c : corners) {
        EXPECT_EQ(mc.world().getMapTyp(c.y, c.x), 5);
        EXPECT_EQ(mc.world().getMapVal(c.y, c.x), 11);
    }
}

TEST_F(World, WritesOutsideTheMapChangeNothing) {
    const std::vector<int8_t> before = mc.world().recordVectors().m_sbaMapTyp;
    mc.worldForTest().setMapTyp(192, 0, 4, 1);
    mc.worldForTest().setMapTyp(-1, 3, 4);
    mc.worldForTest().setMapPrm(0, 192, 3);
    // Unchecked, this would hit index 5 * 192 - 1 = 959, the last cell of row 4.
    mc.worldForTest().setMapPr2(5, -1, 3);
    mc.worldForTest().addMapPrm(192, 192, 3);
    mc.worldForTest().addMapPr2(-1, -1, 3);
    EXPECT_EQ(mc.world().recordVectors().m_sbaMapTyp, before);
    EXPECT_EQ(mc.world().recordVectors().m_sbaMapPrm, std::vector<int8_t>(Grid::MAP_CELLS));
    EXPECT_EQ(mc.world().recordVectors().m_sbaMapPr2, std::vector<int8_t>(Grid::MAP_CELLS));
}

TEST_F(World, CellsUseRowMajorIndexAndSignExtendedBytes) {
    mc.worldForTest().setMapTyp(3, 5, 4, -120);
    // 3 * 192 + 5 = 581.
    EXPECT_EQ(mc.world().recordVectors().m_sbaMapTyp[581], 4);
    EXPECT_EQ(mc.world().recordVectors().m_sbaMapPrm[581], -120);
    EXPECT_EQ(mc.world().getMapPrm(3, 5), -120);
    // Without a fourth argument the parameter is reset to 0, so the -120 from before does not
    // survive a change of type.
    mc.worldForTest().setMapTyp(3, 5, 6);
    EXPECT_EQ(mc.world().getMapPrm(3, 5), 0);
    mc.worldForTest().setMapPr2(3, 5, 200);  // stored as a signed byte
    EXPECT_EQ(mc.world().getMapPr2(3, 5), -56);
}

// The sum wraps instead of saturating: 120 + 10 = 130 is stored as 130 - 256 = -126, and -128 - 1
// = -129 becomes 127.
TEST_F(World, AddKeepsTheLowEightBits) {
    struct Case {
        int start, add, expect;
    } cases[] = {{120, 10, -126}, {-7, -1, -8}, {0, 255, -1}, {-128, -1, 127}, {5, -5, 0}};
    for (const Case& c : cases) {
        mc.worldForTest().setMapPrm(10, 20, c.start);
        mc.worldForTest().addMapPrm(10, 20, c.add);
        EXPECT_EQ(mc.world().getMapPrm(10, 20), c.expect) << c.start << "+" << c.add;
        mc.worldForTest().setMapPr2(10, 20, c.start);
        mc.worldForTest().addMapPr2(10, 20, c.add);
        EXPECT_EQ(mc.world().getMapPr2(10, 20), c.expect) << c.start << "+" << c.add;
    }
}

// Only types 0, 4 and 6 move the assets here, by the price of the new level minus that of the old
// one: from 8 to 16 is 256 - 128 = 128. For the other types the level changes and the assets stay.
TEST_F(World, LandValueOfCompanyLandFollowsTheAssets) {
    struct Case {
        int type, from, to;
        int64_t assetChange;
    } cases[] = {
        {0, 8, 16, 128},  {4, 8, 16, 128},  {6, 16, 8, -128}, {2, 8, 16, 0},
        {1, 0, 127, 0},   {7, 3, 40, 0},    {30, 3, 40, 0},   {0, 0, 127, 3847293 - 64},
        {4, 16, 16, 0},
    };
    for (const Case& c : cases) {
        const int yx = 77 * 192 + 13;
        // Written directly, so that the starting level does not count towards the assets; only the
        // setMapVal call below may change them.
        mc.worldForTest().recordVectors().m_sbaMapTyp[yx] = static_cast<int8_t>(c.type);
        mc.worldForTest().recordVectors().m_sbaMapVal[yx] = static_cast<int8_t>(c.from);
        mc.worldForTest().setAssets(1000);
        mc.worldForTest().setMapVal(yx, c.to);
        EXPECT_EQ(mc.world().assets(), 1000 + c.assetChange) << "type " << c.type;
        EXPECT_EQ(mc.world().getMapVal(77, 13), c.to);
    }
}

TEST_F(World, AddMapValAddsToTheLevel) {
    const int yx = 2 * 192 + 2;
    mc.worldForTest().recordVectors().m_sbaMapTyp[yx] = 0;
    mc.worldForTest().recordVectors().m_sbaMapVal[yx] = 8;
    mc.worldForTest().addMapVal(yx, 8);
    EXPECT_EQ(mc.world().recordVectors().m_sbaMapVal[yx], 16);
    EXPECT_EQ(mc.world().assets(), 128);
    mc.worldForTest().addMapVal(yx, -16);
    EXPECT_EQ(mc.world().recordVectors().m_sbaMapVal[yx], 0);
    // Level 16 to 0 costs 64 - 256 = -192, which leaves the total at -64: assets may go below
    // zero.
    EXPECT_EQ(mc.world().assets(), 128 - 192);
}

// What is worked out from the cell types is kept while their change count stays: every way
// of writing them must give a number the world has not had before.
TEST_F(World, EveryWriteOfTheTypeLayerGivesANewChangeCount) {
    WorldState other;
    other.setMapTyp(3, 4, 6, 0);
    other.setMapTyp(3, 5, 6, 0);
    // A write to a vector element cannot be noticed by the world, so handing out the writable
    // layers has to count as a change itself; a reference kept for later writes would escape the
    // count. The last two cases take the same source, so a count copied along with it would turn
    // up twice.
    const struct Case {
        const char* what;
        std::function<void(WorldState&)> write;
    } cases[] = {
        {"a cell written", [](WorldState& w) { w.setMapTyp(10, 20, 7, 0); }},
        {"the layers handed out", [](WorldState& w) { w.recordVectors().m_sbaMapTyp[5] = 19; }},
        {"a copy assigned", [&](WorldState& w) { w = other; }},
        {"a copy moved in", [&](WorldState& w) { w = WorldState(other); }},
    };
    // Holds the count from before the first write too, as each new number is compared with all
    // earlier ones and not just the last.
    std::vector<uint32_t> seen{mc.world().mapTypVersion()};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.write(mc.worldForTest());
        const uint32_t now = mc.world().mapTypVersion();
        EXPECT_EQ(std::count(seen.begin(), seen.end(), now), 0);
        seen.push_back(now);
    }
}

TEST(LandValue, PricesByLevel) {
    // The price doubles every 8 levels, from 64 to 128 to 256, with fractions cut off in between:
    // level 1 is 69.79 and so 69.
    const int expect[] = {64, 69, 76, 83, 90, 98, 107, 117, 128, 139, 152, 166, 181, 197, 215, 234, 256};
    for (int v = 0; v <= 16; ++v) EXPECT_EQ(WorldState::getLandValue(v), expect[v]) << v;
    struct Case {
        int level, price;
    } cases[] = {{24, 512}, {120, 2097152}, {127, 3847293}, {-1, 64}};
    // Level 120 is 15 doublings of 64, or 2097152. A negative level costs as much as level 0.
    for (const Case& c : cases) EXPECT_EQ(WorldState::getLandValue(c.level), c.price) << c.level;
}

TEST_F(World, LandValueOfACellAndWhetherItCanBeBought) {
    mc.worldForTest().recordVectors().m_sbaMapVal[5 * 192 + 6] = 16;
    EXPECT_EQ(mc.world().getLandValue(5, 6), 256);
    // Outside the map the level reads as -1, which has the price of level 0.
    EXPECT_EQ(mc.world().getLandValue(-1, 0), 64);
    struct Case {
        int type;
        bool buy;
    } cases[] = {{0, false}, {4, false}, {6, false}, {1, true}, {2, true}, {3, true},
                 {5, true},  {7, true},  {30, true}};
    for (const Case& c : cases) {
        mc.worldForTest().recordVectors().m_sbaMapTyp[5 * 192 + 6] = static_cast<int8_t>(c.type);
        EXPECT_EQ(mc.world().isBuyLand(5, 6), c.buy) << c.type;
    }
    // The answer is also true off the map, where the type reads as -1, so it does not tell whether
    // the cell exists.
    EXPECT_TRUE(mc.world().isBuyLand(192, 0));
}

// A cell is 64 rail units wide. The plain conversions give its low corner, 3 * 64 = 192, those
// ending in C its centre, 192 + 32 = 224. The way back drops the remainder, so 255 is still cell
// 3, and 12287 is the last unit of the map.
TEST(Coordinates, CellsAndRailUnits) {
    EXPECT_EQ(Grid::getRYfromMY(3), 192);
    EXPECT_EQ(Grid::getRXfromMX(191), 12224);
    EXPECT_EQ(Grid::getRYfromMYC(3), 224);
    EXPECT_EQ(Grid::getRXfromMXC(0), 32);
    struct Case {
        int r, m;
    } cases[] = {{0, 0}, {63, 0}, {64, 1}, {255, 3}, {256, 4}, {12287, 191}};
    for (const Case& c : cases) {
        EXPECT_EQ(Grid::getMYfromRY(c.r), c.m) << c.r;
        EXPECT_EQ(Grid::getMXfromRX(c.r), c.m) << c.r;
    }
    EXPECT_EQ(Grid::getUfR(1), 288000000LL);
    // Fine units need 64 bits: 8 rail units, or 2304000000, already exceed a signed 32-bit
    // integer.
    EXPECT_EQ(Grid::getUfR(64), 18432000000LL);
    EXPECT_EQ(Grid::getUfR(-2), -576000000LL);
}

TEST_F(World, ScreenAndPixelConversions) {
    // 480 x 480 canvas, cell 27 px, centre at rail (512, 512) = the corner of cell (8, 8).
    mc.worldForTest().setViewY(512);
    mc.worldForTest().setViewX(512);
    mc.viewForTest().m_iBlockSize = 27;
    // Screen = 240 + (rail - 512) * 27 / 64, and the way back multiplies by 64 / 27. Both truncate
    // towards the centre, so a round trip can lose units: 511 goes to 240 and comes back as 512.
    EXPECT_EQ(mc.flowForTest().getSYfromRY(512), 240);
    EXPECT_EQ(mc.flowForTest().getSYfromRY(576), 267);
    EXPECT_EQ(mc.flowForTest().getSYfromRY(511), 240);  // (-1 * 27) / 64 truncates to 0
    EXPECT_EQ(mc.flowForTest().getSYfromRY(0), 240 - 216);
    EXPECT_EQ(mc.flowForTest().getRYfromSY(240), 512);
    EXPECT_EQ(mc.flowForTest().getRYfromSY(267), 576);
    EXPECT_EQ(mc.flowForTest().getRYfromSY(239), 510);  // -64 / 27 truncates to -2
    EXPECT_EQ(mc.flowForTest().getSYfromMY(9), 267);
    EXPECT_EQ(mc.flowForTest().getMYfromSY(267), 9);
    // The PY values count from the opposite edge of the 480 pixels; the variant for cells gives
    // one less.
    EXPECT_EQ(mc.flowForTest().getPYfromRY(576), 480 - 267);
    EXPECT_EQ(mc.flowForTest().getPYfromMY(9), 480 - 267 - 1);
    // Only the width changes, so the x centre moves to 320 while y stays at 240, and a mix-up of
    // the axes would show.
    mc._wm_size(mc.getHeight(), 640);
    mc.worldForTest().setViewX(640);
    EXPECT_EQ(mc.flowForTest().getSXfromRX(640), 320);
    EXPECT_EQ(mc.flowForTest().getSXfromRX(704), 347);
    EXPECT_EQ(mc.flowForTest().getRXfromSX(347), 704);
    EXPECT_EQ(mc.flowForTest().getSXfromMX(11), 347);
    EXPECT_EQ(mc.flowForTest().getMXfromSX(347), 11);
    mc.worldForTest().setCursorY(9);
    mc.worldForTest().setCursorX(11);
    EXPECT_EQ(mc.flowForTest().getPYfromMY_AY(), 480 - 267 - 1);
    EXPECT_EQ(mc.flowForTest().getSXfromMX_AX(), 347);
}

// Direction 0 is +x, and each step turns by 45 degrees towards +y. Values out of range do not wrap
// round: -1 steps like 1, and 8 and 100 step like 7.
TEST(Directions, StepsOfTheEightDirectionsAndOutsideValues) {
    struct Case {
        int d, vy, vx;
    } cases[] = {{0, 0, 1},  {1, 1, 1},   {2, 1, 0},  {3, 1, -1}, {4, 0, -1}, {5, -1, -1},
                 {6, -1, 0}, {7, -1, 1},  {-1, 1, 1}, {8, -1, 1}, {100, -1, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(Grid::getVY(c.d), c.vy) << c.d;
        EXPECT_EQ(Grid::getVX(c.d), c.vx) << c.d;
    }
}

TEST(Directions, BitSets) {
    struct VectorCase {
        int bits, d;
    } vectors[] = {{0, -1}, {1, 0}, {6, 1}, {128, 7}, {136, 3}, {256, -1}, {257, 0}};
    // Bit d stands for direction d, and the lowest set bit wins: 136 = 8 + 128 gives 3. Bits above
    // the low eight are ignored, so 256 counts as empty.
    for (const auto& c : vectors) EXPECT_EQ(Grid::getVector(c.bits), c.d) << c.bits;

    struct DiffCase {
        int v, w, diff;
    } diffs[] = {{0, 7, 1}, {1, 5, 4}, {7, 0, 1}, {2, 2, 0}, {0, 3, 3}, {0, 5, 3}, {6, 1, 3}};
    // The shorter way round the circle: 0 and 5 are 5 steps apart one way and 3 the other.
    for (const auto& c : diffs) EXPECT_EQ(Grid::getVectorDiff(c.v, c.w), c.diff) << c.v << "," << c.w;
    EXPECT_EQ(Grid::getVectorDiffFromD(1, 128), 1);
    EXPECT_EQ(Grid::getVectorDiffFromD(2, 32), 4);

    struct AxisCase {
        int bits, axis;
    } axes[] = {{17, 0}, {16, 0}, {34, 1}, {32, 1}, {68, 2}, {4, 2}, {136, 3}, {8, 3}, {0, 0}, {1 | 2, 0}, {2 | 4, 1}};
    // Opposite directions d and d + 4 share axis d, so 17 = 1 + 16 is axis 0. With several axes
    // set the lowest is returned, and an empty set gives 0 as well, just like axis 0.
    for (const auto& c : axes) EXPECT_EQ(Grid::getDirection(c.bits), c.axis) << c.bits;

    struct AngleCase {
        int pa, pb, angle;
    } angles[] = {{17, 34, 1}, {17, 136, 1}, {17, 68, 2}, {34, 136, 2}, {68, 136, 1}, {17, 17, 0}, {136, 17, 1}};
    // Counts steps of 45 degrees between two axes, at most 2: 17 and 136 are axes 0 and 3, which
    // are 1 apart going round.
    for (const auto& c : angles) EXPECT_EQ(Grid::getAngle(c.pa, c.pb), c.angle) << c.pa << "," << c.pb;
}

// Looks upwards from v + 1, wraps after 7 and tries v itself last. So {6, 2} passes 3 to 7 and 0
// before it finds 1, a lone bit returns itself, and only an empty set gives -1.
TEST(Directions, NextVectorGoesRoundCyclically) {
    struct Case {
        int bits, v, next;
    } cases[] = {{17, 0, 4}, {17, 4, 0}, {1, 0, 0}, {128, 7, 7}, {129, 7, 0}, {6, 2, 1}, {255, 3, 4}, {0, 3, -1}};
    for (const Case& c : cases) EXPECT_EQ(Grid::nextVector(c.bits, c.v), c.next) << c.bits << "," << c.v;
}

}  // namespace
