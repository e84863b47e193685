#include <gtest/gtest.h>

#include "construction/TrainCommands.h"
#include "game/Game.h"
#include "world/Bunki.h"
#include "world/Form.h"
#include "world/Rail.h"
#include "world/Station.h"
#include "world/Train.h"
#include "world/TrainRails.h"
#include "world/WorldState.h"

namespace {

constexpr int64_t U = 288000000LL;  // fine units per rail unit

// Empty tables for every case.
class TrainTable : public ::testing::Test {
protected:
    WorldState world;
    TrainRails cache;
    TrainTrack track() { return {world.rails, world.forms, cache}; }

    // A bought train of type 0 in a new slot.
    int buy(int no) {
        int n = world.trains.size();
        world.resizeTrains(n + 1);
        world.trains.m_n[n] = static_cast<int16_t>(no);
        world.trains.m_aRN[2 * n] = -1;
        world.trains.m_Typ[n] = 0;
        return n;
    }
};

TEST_F(TrainTable, NewSlotsAreFreeWithNoNumber) {
    world.resizeTrains(3);
    EXPECT_EQ(world.trains.size(), 3);
    EXPECT_EQ(static_cast<int>(world.stations.recordVectors().m_aSS.size()), 48);
    EXPECT_EQ(static_cast<int>(world.trains.m_aPaH.size()), 48);
    EXPECT_EQ(static_cast<int>(world.trains.m_aRP.size()), 6);
    for (int n = 0; n < 3; ++n) {
        EXPECT_EQ(world.trains.m_n[n], -1);
        EXPECT_EQ(world.trains.m_aRN[2 * n], -2);
        EXPECT_EQ(world.trains.m_aRN[2 * n + 1], -2);
        EXPECT_EQ(world.trains.m_SP[n], 0);
    }
    // Growing keeps what is there.
    world.trains.m_n[1] = 7;
    world.trains.m_aRN[2] = 5;
    world.stations.setASS(20, 9);
    world.resizeTrains(4);
    EXPECT_EQ(world.trains.m_n[1], 7);
    EXPECT_EQ(world.trains.m_aRN[2], 5);
    EXPECT_EQ(world.stations.aSS(20), 9);
    EXPECT_EQ(world.trains.m_n[3], -1);
}

TEST_F(TrainTable, PassengerStationsAreExtendedToTheTable) {
    world.resizeTrains(2);
    world.stations.recordVectors().m_aSS.assign(5, 3);
    world.fitPassengerStations();
    ASSERT_EQ(static_cast<int>(world.stations.recordVectors().m_aSS.size()), 32);
    EXPECT_EQ(world.stations.aSS(4), 3);
    EXPECT_EQ(world.stations.aSS(5), 0);
}

TEST_F(TrainTable, SlotStates) {
    world.rails.add(32, 32, 32, 672);
    world.resizeTrains(3);
    world.trains.m_aRN[0] = -2;  // free
    world.trains.m_aRN[2] = -1;  // bought
    world.trains.m_aRN[4] = 16384;  // placed
    world.trains.m_n[1] = 4;
    world.trains.m_n[2] = 9;
    struct Case {
        int n;
        bool valid, arrange, nonPlacement, nonPurchase;
    } cases[] = {
        {-1, false, false, false, true}, {0, false, false, false, true}, {1, true, false, true, false},
        {2, true, true, false, false},   {3, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(world.trains.isValid(c.n), c.valid);
        EXPECT_EQ(world.trains.isArrange(c.n), c.arrange);
        EXPECT_EQ(world.trains.isNonPlacement(c.n), c.nonPlacement);
        EXPECT_EQ(world.trains.isNonPurchase(c.n), c.nonPurchase);
    }
    EXPECT_EQ(world.trains.toIndex(9), 2);
    EXPECT_EQ(world.trains.toIndex(5), -1);
    EXPECT_TRUE(world.trains.isNonPlacementFromNo(4));
    EXPECT_FALSE(world.trains.isNonPurchaseFromNo(9));
    EXPECT_TRUE(world.trains.isNonPurchaseFromNo(39));
}

TEST_F(TrainTable, NoNumberBeyondTheListIsEverFound) {
    // The list offers numbers 0 to 39: with all forty bought, number 40 has no train.
    for (int no = 0; no < 40; ++no) buy(no);
    for (int no = 0; no < 40; ++no) EXPECT_EQ(world.trains.toIndex(no), no);
    EXPECT_TRUE(world.trains.isNonPurchaseFromNo(40));
    EXPECT_FALSE(world.trains.isNonPlacementFromNo(40));
}

TEST_F(TrainTable, PlacementOnAStraightSegment) {
    // One segment from cell (0, 0) to (0, 10); the train's centre goes to (32, 352).
    const int seg = world.rails.add(32, 32, 32, 672);
    struct Case {
        int w, v;
        int rn;
        int headY, headX, tailY, tailX;
        int headCellX, tailCellX;  // snapshot columns (row 0)
    } cases[] = {
        // Heading +x: the rail's start is (32, 672); 288.4 and 351.6 units truncate to 288
        // and 351. The head lies on a cell border (x = 384) and keeps its old cell.
        {0, 1, seg + 16384, 32, 384, 32, 321, 0, 5},
        // Heading -x: the start is (32, 32).
        {0, -1, seg, 32, 320, 32, 383, 0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v);
        world.resizeTrains(0);
        const int n = buy(0);
        world.trains.m_SP[n] = -500;
        world.trains.m_aPaH[16 * n + 3] = 12;
        world.trains.setRail(track(), n, 32, 352, c.w, c.v);
        EXPECT_EQ(world.trains.m_aRN[2 * n], c.rn);
        EXPECT_EQ(world.trains.m_aRN[2 * n + 1], c.rn);
        EXPECT_EQ(world.trains.m_aRP[2 * n], 83059200000LL);
        EXPECT_EQ(world.trains.m_aRP[2 * n + 1], 101260800000LL);
        EXPECT_EQ(world.trains.getRYX(track(), n, 0), (std::vector<int32_t>{c.headY, c.headX}));
        EXPECT_EQ(world.trains.getRYX(track(), n, 1), (std::vector<int32_t>{c.tailY, c.tailX}));
        EXPECT_EQ(world.trains.aRY()[2 * n], c.headY);
        EXPECT_EQ(world.trains.aRX()[2 * n], c.headX);
        EXPECT_EQ(world.trains.aMX()[2 * n], c.headCellX);
        EXPECT_EQ(world.trains.aMX()[2 * n + 1], c.tailCellX);
        EXPECT_EQ(world.trains.m_SP[n], 0);
        EXPECT_EQ(world.trains.getTakeP(n), 0);
        // Both ways the far end is a dead end: the centre is to stop one cell before it.
        EXPECT_EQ(world.trains.m_NF[n], -1);
        EXPECT_EQ(world.trains.m_NP[n], 83059200000LL - 9331200000LL);
        EXPECT_TRUE(world.trains.isArrange(n));
    }
}

TEST_F(TrainTable, PlacementWithNoTrackThatWayLeavesTheTrain) {
    world.rails.add(32, 32, 32, 672);
    const int n = buy(0);
    world.trains.setRail(track(), n, 32, 352, 1, 0);
    EXPECT_TRUE(world.trains.isNonPlacement(n));
}

TEST_F(TrainTable, PlacementFindsTheRoutePointAhead) {
    const int seg = world.rails.add(32, 32, 32, 672);
    world.stations.add(1, 4);
    // A point at the centre of cell (0, 4), 256 units from the from end.
    const int f = world.forms.add(0, seg, 256 * U, 0, 4);
    const int n = buy(0);
    world.trains.setRail(track(), n, 32, 352, 0, -1);  // heading -x, centre 320 units from the start
    EXPECT_EQ(world.trains.m_NF[n], f);
    EXPECT_EQ(world.trains.m_NP[n], (320 - 256) * U);
}

TEST_F(TrainTable, Advance) {
    const int seg = world.rails.add(32, 32, 32, 672);  // 640 units
    const int64_t len = 640 * U;
    struct Case {
        const char* name;
        int64_t head, tail, np, l;
        int64_t headAfter, tailAfter, npAfter;
        int tailRn;  // rail of the tail afterwards
        bool event;
    } cases[] = {
        {"plain run", 300 * U, 300 * U + 18201600000LL, 100 * U, 10 * U, 290 * U, 290 * U + 18201600000LL, 90 * U,
         1, false},
        // Past the next stop: moved by exactly the old m_NP.
        {"past the stop", 300 * U, 300 * U + 18201600000LL, 5 * U, 10 * U, 295 * U, 295 * U + 18201600000LL, 0, 1,
         true},
        {"onto the stop", 300 * U, 300 * U + 18201600000LL, 5 * U, 5 * U, 295 * U, 295 * U + 18201600000LL, 0, 1,
         true},
        // The head reaches its rail's start.
        {"head at start", 10 * U, 10 * U + 18201600000LL, 100 * U, 12 * U, -2 * U, -2 * U + 18201600000LL, 88 * U, 1,
         true},
        // A tail reaching exactly 0 moves onto the head's rail at that rail's full length.
        {"tail at zero", 300 * U, 10 * U, 100 * U, 10 * U, 290 * U, len, 90 * U, 2, false},
    };
    const int other = world.rails.add(32, 672, 32, 992);  // the tail's rail in the last case
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.resizeTrains(0);
        const int n = buy(0);
        world.trains.m_aRN[0] = static_cast<int16_t>(seg);
        world.trains.m_aRN[1] = static_cast<int16_t>(c.tailRn == 2 ? other : seg);
        world.trains.m_aRP[0] = c.head;
        world.trains.m_aRP[1] = c.tail;
        world.trains.m_NP[n] = c.np;
        EXPECT_EQ(world.trains.advance(track(), n, c.l), c.event);
        EXPECT_EQ(world.trains.m_aRP[0], c.headAfter);
        EXPECT_EQ(world.trains.m_aRP[1], c.tailAfter);
        EXPECT_EQ(world.trains.m_NP[n], c.npAfter);
        EXPECT_EQ(world.trains.m_aRN[1], seg);
    }
}

TEST_F(TrainTable, ReverseTakesBackTheOvershoot) {
    const int a = world.rails.add(32, 32, 32, 672);   // 640 units
    const int b = world.rails.add(32, 672, 32, 992);  // 320 units
    struct Case {
        const char* name;
        int headRn, tailRn;
        int64_t head, tail;
        int newHeadRn, newTailRn;
        int64_t newHead, newTail;
    } cases[] = {
        // 1000 fine units past the start: the tail moves back by 1000 first; the old head
        // then stands at the full length of its flipped rail.
        {"overshoot", a, a, -1000, 18201600000LL - 1000, a + 16384, a + 16384, 640 * U - 18201600000LL, 640 * U},
        {"in the middle", a + 16384, a + 16384, 100 * U, 100 * U + 18201600000LL, a, a,
         640 * U - 100 * U - 18201600000LL, 540 * U},
        // Head and tail on different rails.
        {"two rails", b + 16384, a + 16384, 20 * U, 600 * U, a, b, 40 * U, 300 * U},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.resizeTrains(0);
        const int n = buy(0);
        world.trains.m_aRN[0] = static_cast<int16_t>(c.headRn);
        world.trains.m_aRN[1] = static_cast<int16_t>(c.tailRn);
        world.trains.m_aRP[0] = c.head;
        world.trains.m_aRP[1] = c.tail;
        world.trains.m_SP[n] = 40000;
        world.trains.reverse(track(), n);
        EXPECT_EQ(world.trains.m_aRN[0], c.newHeadRn);
        EXPECT_EQ(world.trains.m_aRN[1], c.newTailRn);
        EXPECT_EQ(world.trains.m_aRP[0], c.newHead);
        EXPECT_EQ(world.trains.m_aRP[1], c.newTail);
        EXPECT_EQ(world.trains.m_SP[n], 0);
    }
}

TEST_F(TrainTable, MoveRailCarriesTheOvershoot) {
    const int a = world.rails.add(32, 32, 32, 672);
    const int b = world.rails.add(32, 672, 32, 992);  // 320 units, its far end a dead end
    const int n = buy(0);
    world.trains.m_aRN[0] = static_cast<int16_t>(a + 16384);
    world.trains.m_aRN[1] = static_cast<int16_t>(a + 16384);
    world.trains.m_aRP[0] = -500;
    world.trains.m_NF[n] = -1;
    world.trains.m_NP[n] = 10 * U;
    world.trains.moveRail(track(), n, b + 16384);
    EXPECT_EQ(world.trains.m_aRN[0], b + 16384);
    EXPECT_EQ(world.trains.m_aRP[0], 320 * U - 500);
    // No point ahead, so the next stop is the turning place before the dead end.
    EXPECT_EQ(world.trains.m_NF[n], -1);
    EXPECT_EQ(world.trains.m_NP[n], 320 * U - 500 - 9331200000LL);
}

TEST_F(TrainTable, SnapshotCellsOnACellBorderStay) {
    const int seg = world.rails.add(32, 32, 32, 672);
    const int n = buy(0);
    world.trains.m_aRN[0] = static_cast<int16_t>(seg);
    world.trains.m_aRN[1] = static_cast<int16_t>(seg);
    struct Case {
        int64_t head, tail;
        int headCellX, tailCellX;
        bool changed;
    } cases[] = {
        {100 * U, 163 * U, 2, 3, true},   // (32, 132) and (32, 195)
        {100 * U, 163 * U, 2, 3, false},  // nothing moved
        {160 * U, 223 * U, 2, 3, false},  // head on x = 192: stays in column 2; tail 255 -> 3
        {161 * U, 224 * U, 3, 3, true},   // (32, 193) and (32, 256): the tail is on a border
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.head / U);
        world.trains.m_aRP[0] = c.head;
        world.trains.m_aRP[1] = c.tail;
        EXPECT_EQ(world.trains.renewMYX(track(), n), c.changed);
        EXPECT_EQ(world.trains.aMX()[0], c.headCellX);
        EXPECT_EQ(world.trains.aMX()[1], c.tailCellX);
        EXPECT_EQ(world.trains.aMY()[0], 0);
    }
}

