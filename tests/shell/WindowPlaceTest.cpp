/*
 * Checks how the window's rectangle is chosen at start and kept between runs. Saved text is parsed
 * against the desktop into an optional size and an optional position, and these are then weighed
 * against the player's options and a default scaled by the screen's density. The last test takes a
 * place through real files, including a folder that cannot be created.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "shell/Options.h"
#include "shell/WindowPlace.h"

namespace {

const WindowRect kDesktop{0, 0, 1920, 1080};

TEST(WindowPlace, DensityScaleRoundsToQuarterStepsFromOneAndAQuarterUp) {
    // The scale is dpi / 96 in quarter steps, held between 1 and 4. 110 dpi is about 1.15, short
    // of 1.25, and so stays at 1; 1000 dpi would be over 10 and is cut to 4. Zero, negative and
    // NaN densities count as unknown and give 1.
    const struct {
        double dpi, scale;
    } cases[] = {{0, 1}, {-5, 1}, {NAN, 1}, {72, 1}, {96, 1}, {110, 1}, {120, 1.25}, {144, 1.5},
                 {168, 1.75}, {192, 2}, {200, 2}, {288, 3}, {1000, 4}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(densityScale(c.dpi), c.scale) << c.dpi;
}

TEST(WindowPlace, RememberedValuesThatAreDamagedOrAbsurdAreLeftOut) {
    // Size and position are judged separately, but a position never outlives a bad size. A window
    // too far off the desktop loses only its position: at x = 1900 just 20 of its columns would
    // show. A wrong header, a missing number or anything trailing rejects the whole text.
    const struct {
        const char* text;
        bool size, position;
    } cases[] = {
        {"suisen-window 1\n100 50 640 480\n", true, true},
        {"suisen-window 1\n-500 10 640 480\n", true, true},   // 140 pixels still on the desktop
        {"suisen-window 1\n-600 10 640 480\n", true, false},  // only 40: it could not be grabbed
        {"suisen-window 1\n1900 10 640 480\n", true, false},
        {"suisen-window 1\n100 1070 640 480\n", true, false},
        {"suisen-window 1\n-2147483648 -2147483648 640 480\n", true, false},
        {"suisen-window 1\n100 50 1921 480\n", false, false},  // wider than the desktop
        {"suisen-window 1\n100 50 20 480\n", false, false},
        {"suisen-window 1\n100 50 0 0\n", false, false},
        {"suisen-window 1\n100 50 -640 480\n", false, false},
        {"suisen-window 1\n100 50 640\n", false, false},
        {"suisen-window 1\n100 50 640 480 7\n", false, false},
        {"suisen-window 1\n100 50 640 480x\n", false, false},
        {"suisen-window 1\n99999999999999999999 50 640 480\n", false, false},
        {"suisen-window 2\n100 50 640 480\n", false, false},
        {"100 50 640 480\n", false, false},
        {"", false, false},
        {"\x89PNG\r\n\x1a\n", false, false},
    };
    for (const auto& c : cases) {
        const RememberedPlace p = parsePlace(c.text, kDesktop);
        EXPECT_EQ(p.size.has_value(), c.size) << c.text;
        EXPECT_EQ(p.position.has_value(), c.position) << c.text;
    }
    const RememberedPlace p = parsePlace(formatPlace({-30, 40, 800, 600}), kDesktop);
    ASSERT_TRUE(p.size && p.position);
    EXPECT_EQ(p.size->w, 800);
    EXPECT_EQ(p.size->h, 600);
    EXPECT_EQ(p.position->x, -30);
    EXPECT_EQ(p.position->y, 40);
}

TEST(WindowPlace, PlayersOptionsThenTheRememberedPlaceThenTheScaledDefault) {
    const RememberedPlace remembered = parsePlace("suisen-window 1\n100 50 640 400\n", kDesktop);
    // With x at -5000 the window is wholly off the desktop, so only its size is remembered.
    const RememberedPlace sizeOnly = parsePlace("suisen-window 1\n-5000 50 640 400\n", kDesktop);
    // A window without a position is centred across and put a quarter of the free height down: 960
    // square on 1920 by 1080 gives x = 960 / 2 = 480 and y = 120 / 4 = 30. Results are offset by
    // the work area's origin, hence 2640 on the second screen. Any valid size or position option
    // sets the remembered place aside entirely, and a size option also turns off scaling: -w300
    // keeps the height at 480 even at 192 dpi.
    const struct {
        std::vector<std::string> args;
        RememberedPlace remembered;
        WindowRect work;
        double dpi;
        WindowRect want;
    } cases[] = {
        {{}, {}, kDesktop, 96, {720, 150, 480, 480}},
        {{}, {}, kDesktop, 0, {720, 150, 480, 480}},
        {{}, {}, kDesktop, 192, {480, 30, 960, 960}},
        {{}, {}, {0, 0, 1024, 768}, 192, {152, 12, 720, 720}},  // 2x would not fit: 1.5x
        {{}, {}, {0, 0, 400, 300}, 192, {-40, -45, 480, 480}},  // the unscaled default stays
        {{}, {}, {1920, 0, 1920, 1080}, 96, {2640, 150, 480, 480}},
        {{}, remembered, kDesktop, 192, {100, 50, 640, 400}},
        {{}, sizeOnly, kDesktop, 96, {640, 170, 640, 400}},
        {{"-w300"}, remembered, kDesktop, 192, {810, 150, 300, 480}},
        {{"-x10", "-y20"}, remembered, kDesktop, 192, {10, 20, 960, 960}},
        {{"-w640", "-h400", "-x0", "-y0"}, remembered, kDesktop, 192, {0, 0, 640, 400}},
    };
    for (const auto& c : cases) {
        const ShellOptions o = parseOptions(c.args);
        EXPECT_EQ(chooseWindowRect(o, c.remembered, c.work, c.dpi), c.want)
            << ::testing::PrintToString(c.args) << " at " << c.dpi << " dpi";
    }
}

TEST(WindowPlace, SavedPlaceComesBackAndAnUnwritableFolderIsReported) {
    char tmpl[] = "/tmp/suisen-place-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string dir = tmpl;
    std::string error;
    // Neither config nor suisen exists yet, so saving has to create both levels.
    ASSERT_TRUE(savePlace(dir + "/config/suisen", {12, 34, 560, 780}, error)) << error;
    const RememberedPlace p = loadPlace(dir + "/config/suisen", kDesktop);
    ASSERT_TRUE(p.size && p.position);
    EXPECT_EQ(p.position->x, 12);
    EXPECT_EQ(p.size->h, 780);
    EXPECT_FALSE(loadPlace(dir + "/nothing", kDesktop).size);

    std::ofstream(dir + "/file") << "not a folder";
    EXPECT_FALSE(savePlace(dir + "/file/suisen", {0, 0, 480, 480}, error));
    EXPECT_NE(error.find("Not a directory"), std::string::npos) << error;
    std::filesystem::remove_all(dir);
}

}  // namespace
