/*
 * Chooses where a screenshot goes, names it after the time passed in and writes it as a PNG.
 * screenshotFolder only works out a path; saveScreenshot creates the folder, then walks through
 * screenshotName's numbers until a name is free. Failures come back as text in the result, with ok
 * still false.
 */
#include "shell/Screenshot.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "graphics/Png.h"
#include "support/AtomicFile.h"

namespace {

// A picture of the same second gets a number; past this many something else is wrong.
constexpr int kMostPerSecond = 100;

std::string homeDirectory() {
    const char* home = std::getenv("HOME");
    if (home && *home) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return ".";
}

// XDG_PICTURES_DIR="$HOME/Bilder" from user-dirs.dirs; empty when it has none.
std::string picturesFromUserDirs(const std::string& home) {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored, just like an unset one.
    const std::string dir = config && config[0] == '/' ? config : home + "/.config";
    std::ifstream in(dir + "/user-dirs.dirs");
    const std::string key = "XDG_PICTURES_DIR=\"";
    for (std::string line; std::getline(in, line);) {
        // The size test stops the key's own quote from passing as the closing one; an empty value
        // gets through here and fails the absolute-path test below.
        if (line.rfind(key, 0) != 0 || line.size() < key.size() + 1 || line.back() != '"') continue;
        std::string value = line.substr(key.size(), line.size() - key.size() - 1);
        // With home /home/u, $HOME/Bilder becomes /home/u/Bilder; 5 is the length of $HOME.
        if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
        if (!value.empty() && value[0] == '/') return value;
    }
    return "";
}

}  // namespace

std::string screenshotFolder() {
    const char* env = std::getenv("XDG_PICTURES_DIR");
    if (env && env[0] == '/') return std::string(env) + "/suisen";
    const std::string home = homeDirectory();
    const std::string fromFile = picturesFromUserDirs(home);
    return (fromFile.empty() ? home + "/Pictures" : fromFile) + "/suisen";
}

std::string screenshotName(const std::tm& when, int n) {
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &when);
    std::string name = std::string("suisen-") + stamp;
    if (n > 1) name += "-" + std::to_string(n);
    return name + ".png";
}

ScreenshotResult saveScreenshot(const std::string& folder, const std::tm& when, int w, int h, const uint32_t* pixels) {
    ScreenshotResult r;
    int err = 0;
    if (!makeDirs(folder, 0755, err)) {
        r.error = std::strerror(err);
        return r;
    }
    for (int n = 1; n <= kMostPerSecond; ++n) {
        const std::string path = folder + "/" + screenshotName(when, n);
        struct stat st{};
        // With the plain name and -2 both present, n reaches 3 and the file ends in -3.png.
        if (stat(path.c_str(), &st) == 0) continue;
        std::string error;
        if (!writePng(path, w, h, pixels, error)) {
            // A failed write is reported at once, not retried under the next number.
            r.error = error;
            return r;
        }
        r.ok = true;
        r.path = path;
        return r;
    }
    r.error = "too many pictures in one second";
    return r;
}
