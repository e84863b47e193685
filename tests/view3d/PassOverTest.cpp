// Passing over the ground blocks and buildings wholly outside the window changes no pixel:
// the same frames drawn with everything in range handed to the renderer.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "World3D.h"
#include "presentation/GameView.h"
#include "simulation/Simulation.h"
#include "world/Grid.h"

namespace {

// Buildings of every level on most tiles of the whole map and track every 8 tiles, so that
// the window's edges cut through objects everywhere.
void buildCrowdedMap(World3D& w) {
    w.mc->simForTest().createMap();
    uint32_t seed = 7;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
    for (int y = 0; y < Grid::MAP_SIZE; ++y)
        for (int x = 0; x < Grid::MAP_SIZE; ++x)
            if (y % 8 != 4 && x % 8 != 4 && next() % 4 != 0)
                w.mc->worldForTest().setMapTyp(y, x, 7 + static_cast<int>(next() % 24));
    for (int line = 4; line < Grid::MAP_SIZE; line += 8) {
        w.track(line, 4, line, 188);
        w.track(4, line, 188, line);
    }
    for (int n = 0; n < 8; ++n) w.train(n * 5 % w.mc->world().rails.size(), 300 + 200 * n, 0x3060C0 + n * 0x101010);
}

// Pixels that differ between the frame drawn with one renderer choice off and on. A frame is
// drawn first and left out of the comparison: it makes the renderer, whose first frame shows
// no sea past the map's edges.
template <typename Set>
long pixelsThatDiffer(World3D& w, int width, int height, Set set) {
    w.draw(GameView::Map3DMarks{});
    w.finish();
    std::vector<uint32_t> pictures[2];
    for (int on = 0; on < 2; ++on) {
        set(on == 1);
        w.draw(GameView::Map3DMarks{});
        w.finish();
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) pictures[on].push_back(w.gl->getPixel(x, y));
    }
    long differ = 0;
    for (size_t i = 0; i < pictures[0].size(); ++i) differ += pictures[0][i] != pictures[1][i];
    return differ;
}

// Copies of a model drawn only moved take their view from the model (Graphics3D's shared
// models): the same frames as with every copy looked at on its own, at every zoom, with the
// window's edges through the town and the hidden-triangle search on.
TEST(SharedModels3D, FramesLookTheSameWithModelsLookedAtOnce) {
    struct Case { int w, h, zoom, hour, y, x; };
    const Case cases[] = {
        {480, 480, 7, 12, 96, 96},  {640, 360, 3, 7, 40, 150}, {400, 300, 14, 2, 96, 96},
        {320, 480, 28, 17, 10, 10}, {640, 360, 49, 12, 96, 96}, {960, 540, 49, 15, 60, 130},
    };
    for (const Case& c : cases) {
        World3D w;
        ASSERT_TRUE(w.open(c.w, c.h, c.hour));
        buildCrowdedMap(w);
        for (int s = 0; s < 6; ++s) w.station(4 + 8 * s, 12 + 16 * s);
        w.mc->worldForTest().setZoom(static_cast<int16_t>(c.zoom));
        w.setCursor(c.y, c.x);
        const long differ =
            pixelsThatDiffer(w, c.w, c.h, [&w](bool on) { w.mc->viewForTest().m_g3d->setShareModels(on); });
        EXPECT_EQ(differ, 0) << c.w << "x" << c.h << " zoom " << c.zoom << " at " << c.y << "," << c.x;
    }
}

// The sea and the ground drawn after everything else (Graphics3D's underlays): the same frames
// as drawn in the order given, close up and far off, by the map's edges where the sea shows,
// by day and by night, with the hidden-triangle search on. The small town's morning light
// makes a building's foot exactly as near as the ground under it at some pixel, which the
// ground must win as it does drawn first.
TEST(Underlay3D, FramesLookTheSameWithSeaAndGroundDrawnLast) {
    struct Case {
        bool town;
        int w, h, zoom, hour, y, x;
    };
    const Case cases[] = {
        {true, 640, 360, 7, 7, 96, 96},      {true, 480, 480, 3, 12, 96, 96},    {true, 480, 480, 7, 2, 96, 96},
        {false, 480, 480, 7, 12, 96, 96},    {false, 640, 360, 3, 7, 40, 150},   {false, 400, 300, 14, 2, 96, 96},
        {false, 640, 360, 49, 12, 96, 96},   {false, 960, 540, 49, 15, 60, 130}, {false, 640, 360, 7, 12, 2, 96},
        {false, 640, 360, 28, 15, 185, 185}, {false, 480, 480, 21, 10, 0, 0},    {false, 480, 480, 7, 9, 96, 1},
    };
    for (const Case& c : cases) {
        World3D w;
        ASSERT_TRUE(w.open(c.w, c.h, c.hour));
        if (c.town) {
            w.mc->simForTest().createMap();
            w.buildTown();
        } else {
            buildCrowdedMap(w);
            for (int s = 0; s < 6; ++s) w.station(4 + 8 * s, 12 + 16 * s);
        }
        w.mc->worldForTest().setZoom(static_cast<int16_t>(c.zoom));
        w.setCursor(c.y, c.x);
        const long differ =
            pixelsThatDiffer(w, c.w, c.h, [&w](bool on) { w.mc->viewForTest().m_g3d->setUnderlayLast(on); });
        EXPECT_EQ(differ, 0) << (c.town ? "town " : "crowded map ") << c.w << "x" << c.h << " zoom " << c.zoom << " at "
                             << c.y << "," << c.x;
    }
}

TEST(PassOver3D, FramesLookTheSameWithWhatIsOutsideLeftOut) {
    struct Case { int w, h, zoom, hour, y, x; };
    const Case cases[] = {
        {480, 480, 7, 12, 96, 96},  {640, 360, 3, 7, 40, 150},  {400, 300, 14, 2, 96, 96},
        {320, 480, 28, 17, 10, 10}, {640, 360, 49, 12, 96, 96}, {360, 640, 49, 9, 180, 20},
        // By the map's edges and corners, where the sea shows or nearly does.
        {640, 360, 7, 12, 2, 96},   {480, 480, 14, 12, 96, 189}, {640, 360, 28, 15, 185, 185},
        {640, 360, 49, 12, 6, 186}, {480, 480, 21, 10, 0, 0},    {640, 360, 7, 12, 96, 190},
        {480, 480, 7, 9, 190, 96},  {480, 480, 7, 9, 96, 1},
    };
    for (const Case& c : cases) {
        World3D w;
        ASSERT_TRUE(w.open(c.w, c.h, c.hour));
        buildCrowdedMap(w);
        w.mc->worldForTest().setZoom(static_cast<int16_t>(c.zoom));
        w.setCursor(c.y, c.x);
        const long differ = pixelsThatDiffer(w, c.w, c.h, [&w](bool on) { w.mc->viewForTest().m_bPassOver3D = on; });
        EXPECT_EQ(differ, 0) << c.w << "x" << c.h << " zoom " << c.zoom << " at " << c.y << "," << c.x;
    }
}

}  // namespace
