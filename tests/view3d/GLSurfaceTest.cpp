/*
 * Paints the same operations on the software surface and on the GL surface and compares the
 * pixels: shapes must match exactly, while visible text may be off by one per channel. The
 * painting and counting share one helper that needs a current GL context, which the fixture opens
 * at W x H before each test body. Further tests check that flat drawing covers a 3D scene and that
 * rendering survives a change of context; the context tests use no fixture and open the shared
 * context at their own size.
 */
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

#include "GLContext.h"
#include "graphics/DJFont.h"
#include "graphics/Graphics3D.h"
#include "graphics/Graphics_GL.h"
#include "graphics/WkGrph.h"
#include "support/Text.h"

namespace {

constexpr int W = 160;
constexpr int H = 120;

struct Drawn {
    long differ = 0;      // pixels that differ at all
    int worst = 0;        // largest difference of one channel
    long inked = 0;       // pixels of the software picture that are not the background
};

// Draws the same operations on the software surface and on the GL surface and compares them.
Drawn compare(const std::function<void(WkGrph&)>& draw) {
    Drawn d;
    // One font serves both surfaces, and it has to outlive the loop because setFont gets only a
    // raw pointer.
    auto font = DJFont::getFont(DJFont::SIZE_TINY, 480);
    Graphics soft(H, W);
    Graphics_GL gl(H, W);
    // The context is shared and a test may call this several times, so the colour and depth left
    // by the previous case are wiped first.
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The casts give both list elements one type; without them the braces hold two different
    // pointer types and the loop does not compile.
    for (Graphics* g : {static_cast<Graphics*>(&soft), static_cast<Graphics*>(&gl)}) {
        g->lock();
        WkGrph w;
        w.m_g = g;
        w.setFont(font.get());
        w.setColor(0x000000);
        w.fillRect(0, 0, W, H);
        draw(w);
        g->unlock(1);
    }
    gl.capture();
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const uint32_t a = soft.getPixel(x, y), b = gl.getPixel(x, y);
            if ((a & 0xFFFFFF) != 0) ++d.inked;
            // This compares all 32 bits, unlike the inked count. A pixel differing only in its top
            // byte raises differ but leaves worst at 0.
            if (a == b) continue;
            ++d.differ;
            // The channels become int before subtracting, since an unsigned difference would wrap:
            // 0x10 against 0x12 gives 2.
            for (int s = 0; s < 24; s += 8)
                d.worst = std::max(d.worst, std::abs(static_cast<int>(a >> s & 0xFF) - static_cast<int>(b >> s & 0xFF)));
        }
    return d;
}

class GLSurface : public ::testing::Test {
protected:
    // A failed assertion here makes gtest skip the test body, so no renderer is built and nothing
    // is drawn without a context.
    void SetUp() override {
        ASSERT_TRUE(openGL(W, H));
        g3 = std::make_unique<Graphics3D>();
    }
    std::unique_ptr<Graphics3D> g3;
};

TEST_F(GLSurface, RectanglesFramesAndLinesCoverTheSoftwareSurfacesPixels) {
    struct Case { const char* name; std::function<void(WkGrph&)> draw; };
    const Case cases[] = {
        {"fills", [](WkGrph& w) {
             w.setColor(0xFF0000); w.fillRect(3, 4, 10, 7);
             // Clipped at the top left: only columns and rows 0 to 6 are visible, and they paint
             // over a corner of the red box.
             w.setColor(0x00FF00); w.fillRect(-5, -5, 12, 12);
             w.setColor(0x336699); w.fillRect(150, 110, 30, 30);
             w.setColor(0xFFFFFF); w.fillRect(20, 20, 1, 1);
             w.fillRect(30, 30, 0, 5);
         }},
        {"frames", [](WkGrph& w) {
             w.setColor(0xFFFFFF); w.drawRect(0, 0, 10, 10);
             w.setColor(0xFFFF00); w.drawRect(20, 5, 1, 1);
             w.drawRect(30, 5, 2, 2);
             w.drawRect(40, 5, 1, 9);
             w.drawRect(50, 5, 9, 1);
             // Only the top and left edges fall inside the window.
             w.setColor(0x00FFFF); w.drawRect(100, 60, 80, 80);
         }},
        {"lines", [](WkGrph& w) {
             w.setColor(0xFFFFFF);
             w.drawLine(0, 0, 159, 119);
             w.drawLine(5, 100, 60, 10);
             w.drawLine(10, 50, 140, 50);
             w.drawLine(140, 60, 10, 60);
             w.drawLine(70, 0, 70, 119);
             w.drawLine(80, 119, 80, 3);
             w.drawLine(90, 90, 90, 90);
             // Both ends lie outside, and clipping must keep the slope: the line enters at about y
             // = 31 and leaves at about y = 42.
             w.drawLine(-20, 30, 200, 45);
         }},
    };
    for (const Case& c : cases) {
        const Drawn d = compare(c.draw);
        // Two blank pictures would also be equal, so the software picture must contain something.
        EXPECT_GT(d.inked, 0) << c.name;
        EXPECT_EQ(d.differ, 0) << c.name;
    }
}

