/*
 * Checks the table of route points, each tied to a station, a rail, a position on that rail and a
 * map cell, with 72 stop codes of its own. A station of -1 marks a slot free, and searching,
 * adding, cutting a rail and removing a station all have to respect that. The tests add points in
 * order from an empty table, so a point's number follows from the order of the calls.
 */
#include <gtest/gtest.h>

#include "TablesFixture.h"

namespace {

class FormTest : public TablesTest {};

TEST_F(FormTest, NewPointsStopThirtySecondsInEverySlot) {
    EXPECT_EQ(world.forms.add(3, 4, 1000, 7, 8), 0);
    EXPECT_EQ(world.forms.size(), 1);
    EXPECT_EQ(world.forms.station(0), 3);
    EXPECT_EQ(world.forms.rail(0), 4);
    EXPECT_EQ(world.forms.rp(0), 1000);
    EXPECT_EQ(world.forms.my(0), 7);
    EXPECT_EQ(world.forms.mx(0), 8);
    ASSERT_EQ(world.forms.recordVectors().m_DD.size(), 72u);
    for (int t = 0; t < 72; ++t) EXPECT_EQ(world.forms.getDD(0, t), 2) << t;
    EXPECT_EQ(world.forms.searchIndex(7, 8), 0);
    EXPECT_EQ(world.forms.getRail(0), 4);
}

// The cell is checked against the points in use before a free slot is taken. Otherwise slot 0
// would get a second point on cell (5, 6).
TEST_F(FormTest, OnePointPerCellEvenWithAFreeSlot) {
    world.forms.add(0, 0, 0, 5, 5);
    world.forms.add(0, 0, 0, 5, 6);
    world.forms.setStation(0, -1);  // slot 0 free, cell (5, 6) still taken
    EXPECT_EQ(world.forms.add(1, 1, 1, 5, 6), -1);
    EXPECT_EQ(world.forms.station(0), -1);
    EXPECT_EQ(world.forms.size(), 2);
    // The freed cell can take a point again, in the first free slot.
    EXPECT_EQ(world.forms.add(1, 1, 1, 5, 5), 0);
}

// Code 9 is left from the slot's former point; add must put 2 back.
TEST_F(FormTest, AReusedSlotGetsFreshStopCodes) {
    world.forms.add(0, 0, 0, 5, 5);
    world.forms.setDD(0, 10, 9);
    world.forms.setStation(0, -1);
    EXPECT_EQ(world.forms.add(2, 0, 0, 6, 6), 0);
    EXPECT_EQ(world.forms.dd(0, 10), 2);
}

TEST_F(FormTest, CutSegmentHandsItsFarPointsToTheRemainder) {
    struct Case {
        int32_t rail;
        int64_t rp;
        int32_t wantRail;
        int64_t wantRp;
    };
    // checkRail(b = 3, l = 100, a = 9).
    const Case cases[] = {{3, 150, 9, 50}, {3, 100, 3, 100}, {3, 40, 3, 40}, {4, 150, 4, 150}};
    // Each point gets its own cell, as add refuses a second point on a taken one.
    int32_t cell = 0;
    for (const auto& c : cases) world.forms.add(0, c.rail, c.rp, 1, cell++);
    world.forms.add(0, 3, 150, 2, 0);
    world.forms.setStation(4, -1);  // a free slot stays where it was
    // Points on rail 3 beyond 100 go to rail 9 and count from the cut: 150 becomes 50. A point at
    // exactly 100 stays, and so does one on another rail.
    world.forms.checkRail(3, 100, 9);
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(world.forms.rail(i), cases[i].wantRail) << i;
        EXPECT_EQ(world.forms.rp(i), cases[i].wantRp) << i;
    }
    EXPECT_EQ(world.forms.rail(4), 3);
    EXPECT_EQ(world.forms.rp(4), 150);
}

// Even a read can change the size: asking for point 7 grows the table from 5 to 8. The slots added
// are free, with station and rail -1, yet already hold stop code 2.
TEST_F(FormTest, ReadingBeyondTheTableGrowsIt) {
    for (int i = 0; i < 5; ++i) world.forms.add(0, 0, 0, 1, i);
    EXPECT_EQ(world.forms.getDD(7, 3), 2);
    EXPECT_EQ(world.forms.size(), 8);
    EXPECT_EQ(world.forms.recordVectors().m_DD.size(), 8u * 72);
    for (int i = 5; i < 8; ++i) {
        EXPECT_FALSE(world.forms.isValid(i));
        EXPECT_EQ(world.forms.station(i), -1);
        EXPECT_EQ(world.forms.rail(i), -1);
        EXPECT_EQ(world.forms.getRail(i), -1);
    }
    EXPECT_EQ(world.forms.getDD(2, 0), 2);
    EXPECT_EQ(world.forms.size(), 8);
}

TEST_F(FormTest, RemovingAStationHandsItsPointsToANeighbour) {
    // Station 0 at (10, 10), station 1 at (10, 12); the point at (10, 11) lies between them,
    // the point at (9, 10) only beside station 0.
    world.stations.add(10, 10);
    world.stations.add(10, 12);
    world.forms.add(0, 0, 0, 10, 11);
    world.forms.add(0, 0, 0, 9, 10);
    world.forms.add(1, 0, 0, 11, 12);
    world.forms.setDD(0, 5, 9);
    // The station leaves its own table first, then its points are dealt with. Point 0 also touches
    // station 1 and goes there with its stop codes; point 1 has no other neighbour and becomes
    // free.
    world.stations.remove(0);
    world.forms.remove(world.stations, 0);
    EXPECT_EQ(world.forms.recordVectors().m_station, (std::vector<int16_t>{1, -1, 1}));
    EXPECT_EQ(world.forms.dd(0, 5), 9);  // stop codes stay
    EXPECT_EQ(world.forms.searchIndex(9, 10), -1);
    EXPECT_EQ(world.forms.size(), 3);
}

// A free point already holds station -1, so a plain comparison with the removed number would match
// it. It must not be handed to the station at (10, 10) right beside its cell.
TEST_F(FormTest, RemovingNoStationLeavesFreePointsFree) {
    world.stations.add(10, 10);
    world.forms.add(0, 0, 0, 10, 11);
    world.forms.setStation(0, -1);
    world.forms.remove(world.stations, -1);
    EXPECT_EQ(world.forms.station(0), -1);
}

TEST_F(FormTest, FreeingAllKeepsTheSize) {
    world.forms.add(0, 0, 0, 1, 1);
    world.forms.add(0, 0, 0, 1, 2);
    world.forms.freeAll();
    EXPECT_EQ(world.forms.size(), 2);
    EXPECT_EQ(world.forms.searchIndex(1, 1), -1);
    EXPECT_EQ(world.forms.add(0, 0, 0, 1, 1), 0);
}

}  // namespace
