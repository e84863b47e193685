#pragma once
// SIGTERM, SIGINT and SIGHUP end the game. The handler only notes the signal; the window's
// loop ends the game between two ticks, so a save under way is finished first. Should the
// loop not get there in time (stuck in a call that blocks), a watchdog ends the process.

// Installs the handlers and starts the watchdog; before any other thread is started.
void installStopSignals();
// The signal that asked the game to end; 0 while none came.
int pendingStopSignal();
// The game has ended in order: the watchdog stands down.
void stopSignalsDone();
// Ends the process as the signal would have without a handler, so the parent sees which
// signal ended it.
[[noreturn]] void endBySignal(int signal);

// How long the loop has after the signal before the watchdog ends the process.
constexpr int kStopGraceMs = 1700;