TEST_F(TrainTable, SnapshotListHoldsOnlyPlacedTrainsThatChanged) {
    const int seg = world.rails.add(32, 32, 32, 672);
    for (int no = 0; no < 3; ++no) buy(no);
    world.trains.setRail(track(), 0, 32, 160, 0, 1);
    world.trains.setRail(track(), 2, 32, 480, 0, 1);
    EXPECT_TRUE(world.trains.renewMYX(track()).empty());
    world.trains.m_aRP[4] -= 40 * U;
    world.trains.m_aRP[5] -= 40 * U;
    EXPECT_EQ(world.trains.renewMYX(track()), std::vector<int32_t>{2});
    EXPECT_FALSE(world.trains.renewRYX(track(), 1));
    (void)seg;
}

TEST_F(TrainTable, AnEndOnAFreedSegmentKeepsItsLastPoint) {
    // Cell (0, 5) to (0, 6), then on to (0, 10); the head has just crossed onto the second.
    const int a = world.rails.add(32, 352, 32, 416);
    const int b = world.rails.add(32, 416, 32, 672);
    const int n = buy(0);
    world.trains.m_aRN[0] = static_cast<int16_t>(b + 16384);
    world.trains.m_aRN[1] = static_cast<int16_t>(a + 16384);
    world.trains.m_aRP[0] = 250 * U;
    world.trains.m_aRP[1] = 40 * U;
    ASSERT_TRUE(world.trains.renewRYX(track(), n));
    EXPECT_EQ(world.trains.aRX()[1], 376);
    // The track of the short segment goes away: its slot is freed.
    world.rails.setITX(a, world.rails.iFX(a));
    ASSERT_FALSE(world.rails.isValid(a));
    world.trains.m_aRP[0] -= 10 * U;
    world.trains.m_aRP[1] -= 10 * U;
    EXPECT_TRUE(world.trains.renewRYX(track(), n));
    EXPECT_EQ(world.trains.aRX()[0], 432);
    EXPECT_EQ(world.trains.aRX()[1], 376);
    EXPECT_EQ(world.trains.getRYX(track(), n, 1), (std::vector<int32_t>{32, 376}));
}

