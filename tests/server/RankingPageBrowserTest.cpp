// The server's pages in a real browser: headless Chromium fills in and sends the registration
// form, and loads the ranking list; the DOM it ends with is checked.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "ServerFixture.h"
#include "support/Text.h"

namespace servertest {
namespace {

using RankingPageInBrowser = ServerTest;
using RegistrationInBrowser = ServerTest;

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

TEST_F(RegistrationInBrowser, ANewPlayerRegistersThroughTheForm) {
    std::string chromium = findChromium();
    if (chromium.empty()) GTEST_SKIP() << "no chromium on PATH (scripts/install-deps installs it)";
    std::string base = "http://127.0.0.1:" + std::to_string(server().port());
    // The server's own registration page, with a script that fills in its fields the way a
    // player types them and sends the form; it is loaded from a file, so a base address
    // points the form at the server.
    Reply entry = server().get("/personal/entry.php");
    ASSERT_EQ(entry.status, 200);
    std::string page = entry.body;
    size_t head = page.find("<head>");
    size_t end = page.rfind("</body>");
    ASSERT_NE(head, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    page.insert(end, "<script>var f = document.forms[0]; f.elements['id'].value = 'newbie_1';"
                     "f.elements['pass'].value = 'new&pass'; f.elements['pass2'].value = 'new&pass';"
                     "f.elements['nick'].value = '新人さん'; f.submit();</script>");
    page.insert(head + 6, "<base href=\"" + base + "/\">");

    std::string profile = server().dir() + "/chromium-profile";
    ASSERT_EQ(mkdir(profile.c_str(), 0700), 0);
    std::string file = server().dir() + "/entry.html";
    std::ofstream(file) << page;
    std::string refused = dumpDom(chromium, "file://" + file, profile);
    EXPECT_NE(refused.find("id=\"message\""), std::string::npos) << refused;  // '&' cannot be sent by the game

    page.replace(page.find("new&pass"), 8, "newpass1");
    page.replace(page.find("new&pass"), 8, "newpass1");
    std::ofstream(file) << page;
    std::string dom = dumpDom(chromium, "file://" + file, profile);
    std::error_code ignored;
    std::filesystem::remove_all(profile, ignored);
    ASSERT_FALSE(dom.empty()) << "chromium gave no DOM";
    EXPECT_NE(dom.find("<title>登録しました</title>"), std::string::npos) << dom;
    EXPECT_NE(dom.find("新人さん"), std::string::npos) << dom;
    // The game can log in with what the browser sent.
    Reply r = auth("newbie_1", "newpass1");
    EXPECT_EQ(r.body, "0 " + utf8ToCp932("新人さん")->bytes() + "\t0\t0");
}

}  // namespace
}  // namespace servertest