// Text comes from the same glyphs; only the rounding of the blend may differ by one.
TEST_F(GLSurface, TextLooksLikeTheSoftwareSurfacesText) {
    struct Case { const char* name; std::function<void(WkGrph&)> draw; };
    const Case cases[] = {
        {"latin", [](WkGrph& w) { w.setColor(0xFFFFFF); w.drawString(sj("ABC xyz 0123"), 2, 2); }},
        {"japanese", [](WkGrph& w) { w.setColor(0xFFFF00); w.drawString(sj("翠線街路図 駅"), 4, 40); }},
        {"mixed over a box", [](WkGrph& w) {
             w.drawStringEx(sj("資金 1,000円"), 2, 70, 0, 24, 0xFFFFFF, 0x0000AA);
             w.drawStringEx(sj("影つき"), 2, 94, 0, 24, 0xFF0000, 0x1FFFFFF);
         }},
        {"clipped at the edges", [](WkGrph& w) {
             w.setColor(0xFFFFFF);
             w.drawString(sj("はみ出す文字列はみ出す"), 100, 110);
             w.drawString(sj("上"), -6, -8);
         }},
    };
    for (const Case& c : cases) {
        const Drawn d = compare(c.draw);
        EXPECT_GT(d.inked, 20) << c.name;
        EXPECT_LE(d.worst, 1) << c.name << ": " << d.differ << " pixels differ";
    }
}

TEST_F(GLSurface, TextAtOrBelowTheBottomEdgeDrawsNothing) {
    const Drawn d = compare([](WkGrph& w) {
        w.setColor(0xFFFFFF);
        // Rows run from 0 to H - 1, so H is the first row outside.
        w.drawString(sj("下"), 10, H);
        w.drawString(sj("下"), 10, H + 30);
        w.drawString(J_String(""), 10, 10);
    });
    EXPECT_EQ(d.inked, 0);
    EXPECT_EQ(d.differ, 0);
}

TEST_F(GLSurface, LaterPrimitivesLieInFrontOfTheScene) {
    Graphics_GL gl(H, W);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    g3->setParallelView(W, H);
    // A scene quad right at the near plane.
    Primitive p(Primitive::PRIMITIVE_QUADS, Primitive::COLOR_PER_FACE, 1);
    // The view is 160 x 120 around the origin, so corners at 80 and 60 fill the window with green.
    p.getVertexArray() = {-80, -60, 0, 80, -60, 0, 80, 60, 0, -80, 60, 0};
    p.getColorArray()[0] = 0x00FF00;
    g3->renderObject3D(&p, nullptr);
    gl.lock();
    gl.setColor(Graphics::getColorOfRGB(255, 0, 0));
    // Columns 0 to 149 are each painted twice, so the order in front of the scene has to hold over
    // hundreds of primitives. The blue box comes last and must win at (2, 2), red stays at (100,
    // 5), and green shows below row 9.
    for (int i = 0; i < 300; ++i) gl.fillRect(i % 150, 0, 1, 10);
    gl.setColor(Graphics::getColorOfRGB(0, 0, 255));
    gl.fillRect(0, 0, 5, 5);
    gl.unlock(1);
    gl.capture();
    EXPECT_EQ(gl.getPixel(2, 2) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(gl.getPixel(100, 5) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(gl.getPixel(100, 50) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(Graphics_GL::toGLColor(Graphics::getColorOfRGB(0x12, 0x34, 0x56)), 0x123456);
}

}  // namespace

// A second context that comes and goes leaves the first one working.
TEST(HeadlessContext, ClosingOneContextKeepsTheOthers) {
    ASSERT_TRUE(openGL(16, 16));
    {
        // The inner scope destroys this context before the shared one is used again.
        HeadlessGL other;
        std::string error;
        ASSERT_TRUE(other.open(8, 8, error)) << error;
        EXPECT_NE(other.renderer(), "");
    }
    // Opening the other context made that one current, so the shared one must be selected again
    // before any GL call.
    ASSERT_TRUE(testGL().makeCurrent());
    Graphics_GL gl(16, 16);
    gl.lock();
    gl.setColor(Graphics::getColorOfRGB(0, 0xFF, 0));
    gl.fillRect(0, 0, 16, 16);
    gl.unlock(1);
    gl.capture();
    EXPECT_EQ(gl.getPixel(5, 5) & 0xFFFFFF, 0x00FF00u);
}

// A renderer made in one context draws the same lit picture in a context made after it (the
// window's context can be made anew): its once-set state is set again there.
TEST(HeadlessContext, ARendererDrawsTheSameInALaterContext) {
    ASSERT_TRUE(openGL(64, 64));
    Graphics3D g3;
    Primitive p(Primitive::PRIMITIVE_QUADS, Primitive::COLOR_PER_FACE | Primitive::NORMAL_PER_FACE, 1);
    p.getVertexArray() = {-20, -20, 0, 20, -20, 0, 20, 20, 0, -20, 20, 0};
    p.getColorArray()[0] = 0x80C040;
    p.getNormalArray() = {0, 0, 4096};
    // The renderer and the quad are captured by reference, so both calls use the same Graphics3D,
    // while the surface is new each time. The sampled pixel is the centre of the quad.
    auto draw = [&] {
        Graphics_GL gl(64, 64);
        gl.lock();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        g3.setParallelView(64, 64);
        Light sun;
        sun.setMode(Light::DIRECTIONAL);
        sun.setIntensity(0.7f);
        sun.setVector(Vector3D(0, 0, -1));
        g3.addLight(sun, nullptr);
        glTranslatef(0, 0, -100);
        g3.renderObject3D(&p, nullptr);
        g3.flushBuffer();
        gl.unlock(1);
        gl.capture();
        return gl.getPixel(32, 32) & 0xFFFFFF;
    };
    const uint32_t first = draw();
    // If nothing were drawn, two black pixels would still compare equal.
    EXPECT_NE(first, 0u);
    HeadlessGL later;
    std::string error;
    ASSERT_TRUE(later.open(64, 64, error)) << error;
    EXPECT_EQ(draw(), first);
    // The shared context is current again before the locals are destroyed, later first and g3
    // after it.
    later.releaseCurrent();
    ASSERT_TRUE(testGL().makeCurrent());
}
