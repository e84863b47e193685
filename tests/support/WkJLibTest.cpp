/*
 * Checks integer geometry, bit and array helpers against tables of small cases that can be worked
 * out by hand. Vectors and points are given with y before x, and angles grow from +x towards +y,
 * so (1, 0) lies at 90 degrees. The tests share no state; where a helper changes its argument in
 * place, the changed array is checked along with the returned one.
 */
#include <gtest/gtest.h>

#include "support/WkJLib.h"

namespace {

using IA = std::vector<int32_t>;

struct AngleCase {
    int32_t y, x, angle360, angle8;
};

TEST(WkJLib, AnglesOfVectors) {
    // The zero vector has no angle and gives -1 in degrees, but 0 as a direction, the same as +x.
    // (-1, 3) lies at 341.57 degrees, or 7.59 steps; that rounds to 8, which comes round to
    // direction 0.
    const AngleCase cases[] = {
        {0, 1, 0, 0},       {1, 0, 90, 2},    {0, -1, 180, 4},  {-1, 0, 270, 6},  {1, 1, 45, 1},
        {0, 0, -1, 0},      {-1, 200, 360, 0},  // just below +x rounds to 0 and reads as 360
        {-1, 3, 342, 0},    {1, 3, 18, 0},    {2, 3, 34, 1},    {-1, -1, 225, 5}, {-3, 1, 288, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.y << ", " << c.x << ")");
        EXPECT_EQ(WkJLib::getAngle360(c.y, c.x), c.angle360);
        EXPECT_EQ(WkJLib::getAngle360(IA{c.y, c.x}), c.angle360);
        EXPECT_EQ(WkJLib::getAngle8(c.y, c.x), c.angle8);
    }
}

TEST(WkJLib, VectorsWhoseSquaresWrapGiveDefinedResults) {
    // The sums of squares wrap like 32-bit ints; one that wraps below zero has no root, and
    // the results stay plain numbers instead of a NaN cast to int.
    struct Case {
        // 40000 squared twice is 3200000000, which wraps to -1094967296. 46341 is the smallest
        // number whose square passes 2147483647. INT32_MIN squared wraps to 0, so the last case
        // has a sum of 1 although the vector is huge.
        int32_t y, x;
    } cases[] = {{40000, 40000}, {-40000, 40000}, {0, 50000}, {-46341, 0}, {INT32_MIN, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.y << ", " << c.x << ")");
        const int32_t a = WkJLib::getAngle360(c.y, c.x);
        EXPECT_GE(a, 0);
        EXPECT_LE(a, 360);
        EXPECT_GE(WkJLib::getLength(0, 0, c.y, c.x), 0);
        const IA v = WkJLib::getVector_Len(c.y, c.x, 64);
        ASSERT_EQ(v.size(), 2u);
        // Widened first, because the magnitude of INT32_MIN does not fit in 32 bits.
        EXPECT_LE(std::abs(int64_t{v[0]}), int64_t{1} << 31);
    }
    // A vector of length 0 cannot be scaled by division, so it stays at zero.
    EXPECT_EQ(WkJLib::getVector_Len(0, 0, 64), (IA{0, 0}));
}

TEST(WkJLib, AngleBetweenPointsInWholeDegrees) {
    struct Case {
        int32_t y0, x0, y1, x1, angle;
    };
    // The angle is that of the second point seen from the first: from (3, 3) to (3, -2) the step
    // is (0, -5), which points along -x.
    const Case cases[] = {
        {0, 0, 0, 5, 0}, {0, 0, 5, 0, 90}, {3, 3, 3, -2, 180}, {0, 0, -5, 0, 270}, {10, 10, 20, 20, 45},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.y1 - c.y0 << ", " << c.x1 - c.x0);
        EXPECT_EQ(WkJLib::getAngle(c.y0, c.x0, c.y1, c.x1), c.angle);
    }
}

TEST(WkJLib, DiffAngleTakesTheShorterWayRound) {
    struct Case {
        int32_t a, b, diff;
    };
    // A difference above 180 is taken the other way: 10 and 350 are 340 apart, so the result is
    // 360 - 340 = 20. Swapping the two angles does not change it, and 180 itself stays.
    const Case cases[] = {{10, 350, 20}, {350, 10, 20}, {0, 180, 180}, {90, 90, 0}, {0, 359, 1}, {45, 315, 90},
                          {100, 200, 100}};
    for (const auto& c : cases) EXPECT_EQ(WkJLib::diffAngle360(c.a, c.b), c.diff) << c.a << " " << c.b;
}

