// The window's pictures in successive GL contexts (a full-screen switch or a lost context
// makes a new one): each context gets its own upload texture and glyph textures, so every
// picture reaches the window. Runs on a private Xvfb display through SDL's X11 (GLX) path,
// the one the game uses.
#include <SDL2/SDL.h>
#include <SDL2/SDL_opengl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "Desktop.h"
#include "graphics/DJFont.h"
#include "graphics/Graphics_GL.h"
#include "shell/Present.h"
#include "support/Text.h"

namespace {

constexpr int W = 96;
constexpr int H = 64;

// The window's back buffer, top row first, as 0xRRGGBB.
std::vector<uint32_t> readBack() {
    std::vector<uint32_t> raw(static_cast<size_t>(W) * H);
    glFinish();
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, W, H, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, raw.data());
    std::vector<uint32_t> top(raw.size());
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            top[static_cast<size_t>(y * W + x)] = raw[static_cast<size_t>((H - 1 - y) * W + x)] & 0xFFFFFF;
    return top;
}

// One display and one start of SDL's video for the whole program, as in the game: its
// libraries stay loaded to the end.
Desktop& desktop() {
    static Desktop d(320, 240);
    return d;
}

bool videoReady() {
    static const bool ready = [] {
        if (!desktop().ok()) return false;
        setenv("DISPLAY", desktop().displayEnv().substr(8).c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    }();
    return ready;
}

class PresentWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(desktop().ok()) << desktop().error();
        ASSERT_TRUE(videoReady()) << SDL_GetError();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
        m_window = SDL_CreateWindow("present", 0, 0, W, H, SDL_WINDOW_OPENGL);
        ASSERT_NE(m_window, nullptr) << SDL_GetError();
    }
    void TearDown() override {
        if (m_window) SDL_DestroyWindow(m_window);
    }
    SDL_Window* m_window = nullptr;
};

TEST_F(PresentWindow, PicturesReachTheWindowInEachOfTwoSuccessiveContexts) {
    for (int round = 0; round < 2; ++round) {
        WindowContext ctx;
        ASSERT_TRUE(ctx.create(m_window)) << SDL_GetError();
        // A picture of its own each time, every pixel different, so that a stale or flipped
        // upload shows.
        std::vector<uint32_t> picture(static_cast<size_t>(W) * H);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                picture[static_cast<size_t>(y * W + x)] =
                    0xFF000000u | static_cast<uint32_t>(x * 2) << 16 | static_cast<uint32_t>(y * 3) << 8 |
                    static_cast<uint32_t>(round * 0x80 + 0x10);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        presentSetViewport(W, H);
        ASSERT_TRUE(presentPixels(picture.data(), W, H, 0, 0, H));
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "context " << round;
        const std::vector<uint32_t> shown = readBack();
        long differ = 0;
        for (size_t i = 0; i < shown.size(); ++i) differ += shown[i] != (picture[i] & 0xFFFFFF);
        EXPECT_EQ(differ, 0) << "context " << round;
        SDL_GL_SwapWindow(m_window);
    }
    // With no window context current nothing is drawn, and the caller hears of it.
    const uint32_t px = 0xFFFFFFFF;
    EXPECT_FALSE(presentPixels(&px, 1, 1, 0, 0, H));
}

// The window keeps its GL surface across contexts: its text is drawn from glyph textures
// of the context it draws into.
TEST_F(PresentWindow, TextLooksTheSameInASecondContext) {
    auto font = DJFont::getFont(DJFont::SIZE_TINY, 480);
    ASSERT_TRUE(font);
    Graphics_GL gl(H, W);
    gl.setFont(font.get());
    std::vector<uint32_t> shown[2];
    for (int round = 0; round < 2; ++round) {
        WindowContext ctx;
        ASSERT_TRUE(ctx.create(m_window)) << SDL_GetError();
        gl.lock();
        gl.setColor(0);
        gl.fillRect(0, 0, W, H);
        gl.setColor(Graphics::getColorOfRGB(0xFF, 0xFF, 0xFF));
        gl.drawString(sj("駅 Ab1"), 4, 4);
        gl.unlock(1);
        shown[round] = readBack();
    }
    long inked = 0, differ = 0;
    for (size_t i = 0; i < shown[0].size(); ++i) {
        inked += shown[0][i] != 0;
        differ += shown[0][i] != shown[1][i];
    }
    EXPECT_GT(inked, 20);
    EXPECT_EQ(differ, 0);
}

}  // namespace
