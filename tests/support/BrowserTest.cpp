/*
 * Checks that launchWithXdgOpen passes a URL through the real xdg-open unchanged and turns a
 * failing browser into an error text. Each test gets its own directory under /tmp, writes a small
 * shell script there and names it in BROWSER; teardown unsets the variable and deletes the
 * directory. Where /usr/bin/xdg-open is not executable the tests skip.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "support/Browser.h"

namespace {

// xdg-open runs $BROWSER with the URL; a script stands in for the browser.
class BrowserTest : public ::testing::Test {
protected:
    std::string dir;
    void SetUp() override {
        char tmpl[] = "/tmp/suisen-browser-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override {
        unsetenv("BROWSER");
        std::string cmd = "rm -rf '" + dir + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
    std::string script(const std::string& body) {
        std::string path = dir + "/browser.sh";
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        chmod(path.c_str(), 0755);
        return path;
    }
};

TEST_F(BrowserTest, HandsTheUrlToTheBrowserAsOneArgument) {
    if (access("/usr/bin/xdg-open", X_OK) != 0) GTEST_SKIP() << "xdg-open is not installed";
    std::string out = dir + "/seen";
    // The script writes its first argument without a newline, so the file can be compared with the
    // URL byte for byte.
    setenv("BROWSER", script("printf '%s' \"$1\" > " + out).c_str(), 1);
    std::string error;
    // The & and $(touch ...) would take effect if a shell parsed the URL: the argument would be
    // cut short or the file pwned would appear.
    const std::string url = "http://127.0.0.1:8080/personal/putrank.php?ap=kvl7r3&x=$(touch " + dir + "/pwned)";
    ASSERT_TRUE(launchWithXdgOpen(url, error)) << error;
    std::ifstream in(out);
    std::string seen((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(seen, url);
    EXPECT_NE(access((dir + "/pwned").c_str(), F_OK), 0);
}

TEST_F(BrowserTest, ReportsABrowserThatFails) {
    if (access("/usr/bin/xdg-open", X_OK) != 0) GTEST_SKIP() << "xdg-open is not installed";
    setenv("BROWSER", script("exit 1").c_str(), 1);
    std::string error;
    EXPECT_FALSE(launchWithXdgOpen("http://127.0.0.1/", error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
