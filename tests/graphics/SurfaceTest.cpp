/*
 * Checks the drawing primitives of Graphics against pixel sets worked out separately. The small
 * cases draw on a fresh Surface and compare painted(), the set of pixels that are no longer black,
 * with a set built by box() or by hand. The two random tests keep a plain array beside the
 * surface, apply each operation to both and compare them at intervals. The last test follows the
 * buffer itself: lock() creates it, it survives unlock(), and a resize drops it until the next
 * lock().
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "graphics/Graphics.h"

namespace {

// Buffer pixels hold alpha, red, green and blue from the top byte down, whereas setColor takes red
// in the lowest byte. A new buffer reads as this black.
constexpr uint32_t BLACK = 0xFF000000u;
constexpr uint32_t RED = 0xFFFF0000u;

// A locked 32 x 32 surface drawing in red.
struct Surface {
    Graphics g{32, 32};
    // Locking creates the buffer; without it the drawing calls would have nothing to draw into.
    Surface() {
        g.lock();
        g.setColor(Graphics::getColorOfRGB(255, 0, 0));
    }
    // Finds pixels by their difference from black, so drawing in black would not show up here.
    std::set<std::pair<int, int>> painted() const {
        std::set<std::pair<int, int>> s;
        for (int y = 0; y < g.bufferHeight(); ++y)
            for (int x = 0; x < g.bufferWidth(); ++x)
                if (g.getPixel(x, y) != BLACK) s.insert({x, y});
        return s;
    }
};

// Both corners are included: box(2, 3, 5, 7) holds 4 x 5 = 20 pixels.
std::set<std::pair<int, int>> box(int x0, int y0, int x1, int y1) {
    std::set<std::pair<int, int>> s;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) s.insert({x, y});
    return s;
}

TEST(Surface, ColourOfRgbPutsRedLowest) {
    EXPECT_EQ(Graphics::getColorOfRGB(0x12, 0x34, 0x56), 0x563412);
    // Only the low eight bits of each channel count: 0x112 gives 0x12, -1 gives 0xFF and 0x156
    // gives 0x56.
    EXPECT_EQ(Graphics::getColorOfRGB(0x112, -1, 0x156), 0x56FF12);
    Surface s;
    s.g.setColor(Graphics::getColorOfRGB(0x12, 0x34, 0x56));
    s.g.fillRect(0, 0, 1, 1);
    EXPECT_EQ(s.g.getPixel(0, 0), 0xFF123456u);
}

struct RectCase {
    // The fill test stores the box already clipped to the surface. The outline test stores it
    // unclipped and drops the negative coordinates itself.
    int x, y, w, h;
    int x0, y0, x1, y1;  // inclusive painted box; x0 > x1 for none
};

TEST(Surface, FillRectCoversExactlyItsPixelsClipped) {
    const RectCase cases[] = {
        {2, 3, 4, 5, 2, 3, 5, 7},
        {0, 0, 1, 1, 0, 0, 0, 0},
        {-3, -3, 5, 5, 0, 0, 1, 1},
        {30, 30, 10, 10, 30, 30, 31, 31},
        {5, 5, 0, 4, 1, 0, 0, 0},
        {5, 5, 4, -1, 1, 0, 0, 0},
        {40, 0, 3, 3, 1, 0, 0, 0},
    };
    for (const RectCase& c : cases) {
        Surface s;
        // For the third case, x -3 with width 5 covers columns -3 to 1, of which 0 and 1 remain.
        // Zero or negative sizes and a start beyond the edge paint nothing.
        s.g.fillRect(c.x, c.y, c.w, c.h);
        auto want = c.x0 > c.x1 ? std::set<std::pair<int, int>>{} : box(c.x0, c.y0, c.x1, c.y1);
        EXPECT_EQ(s.painted(), want) << c.x << "," << c.y << " " << c.w << "x" << c.h;
    }
}

TEST(Surface, RandomFillsMatchAPixelByPixelFill) {
    // Every width from 1 to 40 and beyond, at every offset, over and across the edges: the
    // surface must paint exactly the pixels that a plain clipped loop paints.
    constexpr int H = 37, W = 53;
    Graphics g(H, W);
    g.lock();
    std::vector<uint32_t> want(H * W, BLACK);
    // A fixed seed, and plain remainders instead of library distributions, repeat the same
    // sequence on every run.
    std::mt19937 rng(7);
    for (int i = 0; i < 4000; ++i) {
        // The first 160 fills step through widths 0 to 44 in order; later ones take a random width
        // from -3 to 66.
        const int w = i < 160 ? i % 45 : static_cast<int>(rng() % 70) - 3;
        const int h = static_cast<int>(rng() % 12) - 1;
        // x runs from -20 to 62 and y from -8 to 44, so fills start before, inside and past the 53
        // x 37 surface.
        const int x = static_cast<int>(rng() % (W + 30)) - 20, y = static_cast<int>(rng() % (H + 16)) - 8;
        const int32_t c = static_cast<int32_t>(rng() & 0xFFFFFF);
        g.setColor(c);
        g.fillRect(x, y, w, h);
        // Swaps red and blue and sets alpha, as the surface does: 0x563412 becomes 0xFF123456.
        const uint32_t px = 0xFF000000u | (c & 0xFFu) << 16 | (c & 0xFF00u) | (c >> 16 & 0xFFu);
        for (int yy = y; yy < y + h; ++yy)
            for (int xx = x; xx < x + w; ++xx)
                if (xx >= 0 && yy >= 0 && xx < W && yy < H) want[static_cast<size_t>(yy * W + xx)] = px;
        // The first 160 fills are compared one by one, later ones in groups of 50, ending with the
        // last fill. In a group the message names the latest fill, though an earlier one may have
        // caused the difference.
        if (i % 50 == 49 || i < 160) {
            const std::vector<uint32_t> got(g.pixels(), g.pixels() + H * W);
            ASSERT_EQ(got, want) << "after fill " << i << ": " << x << "," << y << " " << w << "x" << h;
        }
    }
}

TEST(Surface, RandomLinesMatchAPixelByPixelBresenham) {
    // Horizontal, vertical and slanted lines from inside, outside and across the edges against
    // a plain Bresenham walk from the first point to the second that plots what lies inside.
    constexpr int H = 41, W = 47;
    Graphics g(H, W);
    g.lock();
    std::vector<uint32_t> want(H * W, BLACK);
    std::mt19937 rng(11);
    // Gives -12 to side + 11, so end points fall up to 12 pixels outside on either side.
    auto coord = [&](int side) { return static_cast<int>(rng() % static_cast<unsigned>(side + 24)) - 12; };
    for (int i = 0; i < 3000; ++i) {
        int x1 = coord(W), y1 = coord(H), x2 = coord(W), y2 = coord(H);
        // Of every three lines one is vertical, one horizontal and one left as drawn.
        if (i % 3 == 0) x2 = x1;
        if (i % 3 == 1) y2 = y1;
        const int32_t c = static_cast<int32_t>(rng() & 0xFFFFFF);
        g.setColor(c);
        g.drawLine(x1, y1, x2, y2);
        const uint32_t px = 0xFF000000u | (c & 0xFFu) << 16 | (c & 0xFF00u) | (c >> 16 & 0xFFu);
        const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1), sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
        // The walk also steps through points off the surface and only skips plotting them, so
        // clipping must not shift the visible part of a slanted line. It ends after plotting the
        // second point.
        for (int x = x1, y = y1, err = dx + dy;;) {
            if (x >= 0 && y >= 0 && x < W && y < H) want[static_cast<size_t>(y * W + x)] = px;
            if (x == x2 && y == y2) break;
            const int e2 = 2 * err;
            // Both tests use the same e2, so one pass can step in x and in y. From (0,0) to (2,1)
            // the walk visits (0,0), (1,1), (2,1); walked backwards it would visit (1,0) instead,
            // so the direction matters.
            if (e2 >= dy) err += dy, x += sx;
            if (e2 <= dx) err += dx, y += sy;
        }
        if (i % 25 == 24) {
            const std::vector<uint32_t> got(g.pixels(), g.pixels() + H * W);
            ASSERT_EQ(got, want) << "after line " << i << ": " << x1 << "," << y1 << " - " << x2 << "," << y2;
        }
    }
}

TEST(Surface, DrawRectIsTheBorderOfTheFilledRectangle) {
    const RectCase cases[] = {
        {0, 0, 10, 10, 0, 0, 9, 9},
        {4, 6, 3, 2, 4, 6, 6, 7},
        {4, 6, 1, 1, 4, 6, 4, 6},
        {-2, 1, 5, 4, -2, 1, 2, 4},
    };
    for (const RectCase& c : cases) {
        Surface s;
        s.g.drawRect(c.x, c.y, c.w, c.h);
        std::set<std::pair<int, int>> want;
        for (auto p : box(c.x0, c.y0, c.x1, c.y1)) {
            bool edge = p.first == c.x0 || p.first == c.x1 || p.second == c.y0 || p.second == c.y1;
            // For x -2 and width 5 the left side lies off the surface. It must disappear instead
            // of moving to column 0, leaving columns 0 to 2 of the top and bottom rows and the
            // right side at column 2.
            if (edge && p.first >= 0 && p.second >= 0) want.insert(p);
        }
        EXPECT_EQ(s.painted(), want) << c.x << "," << c.y << " " << c.w << "x" << c.h;
    }
    Surface s;
    s.g.drawRect(3, 3, 0, 5);
    EXPECT_TRUE(s.painted().empty());
}

TEST(Surface, LinesIncludeBothEndsAndOnePixelPerStep) {
    struct Line { int x1, y1, x2, y2; };
    const Line cases[] = {
        {1, 1, 10, 1}, {10, 1, 1, 1}, {3, 2, 3, 20}, {3, 20, 3, 2}, {0, 0, 9, 9},
        {9, 0, 0, 9}, {2, 5, 20, 11}, {20, 11, 2, 5}, {5, 2, 9, 30}, {7, 7, 7, 7},
    };
    for (const Line& c : cases) {
        Surface s;
        s.g.drawLine(c.x1, c.y1, c.x2, c.y2);
        auto p = s.painted();
        EXPECT_TRUE(p.count({c.x1, c.y1})) << c.x1 << "," << c.y1;
        EXPECT_TRUE(p.count({c.x2, c.y2})) << c.x2 << "," << c.y2;
        // The longer axis sets the count: (2,5) to (20,11) has 18 steps and so 19 pixels.
        size_t steps = static_cast<size_t>(std::max(std::abs(c.x2 - c.x1), std::abs(c.y2 - c.y1)));
        EXPECT_EQ(p.size(), steps + 1) << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
        // One pixel per row or column along the major axis: the line is never thicker.
        std::set<int> major;
        bool xMajor = std::abs(c.x2 - c.x1) >= std::abs(c.y2 - c.y1);
        for (auto q : p) major.insert(xMajor ? q.first : q.second);
        EXPECT_EQ(major.size(), p.size());
    }
}

TEST(Surface, LinesAreClippedAtTheEdges) {
    Surface s;
    s.g.drawLine(-10, 5, 100, 5);
    EXPECT_EQ(s.painted(), box(0, 5, 31, 5));
    Surface t;
    t.g.drawLine(-5, -5, 40, 40);
    EXPECT_EQ(t.painted().size(), 32u);
    Surface u;
    // The rows of this line cross the surface, but its columns stay between -5 and -1, so nothing
    // may be painted.
    u.g.drawLine(-5, -5, -1, 40);
    EXPECT_TRUE(u.painted().empty());
}

struct PolyCase {
    const char* name;
    std::vector<int32_t> xs, ys;
    std::set<std::pair<int, int>> want;
};

TEST(Surface, PolygonFillUsesTheAlternateRuleWithoutOutline) {
    std::set<std::pair<int, int>> tri;  // right triangle (0,0) (8,0) (0,8): x + y < 8
    // Row y holds 8 - y pixels, from 8 in row 0 down to 1 in row 7; those on the slanted edge are
    // left out.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8 - y; ++x) tri.insert({x, y});
    // Two overlapping squares drawn as one polygon with a shared path: the overlap is a hole.
    std::set<std::pair<int, int>> ring = box(2, 2, 11, 11);
    // A row through the hole crosses edges at x 2, 5, 9 and 12. Filling between alternate
    // crossings paints 2 to 4 and 9 to 11 and leaves 5 to 8 open.
    for (auto p : box(5, 5, 8, 8)) ring.erase(p);
    // Right and bottom edges are not painted: corners at x 2 and 6 fill columns 2 to 5. The
    // outline closes itself from the last point to the first, and either winding gives the same
    // pixels.
    const PolyCase cases[] = {
        {"rectangle", {2, 6, 6, 2}, {3, 3, 9, 9}, box(2, 3, 5, 8)},
        {"rectangle clockwise", {2, 2, 6, 6}, {3, 9, 9, 3}, box(2, 3, 5, 8)},
        {"triangle", {0, 8, 0}, {0, 0, 8}, tri},
        {"square with square hole", {2, 12, 12, 2, 2, 5, 5, 9, 9, 5, 5, 2},
         {2, 2, 12, 12, 5, 5, 9, 9, 5, 5, 5, 5}, ring},
        {"clipped", {-4, 4, 4, -4}, {-4, -4, 4, 4}, box(0, 0, 3, 3)},
        {"two points", {0, 9}, {0, 9}, {}},
        {"flat", {0, 9, 20}, {4, 4, 4}, {}},
    };
    for (const PolyCase& c : cases) {
        Surface s;
        s.g.fillPolygon(c.xs.data(), c.ys.data(), static_cast<int>(c.xs.size()));
        EXPECT_EQ(s.painted(), c.want) << c.name;
    }
}

TEST(Surface, PolygonOfMoreThanSixteenPointsIsFilledWhole) {
    // A 20-point staircase outline of the box 0..9 x 0..9 with extra collinear points.
    std::vector<int32_t> xs, ys;
    for (int i = 0; i < 10; ++i) { xs.push_back(i); ys.push_back(0); }
    // Goes down the right side, back along the bottom and up the left. With only the first sixteen
    // points the outline would close from (5,10) straight to (0,0) and lose the lower left corner.
    xs.insert(xs.end(), {10, 10, 10, 10, 10, 5, 0, 0, 0, 0});
    ys.insert(ys.end(), {0, 2, 5, 8, 10, 10, 10, 7, 4, 1});
    Surface s;
    s.g.fillPolygon(xs.data(), ys.data(), static_cast<int>(xs.size()));
    EXPECT_EQ(s.painted(), box(0, 0, 9, 9));
}

TEST(Surface, BackBufferPersistsUntilAResize) {
    Graphics g(20, 30);
    EXPECT_FALSE(g.hasBuffer());
    g.lock();
    ASSERT_TRUE(g.hasBuffer());
    EXPECT_EQ(g.bufferHeight(), 20);
    EXPECT_EQ(g.bufferWidth(), 30);
    // Red in the order setColor expects, which reads back as RED below.
    g.setColor(0xFF);
    g.fillRect(1, 1, 2, 2);
    g.unlock(1);
    EXPECT_FALSE(g.isLocked());
    g.lock();
    EXPECT_EQ(g.getPixel(1, 1), RED);  // the last frame shows through
    g.unlock(1);
    // Two pairs of lock and unlock so far make two frames.
    EXPECT_EQ(g.m_dwFrames, 2u);

    g._wm_size(40, 50);
    EXPECT_FALSE(g.hasBuffer());
    g.fillRect(0, 0, 10, 10);  // no buffer: nothing to draw into, nothing breaks
    g.lock();
    EXPECT_EQ(g.bufferHeight(), 40);
    EXPECT_EQ(g.bufferWidth(), 50);
    // The square drawn before the resize is gone, because the new buffer starts black.
    EXPECT_EQ(g.getPixel(1, 1), BLACK);
    EXPECT_EQ(g.m_iSizeY, 40);
    EXPECT_EQ(g.m_iSizeX, 50);
}

}  // namespace
