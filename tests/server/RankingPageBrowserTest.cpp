// The server's pages in a real browser: headless Chromium fills in and sends the registration
// form and the ranking's search form, and loads the ranking list; the DOM it ends with is
// checked.
#include <fstream>

#include "Chromium.h"
#include "ServerFixture.h"
#include "support/Text.h"

namespace servertest {
namespace {

using RankingPageInBrowser = ServerTest;
using RegistrationInBrowser = ServerTest;

// The server's page at path as a file that a script appended to it fills in and sends the way
// a player would; a base address points its links and its form at the server.
std::string pageWithScript(const std::string& path, const std::string& script, std::string& error) {
    Reply r = ServerTest::server().get(path);
    std::string page = r.body;
    size_t head = page.find("<head>");
    size_t end = page.rfind("</body>");
    if (r.status != 200 || head == std::string::npos || end == std::string::npos) {
        error = "no page at " + path;
        return "";
    }
    page.insert(end, "<script>" + script + "</script>");
    page.insert(head + 6, "<base href=\"http://127.0.0.1:" + std::to_string(ServerTest::server().port()) + "/\">");
    std::string file = ServerTest::server().dir() + "/page.html";
    std::ofstream(file) << page;
    return "file://" + file;
}

TEST_F(RankingPageInBrowser, RendersTheEntryAsText) {
    std::string chromium = findChromium();
    if (chromium.empty()) GTEST_SKIP() << "no chromium on PATH (scripts/install-deps installs it)";
    ASSERT_EQ(enroll("browser1", "browse12", "表示<i>係</i>").status, 200);
    std::string comment = utf8ToCp932("<script>document.title='x'</script>速い&安い")->bytes();
    ASSERT_TRUE(succeeded(server().post("/personal/rank.php?", rankBody("browser1", "browse12", "987654", comment))));

    Chromium browser(chromium, server().dir());
    std::string dom = browser.dumpDom("http://127.0.0.1:" + std::to_string(server().port()) +
                                      "/personal/putrank.php?ap=kvl7r3");
    ASSERT_FALSE(dom.empty()) << "chromium gave no DOM";
    // The browser decoded the page as UTF-8 and kept the markup in the values as text.
    EXPECT_NE(dom.find("<td class=\"place\">1</td><td class=\"nick\">表示&lt;i&gt;係&lt;/i&gt;</td>"
                       "<td class=\"score\">987,654</td>"),
              std::string::npos)
        << dom;
    EXPECT_NE(dom.find("&lt;script&gt;document.title='x'&lt;/script&gt;速い&amp;安い"), std::string::npos) << dom;
    EXPECT_NE(dom.find("<title>スコアアタック ランキング - 翠線街路図5</title>"), std::string::npos) << dom;
    EXPECT_EQ(dom.find("<i>"), std::string::npos);
    EXPECT_EQ(dom.find("kvl7r3）"), std::string::npos);
}

TEST_F(RankingPageInBrowser, TheSearchFormFindsAPlayersEntry) {
    std::string chromium = findChromium();
    if (chromium.empty()) GTEST_SKIP() << "no chromium on PATH (scripts/install-deps installs it)";
    for (int i = 1; i <= 3; ++i) {
        std::string id = "seek" + std::to_string(i);
        ASSERT_EQ(enroll(id, "seek1234", i == 2 ? "探し人" : "他人" + std::to_string(i)).status, 200);
        ASSERT_TRUE(succeeded(server().post("/personal/rank.php?", rankBody(id, "seek1234", std::to_string(i * 100), ""))));
    }
    std::string error;
    std::string url = pageWithScript("/personal/putrank.php?ap=kvl7r3",
                                     "var f = document.forms[0]; f.elements['nick'].value = '探し人'; f.submit();", error);
    ASSERT_FALSE(url.empty()) << error;
    Chromium browser(chromium, server().dir());
    std::string dom = browser.dumpDom(url);
    ASSERT_FALSE(dom.empty()) << "chromium gave no DOM";
    // The row of that nickname is marked, and only that one.
    size_t marked = dom.find(" class=\"found\"><td class=\"place\">");
    ASSERT_NE(marked, std::string::npos) << dom;
    size_t nick = dom.find("<td class=\"nick\">", marked);
    EXPECT_EQ(dom.compare(nick, 31, "<td class=\"nick\">探し人</td>"), 0) << dom.substr(marked, 200);
    EXPECT_EQ(dom.find(" class=\"found\"><td", marked + 1), std::string::npos) << dom;
    EXPECT_NE(dom.find("「探し人」の記録:"), std::string::npos) << dom;
}

TEST_F(RegistrationInBrowser, ANewPlayerRegistersThroughTheForm) {
    std::string chromium = findChromium();
    if (chromium.empty()) GTEST_SKIP() << "no chromium on PATH (scripts/install-deps installs it)";
    auto fill = [](const std::string& pass) {
        return "var f = document.forms[0]; f.elements['id'].value = 'newbie_1';"
               "f.elements['pass'].value = '" + pass + "'; f.elements['pass2'].value = '" + pass + "';"
               "f.elements['nick'].value = '新人さん'; f.submit();";
    };
    Chromium browser(chromium, server().dir());
    std::string error;
    std::string url = pageWithScript("/personal/entry.php", fill("new&pass"), error);
    ASSERT_FALSE(url.empty()) << error;
    std::string refused = browser.dumpDom(url);
    EXPECT_NE(refused.find("id=\"message\""), std::string::npos) << refused;  // '&' cannot be sent by the game

    url = pageWithScript("/personal/entry.php", fill("newpass1"), error);
    std::string dom = browser.dumpDom(url);
    ASSERT_FALSE(dom.empty()) << "chromium gave no DOM";
    EXPECT_NE(dom.find("<title>登録しました - 翠線街路図5</title>"), std::string::npos) << dom;
    EXPECT_NE(dom.find("新人さん"), std::string::npos) << dom;
    // The game can log in with what the browser sent.
    Reply r = auth("newbie_1", "newpass1");
    EXPECT_EQ(r.body, "0 " + utf8ToCp932("新人さん")->bytes() + "\t0\t0");
}

}  // namespace
}  // namespace servertest
