/*
 * Checks the 3D engine from its arithmetic up to drawn pixels. The first tests compare normals,
 * array sizes, cross products and a view matrix with values worked out by hand. The SceneGL tests
 * render small coloured squares and lines into a 64 x 64 GL picture and read pixels back, starting
 * from the cleared buffers and parallel view that SetUp leaves. Depths are negative there because
 * the eye at the origin looks down the z axis.
 */
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <algorithm>

#include "GLContext.h"
#include "graphics/Graphics3D.h"
#include "graphics/Graphics_GL.h"

namespace {

TEST(Primitive, NormalizeRescalesToLength4096Truncating) {
    struct Case { int32_t in[3]; int32_t out[3]; };
    // For 0, 3, 4 the length is 5, so 3 x 4096 / 5 = 2457.6 becomes 2457; the negative row shows
    // that the cut is towards zero, not down. The squares of 100000 exceed 32 bits, so the sum
    // needs a wider type.
    const Case cases[] = {
        {{0, 3, 4}, {0, 2457, 3276}},
        {{0, -3, -4}, {0, -2457, -3276}},
        {{4096, 0, 0}, {4096, 0, 0}},
        {{0, 0, -1}, {0, 0, -4096}},
        {{1, 1, 1}, {2364, 2364, 2364}},
        {{100000, 0, 100000}, {2896, 0, 2896}},
    };
    for (const Case& c : cases) {
        // The 7 stands before the vector at index 1 and must survive.
        std::vector<int32_t> a = {7, c.in[0], c.in[1], c.in[2]};
        Primitive::normalize(a, 1);
        EXPECT_EQ(a[0], 7);
        EXPECT_EQ(a[1], c.out[0]) << c.in[0] << "," << c.in[1] << "," << c.in[2];
        EXPECT_EQ(a[2], c.out[1]) << c.in[0] << "," << c.in[1] << "," << c.in[2];
        EXPECT_EQ(a[3], c.out[2]) << c.in[0] << "," << c.in[1] << "," << c.in[2];
    }
}

TEST(Primitive, ArraysFollowTypeAndParameter) {
    struct Case { int32_t type, param, n; size_t vertices; size_t normals; int32_t mode; };
    // A line takes 6 coordinates, a triangle 9 and a quad 12, so 64 quads take 768. Adding 512
    // asks for one normal of three numbers a face, but lines get none, and the colour mode is
    // reported without it.
    const Case cases[] = {
        {Primitive::PRIMITIVE_LINES, 2048 + 512, 12, 72, 0, 2048},
        {Primitive::PRIMITIVE_TRIANGLES, 1024, 1, 9, 0, 1024},
        {Primitive::PRIMITIVE_TRIANGLES, 2560, 8, 72, 24, 2048},
        {Primitive::PRIMITIVE_QUADS, 2048, 64, 768, 0, 2048},
        {Primitive::PRIMITIVE_QUADS, 2560, 6, 72, 18, 2048},
    };
    for (const Case& c : cases) {
        Primitive p(c.type, c.param, c.n);
        EXPECT_EQ(p.m_iType, Object3D::TYPE_PRIMITIVE);
        EXPECT_EQ(p.size(), c.n);
        EXPECT_EQ(p.getVertexArray().size(), c.vertices);
        EXPECT_EQ(p.getNormalArray().size(), c.normals);
        EXPECT_EQ(p.getColorMode(), c.mode);
        for (int32_t v : p.getColorArray()) EXPECT_EQ(v, 0);
    }
}

TEST(Vector3D, CrossReplacesThisVector) {
    struct Case { Vector3D a, b, out; };
    const Case cases[] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{2, 3, 4}, {5, 6, 7}, {-3, 6, -3}},
    };
    // In the last row y is 4 x 5 - 2 x 7 = 6. Writing x back as -3 too early would give 4 x 5 + 3
    // x 7 = 41, so the old components must be kept until the end.
    for (const Case& c : cases) {
        Vector3D v = c.a;
        v.cross(c.b);
        EXPECT_FLOAT_EQ(v.getX(), c.out.getX());
        EXPECT_FLOAT_EQ(v.getY(), c.out.getY());
        EXPECT_FLOAT_EQ(v.getZ(), c.out.getZ());
    }
}

TEST(Transform, LookAtPutsTheEyeAtTheOriginFacingTheTarget) {
    const Vector3D eye(-1000, -1000, 815), target(0, 0, 0), up(0, 0, 1);
    const auto m = Transform::lookAtMatrix(eye, target, up);
    // The matrix is stored by columns, so one output component takes every fourth element; row 0,
    // 1 or 2 picks x, y or z.
    auto apply = [&](float x, float y, float z, int row) {
        return m[static_cast<size_t>(row)] * x + m[static_cast<size_t>(4 + row)] * y +
               m[static_cast<size_t>(8 + row)] * z + m[static_cast<size_t>(12 + row)];
    };
    EXPECT_NEAR(apply(-1000, -1000, 815, 0), 0, 1e-2);
    EXPECT_NEAR(apply(-1000, -1000, 815, 2), 0, 1e-2);
    const float dist = std::sqrt(1000.0f * 1000 * 2 + 815.0f * 815);
    EXPECT_NEAR(apply(0, 0, 0, 0), 0, 1e-2);
    EXPECT_NEAR(apply(0, 0, 0, 1), 0, 1e-2);
    // The view looks along negative z, so the target is at minus its distance, about 1632.
    EXPECT_NEAR(apply(0, 0, 0, 2), -dist, 1e-1);
    // Up on the map stays up on the screen.
    EXPECT_GT(apply(0, 0, 100, 1), 0);
}

