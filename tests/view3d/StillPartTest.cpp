// The still part of the 3D frame (sea, ground, buildings, platforms) drawn again from the
// frame before, from its second frame on without the triangles that win no pixel of it: the
// same frames as collected anew every frame, through a run of frames in which the clock, the
// trains, the map, the stations, the camera and the zoom change.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "GLContext.h"
#include "World3D.h"
#include "graphics/Graphics3D.h"
#include "graphics/HeadlessGL.h"
#include "presentation/GameView.h"
#include "simulation/Simulation.h"

namespace {

// Buildings on most tiles around the middle of the map, track every 8 tiles, a few stations
// and trains.
void buildTownship(World3D& w) {
    w.mc->simForTest().createMap();
    uint32_t seed = 11;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
    for (int y = 56; y < 136; ++y)
        for (int x = 56; x < 136; ++x)
            if (y % 8 != 4 && x % 8 != 4 && next() % 4 != 0)
                w.mc->worldForTest().setMapTyp(y, x, 7 + static_cast<int>(next() % 24));
    for (int line = 60; line < 136; line += 8) {
        w.track(line, 60, line, 132);
        w.track(60, line, 132, line);
    }
    for (int s = 0; s < 4; ++s) w.station(60 + 16 * s, 64 + 16 * s);
    for (int n = 0; n < 10; ++n) w.train(n * 7 % w.mc->world().rails.size(), 150 + 50 * n, 0x3060C0 + n * 0x101010);
}

std::vector<uint32_t> picture(World3D& w, int width, int height) {
    w.draw(GameView::Map3DMarks{});
    w.finish();
    std::vector<uint32_t> p;
    p.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) p.push_back(w.gl->getPixel(x, y));
    return p;
}

long differ(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    if (a.size() != b.size()) return -1;
    long n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
}

// One change to the world, whether the still part stays the same through it, and how many
// frames are drawn after it.
struct Step {
    const char* what;
    std::function<void(World3D&)> change;
    bool still;
    int frames = 1;
};

// Enough frames of an unchanged part for the renderer to leave out what wins no pixel of it.
constexpr int LONG_LOOK = Graphics3D::FRAMES_BEFORE_WINNERS + 1;

void moveTrain(World3D& w, int n, int by) {
    w.mc->worldForTest().trains.m_aRP[static_cast<size_t>(2 * n)] += by * Rail::UM;
    w.mc->worldForTest().trains.m_aRP[static_cast<size_t>(2 * n + 1)] += by * Rail::UM;
    w.mc->worldForTest().trains.renewMYX(w.mc->track(), n);
}