TEST_F(TrainTable, Heading) {
    // Joint J = (96, 352): rail a runs along x into J, rail b leaves J diagonally up-right.
    const int a = world.rails.add(96, 32, 96, 352);
    const int b = world.rails.add(96, 352, 32, 416);
    const int n = buy(0);
    struct Case {
        int headRn;
        int64_t head;
        int tailRn;
        int64_t tail;
        int angle360, angle8;
    } cases[] = {
        // Head at (95, 353) on b, tail at (96, 290) on a: the vector (-1, 63) points at 359.
        {b + 16384, 89 * U, a + 16384, 62 * U, 359, 7},
        // Both on a, heading +x.
        {a + 16384, 100 * U, a + 16384, 163 * U, 0, 0},
        // Both on a, heading -x.
        {a, 200 * U, a, 263 * U, 180, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle360);
        world.trains.m_aRN[0] = static_cast<int16_t>(c.headRn);
        world.trains.m_aRN[1] = static_cast<int16_t>(c.tailRn);
        world.trains.m_aRP[0] = c.head;
        world.trains.m_aRP[1] = c.tail;
        EXPECT_EQ(world.trains.getAngle360(track(), n), c.angle360);
        EXPECT_EQ(world.trains.getAngle8(track(), n), c.angle8);
    }
}

