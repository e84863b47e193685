// A message the game asks the player to acknowledge, in a real window: drawn inside the game
// window in the game's own font over the game's picture, painted again when the window is
// uncovered, and gone after Enter with the game as it was.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "Desktop.h"
#include "graphics/DJFont.h"
#include "shell/MessagePanel.h"
#include "support/Text.h"

namespace {

const std::string kBin = SUISEN_BINARY_DIR;
constexpr int kSide = 480;

// Polls the window until it shows `want` outside (skip) and, when `inside` is given, the
// panel picture at (px, py); the count of differing pixels at the end.
long settle(Desktop& desk, unsigned long win, const Picture& want, const Picture* inside, int px, int py,
            Picture& got) {
    long diff = -1;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    do {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (!desk.capture(win, got)) return -1;
        int fx, fy;
        diff = inside ? differingPixels(want, got, px, py, inside->width, inside->height, fx, fy)
                      : differingPixels(want, got, 0, 0, 0, 0, fx, fy);
        if (inside && diff == 0) {
            for (int y = 0; y < inside->height; ++y)
                for (int x = 0; x < inside->width; ++x)
                    if (got.pixels[static_cast<size_t>((py + y) * got.width + px + x)] !=
                        inside->pixels[static_cast<size_t>(y * inside->width + x)])
                        ++diff;
        }
    } while (diff != 0 && std::chrono::steady_clock::now() < end);
    return diff;
}

}  // namespace

TEST(MessageTest, TheBrowserFailureIsShownInTheGameWindowInItsFontAndTheWindowStaysPainted) {
#ifdef SUISEN_SANITIZED
    GTEST_SKIP() << "the window run tests the display stack, not our memory use; it runs in the plain build";
#endif
    char tmpl[] = "/tmp/suisen-e2e-msg-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string dir = tmpl;
    // An xdg-open that finds no browser, ahead of the real one.
    mkdir((dir + "/bin").c_str(), 0700);
    {
        std::ofstream s(dir + "/bin/xdg-open");
        s << "#!/bin/sh\nexit 3\n";
    }
    chmod((dir + "/bin/xdg-open").c_str(), 0700);
    const char* path = std::getenv("PATH");
    const std::string pathEnv = "PATH=" + dir + "/bin:" + (path ? path : "/usr/bin:/bin");

    // The harness's picture of the other menu with "サイトへ" highlighted.
    {
        std::ofstream script(dir + "/msg.txt");
        script << "wait 1500\nkey Down\nkey Down\nkey Enter\nwait 300\nkey Down\nkey Down\nwait 600\n"
               << "shot " << dir << "/h_other.png\n";
    }
    std::string out;
    ASSERT_EQ(runProgram({kBin + "/suisen-harness", "--data-dir", dir + "/h", "--size", "480x480", dir + "/msg.txt"},
                         {"XDG_CONFIG_HOME=" + dir + "/hconfig"}, out, 120000),
              0)
        << out;
    Picture other;
    std::string error;
    ASSERT_TRUE(loadPicture(dir + "/h_other.png", other, error)) << error;

    // The panel as the game must draw it.
    const std::string url = "http://127.0.0.1:9/personal/";
    J_String text = sj("ブラウザを開けませんでした\n");
    text += J_String::fromBytes(url + "\nno web browser was found (xdg-open)");
    std::unique_ptr<DJFont> m = DJFont::getFont(DJFont::SIZE_MEDIUM, kSide),
                            s = DJFont::getFont(DJFont::SIZE_SMALL, kSide),
                            t = DJFont::getFont(DJFont::SIZE_TINY, kSide);
    MessagePanel panel;
    panel.draw(text, {m.get(), s.get(), t.get()}, kSide, kSide);
    Picture inside;
    inside.width = panel.surface().bufferWidth();
    inside.height = panel.surface().bufferHeight();
    inside.pixels.assign(panel.surface().pixels(), panel.surface().pixels() + inside.width * inside.height);

    Desktop desk(1024, 768);
    ASSERT_TRUE(desk.ok()) << desk.error();
    Child game({kBin + "/suisen", "-w480", "-h480", "-x0", "-y0", "--data-dir", dir + "/game"},
               {desk.displayEnv(), "SDL_VIDEODRIVER=x11", "XDG_CONFIG_HOME=" + dir + "/config", pathEnv,
                "SUISEN_SERVER=http://127.0.0.1:9"},
               dir + "/suisen.log");
    ASSERT_TRUE(game.started());
    unsigned long win = desk.findWindow("suisen", 20000);
    ASSERT_NE(win, 0u) << "no window appeared";
    ASSERT_TRUE(desk.xdotool({"windowfocus", "--sync", std::to_string(win)}));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    for (const char* k : {"Down", "Down", "Return", "Down", "Down"})
        ASSERT_TRUE(desk.xdotool({"key", "--delay", "80", k}));
    Picture got;
    ASSERT_EQ(settle(desk, win, other, nullptr, 0, 0, got), 0) << "the other menu as the harness draws it";

    ASSERT_TRUE(desk.xdotool({"key", "--delay", "80", "Return"}));
    long diff = settle(desk, win, other, &inside, panel.x(), panel.y(), got);
    if (diff != 0) savePicture(dir + "/w_panel.png", got, error);
    EXPECT_EQ(diff, 0) << "the panel over the game's picture; pictures in " << dir;

    // Covered and uncovered, the window is painted again while the message waits.
    ASSERT_TRUE(desk.xdotool({"windowunmap", "--sync", std::to_string(win)}));
    ASSERT_TRUE(desk.xdotool({"windowmap", "--sync", std::to_string(win)}));
    ASSERT_TRUE(desk.xdotool({"windowfocus", "--sync", std::to_string(win)}));
    diff = settle(desk, win, other, &inside, panel.x(), panel.y(), got);
    if (diff != 0) savePicture(dir + "/w_uncovered.png", got, error);
    EXPECT_EQ(diff, 0) << "painted again after being uncovered; pictures in " << dir;

    // Enter closes it; the menu is back as it was and still answers.
    ASSERT_TRUE(desk.xdotool({"key", "--delay", "80", "Return"}));
    diff = settle(desk, win, other, nullptr, 0, 0, got);
    if (diff != 0) savePicture(dir + "/w_closed.png", got, error);
    EXPECT_EQ(diff, 0) << "the menu after the message; pictures in " << dir;
    EXPECT_EQ(game.wait(0), -2) << "the game is still running";

    ASSERT_TRUE(desk.sendClose(win));
    EXPECT_EQ(game.wait(20000), 0);
    if (!::testing::Test::HasFailure()) std::filesystem::remove_all(dir);
}
