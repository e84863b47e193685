/*
 * Runs xdg-open as a child process and turns its exit status into a result and a message. The
 * launch polls with non-blocking waits, so the caller is held for about five seconds at most. A
 * child that outlives the wait goes into a process-wide list, which the next launch sweeps before
 * it starts its own.
 */
#include "support/Browser.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

extern char** environ;

namespace {

// Children left running past the wait are reaped on later calls.
std::vector<pid_t>& pendingChildren() {
    static std::vector<pid_t> pids;
    return pids;
}

void reapPending() {
    auto& pids = pendingChildren();
    for (size_t i = 0; i < pids.size();) {
        int status;
        // Zero means the child still runs. Its pid or -1 means there is nothing left to wait for,
        // so the entry goes; i stays, because erasing moves the next pid into this slot.
        if (waitpid(pids[i], &status, WNOHANG) != 0) pids.erase(pids.begin() + static_cast<long>(i));
        else ++i;
    }
}

}  // namespace

bool launchWithXdgOpen(const std::string& url, std::string& error) {
    reapPending();
    std::vector<char> prog(std::begin("xdg-open"), std::end("xdg-open"));
    std::vector<char> arg(url.begin(), url.end());
    arg.push_back('\0');
    char* argv[] = {prog.data(), arg.data(), nullptr};
    pid_t pid;
    // posix_spawnp returns the error number itself, so rc and not errno feeds the message.
    int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
    if (rc != 0) {
        error = std::string("xdg-open could not be started: ") + std::strerror(rc);
        return false;
    }
    // Wait up to 5 s in 10 ms steps; xdg-open normally hands over to the browser and exits.
    for (int i = 0; i < 500; ++i) {
        int status;
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) {
            if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
            if (WIFEXITED(status) && WEXITSTATUS(status) == 3) error = "no web browser was found (xdg-open)";
            else if (WIFEXITED(status)) error = "xdg-open failed with exit code " + std::to_string(WEXITSTATUS(status));
            else error = "xdg-open was stopped by a signal";
            return false;
        }
        if (r < 0 && errno != EINTR) {
            error = std::string("xdg-open: ") + std::strerror(errno);
            return false;
        }
        struct timespec ts = {0, 10 * 1000 * 1000};
        nanosleep(&ts, nullptr);
    }
    pendingChildren().push_back(pid);
    return true;
}
