/*
 * Checks the questions the simulation asks about single map cells: how hard a cell is to replace,
 * the best land value next to it, and how roads around it count or could be extended through it.
 * Each test writes a few cells on a blank map and compares the answer. Road and track cells carry
 * their direction as bits, 17 along x and 68 along y, with 85 for both.
 */
#include <gtest/gtest.h>

#include <climits>

#include "SimFixture.h"

namespace {

class Cells : public SimTest {
protected:
    void SetUp() override { blankMap(); }
};

TEST_F(Cells, ReplacementResistanceByType) {
    struct Case {
        int typ;
        int32_t resistance;
    };
    // INT32_MAX marks cells that can never be replaced, and cells outside the map answer the same.
    // Buildings double with each level and start again at type 19: type 7 gives 2, type 9 gives 8
    // and type 18 gives 4096, then type 19 is back at 2.
    const Case cases[] = {
        {0, INT32_MAX}, {1, 0},   {2, 0},    {3, 2},     {4, INT32_MAX}, {5, INT32_MAX},
        {6, INT32_MAX}, {7, 2},   {8, 4},    {9, 8},     {18, 4096},     {19, 2},
        {20, 4},        {30, 4096},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typ);
        put(50, 60, c.typ);
        EXPECT_EQ(mc.simForTest().eviction(50, 60), c.resistance);
    }
    EXPECT_EQ(mc.simForTest().eviction(-1, 0), INT32_MAX);
    EXPECT_EQ(mc.simForTest().eviction(0, 192), INT32_MAX);
}

TEST_F(Cells, NeighbourLandValueIsTheHighestOfFourAndMinusOneOutside) {
    put(10, 10, 2, 0, 0, 50);  // the cell itself does not count
    put(9, 10, 2, 0, 0, 3);
    put(11, 10, 2, 0, 0, 7);
    put(10, 9, 2, 0, 0, -4);
    put(10, 11, 2, 0, 0, 5);
    EXPECT_EQ(mc.simForTest().searchNeiLandVal(at(10, 10)), 7);
    put(9, 9, 2, 0, 0, 100);  // diagonals do not count either
    EXPECT_EQ(mc.simForTest().searchNeiLandVal(at(10, 10)), 7);

    // Corner: two neighbours outside the map read -1.
    put(0, 1, 2, 0, 0, -9);
    put(1, 0, 2, 0, 0, -20);
    // The real neighbours hold -9 and -20, so the -1 from outside the map is the highest. A land
    // value of 2 then beats it.
    EXPECT_EQ(mc.simForTest().searchNeiLandVal(at(0, 0)), -1);
    put(1, 0, 2, 0, 0, 2);
    EXPECT_EQ(mc.simForTest().searchNeiLandVal(at(0, 0)), 2);
}

TEST_F(Cells, RoadNeighboursCountOnlyExactAxes) {
    // The bits must match as a whole: a crossing has 85, which contains both 17 and 68, and yet
    // counts on neither side.
    struct Case {
        int y, x, bits;
        int32_t count;
    };
    // Around (20, 20): above/below count with bits 68, left/right with bits 17.
    const Case cases[] = {
        {19, 20, 68, 1}, {21, 20, 68, 1}, {20, 19, 17, 1}, {20, 21, 17, 1},
        {19, 20, 17, 0}, {20, 19, 68, 0}, {19, 20, 85, 0}, {20, 21, 85, 0},
        {19, 19, 68, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.y << "," << c.x << " bits " << c.bits);
        // Cases use different neighbours, so without a fresh map the cell of an earlier case would
        // still be counted.
        blankMap();
        put(c.y, c.x, 5, c.bits);
        EXPECT_EQ(mc.simForTest().getRoadNeighbor(20, 20), c.count);
    }
    blankMap();
    put(19, 20, 5, 68);
    put(21, 20, 5, 68);
    put(20, 19, 5, 17);
    put(20, 21, 5, 17);
    EXPECT_EQ(mc.simForTest().getRoadNeighbor(20, 20), 4);
    put(20, 21, 4, 17);  // track with the same bits is no road
    EXPECT_EQ(mc.simForTest().getRoadNeighbor(20, 20), 3);
    EXPECT_EQ(mc.simForTest().getRoadNeighbor(0, 0), 0);
}

TEST_F(Cells, RoadExtendsFromSingleNeighbours) {
    struct Case {
        const char* what;
        int dy, dx, typ, prm, pr2;
        int32_t axes;
    };
    // A neighbour above or below can only contribute 17, and one to the left or right only 68. A
    // crossing therefore gives one axis, depending on its side, and a road along x on the left
    // gives nothing. Track counts only as a platform, with a last value of 0 or more; -1 is plain
    // track.
    const Case cases[] = {
        {"road along x above", -1, 0, 5, 17, 0, 17},
        {"road along x below", 1, 0, 5, 17, 0, 17},
        {"crossing above", -1, 0, 5, 85, 0, 17},
        {"road along y above", -1, 0, 5, 68, 0, 0},
        {"road along y left", 0, -1, 5, 68, 0, 68},
        {"crossing right", 0, 1, 5, 85, 0, 68},
        {"road along x left", 0, -1, 5, 17, 0, 0},
        {"platform above", -1, 0, 4, 17, 3, 17},
        {"platform right", 0, 1, 4, 68, 0, 68},
        {"plain track above", -1, 0, 4, 17, -1, 0},
        {"forest", 0, 1, 3, 0, 0, 0},
        {"building", 1, 0, 7, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        blankMap();
        put(40 + c.dy, 40 + c.dx, c.typ, c.prm, c.pr2);
        EXPECT_EQ(mc.simForTest().getRoadExtends(at(40, 40)), c.axes);
    }
}

TEST_F(Cells, RoadExtendsAcrossAStationToItsPlatform) {
    struct Case {
        const char* what;
        int dy, dx, beyondPr2;
        int32_t axes;
    };
    // Station next to the cell, track one further in the same direction.
    const Case cases[] = {
        {"station above, platform beyond", -1, 0, 2, 17},
        {"station left, platform beyond", 0, -1, 0, 68},
        {"station below, plain track beyond", 1, 0, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        blankMap();
        put(40 + c.dy, 40 + c.dx, 6, 0);
        put(40 + 2 * c.dy, 40 + 2 * c.dx, 4, 17, c.beyondPr2);
        EXPECT_EQ(mc.simForTest().getRoadExtends(at(40, 40)), c.axes);
    }
}

TEST_F(Cells, RoadExtendsCombinesAxesAndSkipsExcludedCells) {
    put(39, 40, 5, 17);
    put(40, 41, 5, 68);
    // The road above gives 17 and the one on the right 68, and 17 | 68 is 85.
    EXPECT_EQ(mc.simForTest().getRoadExtends(at(40, 40)), 85);
    struct Case {
        int typ, prm;
        int32_t axes;
    };
    // The cell itself: track, stations and crossings never get a road; others do.
    const Case cases[] = {{4, 17, 0}, {6, 0, 0}, {5, 85, 0}, {5, 17, 85}, {0, 0, 85}, {12, 0, 85}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typ);
        put(40, 40, c.typ, c.prm);
        EXPECT_EQ(mc.simForTest().getRoadExtends(at(40, 40)), c.axes);
    }
    // A map edge neighbour reads as outside, not as road.
    blankMap();
    put(1, 0, 5, 17);
    // Only the road below contributes; the two sides outside the map add no axis.
    EXPECT_EQ(mc.simForTest().getRoadExtends(at(0, 0)), 17);
}

}  // namespace
