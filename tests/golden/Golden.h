#pragma once
// Compares a surface pixel for pixel with a reviewed picture in tests/golden/. On any
// difference (or when the picture is missing) the new picture is written beside it as
// <name>.new.png, so a person can look at it and accept it on purpose by renaming it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "graphics/Graphics.h"
#include "graphics/Png.h"

inline ::testing::AssertionResult matchesGolden(const Graphics& g, const std::string& name) {
    const std::string base = std::string(SUISEN_SOURCE_DIR) + "/tests/golden/" + name;
    const std::string golden = base + ".png";
    const std::string fresh = base + ".new.png";
    if (!g.hasBuffer()) return ::testing::AssertionFailure() << "the surface has no picture";
    PngImage want;
    std::string error;
    std::string why;
    if (!readPng(golden, want, error)) {
        why = error;
    } else if (want.width != g.bufferWidth() || want.height != g.bufferHeight()) {
        why = "size " + std::to_string(g.bufferWidth()) + "x" + std::to_string(g.bufferHeight()) +
              ", reviewed picture " + std::to_string(want.width) + "x" + std::to_string(want.height);
    } else {
        long differ = 0;
        int fx = -1, fy = -1;
        for (int y = 0; y < want.height; ++y)
            for (int x = 0; x < want.width; ++x)
                if (want.pixels[static_cast<size_t>(y) * static_cast<size_t>(want.width) + static_cast<size_t>(x)] !=
                    g.getPixel(x, y)) {
                    if (differ++ == 0) { fx = x; fy = y; }
                }
        if (differ == 0) {
            std::remove(fresh.c_str());
            return ::testing::AssertionSuccess();
        }
        why = std::to_string(differ) + " pixels differ, the first at (" + std::to_string(fx) + ", " +
              std::to_string(fy) + ")";
    }
    if (!writePng(fresh, g, error)) why += "; the new picture could not be written: " + error;
    else why += "; new picture written to " + fresh;
    return ::testing::AssertionFailure() << name << ": " << why;
}
