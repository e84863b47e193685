#pragma once
// Command line of the headless driver.
#include <string>
#include <vector>

#include "support/Settings.h"

struct HarnessArgs {
    int width = 480;
    int height = 480;
    // Empty: a fresh temporary directory, removed at the end, so a run never touches the
    // player's own saved game.
    std::string dataDir;
    Settings settings;  // seed and server URL; the directories are filled in by the runner
    bool server = false;  // --server given: talk to a game server through libcurl
    std::string script;
    bool help = false;
    bool version = false;
    std::string error;  // what is wrong with the command line; empty when it is fine
};

HarnessArgs parseHarnessArgs(const std::vector<std::string>& args);

extern const char* const kHarnessUsage;
