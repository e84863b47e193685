// The game in a real window on a virtual X display, driven with xdotool like a player, and
// compared with the headless harness's pictures of the same inputs.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "Desktop.h"

namespace {

const std::string kBin = SUISEN_BINARY_DIR;

// One step of the play-through: the keys pressed (xdotool names and harness names), how long
// to let the game run afterwards, and the picture to compare then. The window's game clock
// runs in real time, the harness's on its virtual clock, so once a game is under way the
// pictures may differ where the time is shown; `running` leaves that rectangle out.
struct Step {
    std::vector<std::string> xkeys;
    std::vector<std::string> hkeys;
    int waitMs;
    std::string shot;
    bool running;  // a game is under way: leave out where the time is shown
};

const std::vector<Step> kSteps = {
    {{}, {}, 1500, "title", false},
    {{"Return"}, {"Enter"}, 600, "mode", false},
    {{"Return"}, {"Enter"}, 1500, "game", true},
    {{"Escape"}, {"Cancel"}, 600, "menu", true},
    // Lay a short track: 線路, 敷設, the start cell, three cells right, confirm.
    {{"Return"}, {"Enter"}, 600, "rail_menu", true},
    {{"Return", "Return"}, {"Enter", "Enter"}, 600, "rail_start", true},
    {{"Right", "Right", "Right"}, {"Right", "Right", "Right"}, 600, "rail_plan", true},
    {{"Return"}, {"Enter"}, 600, "rail_confirm", true},
    {{"Return"}, {"Enter"}, 600, "rail_built", true},
};

std::string tempDir() {
    char tmpl[] = "/tmp/suisen-e2e-XXXXXX";
    char* d = mkdtemp(tmpl);
    return d ? d : "";
}

bool fileExists(const std::string& p) {
    struct stat st{};
    return stat(p.c_str(), &st) == 0 && st.st_size > 0;
}

// Where the time is shown: the pixels that differ between two pictures the harness takes of
// the running game a few game minutes apart.
struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

Rect changingRegion(const Picture& a, const Picture& b) {
    int x0 = a.width, y0 = a.height, x1 = -1, y1 = -1;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            size_t i = static_cast<size_t>(y) * static_cast<size_t>(a.width) + static_cast<size_t>(x);
            if (a.pixels[i] != b.pixels[i]) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
        }
    if (x1 < 0) return {};
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

}  // namespace

TEST(WindowTest, PlaysInAWindowAsTheHarnessDoesAndSavesOnClose) {
#ifdef SUISEN_SANITIZED
    GTEST_SKIP() << "the window run tests the display stack, not our memory use; it runs in the plain build";
#endif
    std::string dir = tempDir();
    ASSERT_FALSE(dir.empty());
    const std::string harnessDir = dir + "/harness";
    const std::string gameDir = dir + "/game";
    mkdir(harnessDir.c_str(), 0700);
    mkdir(gameDir.c_str(), 0700);

    // The harness's pictures of the same play-through.
    {
        std::ofstream script(dir + "/e2e.txt");
        bool probed = false;
        for (const Step& s : kSteps) {
            for (const std::string& k : s.hkeys) script << "key " << k << "\n";
            script << "wait " << s.waitMs << "\n";
            script << "shot " << dir << "/h_" << s.shot << ".png\n";
            if (s.running && !probed) {
                // A second picture a little later shows which pixels the clock changes.
                script << "wait 3000\nshot " << dir << "/h_" << s.shot << "_later.png\n";
                probed = true;
            }
        }
    }
    std::string out;
    int hrc = runProgram({kBin + "/suisen-harness", "--data-dir", harnessDir, "--size", "480x480", "--seed",
                          "7", dir + "/e2e.txt"},
                         {"XDG_CONFIG_HOME=" + dir + "/hconfig"}, out, 120000);
    ASSERT_EQ(hrc, 0) << out;

    Desktop desk(1024, 768);
    ASSERT_TRUE(desk.ok()) << desk.error();
    Child game({kBin + "/suisen", "-w480", "-h480", "-x0", "-y0", "--data-dir", gameDir, "--seed", "7"},
               {desk.displayEnv(), "SDL_VIDEODRIVER=x11", "XDG_CONFIG_HOME=" + dir + "/config",
                "SUISEN_SERVER=http://127.0.0.1:9"},
               dir + "/suisen.log");
    ASSERT_TRUE(game.started());
    unsigned long win = desk.findWindow("suisen", 20000);
    ASSERT_NE(win, 0u) << "no window appeared";
    ASSERT_TRUE(desk.xdotool({"windowfocus", "--sync", std::to_string(win)}));

    // Where the clock shows: found at the first step with the game running, left out from then on.
    Rect clock;
    for (const Step& s : kSteps) {
        for (const std::string& k : s.xkeys) ASSERT_TRUE(desk.xdotool({"key", "--delay", "80", k}));
        Picture want, later, got;
        std::string error;
        ASSERT_TRUE(loadPicture(dir + "/h_" + s.shot + ".png", want, error)) << error;
        if (s.running && clock.w == 0) {
            ASSERT_TRUE(loadPicture(dir + "/h_" + s.shot + "_later.png", later, error)) << error;
            clock = changingRegion(want, later);
            // The clock windows are small: a larger change means the picture itself moved.
            ASSERT_LT(static_cast<long>(clock.w) * clock.h, want.width * want.height / 8) << s.shot;
        }
        const Rect skip = s.running ? clock : Rect{};
        // The window gets there in its own time: look until it matches or time is up.
        long diff = -1;
        int fx = -1, fy = -1;
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        do {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            ASSERT_TRUE(desk.capture(win, got));
            diff = differingPixels(want, got, skip.x, skip.y, skip.w, skip.h, fx, fy);
        } while (diff != 0 && std::chrono::steady_clock::now() < end);
        if (diff != 0) savePicture(dir + "/w_" + s.shot + ".png", got, error);
        EXPECT_EQ(diff, 0) << s.shot << ": first difference at (" << fx << ", " << fy << "); pictures in "
                           << dir;
    }

    // Closing during a free game asks whether to save; "はい" is chosen and the game saved.
    ASSERT_TRUE(desk.sendClose(win));
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    EXPECT_EQ(game.wait(0), -2) << "the window closed without asking to save";
    ASSERT_TRUE(desk.xdotool({"key", "--delay", "80", "Return"}));
    EXPECT_EQ(game.wait(20000), 0);
    EXPECT_TRUE(fileExists(gameDir + "/savedata_0.bin"));
    EXPECT_TRUE(fileExists(gameDir + "/savedata_256.bin"));
    if (!::testing::Test::HasFailure()) std::system(("rm -rf '" + dir + "'").c_str());
}