TEST(WkJLib, ScalarsAndLength) {
    EXPECT_EQ(WkJLib::abs(-7), 7);
    EXPECT_EQ(WkJLib::abs(7), 7);
    EXPECT_EQ(WkJLib::getSign(-3), -1);
    EXPECT_EQ(WkJLib::getSign(0), 0);
    EXPECT_EQ(WkJLib::getSign(9), 1);
    EXPECT_FLOAT_EQ(WkJLib::sqrt_f(2.25f), 1.5f);
    struct Case {
        int32_t y0, x0, y1, x1, len;
    };
    // Lengths round to the nearest whole number: (1, 1) has 1.41 and gives 1, while a step of (64,
    // 64) has 90.51 and gives 91, where cutting off would give 90.
    const Case cases[] = {{0, 0, 3, 4, 5}, {0, 0, 1, 1, 1}, {32, 32, 32, 352, 320}, {32, 32, 96, 96, 91},
                          {5, 5, 5, 5, 0}};
    for (const auto& c : cases) EXPECT_EQ(WkJLib::getLength(c.y0, c.x0, c.y1, c.x1), c.len);
}

TEST(WkJLib, VectorScaledToLength) {
    struct Case {
        int32_t y, x, l;
        IA want;
    };
    // (3, 4) has length 5, so length 10 doubles it. (-64, 64) at length 64 has parts of 45.25,
    // which become 45, so the result can be slightly off the length asked for.
    const Case cases[] = {
        {0, -640, 288, {0, -288}}, {3, 4, 10, {6, 8}}, {-64, 64, 64, {-45, 45}}, {64, 0, 31, {31, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(WkJLib::getVector_Len(c.y, c.x, c.l), c.want) << c.y << " " << c.x;
}

TEST(WkJLib, VectorArithmeticInPlace) {
    IA p{32, 352};
    // p carries over from step to step, so the order of these calls matters.
    EXPECT_EQ(WkJLib::addVector(p, IA{0, -64}), (IA{32, 288}));
    EXPECT_EQ(p, (IA{32, 288}));
    EXPECT_EQ(WkJLib::subVector(p, IA{2, 8}), (IA{30, 280}));
    EXPECT_EQ(p, (IA{30, 280}));
    // With a length, the step is scaled before it is added: (0, -640) becomes (0, -288), and 280 -
    // 288 = -8.
    EXPECT_EQ(WkJLib::addVector(p, IA{0, -640}, 288), (IA{30, -8}));
    EXPECT_EQ(p, (IA{30, -8}));
    // Halves are cut towards zero: 5 / 2 gives 2 and -3 / 2 gives -1, where a right shift would
    // give -2.
    EXPECT_EQ(WkJLib::getCenter(IA{1, -3}, IA{4, 0}), (IA{2, -1}));
}

TEST(WkJLib, AddVectorWithLengthIsEmptyForAMissingArray) {
    IA p{1, 2};
    // An empty array stands for a missing one. The result is then empty too, and p must not have
    // been changed on the way.
    EXPECT_TRUE(WkJLib::addVector(p, IA{}, 5).empty());
    EXPECT_EQ(p, (IA{1, 2}));
    EXPECT_TRUE(WkJLib::addVector(IA{}, IA{0, 1}, 5).empty());
}

TEST(WkJLib, Parallel) {
    struct Case {
        IA a, b;
        bool parallel;
    };
    // Opposite directions count as parallel, and so does the zero vector, whose cross product with
    // any other vector is 0.
    const Case cases[] = {
        {{0, 1}, {0, 320}, true}, {{0, 1}, {0, -5}, true}, {{3, 3}, {-1, -1}, true}, {{0, 0}, {1, 0}, true},
        {{0, 1}, {1, 0}, false},  {{1, 1}, {0, 1}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(WkJLib::isParallel(c.a, c.b), c.parallel);
}

TEST(WkJLib, LinesAndTheirIntersection) {
    // The three numbers are a, b and c of a*y + b*x + c = 0, with y first: 320 * 32 - 10240 = 0
    // holds for both points.
    EXPECT_EQ(WkJLib::getLineEquation_point(32, 32, 32, 352), (IA{320, 0, -10240}));
    // a is kept non-negative by negating all three.
    EXPECT_EQ(WkJLib::getLineEquation_point(0, 10, 5, 0), (IA{10, 5, -50}));
    // Takes a point and the coefficients a and b, and finds c: 4 * 2 + 5 * 3 = 23, so c is -23.
    EXPECT_EQ(WkJLib::getLineEquation_slant(2, 3, 4, 5), (IA{4, 5, -23}));
    const auto p = WkJLib::getPointOfIntersection(IA{1, 0, -3}, IA{0, 1, -7});  // y = 3, x = 7
    ASSERT_EQ(p.size(), 3u);
    // The point comes back undivided, as a common divisor followed by y and x times that divisor.
    // Parallel lines have no such divisor and give an empty array, so callers must check for that
    // before dividing.
    EXPECT_EQ(p[1] / p[0], 3);
    EXPECT_EQ(p[2] / p[0], 7);
    EXPECT_TRUE(WkJLib::getPointOfIntersection(IA{1, 0, -3}, IA{2, 0, 5}).empty());
}

TEST(WkJLib, PointOnSegment) {
    struct Case {
        int32_t y, x, fy, fx, ty, tx;
        bool on;
    };
    // Both ends belong to the segment, but a segment of no length holds no point, not even its
    // own. (32, 416) is in line with its segment yet past the end, and (96, 97) is one pixel off
    // the diagonal.
    const Case cases[] = {
        {32, 160, 32, 32, 32, 352, true},  {33, 160, 32, 32, 32, 352, false}, {32, 32, 32, 32, 32, 32, false},
        {32, 32, 32, 32, 32, 352, true},   {32, 352, 32, 32, 32, 352, true},  {32, 416, 32, 32, 32, 352, false},
        {96, 96, 32, 32, 160, 160, true},  {96, 97, 32, 32, 160, 160, false}, {96, 32, 160, 32, 32, 32, true},
        {96, 160, 32, 224, 160, 96, true}, {97, 160, 32, 224, 160, 96, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.y << ", " << c.x << ")");
        EXPECT_EQ(WkJLib::isPointOnLine(c.y, c.x, c.fy, c.fx, c.ty, c.tx), c.on);
    }
}

TEST(WkJLib, DrawingShapes) {
    // Corners are listed as y, x pairs. A thickness of 4 puts 2 on either side of the line; a line
    // without length has no direction to widen across, so it gives an empty array.
    EXPECT_EQ(WkJLib::getPolygon_LineD(0, 0, 0, 10, 4), (IA{-2, 0, 2, 0, 2, 10, -2, 10}));
    EXPECT_TRUE(WkJLib::getPolygon_LineD(3, 3, 3, 3, 4).empty());
    // Only the direction of (0, 5) counts. The length 3 is measured from the centre both ways, so
    // x runs from 17 to 23.
    EXPECT_EQ(WkJLib::getLine_CenterVectorLen(10, 20, 0, 5, 3), (IA{10, 23, 10, 17}));
    EXPECT_EQ(WkJLib::getPolygon_CenterVectorLenD(10, 20, 0, 5, 3, 4), (IA{12, 23, 8, 23, 8, 17, 12, 17}));
}

TEST(WkJLib, Bits) {
    EXPECT_EQ(WkJLib::toUnsigned(-1), 255);
    EXPECT_EQ(WkJLib::toUnsigned(-128), 128);
    EXPECT_EQ(WkJLib::toBitFromSBYTE(static_cast<int8_t>(0x80), 7), 1);
    EXPECT_EQ(WkJLib::toBitFromSBYTE(static_cast<int8_t>(0x80), 6), 0);
    std::vector<int8_t> a(9, 0);
    a[1] = 2;
    a[8] = static_cast<int8_t>(0x80);
    struct Case {
        int32_t n, bit;
    };
    // Bit n is bit n % 8 of byte n / 8, counted from the low end: 9 is bit 1 of byte 1, and 71 is
    // bit 7 of byte 8. Nine bytes end at 71, so 72 and -1 read as -1.
    const Case cases[] = {{9, 1}, {8, 0}, {10, 0}, {71, 1}, {72, -1}, {-1, -1}, {0, 0}};
    for (const auto& c : cases) EXPECT_EQ(WkJLib::toBitFromASB(a, c.n), c.bit) << c.n;
}

TEST(WkJLib, ArrayResizeKeepsThePrefixAndFills) {
    const std::vector<int32_t> src{1, 2, 3};
    EXPECT_EQ(WkJLib::arrayresize(src, 5, -1), (std::vector<int32_t>{1, 2, 3, -1, -1}));
    // A smaller size cuts the end off, and without a fill value new places get 0.
    EXPECT_EQ(WkJLib::arrayresize(src, 2), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(WkJLib::arrayresize(src, 4), (std::vector<int32_t>{1, 2, 3, 0}));
    EXPECT_EQ(src, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_TRUE(WkJLib::arrayresize(src, 0).empty());
    EXPECT_EQ(WkJLib::arrayresize(std::vector<int64_t>{7}, 3, int64_t{-9}), (std::vector<int64_t>{7, -9, -9}));
    EXPECT_EQ(WkJLib::arrayresize(std::vector<int16_t>{}, 2, -1), (std::vector<int16_t>{-1, -1}));
    EXPECT_EQ(WkJLib::arrayresize(std::vector<int8_t>{5, 6}, 3, 2), (std::vector<int8_t>{5, 6, 2}));
}

}  // namespace
