/*
 * Finds a Chromium executable and runs it headless as a child process, to get a page's DOM as text
 * or its picture as a PNG file. Both public calls go through run(), which collects the child's
 * stdout through a pipe and reports success separately from the text. The runs of one object share
 * a profile directory, made by the constructor and deleted by the destructor.
 */
#include "Chromium.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace servertest {
namespace {

constexpr int kRunSeconds = 90;

}  // namespace

// A non-empty SUISEN_CHROMIUM decides alone: if it is not executable the result is empty, and PATH
// is not searched.
std::string findChromium() {
    const char* set = std::getenv("SUISEN_CHROMIUM");
    if (set && *set) return access(set, X_OK) == 0 ? set : "";
    const char* path = std::getenv("PATH");
    std::string p = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    // For "/usr/bin:/bin" the entries are cut at 0 to 8 and 9 to 13; then start is 14, past the
    // size of 13, and the loop ends. Empty entries are skipped.
    while (start <= p.size()) {
        size_t end = p.find(':', start);
        if (end == std::string::npos) end = p.size();
        std::string candidate = p.substr(start, end - start) + "/chromium";
        if (end > start && access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return "";
}

Chromium::Chromium(std::string binary, const std::string& dir) : m_binary(std::move(binary)), m_profile(dir + "/chromium-profile") {
    mkdir(m_profile.c_str(), 0700);
}

Chromium::~Chromium() {
    std::error_code ignored;
    // The error_code form does not throw on a filesystem error, which matters in a destructor.
    std::filesystem::remove_all(m_profile, ignored);
}

// Runs chromium headless with the arguments; what it printed on stdout, ok false when it did
// not end within the time or failed.
std::string Chromium::run(std::vector<std::string> extra, bool& ok) {
    std::vector<std::string> args = {m_binary, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                                     "--disable-background-networking", "--disable-component-update",
                                     "--disable-sync", "--hide-scrollbars", "--user-data-dir=" + m_profile};
    if (geteuid() == 0) args.push_back("--no-sandbox");  // Chromium refuses to start as root otherwise
    args.insert(args.end(), extra.begin(), extra.end());
    ok = false;
    int out[2];
    if (pipe(out) != 0) return "";
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        int null = open("/dev/null", O_WRONLY);
        if (null >= 0) dup2(null, 2);
        close(out[0]);
        close(out[1]);
        std::vector<char*> argv;
        // The pointers refer into args, which stays unchanged until execv.
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only if execv fails. _exit skips the exit handlers and stream flushing inherited
        // from the parent, and 127 makes ok false.
        _exit(127);
    }
    // While the parent held the write end, read would never see the end of the output.
    close(out[1]);
    std::string text;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kRunSeconds);
    bool open = true;
    while (open && std::chrono::steady_clock::now() < deadline) {
        pollfd p{out[0], POLLIN, 0};
        // Waking every 250 ms lets the loop check the deadline even when the child prints nothing.
        if (poll(&p, 1, 250) <= 0) continue;
        char buf[4096];
        ssize_t n = read(out[0], buf, sizeof buf);
        if (n <= 0) open = false;
        else text.append(buf, static_cast<size_t>(n));
    }
    close(out[0]);
    // Still open means the time ran out; without the kill, waitpid could block for good.
    if (open) kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ok = !open && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return text;
}

std::string Chromium::dumpDom(const std::string& url) {
    bool ok = false;
    std::string dom = run({"--dump-dom", url}, ok);
    // Partial output of a failed run is dropped.
    return ok ? dom : "";
}

bool Chromium::screenshot(const std::string& url, int width, int height, const std::string& png) {
    bool ok = false;
    // An older picture must go first, or its existence would pass for this run's result.
    std::filesystem::remove(png);
    run({"--window-size=" + std::to_string(width) + "," + std::to_string(height), "--screenshot=" + png, url}, ok);
    return ok && std::filesystem::exists(png);
}

}  // namespace servertest