// A 64 x 64 view of map units straight down the z axis (eye at the origin): x right, y up.
class SceneGL : public ::testing::Test {
protected:
    void SetUp() override {
        // The context comes first: the GL calls below need a current one.
        ASSERT_TRUE(openGL(64, 64));
        g3 = std::make_unique<Graphics3D>();
        surface = std::make_unique<Graphics_GL>(64, 64);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        g3->setParallelView(64, 64);
    }
    // Pixel at map point (x, y) of the view.
    uint32_t at(int x, int y) {
        // Captured anew on each call, so the pixel reflects everything drawn so far. Picture rows
        // run downwards while y runs up: point -12, -12 is pixel 20, 43.
        surface->capture();
        return surface->getPixel(32 + x, 31 - y) & 0xFFFFFF;
    }
    static std::unique_ptr<Primitive> square(int x0, int y0, int x1, int y1, int z, int32_t colour, bool ccw,
                                             bool normals) {
        auto p = std::make_unique<Primitive>(Primitive::PRIMITIVE_QUADS, normals ? 2560 : 2048, 1);
        // Both lists hold the same corners; a runs counterclockwise as the eye sees it and b
        // clockwise, which decides whether the face is culled.
        const int32_t a[] = {x0, y0, z, x1, y0, z, x1, y1, z, x0, y1, z};
        const int32_t b[] = {x0, y0, z, x0, y1, z, x1, y1, z, x1, y0, z};
        for (int i = 0; i < 12; ++i) p->getVertexArray()[static_cast<size_t>(i)] = ccw ? a[i] : b[i];
        p->getColorArray()[0] = colour;
        if (normals) p->getNormalArray() = {0, 0, 4096};
        return p;
    }
    std::unique_ptr<Graphics3D> g3;
    std::unique_ptr<Graphics_GL> surface;
};

TEST_F(SceneGL, RotationAboutZTurnsXOntoY) {
    auto p = square(8, -2, 16, 2, -10, 0x00FF00, true, false);
    Transform t;
    // A quarter turn takes x, y to -y, x, so the bar from x 8 to 16 ends up between y 8 and 16.
    t.rotate(0, 0, 1, 90);
    g3->renderObject3D(p.get(), &t);
    EXPECT_EQ(at(0, 12), 0x00FF00u);
    EXPECT_EQ(at(12, 0), 0x000000u);
}

TEST_F(SceneGL, TransformScalesThenRotatesThenTranslates) {
    // A 2-unit square scaled to 8 along x, turned onto y, then moved 10 left.
    auto p = square(0, -1, 2, 1, -10, 0xFFFFFF, true, false);
    Transform t;
    t.scale(4, 1, 1);
    t.rotate(0, 0, 1, 90);
    t.translate(-10, 0, 0);
    g3->renderObject3D(p.get(), &t);
    // The square ends at x -11 to -9 and y 0 to 8. Unscaled it would stop at y 2 and miss this
    // point; unturned and unmoved it would cover 3, 0.
    EXPECT_EQ(at(-10, 6), 0xFFFFFFu);
    EXPECT_EQ(at(-10, 9), 0x000000u);
    EXPECT_EQ(at(3, 0), 0x000000u);
}

TEST_F(SceneGL, ClockwiseFacesAreCulled) {
    auto front = square(-20, -20, -4, -4, -10, 0xFF0000, true, false);
    auto back = square(4, 4, 20, 20, -10, 0xFF0000, false, false);
    g3->renderObject3D(front.get(), nullptr);
    g3->renderObject3D(back.get(), nullptr);
    EXPECT_EQ(at(-12, -12), 0xFF0000u);
    EXPECT_EQ(at(12, 12), 0x000000u);
}

TEST_F(SceneGL, NearerFacesHideFartherOnesWhateverTheOrder) {
    auto nearer = square(-10, -10, 10, 10, -5, 0x0000FF, true, false);
    auto farther = square(-20, -20, 20, 20, -50, 0xFFFF00, true, false);
    // The nearer square is drawn first, so the depth test, not the drawing order, has to keep it
    // on top.
    g3->renderObject3D(nearer.get(), nullptr);
    g3->renderObject3D(farther.get(), nullptr);
    EXPECT_EQ(at(0, 0), 0x0000FFu);
    EXPECT_EQ(at(15, 15), 0xFFFF00u);
}

