/*
 * Turns stop signals into a flag the program polls, backed by a thread that ends the process if no
 * orderly end is reported. onSignal stores the signal and posts g_wake; the watchdog sleeps on
 * that, then watches g_done until the grace period runs out.
 */
#include "shell/StopSignals.h"

#include <semaphore.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

volatile sig_atomic_t g_signal = 0;
std::atomic<bool> g_done{false};
// Wakes the watchdog; sem_post is one of the few calls a handler may make.
sem_t g_wake;

void onSignal(int sig) {
    // The first signal is kept, so a later one does not change the exit status.
    if (g_signal == 0) g_signal = sig;
    sem_post(&g_wake);
}

void watchdog() {
    while (sem_wait(&g_wake) != 0) {
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStopGraceMs);
    while (!g_done.load() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (g_done.load()) return;
    static const char kMessage[] = "suisen: the game did not end in time after the signal; ending it now\n";
    ssize_t ignored = write(2, kMessage, sizeof kMessage - 1);
    (void)ignored;
    _exit(128 + static_cast<int>(g_signal));
}

}  // namespace

void installStopSignals() {
    // The semaphore must exist before the watchdog waits on it or a handler posts to it.
    sem_init(&g_wake, 0, 0);
    std::thread(watchdog).detach();
    struct sigaction sa{};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    for (int s : kSignals) sigaddset(&sa.sa_mask, s);
    // Calls under way (a save's writes among them) carry on rather than fail with EINTR.
    sa.sa_flags = SA_RESTART;
    for (int s : kSignals) sigaction(s, &sa, nullptr);
}

int pendingStopSignal() { return static_cast<int>(g_signal); }

void stopSignalsDone() { g_done.store(true); }

void endBySignal(int sig) {
    stopSignalsDone();
    std::fflush(nullptr);
    signal(sig, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    // raise on a blocked signal would leave it pending and fall through to _exit, with 143 for
    // SIGTERM.
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(sig);
    _exit(128 + sig);
}