TEST_F(TrainTable, SetArrowTurnsOnlyOntoExistingTrack) {
    const int seg = world.rails.add(32, 32, 32, 672);
    const int n = buy(0);
    world.trains.setRail(track(), n, 32, 352, 0, 1);
    world.trains.m_SP[n] = 1000;
    const int64_t head = world.trains.m_aRP[0];
    struct Case {
        int w, v;
        int rn;
        int sp;
    } cases[] = {
        {1, 0, seg + 16384, 1000},  // no track that way: nothing changes
        {0, 1, seg + 16384, 1000},  // already its rail: nothing changes
        {0, -1, seg, 0},            // turned round and stopped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w * 10 + c.v);
        world.trains.setArrow(track(), n, c.w, c.v);
        EXPECT_EQ(world.trains.m_aRN[0], c.rn);
        EXPECT_EQ(world.trains.m_SP[n], c.sp);
    }
    // Re-placed around the snapshot centre (32, 352): centre 320 from the start (32, 32).
    EXPECT_EQ(world.trains.m_aRP[0], head);
}

TEST_F(TrainTable, CollisionAndMapQueriesUseTheSnapshot) {
    VirtualHost host;
    Game mc(host);
    const int seg = world.rails.add(32, 32, 32, 672);
    for (int no = 0; no < 4; ++no) buy(no);
    struct Snap {
        int headY, headX, tailY, tailX;
    } snaps[] = {{0, 2, 0, 1}, {0, 7, 0, 6}, {0, 3, 0, 2}, {0, 3, 0, 2}};
    for (int n = 0; n < 4; ++n) {
        world.trains.aMY()[2 * n] = snaps[n].headY;
        world.trains.aMX()[2 * n] = snaps[n].headX;
        world.trains.aMY()[2 * n + 1] = snaps[n].tailY;
        world.trains.aMX()[2 * n + 1] = snaps[n].tailX;
        if (n < 3) world.trains.m_aRN[2 * n] = static_cast<int16_t>(seg);
    }
    // Train 3 is bought but not placed; its stale snapshot matches train 2's.
    struct Case {
        int a, b;
        bool hit;
    } cases[] = {{0, 2, true}, {2, 0, true}, {0, 1, false}, {0, 0, false}, {2, 3, false}, {3, 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a * 10 + c.b);
        EXPECT_EQ(world.trains.isCollision(c.a, c.b), c.hit);
    }
    EXPECT_EQ(world.trains.checkCollision(2), 0);
    EXPECT_EQ(world.trains.checkCollision(1), -1);
    EXPECT_EQ(world.trains.searchMYX(0, 2), 0);
    EXPECT_EQ(world.trains.searchMYX(0, 6), 1);
    EXPECT_EQ(world.trains.searchMYX(0, 9), -1);

    // The map query looks at head cells only, and only of placed trains.
    struct MapCase {
        int y, x, train;
    } mapCases[] = {{0, 2, 0}, {0, 1, -1}, {0, 7, 1}, {0, 3, 2}, {1, 3, -1}};
    mc.worldForTest().trains = world.trains;
    for (const MapCase& c : mapCases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(TrainEstimate(mc.world()).getMapTrain(c.y, c.x), c.train);
    }
    mc.worldForTest().trains.setNonPlacement(2);
    EXPECT_EQ(TrainEstimate(mc.world()).getMapTrain(0, 3), -1);
}