TEST_F(SceneGL, GroupRendersEveryElementWithTheSameTransform) {
    auto a = square(0, 0, 4, 4, -10, 0xFF0000, true, false);
    auto b = square(8, 0, 12, 4, -10, 0x00FF00, true, false);
    Group inner;
    inner.addElement(b.get());
    Group g;
    g.addElement(a.get());
    g.addElement(&inner);
    // Counts direct elements, so the nested group is one. The groups are given plain pointers; the
    // squares stay owned by the test.
    EXPECT_EQ(g.getNumElements(), 2);
    Transform t;
    t.translate(-20, -20, 0);
    g3->renderObject3D(&g, &t);
    EXPECT_EQ(at(-18, -18), 0xFF0000u);
    EXPECT_EQ(at(-10, -18), 0x00FF00u);
    EXPECT_EQ(at(2, 2), 0x000000u);
    EXPECT_EQ(at(10, 2), 0x000000u);
}

int channel(uint32_t c, int shift) { return static_cast<int>(c >> shift & 0xFF); }

// Lit colours: GL's global ambient 0.2, light-0 ambient = ambient level / 4, diffuse =
// directional level x 2 x the cosine; unlit primitives keep their flat colour.
TEST_F(SceneGL, LightingFollowsTheLevelsAndOnlyLightsPrimitivesWithNormals) {
    struct Case {
        const char* name;
        float ambient;       // intensity of the ambient light, < 0: none
        float directional;   // intensity of the directional light, < 0: none
        Vector3D towards;    // direction it travels in
        bool normals;
        double factor;       // expected share of the colour
    };
    // In this table the base share is 0.2, an ambient level adds an eighth of itself, and a
    // directional level adds itself times the cosine: 0.2 + 4 / 8 = 0.7, and at 60 degrees 0.2 +
    // 0.5 x 0.5 = 0.45. Light from below adds nothing. At noon the share is about 1.31, so red
    // would be 261 and is capped at 255.
    const Case cases[] = {
        {"no light", -1, -1, {0, 0, -1}, true, 0.2},
        {"ambient 4", 4.0f, -1, {0, 0, -1}, true, 0.7},
        {"ambient 2", 2.0f, -1, {0, 0, -1}, true, 0.45},
        {"sun overhead", -1, 0.5f, {0, 0, -1}, true, 0.7},
        {"sun at 60 degrees", -1, 0.5f, {0, std::sqrt(3.0f), -1}, true, 0.45},
        {"sun from below", -1, 0.5f, {0, 0, 1}, true, 0.2},
        {"noon saturates the red", 4.0f, 0.729f, {0, 2, -3}, true, 0.7 + 0.729 * 3 / std::sqrt(13.0)},
        {"flat colour under lights", 4.0f, 0.729f, {0, 2, -3}, false, 1.0},
        {"flat colour without lights", -1, -1, {0, 0, -1}, false, 1.0},
    };
    const int32_t colour = 0xC86432;   // 200, 100, 50
    for (const Case& c : cases) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        g3->setParallelView(64, 64);
        if (c.ambient >= 0) {
            Light l;
            l.setMode(Light::AMBIENT);
            l.setIntensity(c.ambient);
            g3->addLight(l, nullptr);
        }
        if (c.directional >= 0) {
            Light l;
            l.setMode(Light::DIRECTIONAL);
            l.setIntensity(c.directional);
            l.setVector(c.towards);
            g3->addLight(l, nullptr);
        }
        auto p = square(-8, -8, 8, 8, -10, colour, true, c.normals);
        g3->renderObject3D(p.get(), nullptr);
        g3->flushBuffer();
        // Both light marks are down after the flush, so the next case has just the lights it adds
        // itself.
        EXPECT_EQ(g3->m_bLightAMBIENT, 0);
        EXPECT_EQ(g3->m_bLightDIRECTIONAL, 0);
        const uint32_t px = at(0, 0);
        const int want[3] = {200, 100, 50};
        const int got[3] = {channel(px, 16), channel(px, 8), channel(px, 0)};
        for (int k = 0; k < 3; ++k)
            EXPECT_LE(std::abs(got[k] - static_cast<int>(std::min(255L, std::lround(c.factor * want[k])))), 1)
                << c.name << " channel " << k << " got " << got[k];
    }
}

TEST_F(SceneGL, LinesTakeTheirFaceColours) {
    Primitive p(Primitive::PRIMITIVE_LINES, Primitive::COLOR_PER_FACE, 2);
    p.getVertexArray() = {-20, 5, -10, 20, 5, -10, -20, -5, -10, 20, -5, -10};
    p.getColorArray() = {0xFFFFFF, 0xFF0000};
    g3->renderObject3D(&p, nullptr);
    int white = 0, red = 0;
    surface->capture();
    for (int x = 0; x < 64; ++x)
        for (int y = 0; y < 64; ++y) {
            const uint32_t c = surface->getPixel(x, y) & 0xFFFFFF;
            white += c == 0xFFFFFF;
            red += c == 0xFF0000;
        }
    // The lines are 40 units long; 38 leaves room for how their ends are rasterized. The whole
    // picture is counted because a line at a whole y runs between two pixel rows.
    EXPECT_GE(white, 38);
    EXPECT_GE(red, 38);
}

}  // namespace