TEST(StillPart3D, FramesLookTheSameAsCollectedAnew) {
    const Step steps[] = {
        {"a long look", [](World3D&) {}, true, LONG_LOOK},
        {"an hour passes", [](World3D& w) { w.mc->worldForTest().setClock(w.mc->worldForTest().clock() + HOUR_MS); },
         true},
        {"trains move",
         [](World3D& w) {
             for (int n = 0; n < 10; n += 3) moveTrain(w, n, 20);
         },
         true},
        {"the night falls",
         [](World3D& w) { w.mc->worldForTest().setClock(w.mc->worldForTest().clock() + 9 * HOUR_MS); }, true},
        {"a field turns to forest", [](World3D& w) { w.mc->worldForTest().setMapTyp(97, 99, 3); }, false},
        {"a long look after a change", [](World3D&) {}, true, LONG_LOOK},
        {"trains move again",
         [](World3D& w) {
             for (int n = 1; n < 10; n += 3) moveTrain(w, n, -30);
         },
         true},
        {"a building goes up", [](World3D& w) { w.mc->worldForTest().setMapTyp(95, 93, 18); }, false},
        {"a building comes down", [](World3D& w) { w.mc->worldForTest().setMapTyp(95, 93, 0); }, false},
        {"a station opens", [](World3D& w) { w.station(100, 84); }, false},
        {"the camera moves a little",
         [](World3D& w) { w.mc->worldForTest().setFocusX(w.mc->worldForTest().focusX() + 30); }, false},
        {"nothing after the move", [](World3D&) {}, true, LONG_LOOK},
        {"zoomed out",
         [](World3D& w) { w.mc->worldForTest().setZoom(static_cast<int16_t>(w.mc->worldForTest().zoom() + 7)); },
         false},
        {"nothing after zooming", [](World3D&) {}, true},
    };
    struct Case {
        int w, h, zoom, hour, y, x;
    };
    // By the map's edge too, where the sea shows.
    const Case cases[] = {{640, 360, 49, 12, 96, 96},
                          {480, 480, 28, 8, 96, 96},
                          {400, 300, 21, 15, 96, 96},
                          {640, 360, 49, 17, 60, 186},
                          {480, 480, 7, 12, 96, 96}};
    for (const Case& c : cases) {
        // The same world twice: one renderer keeps its still part, the other makes it anew.
        World3D kept, anew;
        ASSERT_TRUE(kept.open(c.w, c.h, c.hour));
        ASSERT_TRUE(anew.open(c.w, c.h, c.hour));
        for (World3D* w : {&kept, &anew}) {
            buildTownship(*w);
            w->mc->worldForTest().setZoom(static_cast<int16_t>(c.zoom));
            w->setCursor(c.y, c.x);
            picture(*w, c.w, c.h);  // makes the renderer
        }
        anew.mc->viewForTest().m_g3d->setKeepStill(false);
        // At the closest zoom the hidden-triangle search takes faces out of the still part,
        // which is then not kept: the frames must still agree.
        const bool keeps = c.zoom >= 21;
        int reused = 0, leftOut = 0;
        for (const Step& s : steps) {
            s.change(kept);
            s.change(anew);
            for (int f = 0; f < s.frames; ++f) {
                const std::vector<uint32_t> a = picture(kept, c.w, c.h), b = picture(anew, c.w, c.h);
                const std::string where = std::to_string(c.w) + "x" + std::to_string(c.h) + " zoom " +
                                          std::to_string(c.zoom) + ", " + s.what + ", frame " + std::to_string(f);
                EXPECT_EQ(differ(a, b), 0) << where;
                EXPECT_FALSE(anew.mc->view().m_g3d->stillReused()) << where;
                if (keeps) {
                    EXPECT_EQ(kept.mc->view().m_g3d->stillReused(), s.still || f > 0) << where;
                }
                reused += kept.mc->view().m_g3d->stillReused() ? 1 : 0;
                leftOut = std::max(leftOut, kept.mc->view().m_g3d->stillLeftOut());
                EXPECT_EQ(anew.mc->view().m_g3d->stillLeftOut(), 0) << where;
            }
        }
        // A part kept long enough leaves out what wins no pixel of it.
        if (keeps) {
            EXPECT_GT(leftOut, 0) << c.w << "x" << c.h << " zoom " << c.zoom;
        } else {
            EXPECT_EQ(reused, 0);
        }
    }
}

// Which faces win a pixel is found in one context; another (a new window, another depth
// buffer) makes its part anew.
TEST(StillPart3D, AnotherContextMakesThePartAnew) {
    World3D w;
    ASSERT_TRUE(w.open(320, 240, 12));
    buildTownship(w);
    w.mc->worldForTest().setZoom(49);
    for (int f = 0; f < LONG_LOOK; ++f) picture(w, 320, 240);
    ASSERT_TRUE(w.mc->view().m_g3d->stillReused());
    ASSERT_GT(w.mc->view().m_g3d->stillLeftOut(), 0);
    {
        HeadlessGL other;
        std::string error;
        ASSERT_TRUE(other.open(320, 240, error)) << error;
        const std::vector<uint32_t> there = picture(w, 320, 240);
        EXPECT_FALSE(w.mc->view().m_g3d->stillReused());
        ASSERT_TRUE(testGL().makeCurrent());
        EXPECT_EQ(differ(picture(w, 320, 240), there), 0);
        EXPECT_FALSE(w.mc->view().m_g3d->stillReused());
    }
    picture(w, 320, 240);
    EXPECT_TRUE(w.mc->view().m_g3d->stillReused());
}

}  // namespace
