#pragma once
// The game window: SDL2 window with a GL context, the event loop that ticks the game about
// once a millisecond, paints on request and presents the drawing surfaces, and the edit line
// of text entry.
#include <memory>

#include "shell/Options.h"

// Runs the game in a window until it is closed; the process exit code.
int runGameWindow(const ShellOptions& options);
