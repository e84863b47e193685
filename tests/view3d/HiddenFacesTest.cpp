#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "World3D.h"
#include "graphics/Graphics3D.h"
#include "graphics/Graphics3DHidden.h"
#include "graphics/Graphics3DLanes.h"
#include "presentation/GameView.h"
#include "simulation/Simulation.h"

namespace {

using V = HiddenFaces::Vertex;

// Triangles with model positions made from their window positions (distinct points, distinct
// keys), as an object of the scene hands them over.
struct Solid {
    std::vector<V> v;
    std::vector<float> key;
    void tri(V a, V b, V c) {
        for (const V& p : {a, b, c}) {
            v.push_back(p);
            key.insert(key.end(), {p.x, p.y, p.z});
        }
    }
    // A square from (x0, y0) to (x1, y1) at depth z as two triangles sharing a diagonal.
    void square(float x0, float y0, float x1, float y1, float z) {
        tri({x0, y0, z}, {x1, y0, z}, {x1, y1, z});
        tri({x0, y0, z}, {x1, y1, z}, {x0, y1, z});
    }
    void addTo(HiddenFaces& h) const { h.addSolid(v.data(), key.data(), v.size() / 3); }
};

TEST(HiddenFaces, OnlyWhatANearerSolidCoversEverywhereIsHidden) {
    Solid square;   // 64 x 64 pixels at depth 0
    square.square(16, 16, 80, 80, 0);
    Solid clockwise;
    clockwise.tri({16, 16, 0}, {80, 80, 0}, {80, 16, 0});
    clockwise.tri({16, 16, 0}, {16, 80, 0}, {80, 80, 0});
    Solid apart;    // the same square, its halves not sharing their corners' positions
    apart.tri({16, 16, 0}, {80, 16, 0}, {80, 80, 0});
    apart.v.push_back({16, 16, 0});
    apart.v.push_back({80, 80, 0});
    apart.v.push_back({16, 80, 0});
    apart.key.insert(apart.key.end(), {16, 16, 1, 80, 80, 1, 16, 80, 1});
    Solid clipped;  // reaching the near plane
    clipped.square(16, 16, 80, 80, -1);
    Solid lone;     // one big triangle
    lone.tri({0, 0, 0}, {120, 0, 0}, {0, 120, 0});

    struct Case {
        const char* what;
        const Solid* solid;
        V a, b, c;
        bool hidden;
    };
    const V far1{30, 30, 0.5f}, far2{60, 30, 0.5f}, far3{30, 60, 0.5f};
    const Case cases[] = {
        {"well inside, behind", &square, far1, far2, far3, true},
        {"behind, wound either way", &square, far1, far3, far2, true},
        {"straddling the diagonal", &square, {28, 28, 0.5f}, {68, 28, 0.5f}, {68, 68, 0.5f}, true},
        {"inside, in front", &square, {30, 30, -0.5f}, {60, 30, -0.5f}, {30, 60, -0.5f}, false},
        {"at the same depth", &square, {30, 30, 0}, {60, 30, 0}, {30, 60, 0}, false},
        // A map unit of the 3D view is 6.1e-5 in normalised depth.
        {"a map unit behind", &square, {30, 30, 6.1e-5f}, {60, 30, 6.1e-5f}, {30, 60, 6.1e-5f}, false},
        {"five map units behind", &square, {30, 30, 3.1e-4f}, {60, 30, 3.1e-4f}, {30, 60, 3.1e-4f}, true},
        {"tilted through it", &square, {30, 30, -0.1f}, {60, 30, 0.5f}, {30, 60, 0.5f}, false},
        {"reaching past the edge", &square, far1, {85, 30, 0.5f}, far3, false},
        {"near the edge", &square, far1, {78, 30, 0.5f}, far3, false},
        {"beside it", &square, {100, 100, 0.5f}, {120, 100, 0.5f}, {100, 120, 0.5f}, false},
        {"behind a culled solid", &clockwise, far1, far2, far3, false},
        {"behind halves that do not join", &apart, {28, 28, 0.5f}, {68, 28, 0.5f}, {68, 68, 0.5f}, false},
        {"not even behind one half", &apart, {60, 24, 0.5f}, {76, 24, 0.5f}, {76, 40, 0.5f}, false},
        {"behind a solid at the near plane", &clipped, far1, far2, far3, false},
        {"behind a lone triangle", &lone, {20, 20, 0.5f}, {60, 20, 0.5f}, {20, 60, 0.5f}, true},
    };
    for (const Case& c : cases) {
        HiddenFaces h;
        h.reset(128, 128);
        c.solid->addTo(h);
        EXPECT_EQ(h.isHidden(c.a, c.b, c.c), c.hidden) << c.what;
    }
}

TEST(HiddenFaces, NothingIsHiddenWithoutOccludersOrOutsideTheWindow) {
    HiddenFaces h;
    h.reset(128, 128);
    EXPECT_FALSE(h.isHidden({30, 30, 0.5f}, {60, 30, 0.5f}, {30, 60, 0.5f}));
    Solid big;
    big.square(-50, -50, 200, 200, -0.5f);
    big.addTo(h);
    EXPECT_TRUE(h.isHidden({30, 30, 0.5f}, {60, 30, 0.5f}, {30, 60, 0.5f}));
    // Off the window it is left to the renderer.
    EXPECT_FALSE(h.isHidden({300, 300, 0.5f}, {330, 300, 0.5f}, {300, 330, 0.5f}));
    // So is a sliver.
    EXPECT_FALSE(h.isHidden({30, 30, 0.5f}, {90, 30, 0.5f}, {60, 30.00001f, 0.5f}));
}

// A town of boxes and houses of every level around the cursor, track, stations and trains.
void buildBusyTown(World3D& w) {
    uint32_t seed = 99;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
    for (int y = 70; y < 122; ++y)
        for (int x = 70; x < 122; ++x)
            if (y % 6 != 0 && x % 6 != 0 && next() % 4 != 0)
                w.mc->worldForTest().setMapTyp(y, x, 7 + static_cast<int>(next() % 24));
    for (int line = 72; line < 120; line += 6) {
        w.track(line, 72, line, 120);
        w.track(72, line, 120, line);
    }
    for (int s = 0; s < 6; ++s) w.station(72 + 6 * s, 78 + 6 * s);
    for (int n = 0; n < 12; ++n) w.train(n * 3 % w.mc->world().rails.size(), 200 + 40 * n, 0x3060C0 + n * 0x101010);
}

// Leaving hidden triangles out changes no pixel: the same frames drawn with and without.
TEST(HiddenFaces, FramesLookTheSameWithHiddenTrianglesLeftOut) {
    struct Case { int w, h, zoom, hour; };
    const Case cases[] = {{480, 480, 7, 12}, {640, 360, 3, 7}, {400, 300, 10, 2}, {320, 480, 7, 17}};
    for (const Case& c : cases) {
        World3D w;
        ASSERT_TRUE(w.open(c.w, c.h, c.hour));
        w.mc->worldForTest().setZoom(static_cast<int16_t>(c.zoom));
        w.mc->simForTest().createMap();
        buildBusyTown(w);
        std::vector<uint32_t> pictures[2];
        int32_t hidden[2] = {0, 0};
        for (int drop = 0; drop < 2; ++drop) {
            w.draw(GameView::Map3DMarks{});  // makes the renderer
            w.finish();
            // Every frame collected anew: a still part kept from the frame before is not
            // searched again.
            w.mc->viewForTest().m_g3d->setKeepStill(false);
            w.mc->viewForTest().m_g3d->setDropHidden(drop == 1);
            w.draw(GameView::Map3DMarks{});
            w.finish();
            hidden[drop] = w.mc->view().m_g3d->hiddenTriangles();
            for (int y = 0; y < c.h; ++y)
                for (int x = 0; x < c.w; ++x) pictures[drop].push_back(w.gl->getPixel(x, y));
        }
        EXPECT_EQ(hidden[0], 0);
        EXPECT_GT(hidden[1], 0) << c.w << "x" << c.h << " zoom " << c.zoom;
        int differ = 0;
        for (size_t i = 0; i < pictures[0].size(); ++i) differ += pictures[0][i] != pictures[1][i];
        EXPECT_EQ(differ, 0) << c.w << "x" << c.h << " zoom " << c.zoom;
    }
}

TEST(WorkLanes, EveryLaneWorksOncePerRun) {
    for (int asked : {1, 3}) {
        WorkLanes lanes(asked);
        ASSERT_GE(lanes.size(), 1);
        ASSERT_LE(lanes.size(), asked);
        std::vector<int> runs(static_cast<size_t>(lanes.size()), 0);
        for (int round = 1; round <= 50; ++round) {
            lanes.run([&](int k) { ++runs[static_cast<size_t>(k)]; });
            for (int k = 0; k < lanes.size(); ++k) EXPECT_EQ(runs[static_cast<size_t>(k)], round) << asked << " lanes, lane " << k;
        }
    }
}

}  // namespace
