// The ranking list as a real browser renders it: headless Chromium loads the page from the
// test server and its DOM is checked.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "ServerFixture.h"
#include "support/Text.h"

namespace servertest {
namespace {

using RankingPageInBrowser = ServerTest;

// SUISEN_CHROMIUM, else chromium on PATH; empty when there is none.
std::string findChromium() {
    const char* set = std::getenv("SUISEN_CHROMIUM");
    if (set && *set) return access(set, X_OK) == 0 ? set : "";
    const char* path = std::getenv("PATH");
    std::string p = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= p.size()) {
        size_t end = p.find(':', start);
        if (end == std::string::npos) end = p.size();
        std::string candidate = p.substr(start, end - start) + "/chromium";
        if (end > start && access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return "";
}

// Runs chromium with --dump-dom on url; the serialised DOM, or empty after 90 s.
std::string dumpDom(const std::string& chromium, const std::string& url, const std::string& profile) {
    std::vector<std::string> args = {chromium, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                                     "--disable-background-networking", "--disable-component-update",
                                     "--disable-sync", "--user-data-dir=" + profile};
    if (geteuid() == 0) args.push_back("--no-sandbox");  // Chromium refuses to start as root otherwise
    args.push_back("--dump-dom");
    args.push_back(url);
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
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(out[1]);
    std::string dom;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    bool open = true;
    while (open && std::chrono::steady_clock::now() < deadline) {
        pollfd p{out[0], POLLIN, 0};
        if (poll(&p, 1, 250) <= 0) continue;
        char buf[4096];
        ssize_t n = read(out[0], buf, sizeof buf);
        if (n <= 0) open = false;
        else dom.append(buf, static_cast<size_t>(n));
    }
    close(out[0]);
    if (open) kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    return open ? "" : dom;
}

TEST_F(RankingPageInBrowser, RendersTheEntryAsText) {
    std::string chromium = findChromium();
    if (chromium.empty()) GTEST_SKIP() << "no chromium on PATH (scripts/install-deps installs it)";
    ASSERT_EQ(enroll("browser1", "browse12", "表示<i>係</i>").status, 200);
    std::string comment = utf8ToCp932("<script>document.title='x'</script>速い&安い")->bytes();
    ASSERT_TRUE(succeeded(server().post("/personal/rank.php?", rankBody("browser1", "browse12", "987654", comment))));

    std::string profile = server().dir() + "/chromium-profile";
    ASSERT_EQ(mkdir(profile.c_str(), 0700), 0);
    std::string dom = dumpDom(chromium, "http://127.0.0.1:" + std::to_string(server().port()) +
                                            "/personal/putrank.php?ap=kvl7r3", profile);
    std::error_code ignored;
    std::filesystem::remove_all(profile, ignored);
    ASSERT_FALSE(dom.empty()) << "chromium gave no DOM";
    // The browser decoded the page as UTF-8 and kept the markup in the values as text.
    EXPECT_NE(dom.find("<td>1</td><td>表示&lt;i&gt;係&lt;/i&gt;</td><td>987654</td>"), std::string::npos) << dom;
    EXPECT_NE(dom.find("&lt;script&gt;document.title='x'&lt;/script&gt;速い&amp;安い"), std::string::npos) << dom;
    EXPECT_NE(dom.find("<title>ランキング</title>"), std::string::npos) << dom;
    EXPECT_EQ(dom.find("<i>"), std::string::npos);
}

}  // namespace
}  // namespace servertest