TEST_F(TrainTable, TrackRemovalTakesTrainsOff) {
    const int a = world.rails.add(32, 32, 32, 672);
    const int b = world.rails.add(96, 32, 96, 672);
    for (int no = 0; no < 3; ++no) buy(no);
    world.trains.setRail(track(), 0, 32, 352, 0, 1);
    world.trains.setRail(track(), 1, 96, 352, 0, 1);
    world.trains.setNonPlacement_Rail(std::vector<int32_t>{-1, b});
    EXPECT_TRUE(world.trains.isArrange(0));
    EXPECT_TRUE(world.trains.isNonPlacement(1));
    EXPECT_TRUE(world.trains.isNonPlacement(2));
    world.trains.setNonPlacement_Rail(a);
    EXPECT_TRUE(world.trains.isNonPlacement(0));
}

TEST_F(TrainTable, PassengerGroups) {
    const int n = buy(0);
    EXPECT_EQ(world.trains.searchTakeIndex(n), 0);
    for (int g = 0; g < 16; ++g) {
        world.trains.m_aPaH[16 * n + g] = static_cast<int16_t>(g);
        world.trains.m_aPaO[16 * n + g] = 1;
    }
    EXPECT_EQ(world.trains.searchTakeIndex(n), -1);
    EXPECT_EQ(world.trains.getTakeP(n), 120 + 16);
    EXPECT_EQ(world.trains.getTakeRate(n), 136);
    world.trains.m_aPaH[16 * n + 5] = 0;
    world.trains.m_aPaO[16 * n + 5] = 0;
    EXPECT_EQ(world.trains.searchTakeIndex(n), 5);
}

}  // namespace

