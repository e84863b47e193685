#include "ConstructionFixture.h"
#include "flow/Session.h"
#include "support/Text.h"
#include "support/WkJLib.h"
#include "world/Grid.h"

namespace {

using Track = Construction;

TEST_F(Track, TwoFieldCellsGetOneSegmentAndBitsBothWays) {
    const int64_t funds = mc.world().funds();
    EXPECT_EQ(lay(10, 10, 10, 11), 2 * (36 + lv()));
    EXPECT_EQ(typ(10, 10), 4);
    EXPECT_EQ(bits(10, 10), 1);
    EXPECT_EQ(bits(10, 11), 16);
    ASSERT_EQ(validRails(), 1);
    EXPECT_EQ(mc.world().rails.iFY(0), c(10));
    EXPECT_EQ(mc.world().rails.iFX(0), c(10));
    EXPECT_EQ(mc.world().rails.iTY(0), c(10));
    EXPECT_EQ(mc.world().rails.iTX(0), c(11));
    EXPECT_EQ(mc.world().funds(), funds - 2 * (36 + lv()));
    EXPECT_EQ(mc.world().assets(), 2 * lv());
    // The next plan goes on from the end of the run.
    EXPECT_EQ(mc.session().command().fy(), 10);
    EXPECT_EQ(mc.session().command().fx(), 11);
}

TEST_F(Track, PriceOfEachCellType) {
    struct Case {
        int8_t type;
        int64_t price;
    };
    const Case cases[] = {{1, 36}, {2, 36}, {3, 136}, {5, 36}, {7, 400}, {9, 3200}, {18, 5324800}, {19, 400}, {23, 19200}, {30, 5324800}};
    for (const Case& k : cases) {
        SetUp();
        mc.worldForTest().recordVectors().m_sbaMapTyp[10 * 192 + 11] = k.type;
        EXPECT_EQ(plan(10, 10, 10, 12), 36 + lv() + k.price + lv() + 36 + lv()) << int(k.type);
    }
    // Company land costs no land value.
    SetUp();
    mc.worldForTest().recordVectors().m_sbaMapTyp[10 * 192 + 11] = 0;
    EXPECT_EQ(plan(10, 10, 10, 12), 36 + lv() + 36 + 36 + lv());
}

TEST_F(Track, PlanDrawsTheRunAndChangesNothing) {
    const auto typBefore = mc.world().recordVectors().m_sbaMapTyp;
    const int64_t funds = mc.world().funds();
    EXPECT_EQ(plan(20, 20, 25, 25), 6 * (36 + lv()));
    EXPECT_EQ(mc.world().recordVectors().m_sbaMapTyp, typBefore);
    EXPECT_EQ(mc.world().rails.size(), 0);
    EXPECT_EQ(mc.world().funds(), funds);
    EXPECT_EQ(mc.session().command().fy(), 20);
    ASSERT_TRUE(mc.session().command().railPlan().segment);
    EXPECT_EQ(mc.session().command().railPlan().fromY, 20);
    EXPECT_EQ(mc.session().command().railPlan().fromX, 20);
    EXPECT_EQ(mc.session().command().railPlan().toY, 25);
    EXPECT_EQ(mc.session().command().railPlan().toX, 25);
}

TEST_F(Track, DirectionIsTheNearestOfEight) {
    struct Case {
        int32_t dy, dx, d;
    };
    // 340 degrees is +x, not a ninth direction; 20 degrees still +x, 22 already diagonal.
    const Case cases[] = {{0, 0, 0}, {-36, 100, 0}, {37, 100, 0}, {41, 100, 1}, {5, 5, 1}, {5, 0, 2}, {0, -5, 4}, {-5, -5, 5}, {-5, 0, 6}, {-5, 5, 7}};
    for (const Case& k : cases) EXPECT_EQ(WkJLib::getAngle8(k.dy, k.dx), k.d) << k.dy << "," << k.dx;
}

TEST_F(Track, EmptyPlans) {
    // Cursor on the start cell.
    EXPECT_EQ(plan(10, 10, 10, 10), 0);
    // Start on a station.
    mc.worldForTest().recordVectors().m_sbaMapTyp[30 * 192 + 30] = 6;
    EXPECT_EQ(plan(30, 30, 30, 35), 0);
    // First step into a station, off the map.
    mc.worldForTest().recordVectors().m_sbaMapTyp[40 * 192 + 41] = 6;
    EXPECT_EQ(plan(40, 40, 40, 45), 0);
    EXPECT_EQ(plan(191, 5, 195, 5), 0);
    EXPECT_EQ(mc.world().rails.size(), 0);
}

TEST_F(Track, RunEndsBeforeAStationAndAtTheMapEdge) {
    mc.worldForTest().recordVectors().m_sbaMapTyp[10 * 192 + 15] = 6;
    EXPECT_EQ(plan(10, 10, 10, 20), 5 * (36 + lv()));
    EXPECT_EQ(mc.session().command().railPlan().toX, 14);
    plan(10, 185, 10, 191);
    EXPECT_EQ(mc.session().command().railPlan().toX, 191);
}

TEST_F(Track, StartingOnATrackEnd) {
    // The old track leaves (10, 10) toward +x (bit 1); the run goes in direction d.
    struct Case {
        int32_t ty, tx;
        bool laid;
    };
    const Case cases[] = {
        {10, 5, true},   // d = 4: straight on
        {5, 5, true},    // d = 5: 45 degrees
        {15, 5, true},   // d = 3: 45 degrees
        {5, 10, false},  // d = 6: 90 degrees
        {15, 10, false}, // d = 2
    };
    for (const Case& k : cases) {
        SetUp();
        mc.worldForTest().rails.resize(0);
        lay(10, 10, 10, 12);
        const int64_t cost = plan(10, 10, k.ty, k.tx);
        EXPECT_EQ(cost > 0, k.laid) << k.ty << "," << k.tx;
        if (k.laid) {
            EXPECT_EQ(cost, 18 + lv() + 5 * (36 + lv())) << k.ty << "," << k.tx;
        }
    }
}

TEST_F(Track, JoiningATrackEndEndsTheRunThere) {
    lay(10, 14, 10, 18);  // an end at (10, 14) pointing +x
    const int64_t cost = lay(10, 10, 10, 20);
    EXPECT_EQ(cost, 4 * (36 + lv()) + 18 + lv());
    EXPECT_EQ(bits(10, 14), 1 | 16);
    EXPECT_EQ(mc.session().command().fx(), 14);
    // A track end that would need a bend of 90 degrees stops the run one cell short.
    lay(20, 14, 25, 14);  // vertical, end at (20, 14) pointing +y
    EXPECT_EQ(plan(20, 10, 20, 20), 4 * (36 + lv()));
    EXPECT_EQ(mc.session().command().railPlan().toX, 13);
}

TEST_F(Track, RunningIntoAStraightTrack) {
    lay(20, 10, 20, 30);  // along x through row 20
    const int32_t before = validRails();
    // At 45 degrees: a junction in (20, 20), 500 more, the run ends there.
    const int64_t cost = lay(15, 15, 25, 25);
    EXPECT_EQ(cost, 5 * (36 + lv()) + 500);
    EXPECT_EQ(bits(20, 20), 1 | 16 | 32);
    EXPECT_EQ(junctions(), 1);
    EXPECT_EQ(mc.world().junctions.searchIndex(c(20), c(20)), 0);
    EXPECT_EQ(validRails(), before + 2);  // the split and the new run
    EXPECT_EQ(bits(19, 19), 2 | 32);
    // At 90 degrees the run stops one cell before the track.
    EXPECT_EQ(plan(10, 12, 25, 12), 10 * (36 + lv()));
    EXPECT_EQ(mc.session().command().railPlan().toY, 19);
}

TEST_F(Track, StartingInTheMiddleOfATrackMakesAJunctionThere) {
    lay(20, 10, 20, 30);
    const int64_t cost = lay(20, 20, 25, 25);
    EXPECT_EQ(cost, 500 + 18 + lv() + 5 * (36 + lv()));
    EXPECT_EQ(bits(20, 20), 1 | 16 | 2);
    EXPECT_EQ(mc.world().junctions.searchIndex(c(20), c(20)), 0);
    // A junction refuses a further branch; a crossing at 90 degrees is refused too.
    EXPECT_EQ(plan(20, 20, 15, 15), 0);
    EXPECT_EQ(plan(20, 15, 25, 15), 0);
}

TEST_F(Track, JunctionTestTable) {
    struct Case {
        int32_t a, b, r;
    };
    const Case cases[] = {
        {2, 17, 19},     // branch at 45 degrees
        {32, 17, 49},    // the other side
        {4, 17, -1},     // 90 degrees
        {1, 17, -1},     // bit already there
        {2, 1, -1},      // no axis
        {4, 64 | 1, -1}, // the axis 68 and a branch at 90 degrees
        {4, 17 | 2, -1}, // a fourth bit
        {68, 17, -1},    // a crossing of two axes
        {8, 136, -1},
        {1, 136, 137},
        {4, 136, 140},
    };
    for (const Case& k : cases) EXPECT_EQ(TrackEstimate::checkAddPoint(k.a, k.b), k.r) << k.a << " " << k.b;
}

TEST_F(Track, JunctionLimitEndsThePlanBeforeTheJunction) {
    lay(20, 10, 20, 30);
    while (mc.worldForTest().junctions.add(1, 1) != -1) {
    }
    EXPECT_EQ(plan(15, 15, 25, 25), 5 * (36 + lv()));
    EXPECT_EQ(msg(), "ポイント数上限です");
    EXPECT_EQ(mc.session().msgWait(), 2000);
    EXPECT_EQ(mc.session().command().railPlan().toY, 19);
    // Laying stops at the same place; the last cell points back along the run.
    lay(15, 15, 25, 25);
    EXPECT_EQ(bits(19, 19), 32);
    EXPECT_EQ(bits(20, 20), 1 | 16);
    // A junction in the start cell: the plan is empty.
    mc.sessionForTest().clearMessage();
    EXPECT_EQ(plan(20, 25, 25, 30), 0);
    EXPECT_EQ(msg(), "ポイント数上限です");
}

TEST_F(Track, TrackSlotLimitEndsThePlanWithAMessage) {
    // Every slot but one holds a segment far away.
    while (mc.worldForTest().rails.size() < Rail::MAX_SLOTS - 1)
        mc.worldForTest().rails.add(c(190), c(0), c(190), c(1));
    lay(20, 10, 20, 30);
    ASSERT_EQ(mc.world().rails.freeSlots(), 0);
    mc.sessionForTest().clearMessage();
    EXPECT_EQ(plan(10, 10, 10, 15), 0);
    EXPECT_EQ(msg(), "線路数上限です");
    // One slot free: a run alone fits, a run that splits a segment for a junction does not.
    mc.worldForTest().rails.setITX(0, mc.worldForTest().rails.iFX(0));
    ASSERT_EQ(mc.world().rails.freeSlots(), 1);
    EXPECT_EQ(plan(10, 10, 10, 15), 6 * (36 + lv()));
    mc.sessionForTest().clearMessage();
    EXPECT_EQ(plan(15, 15, 25, 25), 5 * (36 + lv()));
    EXPECT_EQ(msg(), "線路数上限です");
    EXPECT_EQ(plan(20, 20, 25, 25), 0);
    // Laying the shortened plan succeeds and leaves no junction.
    lay(15, 15, 25, 25);
    EXPECT_EQ(junctions(), 0);
    EXPECT_EQ(mc.world().rails.freeSlots(), 0);
}

TEST_F(Track, RemovingTheMiddleOfARun) {
    lay(10, 10, 10, 16);
    mc.worldForTest().resizeTrains(1);
    mc.worldForTest().trains.m_n[0] = 0;
    mc.worldForTest().trains.m_aRN[0] = 0;
    mc.worldForTest().trains.m_aRN[1] = 0;
    const int64_t funds = mc.world().funds();
    cursor(10, 13);
    EXPECT_TRUE(removeRail());
    EXPECT_EQ(typ(10, 13), 0);
    EXPECT_EQ(bits(10, 12), 16);
    EXPECT_EQ(bits(10, 14), 1);
    EXPECT_EQ(mc.world().funds(), funds - 100);
    EXPECT_EQ(validRails(), 2);
    EXPECT_TRUE(mc.world().trains.isNonPlacement(0));
    // Removing an end cell leaves its neighbour as the new end.
    cursor(10, 16);
    EXPECT_TRUE(removeRail());
    EXPECT_EQ(bits(10, 15), 16);
    // Not track: nothing happens.
    cursor(50, 50);
    EXPECT_FALSE(removeRail());
}

TEST_F(Track, RemovingJunctionsAndTheirNeighbours) {
    lay(20, 10, 20, 30);
    lay(20, 20, 25, 25);
    ASSERT_EQ(junctions(), 1);
    // Beside the junction: the junction keeps its record, though it lost its branch.
    cursor(21, 21);
    EXPECT_TRUE(removeRail());
    EXPECT_EQ(bits(20, 20), 1 | 16);
    EXPECT_EQ(junctions(), 1);
    // The junction cell itself frees its slot.
    lay(20, 20, 15, 25);
    EXPECT_EQ(bits(20, 20), 1 | 16 | 128);
    cursor(20, 20);
    EXPECT_TRUE(removeRail());
    EXPECT_EQ(mc.world().junctions.searchIndex(c(20), c(20)), -1);
    EXPECT_EQ(bits(20, 19), 16);
    EXPECT_EQ(bits(20, 21), 1);
    EXPECT_EQ(bits(19, 21), 128);
    EXPECT_EQ(junctions(), 0);
}

TEST_F(Track, RemovalThatWouldNeedASlotBeyondTheLimitChangesNothing) {
    lay(10, 10, 10, 16);
    while (mc.worldForTest().rails.size() < Rail::MAX_SLOTS) mc.worldForTest().rails.add(c(190), c(0), c(190), c(1));
    const int64_t funds = mc.world().funds();
    cursor(10, 13);
    EXPECT_FALSE(removeRail());
    EXPECT_EQ(bits(10, 13), 17);
    EXPECT_EQ(mc.world().funds(), funds);
}

TEST_F(Track, PlatformMarksAndRoutePointsBesideAStation) {
    const int32_t st = mc.worldForTest().stations.add(21, 15);
    mc.worldForTest().recordVectors().m_sbaMapTyp[21 * 192 + 15] = 6;
    lay(20, 10, 20, 20);
    EXPECT_EQ(mc.world().getMapPr2(20, 15), st);
    EXPECT_EQ(mc.world().getMapPr2(20, 14), -1);
    const int32_t f = mc.world().forms.searchIndex(20, 15);
    ASSERT_GE(f, 0);
    EXPECT_EQ(mc.world().forms.station(f), st);
    EXPECT_EQ(mc.world().forms.rp(f), Grid::getUfR(5 * 64));
    // A diagonal track cell beside a station is no platform.
    lay(30, 10, 35, 15);
    ASSERT_GE(mc.worldForTest().stations.add(32, 13), 0);
    EXPECT_EQ(trackEstimate(mc).searchStationNeighbor(32, 12), -1);
    EXPECT_EQ(trackEstimate(mc).searchStationNeighbor(33, 13), -1);
}

}  // namespace
