/*
 * Checks the table of track segments: their geometry in both directions, and how they are added,
 * split, shortened, searched and cut out of a map cell. A directed rail number is a slot number,
 * plus R for travel from the to end to the from end. A segment whose ends coincide is a free slot.
 * Splitting and cutting also change the route points in world.forms, so those tests check both
 * tables. The last group repeats the changes on a full table, where a refused change must leave
 * everything as it was.
 */
#include <gtest/gtest.h>

#include "TablesFixture.h"

namespace {

using IA = std::vector<int32_t>;
constexpr int32_t R = Rail::REVERSE;
// 288,000,000 fine units: the 320 rail units of the straight test segment make 92,160,000,000.
constexpr int64_t U = Rail::UM;            // fine units per rail unit
// This is 31.6 rail units.
constexpr int64_t HALF = 9100800000LL;     // head to centre of a train

class RailTest : public TablesTest {
protected:
    // Segments take the first free slots in list order, so in an emptied table the list index is
    // also the rail number.
    void lay(const std::vector<Seg>& segs) {
        for (const auto& s : segs) world.rails.add(s.fy, s.fx, s.ty, s.tx);
    }
    // Free slots are listed too, so comparing the result checks the table's size and slot order as
    // well.
    std::vector<Seg> all() const {
        std::vector<Seg> out;
        for (int32_t i = 0; i < world.rails.size(); ++i) out.push_back(seg(i));
        return out;
    }
};

TEST_F(RailTest, StraightSegmentGeometryInBothDirections) {
    ASSERT_EQ(world.rails.add(32, 32, 32, 352), 0);
    EXPECT_EQ(world.rails.length_cm(0), 320);
    EXPECT_EQ(world.rails.length_um(0), 92160000000LL);
    struct Case {
        int32_t r;
        IA start, end, vec;
        int32_t angle;
        IA at64;
        int32_t posOf160;
        int64_t rpOf1000;
    };
    // The reversed rail measures from the other end: 64 units on from x = 352 is 288, and x = 160
    // lies at 352 - 160 = 192. getRP mirrors a position in the same way, as the length less 1000.
    const Case cases[] = {
        {0, {32, 32}, {32, 352}, {0, 320}, 0, {32, 96}, 128, 1000},
        {R, {32, 352}, {32, 32}, {0, -320}, 180, {32, 288}, 192, 92160000000LL - 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.r);
        EXPECT_EQ(world.rails.getStartYX(c.r), c.start);
        EXPECT_EQ(world.rails.getStartYX(0, c.r == R), c.start);
        EXPECT_EQ(world.rails.getEndYX(c.r), c.end);
        EXPECT_EQ(world.rails.getVector(c.r), c.vec);
        EXPECT_EQ(world.rails.getAngle360(c.r), c.angle);
        EXPECT_EQ(world.rails.getPos(c.r, 64), c.at64);
        EXPECT_EQ(world.rails.getPos(c.r, 32, 160), c.posOf160);
        EXPECT_EQ(world.rails.getRP(c.r, 1000), c.rpOf1000);
    }
    EXPECT_EQ(world.rails.diffAngle360(0, R), 180);
    // The opposite direction counts as parallel.
    EXPECT_TRUE(world.rails.isParallel(0, 0, -1));
    EXPECT_FALSE(world.rails.isParallel(0, 1, 1));
}

// The true length is 128 times the root of 2, about 181.02. It is rounded to 181 first, and the
// fine length is made from that. A point 64 units along lies about 45.25 further on each axis, so
// 32 + 45.25 gives 77.
TEST_F(RailTest, DiagonalSegmentRoundsLengthsAndPoints) {
    world.rails.add(32, 32, 160, 160);
    EXPECT_EQ(world.rails.length_cm(0), 181);
    EXPECT_EQ(world.rails.length_um(0), 181 * U);
    EXPECT_EQ(world.rails.getPos(0, 64), (IA{77, 77}));
    EXPECT_EQ(world.rails.getAngle360(0), 45);
    EXPECT_EQ(world.rails.getAngle360(R), 225);
}

// Slot 0 is all zeros, slot 1 has both ends at (96, 160), and 2 and 5 lie beyond the table. All
// must answer alike, even when slot 1 is asked about the very point its ends share.
TEST_F(RailTest, FreeSlotsAnswerNothing) {
    world.rails.resize(2);
    world.rails.setIFY(1, 96);
    world.rails.setITY(1, 96);
    world.rails.setIFX(1, 160);
    world.rails.setITX(1, 160);
    for (int32_t n : {0, 1, 2, 5}) {
        SCOPED_TRACE(n);
        EXPECT_FALSE(world.rails.isValid(n));
        EXPECT_TRUE(world.rails.getStartYX(n).empty());
        EXPECT_TRUE(world.rails.getVector(n + R).empty());
        EXPECT_EQ(world.rails.getPos(n, 96, 160), -1);
        EXPECT_TRUE(world.rails.getPos(n, 10).empty());
        EXPECT_EQ(world.rails.getAngle360(n), -1);
        EXPECT_FALSE(world.rails.isParallel(n, 0, 1));
    }
    EXPECT_FALSE(world.rails.isValid(-1));
}

// A free slot inside the table is used before the table grows, so rail numbers are reused once a
// segment is freed.
TEST_F(RailTest, AddTakesTheFirstFreeSlotAndGrowsOneAtATime) {
    world.rails.resize(2);  // two free slots
    EXPECT_EQ(world.rails.add(32, 32, 32, 96), 0);
    EXPECT_EQ(world.rails.add(96, 32, 96, 96), 1);
    EXPECT_EQ(world.rails.size(), 2);
    EXPECT_EQ(world.rails.add(160, 32, 160, 96), 2);
    EXPECT_EQ(world.rails.size(), 3);
    world.rails.setITX(1, 32);  // ends equal: free
    EXPECT_EQ(world.rails.add(224, 32, 224, 96), 1);
    EXPECT_EQ(seg(1), (Seg{224, 32, 224, 96}));
    EXPECT_EQ(world.rails.size(), 3);
    world.rails.resize(0);
    EXPECT_EQ(world.rails.size(), 0);
    world.rails.resize(1);
    EXPECT_EQ(seg(0), (Seg{0, 0, 0, 0}));  // lost on shrinking to 0
}

// The segment keeps the part from its from end to the cut, and the rest goes to the slot returned.
// A cut at either end would leave a part without length, so it returns -1 and changes nothing.
TEST_F(RailTest, SplittingASegment) {
    struct Case {
        const char* what;
        int32_t y, x, result;
        std::vector<Seg> after;
    };
    const Case cases[] = {
        {"inside", 32, 160, 1, {{32, 32, 32, 160}, {32, 160, 32, 352}}},
        {"at the from end", 32, 32, -1, {{32, 32, 32, 352}}},
        {"at the to end", 32, 352, -1, {{32, 32, 32, 352}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        emptyTables();
        lay({{32, 32, 32, 352}});
        EXPECT_EQ(world.rails.division(world.forms, 0, c.y, c.x), c.result);
        EXPECT_EQ(all(), c.after);
    }
}

// The cut at x = 160 lies 160 - 32 = 128 units along. The point at 200 moves to the new segment at
// 200 - 128 = 72, while the one exactly at the cut stays on the old segment.
TEST_F(RailTest, SplitReusesAFreeSlotAndMovesRoutePointsBeyondTheCut) {
    world.rails.resize(3);
    lay({{32, 32, 32, 352}});
    // Points at 100 (before), 128 (exactly at the cut) and 200 rail units from the from end.
    world.forms.add(0, 0, 100 * U, 1, 1);
    world.forms.add(0, 0, 128 * U, 1, 2);
    world.forms.add(0, 0, 200 * U, 1, 3);
    EXPECT_EQ(world.rails.division(world.forms, 0, 32, 160), 1);
    EXPECT_EQ(world.rails.size(), 3);
    EXPECT_EQ(seg(1), (Seg{32, 160, 32, 352}));
    const std::pair<int, int64_t> want[] = {{0, 100 * U}, {0, 128 * U}, {1, 72 * U}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(world.forms.rail(i), want[i].first) << i;
        EXPECT_EQ(world.forms.rp(i), want[i].second) << i;
    }
}

// Only segment 0 has (32, 160) inside it. Segment 1 merely ends there and segment 2 runs along
// another row, so a single new segment is appended.
TEST_F(RailTest, SplittingEverySegmentThroughAPoint) {
    lay({{32, 32, 32, 352}, {224, 160, 32, 160}, {96, 32, 96, 352}});
    EXPECT_TRUE(world.rails.division(world.forms, 32, 160));
    EXPECT_EQ(all(), (std::vector<Seg>{{32, 32, 32, 160},
                                       {224, 160, 32, 160},
                                       {96, 32, 96, 352},
                                       {32, 160, 32, 352}}));
}

TEST_F(RailTest, RemovingTheTrackOfACell) {
    struct Case {
        const char* what;
        std::vector<Seg> before;
        int32_t y, x;
        IA list;
        std::vector<Seg> after;
        std::vector<bool> valid;
    };
    // The list holds pairs: a segment touched, then the slot of its split-off part, or -1 if it
    // was only shortened. Cell (0, 2) has its centre at (32, 160), and each part ending there
    // draws back one cell of 64 units, to x = 96 and x = 224. In the three-cell run both parts
    // shrink to nothing, which frees their slots.
    const Case cases[] = {
        {"middle of a straight run", {{32, 32, 32, 352}}, 0, 2, {0, 1},
         {{32, 32, 32, 96}, {32, 224, 32, 352}}, {true, true}},
        {"the only inner cell of a three-cell run", {{32, 32, 32, 160}}, 0, 1, {0, 1},
         {{32, 32, 32, 32}, {32, 160, 32, 160}}, {false, false}},
        {"a track end", {{32, 32, 32, 352}}, 0, 0, {0, -1}, {{32, 96, 32, 352}}, {true}},
        {"a junction where three segments end",
         {{32, 32, 32, 160}, {32, 160, 32, 352}, {32, 160, 224, 352}}, 0, 2, {0, -1, 1, -1, 2, -1},
         {{32, 32, 32, 96}, {32, 224, 32, 352}, {96, 224, 224, 352}}, {true, true, true}},
        {"a cell without track", {{32, 32, 32, 352}}, 1, 2, {}, {{32, 32, 32, 352}}, {true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        emptyTables();
        lay(c.before);
        EXPECT_EQ(world.rails.remove(world.forms, c.y, c.x), c.list);
        EXPECT_EQ(all(), c.after);
        for (size_t i = 0; i < c.valid.size(); ++i) EXPECT_EQ(world.rails.isValid(static_cast<int32_t>(i)), c.valid[i]) << i;
    }
}

// getRailAll takes an exact point in rail units, so (33, 161) finds nothing. searchMP takes a map
// cell, and the optional direction keeps only the segments parallel to it: (0, 1) picks the two
// horizontal ones, (1, 0) the vertical one.
TEST_F(RailTest, SegmentsThroughAPoint) {
    lay({{32, 32, 32, 160}, {32, 160, 32, 352}, {32, 160, 224, 160}, {96, 32, 96, 352}});
    EXPECT_EQ(world.rails.getRailAll(32, 160), (IA{0, 1, 2}));
    EXPECT_EQ(world.rails.getRailAll(IA{32, 96}), (IA{0}));
    EXPECT_TRUE(world.rails.getRailAll(33, 161).empty());
    EXPECT_EQ(world.rails.searchMP(0, 2), (IA{0, 1, 2}));
    EXPECT_EQ(world.rails.searchMP(0, 2, 0, 1), (IA{0, 1}));
    EXPECT_EQ(world.rails.searchMP(0, 2, 1, 0), (IA{2}));
    EXPECT_TRUE(world.rails.searchMP(0, 2, 1, 1).empty());
    EXPECT_TRUE(world.rails.searchMP(5, 5).empty());
}

TEST_F(RailTest, DirectionOfTravelAtAPoint) {
    struct Case {
        const char* what;
        Seg s;
        int32_t y, x, w, v, want;
    };
    // The answer is the directed rail whose vector runs against (w, v). For (0, 1) on the first
    // segment that is R, whose vector is (0, -320). A direction not parallel to the segment, or a
    // point off it, gives -1.
    const Case cases[] = {
        {"along the segment", {32, 32, 32, 352}, 32, 160, 0, 1, R},
        {"against the segment", {32, 32, 32, 352}, 32, 160, 0, -1, 0},
        {"across the segment", {32, 32, 32, 352}, 32, 160, 1, 0, -1},
        {"off the track", {32, 32, 32, 352}, 96, 160, 0, 1, -1},
        {"segment drawn the other way", {32, 352, 32, 32}, 32, 160, 0, 1, 0},
        {"diagonal", {32, 32, 224, 224}, 96, 96, 1, 1, R},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        emptyTables();
        lay({c.s});
        EXPECT_EQ(world.rails.searchArrow(c.y, c.x, c.w, c.v), c.want);
    }
}

// The result holds directed numbers that arrive at the point: segment 0 forward ends at (32, 96),
// reversed at (32, 32). The freed slot has its ends on the searched point too and must not be
// counted.
TEST_F(RailTest, RailsEndingAtAPointSkipFreeSlots) {
    lay({{32, 32, 32, 96}});
    world.rails.resize(2);
    world.rails.setIFY(1, 32);
    world.rails.setITY(1, 32);  // a freed segment whose ends coincide at (32, 96)
    world.rails.setIFX(1, 96);
    world.rails.setITX(1, 96);
    EXPECT_EQ(world.rails.searchRailEnd({32, 96}), (IA{0}));
    EXPECT_EQ(world.rails.searchRailEnd({32, 32}), (IA{R}));
    EXPECT_TRUE(world.rails.searchRailEnd({32, 160}).empty());
}

TEST_F(RailTest, WhatFollowsTheEndOfARail) {
    struct Case {
        const char* what;
        std::vector<Seg> segs;
        int32_t r, next;
    };
    const std::vector<Seg> line{{32, 32, 32, 160}, {32, 160, 32, 352}};
    const std::vector<Seg> junction{{32, 32, 32, 160}, {32, 160, 32, 352}, {32, 160, 224, 352}};
    // The next rail is given in the direction that arrives at the shared point, not the one that
    // leaves it: rail 0 ends at (32, 160), and so does 1 + R. A dead end gives -2 and a junction
    // -1, as there is no single answer; only -2 counts as a stop.
    const Case cases[] = {
        {"dead end at the from end", line, R, -2},
        {"dead end at the to end", line, 1, -2},
        {"plain track forward", line, 0, 1 + R},
        {"plain track backward", line, 1 + R, 0},
        {"junction", junction, 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        emptyTables();
        lay(c.segs);
        EXPECT_EQ(world.rails.searchNext(c.r), c.next);
        EXPECT_EQ(world.rails.isStop(c.r), c.next == -2);
    }
}

TEST_F(RailTest, RoutePointAheadOfATrain) {
    struct Point {
        int32_t rail;
        int64_t rp;
    };
    struct Case {
        const char* what;
        std::vector<Point> points;
        int32_t r;
        int64_t rp;
        int64_t index, dist;
    };
    const int64_t L = 320 * U;
    // Ahead means towards smaller positions, and distance counts from the train's centre, at rp +
    // HALF. With rp at 50, a point at 40 is 10 + 31.6 = 41.6 units away. A distance of 0 is no
    // longer ahead. On the reversed rail the point at 300 is mirrored to 320 - 300 = 20, so it is
    // 30 + 31.6 away. With no point ahead, the index is -1 and the distance is the whole segment's
    // length.
    const Case cases[] = {
        {"none on the segment", {{1, 10 * U}}, 0, 50 * U, -1, L},
        {"the nearer of two ahead", {{0, 20 * U}, {0, 40 * U}}, 0, 50 * U, 1, 10 * U + HALF},
        {"equal distances: the later one", {{0, 40 * U}, {0, 40 * U}}, 0, 50 * U, 1, 10 * U + HALF},
        {"under the centre is not ahead", {{0, 50 * U + HALF}}, 0, 50 * U, -1, L},
        {"just ahead of the centre", {{0, 50 * U + HALF - 1}}, 0, 50 * U, 0, 1},
        {"behind the centre", {{0, 300 * U}}, 0, 50 * U, -1, L},
        {"on the reversed rail", {{0, 300 * U}, {0, 100 * U}}, R, 50 * U, 0, 30 * U + HALF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        emptyTables();
        lay({{32, 32, 32, 352}, {96, 32, 96, 352}});
        int32_t cell = 0;
        for (const auto& p : c.points) world.forms.add(0, p.rail, p.rp, 5, cell++);
        EXPECT_EQ(world.rails.searchForm(world.forms, c.r, c.rp), (std::vector<int64_t>{c.index, c.dist}));
    }
}

TEST_F(RailTest, RoutePointsOfFreeSlotsAreNotSeen) {
    lay({{32, 32, 32, 352}});
    world.forms.add(0, 0, 20 * U, 5, 5);
    world.forms.setStation(0, -1);
    EXPECT_EQ(world.rails.searchForm(world.forms, 0, 50 * U), (std::vector<int64_t>{-1, 320 * U}));
}

// Whichever end lies at the point moves one cell, 64 units on each axis in use, towards the other
// end. The diagonal therefore goes from (32, 32) to (96, 96).
TEST_F(RailTest, ShorteningMovesTheEndAtThePoint) {
    struct Case {
        Seg s;
        int32_t y, x;
        Seg after;
    };
    const Case cases[] = {
        {{32, 32, 32, 352}, 32, 32, {32, 96, 32, 352}},
        {{32, 32, 32, 352}, 32, 352, {32, 32, 32, 288}},
        {{224, 224, 32, 32}, 32, 32, {224, 224, 96, 96}},
        {{32, 160, 224, 160}, 32, 160, {96, 160, 224, 160}},
    };
    for (const auto& c : cases) {
        emptyTables();
        lay({c.s});
        world.rails.shortening(0, c.y, c.x);
        EXPECT_EQ(seg(0), c.after);
    }
    world.rails.shortening(-1, 32, 32);  // no segment: nothing to do
    EXPECT_EQ(world.rails.size(), 1);
}

// The table holds 4096 slots at most: the index field of a directed rail number has 12 bits.
class FullRailTest : public RailTest {
protected:
    // Resizing alone leaves the new slots free, so each gets a one-cell track to be in use. These
    // lie in rows 10 to 109, clear of segment 0 in row 0, which the tests cut. The route point at
    // 200 units lies beyond their cuts, so a split that was not undone would show in its rail and
    // position.
    void SetUp() override {
        RailTest::SetUp();
        lay({{32, 32, 32, 352}});
        world.rails.resize(Rail::MAX_SLOTS);
        for (int32_t i = 1; i < Rail::MAX_SLOTS; ++i) {
            world.rails.setIFY(i, static_cast<int16_t>(c(10 + i % 100)));
            world.rails.setITY(i, static_cast<int16_t>(c(10 + i % 100)));
            world.rails.setIFX(i, 32);
            world.rails.setITX(i, 96);
        }
        world.forms.add(0, 0, 200 * U, 1, 3);
    }
};

TEST_F(FullRailTest, ANewSegmentIsRefused) {
    EXPECT_EQ(world.rails.freeSlots(), 0);
    EXPECT_EQ(world.rails.add(32, 32, 96, 96), -1);
    EXPECT_EQ(world.rails.size(), Rail::MAX_SLOTS);
    world.rails.setITX(7, 32);  // frees slot 7
    EXPECT_EQ(world.rails.freeSlots(), 1);
    EXPECT_EQ(world.rails.add(32, 32, 96, 96), 7);
}

TEST_F(FullRailTest, ASplitIsRefusedAndChangesNothing) {
    // A refusal for want of a slot is -2, unlike the -1 for a cut at a segment's end. The form
    // that takes only a point reports it as false.
    EXPECT_EQ(world.rails.division(world.forms, 0, 32, 160), -2);
    EXPECT_FALSE(world.rails.division(world.forms, 32, 160));
    EXPECT_EQ(seg(0), (Seg{32, 32, 32, 352}));
    EXPECT_EQ(world.forms.rail(0), 0);
    EXPECT_EQ(world.forms.rp(0), 200 * U);
}

// Cell (0, 2) lies inside segment 0, so the cut needs a slot for the far part. An empty list
// stands for the refusal, just as it does for a cell without track.
TEST_F(FullRailTest, ACutThatNeedsASplitIsRefusedAndChangesNothing) {
    EXPECT_FALSE(world.rails.canRemove(world.forms, 0, 2));
    EXPECT_TRUE(world.rails.remove(world.forms, 0, 2).empty());
    EXPECT_EQ(seg(0), (Seg{32, 32, 32, 352}));
    EXPECT_EQ(world.rails.size(), Rail::MAX_SLOTS);
}

// Cell (0, 0) holds the segment's from end, so it is only shortened and a full table is no
// obstacle.
TEST_F(FullRailTest, ACutAtATrackEndNeedsNoSlot) {
    EXPECT_TRUE(world.rails.canRemove(world.forms, 0, 0));
    EXPECT_EQ(seg(0), (Seg{32, 32, 32, 352}));  // asking changes nothing
    EXPECT_EQ(world.rails.remove(world.forms, 0, 0), (IA{0, -1}));
    EXPECT_EQ(seg(0), (Seg{32, 96, 32, 352}));
}

TEST_F(FullRailTest, ACutIsUndoneWhenALaterSplitFindsNoSlot) {
    // One free slot, but two segments to split through the same cell.
    world.rails.setITX(7, 32);
    // Slot 8 becomes a second track in row 0, from x = 96 to 352. Like segment 0, it runs through
    // cell (0, 3), whose centre is at x = 224.
    world.rails.setIFY(8, 32);
    world.rails.setITY(8, 32);
    world.rails.setIFX(8, 96);
    world.rails.setITX(8, 352);
    const auto before = all();
    // The first split could take slot 7, but the second finds none. Undoing must also bring back
    // the route point: the cut lies at 224 - 32 = 192 units, so the split would move the point at
    // 200 to the new segment at 8.
    EXPECT_FALSE(world.rails.canRemove(world.forms, 0, 3));
    EXPECT_EQ(all(), before);
    EXPECT_TRUE(world.rails.remove(world.forms, 0, 3).empty());
    EXPECT_EQ(all(), before);
    EXPECT_EQ(world.forms.rail(0), 0);
    EXPECT_EQ(world.forms.rp(0), 200 * U);
    // With a second slot free the same cut goes through.
    world.rails.setITX(9, 32);
    EXPECT_TRUE(world.rails.canRemove(world.forms, 0, 3));
    // Segment 0 splits into slots 0 and 7, segment 8 into 8 and 9. The parts then draw back from x
    // = 224 to 160 and 288.
    EXPECT_EQ(world.rails.remove(world.forms, 0, 3), (IA{0, 7, 8, 9}));
    EXPECT_EQ(seg(0), (Seg{32, 32, 32, 160}));
    EXPECT_EQ(seg(7), (Seg{32, 288, 32, 352}));
}

}  // namespace
