// What the window tells the window manager about itself: its title in both the old and the
// new property, its class for the desktop entry, and its icon.
#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>

#include "Desktop.h"
#include "Play.h"
#include "graphics/Png.h"

namespace {

const std::string kBin = SUISEN_BINARY_DIR;
const std::string kTitle = "翠線街路図5";

TEST(WindowIdentity, TitleReadsRightInEveryPropertyAndTheIconIsOurs) {
#ifdef SUISEN_SANITIZED
    GTEST_SKIP() << "the window run tests the display stack, not our memory use; it runs in the plain build";
#endif
    // A window manager in a UTF-8 locale decodes the old properties by their type.
    std::setlocale(LC_ALL, "C.UTF-8");
    const std::string dir = tempDir("suisen-identity");
    ASSERT_FALSE(dir.empty());
    Desktop desk(1024, 768);
    ASSERT_TRUE(desk.ok()) << desk.error();
    Child game({kBin + "/suisen", "-x0", "-y0", "--data-dir", dir + "/data"},
               {desk.displayEnv(), "SDL_VIDEODRIVER=x11", "XDG_CONFIG_HOME=" + dir + "/config",
                "SUISEN_SERVER=http://127.0.0.1:9"},
               dir + "/suisen.log");
    ASSERT_TRUE(game.started());
    // Found by its class, as the desktop entry's StartupWMClass names it.
    unsigned long win = desk.findWindow("suisen", 20000);
    ASSERT_NE(win, 0u) << "no window appeared";

    for (const char* property : {"WM_NAME", "_NET_WM_NAME", "WM_ICON_NAME", "_NET_WM_ICON_NAME"}) {
        const std::optional<std::string> text = desk.textProperty(win, property);
        if (std::string(property).find("ICON_NAME") != std::string::npos && !text) continue;  // optional ones
        ASSERT_TRUE(text.has_value()) << property;
        EXPECT_EQ(*text, kTitle) << property;
    }

    Picture icon;
    ASSERT_TRUE(desk.icon(win, icon)) << "no _NET_WM_ICON";
    PngImage want;
    std::string error;
    const std::string dim = std::to_string(icon.width) + "x" + std::to_string(icon.height);
    ASSERT_TRUE(readPng(kBin + "/data/icons/hicolor/" + dim + "/apps/suisen.png", want, error)) << error;
    // Colours compared where the icon is opaque (the file reader gives no alpha).
    long differ = 0, opaque = 0;
    for (size_t i = 0; i < icon.pixels.size(); ++i) {
        if ((icon.pixels[i] >> 24) != 0xFF) continue;
        ++opaque;
        if ((icon.pixels[i] & 0xFFFFFF) != (want.pixels[i] & 0xFFFFFF)) ++differ;
    }
    EXPECT_GT(opaque, static_cast<long>(icon.pixels.size()) / 2) << "the icon is mostly see-through";
    EXPECT_EQ(differ, 0) << "the window's icon is not the installed one of its size";
    game.kill();
    if (!HasFailure()) std::filesystem::remove_all(dir);
}

}  // namespace
