// The game in a real window on a virtual X display, driven with xdotool like a player, and
// compared with the headless harness's pictures of the same inputs.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "Desktop.h"
#include "Play.h"

namespace {

const std::string kBin = SUISEN_BINARY_DIR;

std::vector<Step> playThrough() {
    std::vector<Step> steps = kFirstSteps;
    const std::vector<Step> more = {
        {{"Escape"}, {"Cancel"}, 600, "menu", true},
        // Lay a short track: 線路, 敷設, the start cell, three cells right, confirm.
        {{"Return"}, {"Enter"}, 600, "rail_menu", true},
        {{"Return", "Return"}, {"Enter", "Enter"}, 600, "rail_start", true},
        {{"Right", "Right", "Right"}, {"Right", "Right", "Right"}, 600, "rail_plan", true},
        {{"Return"}, {"Enter"}, 600, "rail_confirm", true},
        {{"Return"}, {"Enter"}, 600, "rail_built", true},
    };
    steps.insert(steps.end(), more.begin(), more.end());
    return steps;
}

bool fileExists(const std::string& p) {
    struct stat st{};
    return stat(p.c_str(), &st) == 0 && st.st_size > 0;
}

}  // namespace

TEST(WindowTest, PlaysInAWindowAsTheHarnessDoesAndSavesOnClose) {
#ifdef SUISEN_SANITIZED
    GTEST_SKIP() << "the window run tests the display stack, not our memory use; it runs in the plain build";
#endif
    const std::string dir = tempDir("suisen-e2e");
    ASSERT_FALSE(dir.empty());
    const std::string gameDir = dir + "/game";
    mkdir(gameDir.c_str(), 0700);
    const std::vector<Step> steps = playThrough();
    std::string out;
    ASSERT_TRUE(harnessPictures(kBin + "/suisen-harness", steps, dir, out)) << out;

    Desktop desk(1024, 768);
    ASSERT_TRUE(desk.ok()) << desk.error();
    Child game({kBin + "/suisen", "-w480", "-h480", "-x0", "-y0", "--data-dir", gameDir, "--seed", "7"},
               {desk.displayEnv(), "SDL_VIDEODRIVER=x11", "XDG_CONFIG_HOME=" + dir + "/config",
                "SUISEN_SERVER=http://127.0.0.1:9"},
               dir + "/suisen.log");
    ASSERT_TRUE(game.started());
    unsigned long win = desk.findWindow("suisen", 20000);
    ASSERT_NE(win, 0u) << "no window appeared";
    playAndCompare(desk, win, steps, dir);

    // Closing during a free game asks whether to save; "はい" is chosen and the game saved.
    ASSERT_TRUE(desk.sendClose(win));
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    EXPECT_EQ(game.wait(0), -2) << "the window closed without asking to save";
    ASSERT_TRUE(desk.xdotool({"key", "--delay", "80", "Return"}));
    EXPECT_EQ(game.wait(20000), 0);
    EXPECT_TRUE(fileExists(gameDir + "/savedata_0.bin"));
    EXPECT_TRUE(fileExists(gameDir + "/savedata_256.bin"));
    if (!::testing::Test::HasFailure()) std::filesystem::remove_all(dir);
}
