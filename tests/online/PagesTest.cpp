// The server's pages opened in the browser, at the configured server.
#include <gtest/gtest.h>

#include <cstdlib>

#include "../persistence/SaveFixture.h"
#include "persistence/OnlineServices.h"
#include "support/HttpConnection.h"
#include "support/Text.h"

namespace {

// Stands in for a desktop without a browser: it records the URL, then refuses with a fixed error
// text, so a test can check both the address tried and the message shown.
class NoBrowserHost : public savetest::RecordingHost {
public:
    bool launchBrowser(const std::string& url, std::string& error) override {
        lastUrl = url;
        error = "xdg-open: no method available for opening the page";
        return false;
    }
};

class PagesTest : public savetest::SaveTest {};

TEST_F(PagesTest, PagesAtTheConfiguredServer) {
    struct Case {
        // The option wins over the environment, which wins over the built-in address. The second
        // row's trailing slash must go, since the pages begin with one: base plus "/personal/"
        // would otherwise hold "//".
        const char* option;
        const char* env;  // null: unset
        const char* base;
    } cases[] = {
        {"", nullptr, "http://127.0.0.1:8080"},
        {"", "https://game.example:8443/", "https://game.example:8443"},
        {"http://10.1.2.3:9000", "https://game.example:8443", "http://10.1.2.3:9000"},
    };
    for (const Case& c : cases) {
        // The environment outlives each pass, so every row sets or clears it; the 1 overwrites an
        // earlier value.
        if (c.env) setenv("SUISEN_SERVER", c.env, 1);
        else unsetenv("SUISEN_SERVER");
        Settings s = settings();
        s.serverUrl = c.option;
        Game mc(host, s);
        for (const char* page : {OnlineServices::PAGE_ENTRY, OnlineServices::PAGE_SITE, OnlineServices::PAGE_RANKING}) {
            EXPECT_TRUE(mc.onlineForTest().openServerPage(page));
            EXPECT_EQ(host.lastUrl, std::string(c.base) + page);
        }
    }
    // The last row leaves the variable set, and NoBrowserIsSaid expects the default address in the
    // same process.
    unsetenv("SUISEN_SERVER");
    EXPECT_STREQ(OnlineServices::PAGE_RANKING, "/personal/putrank.php?ap=kvl7r3");
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(PagesTest, TheApplicationOpensTheFirstArgument) {
    std::string error;
    IApplication app = IApplication::getCurrentApp(host);
    EXPECT_TRUE(app.launch(IApplication::LAUNCH_BROWSER, {"http://h/a", "ignored"}, error));
    EXPECT_EQ(host.lastUrl, "http://h/a");
    // Emptied so that the check below proves the host was not called again.
    host.lastUrl.clear();
    EXPECT_FALSE(app.launch(IApplication::LAUNCH_BROWSER, {}, error));
    EXPECT_EQ(error, "no page to open");
    EXPECT_EQ(host.lastUrl, "");
}

TEST_F(PagesTest, NoBrowserIsSaid) {
    NoBrowserHost nb;
    Game mc(nb, settings());
    EXPECT_FALSE(mc.onlineForTest().openServerPage(OnlineServices::PAGE_SITE));
    // Stops here on a wrong count, before messages[0] is read.
    ASSERT_EQ(nb.messages.size(), 1u);
    EXPECT_EQ(nb.messages[0], "ブラウザを開けませんでした\nhttp://127.0.0.1:8080/personal/\n"
                              "xdg-open: no method available for opening the page");
}

}  // namespace
