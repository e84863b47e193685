#pragma once
// The screenshot key: the current frame as a PNG in the pictures folder, named by the date
// and time it was taken.
#include <cstdint>
#include <ctime>
#include <string>

// $XDG_PICTURES_DIR, else the pictures folder of $XDG_CONFIG_HOME/user-dirs.dirs, else
// ~/Pictures; with "/suisen" after it.
std::string screenshotFolder();

// suisen-YYYYMMDD-HHMMSS.png, with -2, -3, ... before the dot for the n-th picture of the
// same second.
std::string screenshotName(const std::tm& when, int n);

struct ScreenshotResult {
    bool ok = false;
    std::string path;   // the file written
    std::string error;  // why nothing was written
};

// Writes the picture (0xFFRRGGBB rows, top row first) into folder, created when missing,
// under a name no earlier file has.
ScreenshotResult saveScreenshot(const std::string& folder, const std::tm& when, int w, int h, const uint32_t* pixels);
