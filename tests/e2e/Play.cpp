#include "Play.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

const std::vector<Step> kFirstSteps = {
    {{}, {}, 1500, "title", false},
    {{"Return"}, {"Enter"}, 600, "mode", false},
    {{"Return"}, {"Enter"}, 1500, "game", true},
};

namespace {

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

// Where the time is shown: the pixels that differ between two pictures the harness takes of
// the running game a few game minutes apart.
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

std::string tempDir(const std::string& prefix) {
    std::string tmpl = "/tmp/" + prefix + "-XXXXXX";
    char* d = mkdtemp(tmpl.data());
    return d ? d : "";
}

bool harnessPictures(const std::string& harness, const std::vector<Step>& steps, const std::string& dir,
                     std::string& error) {
    const std::string data = dir + "/harness-data";
    mkdir(data.c_str(), 0700);
    {
        std::ofstream script(dir + "/steps.txt");
        bool probed = false;
        for (const Step& s : steps) {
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
    int rc = runProgram({harness, "--data-dir", data, "--size", "480x480", "--seed", "7", dir + "/steps.txt"},
                        {"XDG_CONFIG_HOME=" + dir + "/harness-config"}, error, 120000);
    return rc == 0;
}

void playAndCompare(Desktop& desk, unsigned long win, const std::vector<Step>& steps, const std::string& dir) {
    ASSERT_TRUE(desk.xdotool({"windowfocus", "--sync", std::to_string(win)}));
    // Where the clock shows: found at the first step with the game running, left out from then on.
    Rect clock;
    for (const Step& s : steps) {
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
        EXPECT_EQ(diff, 0) << s.shot << ": first difference at (" << fx << ", " << fy << "); pictures in " << dir;
    }
}
