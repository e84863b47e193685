/*
 * Checks which folder screenshots go to, how they are named, and that a failed save comes back as
 * an error. The fixture makes a fresh temporary folder and points HOME into it, because the folder
 * lookup reads the process environment and would otherwise depend on the machine. The tests that
 * save pass their folder in directly and read back the result or the file itself.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "graphics/Png.h"
#include "shell/Screenshot.h"

namespace {

class Screenshot : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/suisen-shot-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_dir = tmpl;
        // An unset variable is kept as nullopt rather than as an empty string, so that TearDown
        // can unset it again instead of leaving it defined but empty.
        for (const char* v : {"HOME", "XDG_CONFIG_HOME", "XDG_PICTURES_DIR"}) {
            const char* old = std::getenv(v);
            m_saved.push_back({v, old ? std::optional<std::string>(old) : std::nullopt});
        }
        setenv("HOME", (m_dir + "/home").c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("XDG_PICTURES_DIR");
    }
    void TearDown() override {
        for (const auto& [name, value] : m_saved) {
            if (value) setenv(name.c_str(), value->c_str(), 1);
            else unsetenv(name.c_str());
        }
        std::filesystem::remove_all(m_dir);
    }
    std::string m_dir;
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

TEST_F(Screenshot, FolderFollowsTheDesktopsPicturesSetting) {
    const std::string home = m_dir + "/home";
    // The home folder does not exist yet, so this also shows that the lookup works without a
    // settings file and falls back to Pictures.
    EXPECT_EQ(screenshotFolder(), home + "/Pictures/suisen");
    std::filesystem::create_directories(home + "/.config");
    std::ofstream(home + "/.config/user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                                       "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
                                                       "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    EXPECT_EQ(screenshotFolder(), home + "/Bilder/suisen");
    // This folder does not exist, so the file in .config no longer counts and the answer returns
    // from Bilder to Pictures.
    setenv("XDG_CONFIG_HOME", (m_dir + "/elsewhere").c_str(), 1);
    EXPECT_EQ(screenshotFolder(), home + "/Pictures/suisen") << "user-dirs.dirs lives in XDG_CONFIG_HOME";
    setenv("XDG_PICTURES_DIR", "relative/pics", 1);
    EXPECT_EQ(screenshotFolder(), home + "/Pictures/suisen") << "only an absolute folder counts";
    setenv("XDG_PICTURES_DIR", "/srv/pics", 1);
    EXPECT_EQ(screenshotFolder(), "/srv/pics/suisen");
}

TEST_F(Screenshot, NamedByDateAndTimeAndNeverOverAnEarlierPicture) {
    std::tm when{};
    // A std::tm counts years from 1900 and months from 0, so month 11 appears as 12 in the file
    // name.
    when.tm_year = 2026 - 1900;
    when.tm_mon = 11;
    when.tm_mday = 21;
    when.tm_hour = 9;
    when.tm_min = 5;
    when.tm_sec = 7;
    EXPECT_EQ(screenshotName(when, 1), "suisen-20261221-090507.png");
    EXPECT_EQ(screenshotName(when, 3), "suisen-20261221-090507-3.png");

    const std::vector<uint32_t> pixels = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, 0xFF000000, 0xFF123456};
    const std::string folder = m_dir + "/pics/suisen";
    const ScreenshotResult first = saveScreenshot(folder, when, 3, 2, pixels.data());
    ASSERT_TRUE(first.ok) << first.error;
    EXPECT_EQ(first.path, folder + "/suisen-20261221-090507.png");
    // The same second gives the same base name, which is now taken. The number starts at 2, since
    // number 1 is the name without a suffix.
    const ScreenshotResult second = saveScreenshot(folder, when, 3, 2, pixels.data());
    ASSERT_TRUE(second.ok) << second.error;
    EXPECT_EQ(second.path, folder + "/suisen-20261221-090507-2.png");
    PngImage png;
    std::string error;
    ASSERT_TRUE(readPng(first.path, png, error)) << error;
    EXPECT_EQ(png.width, 3);
    EXPECT_EQ(png.pixels, pixels);
}

TEST_F(Screenshot, AFolderThatCannotBeMadeIsAnErrorNotAFile) {
    // A plain file used as a parent folder makes creation fail for root too, which removed write
    // permission would not.
    std::ofstream(m_dir + "/plain") << "a file where the folder should be";
    const std::vector<uint32_t> pixels(4, 0xFF808080);
    const ScreenshotResult r = saveScreenshot(m_dir + "/plain/suisen", std::tm{}, 2, 2, pixels.data());
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("Not a directory"), std::string::npos) << r.error;
}

}  // namespace
