/*
 * Checks the price, the funds and the assets when stations are built or removed and land is bought
 * or sold. Each case writes cell types straight into the map or lays track, asks landEstimate for
 * a price or a plan, and then lets landApply or the fixture's station helpers carry it out.
 * Estimates must leave the world alone, so the tests compare funds, assets and cell types around
 * the step that applies them. Map vectors are indexed as row * 192 + column.
 */
#include "ConstructionFixture.h"

namespace {

using Land = Construction;
using Deal = LandDeal;

TEST_F(Land, StationPricesAndAssets) {
    // Of each charge, 4000 never reaches the assets: 20000 + v5 is paid and 16000 + v5 is booked.
    // On company land the land value drops out of both figures.
    struct Case {
        int8_t type;
        int8_t val;
        int64_t charged;
        int64_t assets;
    };
    const int64_t v5 = WorldState::getLandValue(5);
    const Case cases[] = {
        {11, 5, 20000 + v5, 16000 + v5},  // level-5 residential: no compensation
        {0, 5, 20000, 16000},             // company land
        {3, 5, 20000 + v5, 16000 + v5},
    };
    for (const Case& k : cases) {
        // The assets are compared as absolute amounts and the new station must get index 0, so
        // every case needs a fresh world.
        SetUp();
        mc.worldForTest().stations.resize(0);
        mc.worldForTest().recordVectors().m_sbaMapTyp[10 * 192 + 10] = k.type;
        mc.worldForTest().recordVectors().m_sbaMapVal[10 * 192 + 10] = k.val;
        cursor(10, 10);
        EXPECT_EQ(landEstimate(mc).getStationPrice(10, 10), k.charged);
        const int64_t funds = mc.world().funds();
        EXPECT_EQ(station(), 0);
        EXPECT_EQ(funds - mc.world().funds(), k.charged) << int(k.type);
        EXPECT_EQ(mc.world().assets(), k.assets) << int(k.type);
        EXPECT_EQ(typ(10, 10), 6);
        // The cell stores the index of its station, here 0 for the first one.
        EXPECT_EQ(mc.world().getMapPrm(10, 10), 0);
        EXPECT_EQ(landEstimate(mc).searchStationIndex(mc.world().cursorY(), mc.world().cursorX()), 0);
    }
}

// The stations stand on row 10 at columns 10, 12, up to 88, so index 3 is at (10, 16). Removing
// that one frees 3, and the next station takes it instead of a new number.
TEST_F(Land, FortyStationsAtMostAndFreedIndicesAreReused) {
    for (int i = 0; i < 40; ++i) {
        cursor(10, 10 + 2 * i);
        ASSERT_EQ(station(), i);
    }
    const int64_t funds = mc.world().funds();
    // Taken before the refused attempt, so that a cell written before the refusal would show up.
    const auto map = mc.world().recordVectors().m_sbaMapTyp;
    cursor(20, 20);
    EXPECT_EQ(station(), -1);
    EXPECT_EQ(mc.world().funds(), funds);
    EXPECT_EQ(mc.world().recordVectors().m_sbaMapTyp, map);
    cursor(10, 16);
    const int64_t assets = mc.world().assets();
    removeStation();
    EXPECT_EQ(typ(10, 16), 0);
    // Removal costs 1000 and leaves the assets as they were.
    EXPECT_EQ(mc.world().funds(), funds - 1000);
    EXPECT_EQ(mc.world().assets(), assets);
    cursor(20, 20);
    EXPECT_EQ(station(), 3);
}

TEST_F(Land, StationBesideTrackGetsRoutePointsAndPlatforms) {
    lay(20, 10, 20, 20);
    cursor(21, 15);
    const int32_t st = station();
    EXPECT_EQ(mc.world().getMapPr2(20, 15), st);
    const int32_t f = mc.world().forms.searchIndex(20, 15);
    ASSERT_GE(f, 0);
    EXPECT_EQ(mc.world().forms.station(f), st);
    // A second station on the other side of the track; removing the first hands the route
    // point over.
    cursor(19, 15);
    const int32_t st2 = station();
    cursor(21, 15);
    removeStation();
    // The same f is still valid here: the route point stays in its slot and only its station
    // changes.
    EXPECT_EQ(mc.world().forms.station(f), st2);
    EXPECT_EQ(mc.world().getMapPr2(20, 15), st2);
    // Without a station beside it the point belongs to none and the platform mark goes.
    cursor(19, 15);
    removeStation();
    EXPECT_EQ(mc.world().forms.searchIndex(20, 15), -1);
    EXPECT_EQ(mc.world().getMapPr2(20, 15), -1);
}

TEST_F(Land, PurchaseRectanglePricesOnlyWhatCanBeBought) {
    // Row 10: company land, track, station, forest, level-2 commercial, field.
    const int8_t row[] = {0, 4, 6, 3, 20, 2};
    for (int j = 0; j < 6; ++j) mc.worldForTest().recordVectors().m_sbaMapTyp[10 * 192 + 10 + j] = row[j];
    const CommandResult plan = landEstimate(mc).selectRegion(10, 10, 10, 15, Deal::Buy);
    // Forest adds 100 and the level-2 commercial cell 1200 to the land value; the field costs the
    // land value alone. The first three cells add nothing.
    const int64_t price = (lv() + 100) + (lv() + 1200) + lv();
    EXPECT_EQ(plan.cost, price);
    EXPECT_EQ(typ(10, 13), 3);
    const int64_t funds = mc.world().funds();
    // The corners are swapped here, and the price must not depend on their order.
    landApply(mc).buyTochi(landEstimate(mc).selectRegion(10, 15, 10, 10, Deal::Buy));
    EXPECT_EQ(mc.world().funds(), funds - price);
    EXPECT_EQ(mc.world().assets(), price);
    for (int j = 3; j < 6; ++j) EXPECT_EQ(typ(10, 10 + j), 0) << j;
    EXPECT_EQ(typ(10, 11), 4);
    EXPECT_EQ(typ(10, 12), 6);
    // Over nothing but company land the price is 0.
    EXPECT_EQ(landEstimate(mc).selectRegion(10, 13, 10, 15, Deal::Buy).cost, 0);
}

TEST_F(Land, SaleLowersTheAssetsByTheLandValuesOnly) {
    mc.worldForTest().recordVectors().m_sbaMapTyp[10 * 192 + 10] = 20;  // bought with 1200 compensation
    landApply(mc).buyTochi(landEstimate(mc).selectRegion(10, 10, 10, 11, Deal::Buy));
    // Compensation is booked as an asset on purchase, but a sale takes off only the land values,
    // so 1200 remains afterwards.
    EXPECT_EQ(mc.world().assets(), 2 * lv() + 1200);
    const int64_t funds = mc.world().funds();
    const CommandResult sale = landEstimate(mc).selectRegion(10, 10, 10, 11, Deal::Sell);
    EXPECT_EQ(sale.cost, 2 * lv());
    landApply(mc).sellTochi(sale);
    EXPECT_EQ(mc.world().assets(), 1200);
    // The 95 percent is taken once from the total, and the division comes last. With a land value
    // of 101 that gives 202 * 95 / 100 = 191, where rounding per cell would give 190.
    EXPECT_EQ(mc.world().funds(), funds + 2 * lv() * 95 / 100);
    EXPECT_EQ(typ(10, 10), 1);
    EXPECT_EQ(typ(10, 11), 1);
    // No company land: price 0, nothing changes.
    const auto map = mc.world().recordVectors().m_sbaMapTyp;
    const CommandResult none = landEstimate(mc).selectRegion(10, 10, 10, 11, Deal::Sell);
    EXPECT_EQ(none.cost, 0);
    landApply(mc).sellTochi(none);
    EXPECT_EQ(mc.world().recordVectors().m_sbaMapTyp, map);
}

TEST_F(Land, RectanglesInEveryDirection) {
    struct Case {
        int32_t y, x, w, v;
    };
    // All four cases span rows 8 to 10 and columns 10 to 12, starting from a different corner each
    // time.
    const Case cases[] = {{10, 10, 8, 12}, {8, 12, 10, 10}, {8, 10, 10, 12}, {10, 12, 8, 10}};
    for (const Case& k : cases) {
        SetUp();
        const CommandResult plan = landEstimate(mc).selectRegion(k.y, k.x, k.w, k.v, Deal::Buy);
        EXPECT_EQ(plan.cost, 9 * lv());
        ASSERT_EQ(plan.cells.size(), 9u);
        // Row by row from the first corner.
        EXPECT_EQ(plan.cells.front(), (CommandCell{k.y, k.x, 0}));
        // The column steps toward the second corner: from (8, 12) to (10, 10) the second cell is
        // (8, 11).
        EXPECT_EQ(plan.cells[1], (CommandCell{k.y, k.x + (k.v < k.x ? -1 : 1), 0}));
        EXPECT_EQ(plan.cells.back(), (CommandCell{k.w, k.v, 0}));
        for (const CommandCell& c : plan.cells) {
            EXPECT_TRUE(c.y >= 8 && c.y <= 10 && c.x >= 10 && c.x <= 12) << c.y << "," << c.x;
        }
    }
}

}  // namespace
