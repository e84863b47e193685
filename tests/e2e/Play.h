#pragma once
// A play-through shared by the window tests: the same keys go to the headless harness and to
// a real window, and each window picture must match the harness's picture of that moment.
#include <string>
#include <vector>

#include "Desktop.h"

// One step: the keys pressed (xdotool names and harness names), how long to let the game run
// afterwards, and the picture to compare then. The window's game clock runs in real time,
// the harness's on its virtual clock, so once a game is under way the pictures may differ
// where the time is shown; `running` leaves that rectangle out.
struct Step {
    std::vector<std::string> xkeys;
    std::vector<std::string> hkeys;
    int waitMs;
    std::string shot;
    bool running;
};

// The title, the mode menu and a fresh free game.
extern const std::vector<Step> kFirstSteps;

// Runs the harness (`harness`, 480 x 480, seed 7) through the steps and leaves its pictures
// in dir as h_<shot>.png; false with the harness's output in `error`.
bool harnessPictures(const std::string& harness, const std::vector<Step>& steps, const std::string& dir,
                     std::string& error);

// Presses each step's keys in the window and expects its picture to match the harness's
// (EXPECT/ASSERT inside; a differing window picture is kept as w_<shot>.png in dir).
void playAndCompare(Desktop& desk, unsigned long win, const std::vector<Step>& steps, const std::string& dir);

// A fresh directory under /tmp; empty when it cannot be made.
std::string tempDir(const std::string& prefix);
