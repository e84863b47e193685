/*
 * Checks how many people buildings send to the trains and take from them, and what happens to a
 * train's passenger groups at a station. takeTrain_main answers for one sending cell and
 * trainGetOff_main_main for one receiving cell; trainGetOff_main shares people out among the cells
 * round a station, and trainGetOff applies that to a train's groups, with fares and counters. The
 * fixture gives a blank map, one train and no stations; a test then places stations and buildings
 * and fills the groups before the call.
 */
#include <gtest/gtest.h>

#include "SimFixture.h"
#include "world/Rail.h"
#include "world/Station.h"
#include "world/Train.h"

namespace {

// 90 days of 86400000 ms, which is January to March: 31 + 28 + 31.
constexpr int64_t kStart = 7776000000LL;  // 1 April of year 1, 00:00
constexpr int64_t kHour = 3600000LL;

class Trips : public SimTest {
protected:
    // Also called again inside a test's loop, so it has to undo what an earlier case left. The
    // trains go down to 0 before 1 so that the one train is new, without old groups or income.
    void SetUp() override {
        blankMap();
        mc.worldForTest().stations.resize(0);
        mc.worldForTest().resizeTrains(0);
        mc.worldForTest().resizeTrains(1);
        mc.worldForTest().setClock(kStart + 8 * kHour);
        mc.worldForTest().setFunds(100000);
    }
    // The counters start at 0 so that tests can check their exact values afterwards. The map cell
    // carries the station's index, and the same index is what group takes as the boarding station.
    int station(int y, int x) {
        const int s = mc.worldForTest().stations.add(y, x);
        mc.worldForTest().stations.setPDH(s, 0);
        mc.worldForTest().stations.setPDO(s, 0);
        mc.worldForTest().stations.setPTM(s, 0);
        put(y, x, 6, s);
        return s;
    }
    // A group is spread over three tables that share the index k: two head counts kept with the
    // trains and the boarding station kept with the stations. Using k directly suits train 0, the
    // only one here. The station index is narrowed to 8 bits.
    void group(int k, int from, int residential, int commercial) {
        mc.worldForTest().trains.m_aPaH[k] = static_cast<int16_t>(residential);
        mc.worldForTest().trains.m_aPaO[k] = static_cast<int16_t>(commercial);
        mc.worldForTest().stations.setASS(k, static_cast<int8_t>(from));
    }
};

TEST_F(Trips, DemandOfABuildingByHourKindAndRing) {
    struct Case {
        const char* what;
        int typ, departures, hour, ring, draw;
        int32_t sixteenths;  // the answer, weighted by size
        int counterAfter;
    };
    // With a draw of 0 a house at 08:00 starts from 50, and ring r passes (16 - r) / 16 of it: 50
    // * 15 / 16 = 46, or 50 / 16 = 3 at ring 15. Departures already counted cut the demand by that
    // percentage: 50 * 50 / 100 = 25, then 25 * 15 / 16 = 23, and the counter goes from 50 to 73.
    // The counter rises by the number before the size weight, so the level-12 shop answers 37 *
    // 2048 * 12 but adds 37.
    const Case cases[] = {
        {"house at 08:00", 7, 0, 8, 1, 0, 46, 46},
        {"house at 20:00", 7, 0, 20, 1, 0, 2, 2},
        {"shop at 08:00", 19, 0, 8, 1, 0, 2, 2},
        {"shop at 20:00", 19, 0, 20, 1, 0, 37, 37},
        {"level-2 house", 8, 0, 8, 1, 0, 46 * 2 * 2, 46},
        {"level-12 shop", 30, 0, 20, 1, 0, 37 * 2048 * 12, 37},
        {"largest draw", 7, 0, 8, 1, 49, 58, 58},      // 50 * 249 / 200 = 62, * 15 / 16
        {"ring 15", 7, 0, 8, 15, 0, 3, 3},
        {"busy house", 7, 50, 8, 1, 0, 23, 73},
        {"idle house", 7, -7, 8, 1, 0, 49, 42},       // 50 * 107 / 100 = 53
        {"house at 11:00", 7, 0, 11, 1, 0, 9, 9},
        {"house at 12:00", 7, 0, 12, 1, 0, 0, 0},
        {"shop at 12:00", 19, 0, 12, 1, 0, 9, 9},
        {"shop at 02:00", 19, 0, 2, 1, 0, 1, 1},      // 2 * 15 / 16
        {"shop at 03:00", 19, 0, 3, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put(40, 40, c.typ, c.departures);
        // The last minute of the hour must still count as that hour: a house sends 9 at 11:59 and
        // none at 12:59.
        mc.worldForTest().setClock(kStart + c.hour * kHour + 59 * 60000);
        nextDrawGives(50, c.draw);
        const int kind = c.typ >= 19 ? 1 : 0;
        EXPECT_EQ(mc.simForTest().takeTrain_main(40, 40, c.ring, kind), c.sixteenths);
        EXPECT_EQ(mc.world().getMapPrm(40, 40), c.counterAfter);
    }
}

TEST_F(Trips, NoDemandFromOtherCellsAndNoDraw) {
    struct Case {
        int typ, kind;
    };
    const Case cases[] = {{7, 1}, {19, 0}, {2, 0}, {5, 1}, {6, 0}, {4, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typ);
        put(40, 40, c.typ, 0);
        // Both values of the random state are compared, since a needless draw here would shift the
        // later draws and change the rest of a run.
        const int32_t type = mc.sim().RND_type, count = mc.sim().RND_count;
        EXPECT_EQ(mc.simForTest().takeTrain_main(40, 40, 1, c.kind), 0);
        EXPECT_EQ(mc.sim().RND_count, count);
        EXPECT_EQ(mc.sim().RND_type, type);
        EXPECT_EQ(mc.world().getMapPrm(40, 40), 0);
    }
    // A row outside the map answers 0 as well.
    EXPECT_EQ(mc.simForTest().takeTrain_main(-1, 40, 1, 0), 0);
}

TEST_F(Trips, ArrivalsAtACell) {
    struct Case {
        const char* what;
        int typ, arrivals, ring, kind, room, draw;
        int32_t off;
        int counterAfter;
    };
    // A building takes (100 - arrivals) * (16 - ring) * size / 128 at a draw of 0, where size
    // doubles with each level, and no more than the room. People going to their own kind of
    // building are then divided by 16. For the level-2 shop, 50 * 14 * 2 / 128 = 10, and 10 / 16
    // leaves 0.
    const Case cases[] = {
        {"house to shop", 19, 0, 1, 0, 100, 0, 11, 89},          // 100 * 15 / 128
        {"house to house", 7, 0, 1, 0, 100, 0, 0, 0},            // 11 / 16
        {"room limits", 30, 0, 15, 0, 5, 31, 5, 1},              // 5 * 8 / 2048 + 1
        {"shop to shop", 20, 50, 2, 1, 1000, 0, 0, 50},          // 1400 / 128 / 16
        {"shop to house", 8, 50, 2, 1, 1000, 0, 10, 91},         // 10 * 8 / 2 + 1
        {"big house to house", 18, 0, 1, 0, 1000, 0, 62, 1},     // min(24000, 1000) / 16
        {"full building", 19, 100, 1, 0, 100, 0, 0, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put(40, 40, c.typ, 0, c.arrivals);
        nextDrawGives(32, c.draw);
        EXPECT_EQ(mc.simForTest().trainGetOff_main_main(40, 40, c.ring, c.kind, c.room), c.off);
        // The counter rises by off * 8 / size + 1, but only if somebody got off: 11 people at a
        // level-1 shop give 89, while a refused group leaves the 50 or 100 as it was.
        EXPECT_EQ(mc.world().getMapPr2(40, 40), c.counterAfter);
    }
    put(40, 40, 5, 17);
    EXPECT_EQ(mc.simForTest().trainGetOff_main_main(40, 40, 3, 1, 9), 1);  // a shopper gets off at a road
    EXPECT_EQ(mc.simForTest().trainGetOff_main_main(40, 40, 3, 0, 9), 0);
    const int32_t count = mc.sim().RND_count;
    put(40, 40, 3);
    EXPECT_EQ(mc.simForTest().trainGetOff_main_main(40, 40, 3, 1, 9), 0);
    EXPECT_EQ(mc.sim().RND_count, count);
}

TEST_F(Trips, DestinationsFillInScanOrder) {
    const int s = station(100, 100);
    // Ring 1 is scanned above, left, right, below; ring 2 only after it.
    put(100, 99, 30);   // left: takes everyone
    put(100, 101, 30);  // right: reached only if the left one were full
    put(98, 100, 30);   // ring 2
    EXPECT_EQ(mc.simForTest().trainGetOff_main(s, 0, 40), 40);
    // Forty people in so large a shop add 40 * 8 / 2048 = 0, so it is the extra 1 that makes this
    // counter move.
    EXPECT_GT(mc.world().getMapPr2(100, 99), 0);
    EXPECT_EQ(mc.world().getMapPr2(100, 101), 0);
    EXPECT_EQ(mc.world().getMapPr2(98, 100), 0);
    EXPECT_EQ(mc.simForTest().trainGetOff_main(s, 0, 0), 0);
}

TEST_F(Trips, DestinationsAreLimitedByWhatTheBuildingsTake) {
    const int s = station(100, 100);
    // Field around the station but one small shop: it takes 9 to 11 of 20.
    put(99, 100, 19);
    // The shop is in ring 1, so the most it takes is 100 * 15 / 128 = 11; larger draws lower that.
    // The others find no place and are missing from the answer.
    const int32_t off = mc.simForTest().trainGetOff_main(s, 0, 20);
    EXPECT_GE(off, 9);
    EXPECT_LE(off, 11);
    EXPECT_EQ(mc.world().getMapPr2(99, 100), off * 8 + 1);
}

TEST_F(Trips, GroupsTooCloseStayAndFarOnesAlightAndPay) {
    struct Case {
        int dx;
        bool alight;
    };
    const Case cases[] = {{5, false}, {6, true}, {-6, true}, {40, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dx);
        // Each case needs a new world, or the last case's stations, counters and income would add
        // to this one. The day's sales are not reset there, which is why they are compared with
        // their value before the call.
        SetUp();
        const int a = station(100, 100);
        const int b = station(100, 100 + c.dx);
        put(99, 100 + c.dx, 30);  // a large shop beside b takes everyone
        group(0, a, 10, 0);
        const int64_t funds = mc.world().funds();
        const int32_t sales = mc.world().sales(WorldState::DAY);
        mc.simForTest().trainGetOff(0, b);
        const int dist = c.dx < 0 ? -c.dx : c.dx;
        if (!c.alight) {
            EXPECT_EQ(mc.world().trains.m_aPaH[0], 10);
            EXPECT_EQ(mc.world().funds(), funds);
            EXPECT_EQ(mc.world().stations.pTM(b), 0);
            continue;
        }
        // Direction does not matter: 6 cells either way give 6 * 10 / 5 = 12. The train's own
        // income is kept 300000 times finer than the funds.
        const int64_t fare = dist * 10 / 5;
        EXPECT_EQ(mc.world().trains.m_aPaH[0], 0);
        EXPECT_EQ(mc.world().funds(), funds + fare);
        EXPECT_EQ(mc.world().sales(WorldState::DAY), sales + fare);
        EXPECT_EQ(mc.world().trains.m_IncomeD[0], fare * 300000);
        EXPECT_EQ(mc.world().trains.m_IncomeM[0], fare * 300000);
        EXPECT_EQ(mc.world().trains.m_IncomeY[0], fare * 300000);
        EXPECT_EQ(mc.world().stations.pTM(a), 10);
        EXPECT_EQ(mc.world().stations.pTM(b), 10);
        // Houses' people raise the homes' counter where they boarded and the shops' where they went.
        EXPECT_EQ(mc.world().stations.pDH(a), 10);
        EXPECT_EQ(mc.world().stations.pDO(b), 10);
        EXPECT_EQ(mc.world().stations.pDO(a), 0);
        EXPECT_EQ(mc.world().stations.pDH(b), 0);
    }
}

TEST_F(Trips, BackAtTheBoardingStationNobodyPays) {
    const int a = station(100, 100);
    const int b = station(100, 130);
    put(99, 100, 30);
    mc.worldForTest().stations.setPDH(a, 10);
    mc.worldForTest().stations.setPDO(a, 2);
    group(0, a, 4, 3);
    group(1, b, 5, 0);
    const int64_t funds = mc.world().funds();
    mc.simForTest().trainGetOff(0, a);
    // The first group left, lowering a's counters (not below 0); the second moved down,
    // alighted and paid 30 * 5 / 5, raising a's shop counter by its 5 house people.
    EXPECT_EQ(mc.world().stations.pDH(a), 6);
    // The order matters: 2 - 3 stops at 0 and the 5 arrivals then make 5. Adding first would give
    // 2 + 5 - 3 = 4.
    EXPECT_EQ(mc.world().stations.pDO(a), 5);
    EXPECT_EQ(mc.world().stations.pDH(b), 5);
    EXPECT_EQ(mc.world().funds(), funds + 30);
    // The 7 people who came back to where they boarded are not counted, only the 5 who travelled.
    EXPECT_EQ(mc.world().stations.pTM(a), 5);
    for (int k = 0; k < 16; ++k) {
        EXPECT_EQ(mc.world().trains.m_aPaH[k], 0) << k;
        EXPECT_EQ(mc.world().trains.m_aPaO[k], 0) << k;
    }
}

TEST_F(Trips, EmptiedGroupsCloseUpAndTheRestKeepTheirOrder) {
    const int a = station(100, 100);
    const int b = station(100, 103);  // too close to c
    const int c = station(100, 110);
    put(99, 110, 30);
    group(0, a, 3, 0);
    group(1, b, 7, 1);
    group(2, a, 0, 2);
    group(3, b, 9, 0);
    mc.simForTest().trainGetOff(0, c);
    // Every house person alights at the one shop; shoppers hardly go to a shop (1/16), so
    // the groups with shoppers stay, closed up in their old order.
    EXPECT_EQ(mc.world().trains.m_aPaH[0], 0);
    EXPECT_EQ(mc.world().trains.m_aPaO[0], 1);
    EXPECT_EQ(mc.world().stations.aSS(0), b);
    EXPECT_EQ(mc.world().trains.m_aPaH[1], 0);
    EXPECT_EQ(mc.world().trains.m_aPaO[1], 2);
    EXPECT_EQ(mc.world().stations.aSS(1), a);
    EXPECT_EQ(mc.world().trains.m_aPaH[2], 0);
    EXPECT_EQ(mc.world().trains.m_aPaO[2], 0);
    EXPECT_EQ(mc.world().stations.pTM(c), 3 + 7 + 9);
    // Fares: 10 * 3 / 5 + 7 * 7 / 5 + 7 * 9 / 5.
    EXPECT_EQ(mc.world().funds(), 100000 + 6 + 9 + 12);
}

TEST_F(Trips, AGroupFromAStationNotInTheTableStaysOnBoard) {
    const int a = station(100, 100);
    const int c = station(100, 110);
    put(99, 110, 30);
    group(0, 39, 4, 0);  // a damaged save: only two station slots exist
    group(1, -3, 5, 0);
    group(2, a, 6, 0);
    const int64_t funds = mc.world().funds();
    mc.simForTest().trainGetOff(0, c);
    // The bad groups keep their people and their slots, and the walk goes on past them to the
    // valid one.
    EXPECT_EQ(mc.world().trains.m_aPaH[0], 4);
    EXPECT_EQ(mc.world().trains.m_aPaH[1], 5);
    EXPECT_EQ(mc.world().trains.m_aPaH[2], 0);  // the valid group still alights: 10 * 6 / 5
    EXPECT_EQ(mc.world().funds(), funds + 12);
}

TEST_F(Trips, AlightingStopsAtTheFirstEmptyGroup) {
    const int a = station(100, 100);
    const int c = station(100, 110);
    put(99, 110, 30);
    group(0, a, 0, 0);
    group(1, a, 8, 0);  // behind an empty group: not looked at
    mc.simForTest().trainGetOff(0, c);
    // An empty group marks the end of a train's list, so whatever removes a group has to close the
    // gap, or the groups behind it would never alight.
    EXPECT_EQ(mc.world().trains.m_aPaH[1], 8);
    EXPECT_EQ(mc.world().stations.pTM(c), 0);
}

}  // namespace
