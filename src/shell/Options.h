#pragma once
// Command-line options of the desktop program.
#include <optional>
#include <string>
#include <vector>

#include "support/Settings.h"

struct ShellOptions {
    int width = 480;
    int height = 480;
    std::optional<int> x;       // default: centred horizontally
    std::optional<int> y;       // default: a quarter of the free height from the top
    std::optional<int> alpha;   // -a: translucent window
    bool colorKey = false;      // -c: black becomes transparent
    bool popup = false;         // -p: borderless
    bool tool = false;          // -t: utility window (overridden by -a and -c)
    bool help = false;
    bool version = false;
    // One of -w -h -x -y was given: the window goes where they say, not where it last was.
    bool placed = false;
    // -w or -h was given: the size is the player's, not scaled for the display's density.
    bool sized = false;
    Settings settings;
    std::string error;  // what is wrong with the command line; empty when it is fine
};

// Reads the program's arguments: single-letter options with the number directly after them
// (-w640, -a), and the long options --data-dir, --seed, --server, --help, --version.
ShellOptions parseOptions(const std::vector<std::string>& args);

// Window position for the defaults: centred across, a quarter of the free height down.
int defaultWindowX(int screenWidth, int clientWidth);
int defaultWindowY(int screenHeight, int clientHeight);

extern const char* const kShellUsage;