namespace {

TEST(TrainRailsTest, PointsAreThoseOfTheRailTable) {
    WorldState world;
    TrainRails cache;
    struct Seg {
        int fy, fx, ty, tx;
    } segs[] = {{32, 32, 32, 672},   {32, 672, 32, 32},     {96, 96, 736, 736},  {736, 96, 96, 736},
                {32, 32, 12256, 32}, {12256, 96, 96, 12256}, {160, 416, 160, 480}};
    for (const Seg& g : segs) world.rails.add(g.fy, g.fx, g.ty, g.tx);
    for (int n = 0; n < world.rails.size(); ++n) {
        for (int flag : {0, 16384}) {
            const int r = n + flag;
            const int len = world.rails.length_cm(n);
            for (int l = 0; l <= len + 80; ++l) {
                int32_t y = 0, x = 0;
                ASSERT_TRUE(cache.point(world.rails, r, l, y, x));
                ASSERT_EQ((std::vector<int32_t>{y, x}), world.rails.getPos(r, l)) << r << " at " << l;
            }
        }
    }
    // A segment that changes keeps no stale points.
    world.rails.setITX(6, 544);
    int32_t y = 0, x = 0;
    ASSERT_TRUE(cache.point(world.rails, 6, 50, y, x));
    EXPECT_EQ((std::vector<int32_t>{y, x}), world.rails.getPos(6, 50));
    world.rails.setITX(6, 416);
    EXPECT_FALSE(cache.point(world.rails, 6, 10, y, x));
}

}  // namespace
