/*
 * Checks how the clock, the zoom, the cursor and the map's cells turn into the numbers and
 * primitives of the 3D view, without drawing a frame. The first tests compare static GameView
 * functions with tables; the Models3D tests build a Game on a VirtualHost and read the view's
 * vertex, normal and colour arrays. Ground changes take two steps: a cell is written in the world,
 * then refreshGround3D brings the faces up to date, so colours are read after that call. The last
 * test follows this path through a saved and reloaded game.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/Game.h"
#include "persistence/GameSaves.h"
#include "presentation/GameView.h"
#include "simulation/Simulation.h"
#include "support/Host.h"
#include "world/Grid.h"
#include "world/Station.h"

namespace {

// The sun travels west in the morning (it shines from the east), east in the afternoon, and
// always north and down.
TEST(Sun3D, FollowsTheClockAndIsAbsentAtNight) {
    struct Case { int64_t ms; bool up; float intensity; float x; };
    const int64_t H = 3600000, DAY = 86400000;
    // The intensity is 0.82 less an eleventh of 9 hours divided by the time since 3:00 or until
    // 21:00, whichever is shorter. At 9:00 that is 6 hours, so 32400000 / 21600000 = 1.5 and 0.82
    // - 1.5 / 11 = 0.684. x is the hours from noon, negative in the morning. The limits 4:00 and
    // 20:00 themselves count as night, and the row 90 days on expects the same noon.
    const Case cases[] = {
        {12 * H, true, 0.82f - 1.0f / 11, 0},
        {90 * DAY + 12 * H, true, 0.82f - 1.0f / 11, 0},
        {4 * H, false, 0, 0},
        {20 * H, false, 0, 0},
        {0, false, 0, 0},
        {2 * H, false, 0, 0},
        {4 * H + 1000, true, 0.82f - (32400000.0f / 3601000) / 11, -(8 - 1000.0f / 3600000)},
        {9 * H, true, 0.82f - (32400000.0f / 21600000) / 11, -3},
        {15 * H, true, 0.82f - (32400000.0f / 21600000) / 11, 3},
    };
    for (const Case& c : cases) {
        // Starts outside the expected intensities, so a level that the call leaves unset fails the
        // comparison.
        float level = -1;
        Vector3D way;
        ASSERT_EQ(GameView::getSun3D(c.ms, level, way), c.up) << c.ms;
        if (!c.up) continue;
        EXPECT_FLOAT_EQ(level, c.intensity) << c.ms;
        EXPECT_FLOAT_EQ(way.getX(), c.x) << c.ms;
        EXPECT_FLOAT_EQ(way.getY(), 2);
        EXPECT_FLOAT_EQ(way.getZ(), -3);
    }
    float noon = 0;
    Vector3D way;
    ASSERT_TRUE(GameView::getSun3D(12 * H, noon, way));
    EXPECT_NEAR(noon, 0.729, 0.001);
}

TEST(View3D, SpanFollowsTheZoomAndTheShorterSide) {
    struct Case { int zoom, w, h, spanX, spanY, range; };
    // The shorter side of the window spans zoom x 128 map units and the longer side grows in
    // proportion, cut to a whole number: zoom 7 at 1920 x 1080 gives 896 and 896 x 1920 / 1080 =
    // 1592. The range is the longer span in whole tiles, 1592 / 64 = 24.
    const Case cases[] = {
        {7, 480, 480, 896, 896, 14},
        {7, 1920, 1080, 1592, 896, 24},
        {7, 360, 640, 896, 1592, 24},
        {3, 480, 480, 384, 384, 6},
        {49, 480, 480, 6272, 6272, 98},
    };
    for (const Case& c : cases) {
        int32_t sx = 0, sy = 0;
        GameView::getViewSpan3D(c.zoom, c.w, c.h, sx, sy);
        EXPECT_EQ(sx, c.spanX) << c.zoom << " " << c.w << "x" << c.h;
        EXPECT_EQ(sy, c.spanY) << c.zoom << " " << c.w << "x" << c.h;
        EXPECT_EQ(std::max(sx, sy) / 64, c.range);
    }
}

TEST(View3D, ArrowTurnsToItsDirection) {
    struct Case { int arrow, degrees; };
    // One step of the arrow number is 45 degrees, counted from 2 and wrapped at 360: 4 gives 2 x
    // 45 = 90, and 0 gives -90, which is 270.
    const Case cases[] = {{2, 0}, {0, 270}, {1, 315}, {3, 45}, {4, 90}, {6, 180}, {7, 225}};
    for (const Case& c : cases) EXPECT_EQ(GameView::getArrowAngle3D(c.arrow), c.degrees) << c.arrow;
}

class Models3D : public ::testing::Test {
protected:
    // Declared before the game built on it, so that the host exists first and is destroyed last.
    VirtualHost host;
    Game mc{host};
    // Highest z and the face colours of a building group's primitives.
    int top(int type) {
        int z = 0;
        // Building types begin at 7, so type 20 is found at index 13.
        const Group& g = *mc.view().m_graBuilding[static_cast<size_t>(type - 7)];
        for (int i = 0; i < g.getNumElements(); ++i) {
            const auto* p = static_cast<const Primitive*>(g.getElement(i));
            for (size_t k = 2; k < p->m_vertex.size(); k += 3) z = std::max(z, p->m_vertex[k]);
        }
        return z;
    }
};

TEST_F(Models3D, BoxesAre24UnitsALevelInTheirSideAndRoofColours) {
    struct Case { int type, height, side, roof; };
    // At 24 units a level, 72 is 3 levels and 288 is 12. The roof colour is the side colour with
    // its FF byte lowered to EE.
    const Case cases[] = {
        {9, 72, 0x9999FF, 0x9999EE},
        {18, 288, 0x0000FF, 0x0000EE},
        {21, 72, 0xFF9999, 0xEE9999},
        {30, 288, 0xFF0000, 0xEE0000},
    };
    for (const Case& c : cases) {
        const Group& g = *mc.view().m_graBuilding[static_cast<size_t>(c.type - 7)];
        ASSERT_EQ(g.getNumElements(), 1) << c.type;
        const auto* box = static_cast<const Primitive*>(g.getElement(0));
        EXPECT_EQ(box->getPrimitiveType(), Primitive::PRIMITIVE_QUADS);
        ASSERT_EQ(box->size(), 5);
        EXPECT_EQ(top(c.type), c.height) << c.type;
        // Colours run in the order of the normals checked next, so the black face is the north
        // one.
        EXPECT_EQ(box->m_color, (std::vector<int32_t>{0x000000, c.side, c.side, c.side, c.roof})) << c.type;
        // North, west, south, east and up.
        EXPECT_EQ(box->m_normal, (std::vector<int32_t>{0, 4096, 0, -4096, 0, 0, 0, -4096, 0, 4096, 0, 0, 0, 0, 4096}))
            << c.type;
    }
}

TEST_F(Models3D, OwnModelsSplitIntoTrianglesThenQuads) {
    struct Case { int type, triangles, quads, colour, height; };
    const Case cases[] = {
        {7, 8, 8, 0xBBBBFF, 34},
        {8, 0, 20, 0xAAAAFF, 32},
        {19, 0, 10, 0xFFBBBB, 15},
        {20, 0, 5, 0xFFAAAA, 20},
    };
    for (const Case& c : cases) {
        const Group& g = *mc.view().m_graBuilding[static_cast<size_t>(c.type - 7)];
        ASSERT_EQ(g.getNumElements(), (c.triangles ? 1 : 0) + 1) << c.type;
        int e = 0;
        if (c.triangles) {
            const auto* t = static_cast<const Primitive*>(g.getElement(e++));
            EXPECT_EQ(t->getPrimitiveType(), Primitive::PRIMITIVE_TRIANGLES);
            EXPECT_EQ(t->size(), c.triangles);
            // Each type has two slots in m_praBuilding, triangles then quads, so type 7 uses 0 and
            // 1. Comparing addresses shows that the group refers to these very objects.
            EXPECT_EQ(t, mc.view().m_praBuilding[static_cast<size_t>(2 * (c.type - 7))].get());
        }
        const auto* q = static_cast<const Primitive*>(g.getElement(e));
        EXPECT_EQ(q->getPrimitiveType(), Primitive::PRIMITIVE_QUADS);
        EXPECT_EQ(q->size(), c.quads);
        EXPECT_EQ(q, mc.view().m_praBuilding[static_cast<size_t>(2 * (c.type - 7) + 1)].get());
        for (int32_t col : q->m_color) EXPECT_EQ(col, c.colour);
        EXPECT_EQ(top(c.type), c.height);
        // Every normal has length 4096 within the truncation.
        for (size_t k = 0; k < q->m_normal.size(); k += 3) {
            const double l = std::sqrt(double(q->m_normal[k]) * q->m_normal[k] + double(q->m_normal[k + 1]) * q->m_normal[k + 1] +
                                       double(q->m_normal[k + 2]) * q->m_normal[k + 2]);
            // Cutting three components to whole numbers shifts each by less than 1, so the length
            // is off by less than the square root of 3, about 1.73.
            EXPECT_NEAR(l, 4096, 2.0) << c.type;
        }
    }
}

TEST_F(Models3D, FaceNormalsFollowTheWindingOfTheFirstThreeVertices) {
    // Type 20: its front faces south, its sides east and west, its back north, its roof up.
    const auto* q = static_cast<const Primitive*>(mc.view().m_graBuilding[13]->getElement(0));
    EXPECT_EQ(q->m_normal, (std::vector<int32_t>{0, -4096, 0, 4096, 0, 0, -4096, 0, 0, 0, 4096, 0, 0, 0, 4096}));
    // The train's floor is wound like its roof, so both face up; then its sides and ends.
    EXPECT_EQ(mc.view().m_prTrain->m_normal,
              (std::vector<int32_t>{0, 0, 4096, 0, 4096, 0, -4096, 0, 0, 0, -4096, 0, 4096, 0, 0, 0, 0, 4096}));
    // The new colour goes to the first five faces; the last, one of the two facing up, is 0x999999
    // instead.
    mc.gameViewForTest().setPrimitiveTrainClr(0x123456);
    EXPECT_EQ(mc.view().m_prTrain->m_color,
              (std::vector<int32_t>{0x123456, 0x123456, 0x123456, 0x123456, 0x123456, 0x999999}));
}

TEST_F(Models3D, GroundFollowsEveryTypeChange) {
    struct Case { int y, x, type; int32_t colour; };
    // The first two rows write the same tile, so the second colour has to replace the first. Types
    // 1 and 22 share a colour.
    const Case cases[] = {
        {0, 0, 4, 0xBBAA88}, {0, 0, 6, 0xEEEEEE}, {191, 191, 3, 0x449955}, {100, 9, 0, 0xDDCC66},
        {17, 170, 2, 0x66EE33}, {8, 8, 5, 0xAAAAAA}, {9, 15, 1, 0xAA9933}, {50, 60, 22, 0xAA9933},
    };
    for (const Case& c : cases) {
        mc.worldForTest().setMapTyp(c.y, c.x, c.type);
        mc.gameViewForTest().refreshGround3D();  // what the next 3D frame does first
        // The ground is 24 x 24 blocks of 8 x 8 tiles, stored row by row. Tile y 100, x 9 is in
        // block 12 x 24 + 1 = 289, as face 4 x 8 + 1 = 33.
        const Primitive& block = *mc.view().m_praGround[static_cast<size_t>((c.y / 8) * 24 + c.x / 8)];
        EXPECT_EQ(block.m_color[static_cast<size_t>((c.y % 8) * 8 + c.x % 8)], c.colour) << c.y << "," << c.x;
        // The face is the tile's own square.
        const size_t f = static_cast<size_t>((c.y % 8) * 8 + c.x % 8) * 12;
        // A face takes 12 numbers, four corners of x, y, z. Offsets 0 and 6 are the first and
        // third corners, diagonally opposite, so they fix the square.
        EXPECT_EQ(block.m_vertex[f], c.x * 64);
        EXPECT_EQ(block.m_vertex[f + 1], c.y * 64);
        EXPECT_EQ(block.m_vertex[f + 6], c.x * 64 + 64);
        EXPECT_EQ(block.m_vertex[f + 7], c.y * 64 + 64);
    }
    // Off the map nothing changes and nothing breaks.
    mc.gameViewForTest().setMapTyp3D(-1, 5);
    mc.gameViewForTest().setMapTyp3D(5, 192);
}

// Between two frames the map changes in several places and ways, none of which tells the
// view: the next frame's ground shows every cell's type as it is then.
TEST_F(Models3D, GroundFindsTheCellsChangedSinceTheLastFrame) {
    mc.gameViewForTest().refreshGround3D();
    auto colourAt = [&](int y, int x) {
        const Primitive& block = *mc.view().m_praGround[static_cast<size_t>((y / 8) * 24 + x / 8)];
        return block.m_color[static_cast<size_t>((y % 8) * 8 + x % 8)];
    };
    const int32_t before = colourAt(30, 30);
    mc.worldForTest().setMapTyp(30, 30, 4);
    mc.worldForTest().setMapTyp(30, 30, mc.worldForTest().getMapTyp(40, 40) == 4 ? 5 : 4);  // changed twice
    mc.worldForTest().setMapTyp(12, 191, 6);
    mc.worldForTest().setMapTyp(12, 190, 6);
    mc.worldForTest().setMapTyp(31, 31, mc.worldForTest().getMapTyp(31, 31));  // written, unchanged
    mc.worldForTest().setMapTyp(150, 3, 2);
    // The type is read after the write above, so 2 is found and the tile ends as 3.
    mc.worldForTest().setMapTyp(150, 3, mc.worldForTest().getMapTyp(150, 3) == 2 ? 3 : 2);
    // A whole-layer write, as the harness and the record's reader make.
    mc.worldForTest().recordVectors().m_sbaMapTyp[191 * Grid::MAP_SIZE + 0] = 5;
    // The vector write above goes round setMapTyp, so finding that cell cannot depend on the
    // setter having been called.
    mc.gameViewForTest().refreshGround3D();
    int differ = 0;
    for (int y = 0; y < Grid::MAP_SIZE; ++y)
        for (int x = 0; x < Grid::MAP_SIZE; ++x)
            differ += colourAt(y, x) != GameView::getGroundColor3D(mc.world().getMapTyp(y, x));
    EXPECT_EQ(differ, 0);
    EXPECT_EQ(colourAt(191, 0), 0xAAAAAA);
    EXPECT_EQ(colourAt(12, 191), 0xEEEEEE);
    EXPECT_NE(colourAt(30, 30), before);
    // Nothing written: the next frame finds nothing to do and the colours stay.
    mc.gameViewForTest().refreshGround3D();
    EXPECT_EQ(colourAt(191, 0), 0xAAAAAA);
}

TEST_F(Models3D, CursorWedgeAndFramesFollowTheCursor) {
    mc.worldForTest().setFocusY(10 * 1600 + 800);
    mc.worldForTest().setFocusX(20 * 1600 + 800);
    mc.worldForTest().setCursorY(10);
    mc.worldForTest().setCursorX(20);
    mc.gameViewForTest().set3dCursor();
    // A tile is 1600 focus units and 64 map units, hence the division by 25: 32800 / 25 = 1312 and
    // 16800 / 25 = 672, the tile's middle.
    const int cx = (20 * 1600 + 800) / 25, cy = (10 * 1600 + 800) / 25;
    EXPECT_EQ(mc.view().m_prCursorP->m_vertex,
              (std::vector<int32_t>{cx, cy, 0, cx + 20, cy - 20, 120, cx - 20, cy + 20, 120}));
    const std::vector<int32_t>& v = mc.view().m_prCursorW->m_vertex;
    ASSERT_EQ(v.size(), 72u);
    // First line of each square: from (x0 + a, y0 + a) to (x0 + b, y0 + a) at z = 1.
    const int ab[3][2] = {{-7, 70}, {-4, 67}, {-1, 64}};
    for (int s = 0; s < 3; ++s) {
        const size_t b = static_cast<size_t>(s) * 24;
        EXPECT_EQ((std::vector<int32_t>(v.begin() + static_cast<long>(b), v.begin() + static_cast<long>(b) + 6)),
                  (std::vector<int32_t>{1280 + ab[s][0], 640 + ab[s][0], 1, 1280 + ab[s][1], 640 + ab[s][0], 1}));
    }
    EXPECT_EQ(mc.view().m_prCursorW->m_color, (std::vector<int32_t>{0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0, 0, 0, 0,
                                                                    0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF}));
}

}  // namespace

namespace {

// A load brings every ground face to the colour of the loaded cell's type (by the next 3D frame).
TEST(Ground3D, FollowsTheMapOfALoadedGame) {
    // mkdtemp replaces the six X in place, so dir names a real directory only after the next line.
    std::string dir = (std::filesystem::temp_directory_path() / "suisen-3dload-XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    Settings s;
    s.dataDir = dir;
    s.configDir = dir;
    VirtualHost host;
    {
        Game saved(host, s);
        saved.simForTest().createMap();
        // Every cell type, with what the loader asks of track, road and station cells.
        saved.worldForTest().stations.add(100, 46);
        // Types 0 to 30 lie in row 100 from column 40, so type 6 falls on column 46, where the
        // station was just added.
        for (int i = 0; i < 31; ++i) saved.worldForTest().setMapTyp(100, 40 + i, i, i == 4 ? 17 : i == 5 ? 68 : 0);
        ASSERT_TRUE(saved.savesForTest().saveGame(2, 0));
    }
    Game mc(host, s);
    // Fills the map with another pattern before loading, so that faces left over from it show up
    // wherever the loaded type has a different colour.
    for (int y = 0; y < Grid::MAP_SIZE; ++y)
        for (int x = 0; x < Grid::MAP_SIZE; ++x) mc.worldForTest().setMapTyp(y, x, (x + y) % 7);
    ASSERT_TRUE(mc.savesForTest().loadGame(1, 0));
    mc.gameViewForTest().refreshGround3D();  // what the next 3D frame does first
    int differ = 0;
    for (int y = 0; y < Grid::MAP_SIZE; ++y)
        for (int x = 0; x < Grid::MAP_SIZE; ++x) {
            const int32_t t = mc.world().recordVectors().m_sbaMapTyp[static_cast<size_t>(y * Grid::MAP_SIZE + x)];
            const Primitive& block = *mc.view().m_praGround[static_cast<size_t>((y / 8) * 24 + x / 8)];
            differ += block.m_color[static_cast<size_t>((y % 8) * 8 + x % 8)] != GameView::getGroundColor3D(t);
        }
    EXPECT_EQ(differ, 0);
    EXPECT_EQ(mc.world().recordVectors().m_sbaMapTyp[100 * Grid::MAP_SIZE + 46], 6);
    mc.worldForTest().stations.resize(0);
    std::filesystem::remove_all(dir);
}

}  // namespace
