// The pages players see: their formatting helpers, the ranking's pages and search, and the
// headers every reply carries.
#include <climits>

#include "Pages.h"
#include "ServerFixture.h"
#include "support/Text.h"

namespace servertest {
namespace {

// Three digits after a minus sign must not gain a comma, as -250 shows. INT64_MIN is the hard
// case: its positive counterpart does not fit in int64_t, so simply negating the number would
// overflow.
TEST(PageText, DigitGrouping) {
    struct Case {
        int64_t n;
        const char* text;
    } cases[] = {
        {0, "0"},           {999, "999"},          {1000, "1,000"},       {-1000, "-1,000"},
        {-250, "-250"},     {123456, "123,456"},   {98765432100, "98,765,432,100"},
        {INT64_MAX, "9,223,372,036,854,775,807"},  {INT64_MIN, "-9,223,372,036,854,775,808"},
    };
    for (const Case& c : cases) EXPECT_EQ(server::groupDigits(c.n), c.text) << c.n;
}

// Japan is nine hours ahead of UTC all year, so time 0 reads 09:00 and 15:04 UTC already falls on
// the next day. Adding those 32,400 seconds to INT64_MAX would overflow; a time that cannot be
// shown gives a dash.
TEST(PageText, DatesAreJapanTimeWithTheZone) {
    struct Case {
        int64_t t;
        const char* text;
    } cases[] = {
        {0, "1970-01-01 09:00 JST"},
        {1774969445 - 3600, "2026-03-31 23:04 JST"},  // 14:04 UTC
        {1774969445, "2026-04-01 00:04 JST"},         // 15:04 UTC on 31 March: 1 April in Japan
        {INT64_MAX, "-"},
    };
    for (const Case& c : cases) EXPECT_EQ(server::japanTime(c.t), c.text) << c.t;
}

TEST(PageText, EveryPlayerValueIsEscapedOnEveryPage) {
    // Holds all five characters that have to be escaped, in a text that would load an image if the
    // markup survived.
    const std::string evil = "<img src=x onerror=alert(1)>\"'&";
    server::RankingView v;
    v.ap = "kvl7r3";
    v.players = 1;
    v.find = evil;
    // The same text goes in as nickname and, in CP932, as comment, besides the search term above,
    // so the ranking page has to escape it in each of these places.
    v.rows.push_back(server::RankRow{"id", evil, 1, utf8ToCp932(evil)->bytes(), 0, 1});
    for (const std::string& page : {server::entryPage(evil, evil, evil), server::entryDonePage(evil, evil),
                                     server::rankingPage(v), server::errorPage(400, evil)}) {
        // The first check finds a single place left unescaped. The second shows that the text was
        // kept and not dropped, and that it was escaped just once: a second pass would turn &lt;
        // into &amp;lt;.
        EXPECT_EQ(page.find("<img"), std::string::npos) << page;
        EXPECT_NE(page.find("&lt;img src=x onerror=alert(1)&gt;&quot;&#39;&amp;"), std::string::npos) << page;
    }
}

class RankingPages : public ServerTest {
protected:
    // 45 players from several addresses (one may register only so many an hour); player i
    // scores i * 100, so the best is player 45.
    static void SetUpTestSuite() {
        // This function hides the one of the base class, and the test framework calls only this
        // one, so the base has to be called by hand before server() is used.
        ServerTest::SetUpTestSuite();
        for (int i = 1; i <= 45; ++i) {
            std::string id = "rp" + std::to_string(i);
            std::string from = "127.0.0." + std::to_string(10 + i / 8);
            std::string nick = i % 10 == 0 ? "十の倍数" : "走者" + std::to_string(i);
            server().postFrom(from, "/personal/entry.php", "id=" + id + "&pass=pass1234&pass2=pass1234&nick=" + formValue(nick));
            // Scores rise with the number, so player i stands at position 46 - i. The positions
            // expected in the tests below follow from this.
            server().post("/personal/rank.php?", rankBody(id, "pass1234", std::to_string(i * 100), ""));
        }
    }
    // The query is put directly behind the ap value, so it must be empty or begin with an
    // ampersand.
    static Reply page(const std::string& query) { return server().get("/personal/putrank.php?ap=kvl7r3" + query); }
};

TEST_F(RankingPages, PagedTwentyAtATimeWithLinks) {
    // 45 players at twenty a page make pages of 20, 20 and 5.
    struct Case {
        const char* query;
        int first, last;  // list positions shown
        bool prev, next;
    } cases[] = {
        {"", 1, 20, false, true},
        {"&page=2", 21, 40, true, true},
        {"&page=3", 41, 45, true, false},
        {"&page=99", 41, 45, true, false},  // past the end: the last page
    };
    for (const Case& c : cases) {
        Reply r = page(c.query);
        ASSERT_EQ(r.status, 200) << c.query;
        EXPECT_NE(r.body.find("<tr id=\"r" + std::to_string(c.first) + "\""), std::string::npos) << c.query;
        EXPECT_NE(r.body.find("<tr id=\"r" + std::to_string(c.last) + "\""), std::string::npos) << c.query;
        // The rows just outside the range must be missing, which together with the two checks
        // above pins down both ends of the page. The closing quote in the search text matters:
        // without it, r4 would also match r40.
        EXPECT_EQ(r.body.find("<tr id=\"r" + std::to_string(c.first - 1) + "\""), std::string::npos) << c.query;
        EXPECT_EQ(r.body.find("<tr id=\"r" + std::to_string(c.last + 1) + "\""), std::string::npos) << c.query;
        // Compares presence with expectation, so a link that should not be there fails as well as
        // a missing one.
        EXPECT_EQ(r.body.find("rel=\"prev\"") != std::string::npos, c.prev) << c.query;
        EXPECT_EQ(r.body.find("rel=\"next\"") != std::string::npos, c.next) << c.query;
        EXPECT_NE(r.body.find("全 45 人"), std::string::npos) << c.query;
    }
    // The best first, with its score grouped; the links keep the list and carry the page.
    Reply first = page("");
    EXPECT_NE(first.body.find("<td class=\"place\">1</td><td class=\"nick\">走者45</td><td class=\"score\">4,500</td>"),
              std::string::npos);
    // The first page links straight to the last one. The ampersand is written as &amp; because the
    // address stands in an attribute.
    EXPECT_NE(first.body.find("href=\"/personal/putrank.php?ap=kvl7r3&amp;page=3\""), std::string::npos);
    // A number past the end is answered with the last page, but zero, a negative number, a word or
    // a number too large for 32 bits is refused.
    for (const char* bad : {"&page=0", "&page=-1", "&page=x", "&page=99999999999"})
        EXPECT_EQ(page(bad).status, 400) << bad;
}

TEST_F(RankingPages, APlayerFindsTheirEntriesByNickname) {
    // "十の倍数" is players 10, 20, 30 and 40: positions 6, 16, 26 and 36 of the list.
    Reply r = page("&nick=" + formValue("十の倍数"));
    ASSERT_EQ(r.status, 200);
    // Links to the first page carry no page parameter, while positions 26 and 36 need page=2. The
    // fragment names the row's id, so the browser jumps to the entry.
    for (const char* link : {"ap=kvl7r3#r6\">6番目", "ap=kvl7r3#r16\">16番目", "page=2#r26\">26番目", "page=2#r36\">36番目"})
        EXPECT_NE(r.body.find(link), std::string::npos) << link;
    // The page of the first one, with its rows marked.
    EXPECT_NE(r.body.find("<tr id=\"r6\" class=\"found\">"), std::string::npos);
    EXPECT_NE(r.body.find("<tr id=\"r16\" class=\"found\">"), std::string::npos);
    // Position 7 is player 39, who has another nickname, so the row must carry no mark.
    EXPECT_NE(r.body.find("<tr id=\"r7\">"), std::string::npos);
    // Also shows that the whole nickname has to match: if the beginning were enough, 走者39 at
    // position 7 would come first and page 1 would be shown, without row 43.
    Reply later = page("&nick=" + formValue("走者3"));  // position 43, on page 3
    EXPECT_NE(later.body.find("<tr id=\"r43\" class=\"found\">"), std::string::npos);

    // A well-formed name that nobody has is a normal answer with status 200. A name that could not
    // be a nickname at all, because of its bytes, characters or length, is refused with 400.
    struct Case {
        const char* what;
        std::string query;
        int status;
        const char* says;
    } cases[] = {
        {"nobody of that name", "&nick=" + formValue("居ない人"), 200, "「居ない人」の記録はありません。"},
        {"markup", "&nick=" + formValue("<b>"), 200, "「&lt;b&gt;」の記録はありません。"},
        {"not UTF-8", "&nick=%82%A0", 400, "ニックネームが正しくありません"},
        {"outside Shift_JIS", "&nick=" + formValue("😀"), 400, "ニックネームが正しくありません"},
        {"far too long", "&nick=" + std::string(100, 'a'), 400, "ニックネームが正しくありません"},
    };
    for (const Case& c : cases) {
        Reply got = page(c.query);
        EXPECT_EQ(got.status, c.status) << c.what;
        EXPECT_NE(got.body.find(c.says), std::string::npos) << c.what << "\n" << got.body;
    }
}

TEST_F(RankingPages, NoInternalIdOnThePage) {
    Reply r = page("");
    // Only the heading and the title are searched, since the ID does appear in the page's links,
    // where the ap parameter needs it.
    size_t h1 = r.body.find("<h1>"), h1End = r.body.find("</h1>");
    ASSERT_NE(h1, std::string::npos);
    std::string heading = r.body.substr(h1, h1End - h1);
    EXPECT_NE(heading.find("翠線街路図5"), std::string::npos) << heading;
    EXPECT_EQ(heading.find("kvl7r3"), std::string::npos) << heading;
    size_t title = r.body.find("<title>"), titleEnd = r.body.find("</title>");
    EXPECT_EQ(r.body.substr(title, titleEnd - title).find("kvl7r3"), std::string::npos);
}

using PageHeaders = ServerTest;

TEST_F(PageHeaders, EveryReplySaysHowToTreatIt) {
    const std::string policy = "default-src 'none'; style-src 'self'; img-src 'self'; form-action 'self'; "
                               "base-uri 'none'; frame-ancestors 'none'";
    // The page column marks the HTML replies, which must carry the full content policy; for the
    // rest the header has to read as empty. The fourth path sends <x> as the ap value, and the
    // status is not checked, so the headers are required whatever the answer is.
    struct Case {
        std::string path;
        const char* type;
        const char* cache;
        bool page;
    } cases[] = {
        {"/personal/", "text/html; charset=utf-8", "no-cache", true},
        {"/personal/putrank.php?ap=kvl7r3", "text/html; charset=utf-8", "no-cache", true},
        {"/personal/entry.php", "text/html; charset=utf-8", "no-store", true},
        {"/personal/putrank.php?ap=%3Cx%3E", "text/html; charset=utf-8", "no-cache", true},
        {"/personal/style.css", "text/css; charset=utf-8", "public, max-age=86400", false},
        {"/favicon.svg", "image/svg+xml", "public, max-age=86400", false},
        {"/favicon.ico", "image/svg+xml", "public, max-age=86400", false},
        {"/healthz", "text/plain; charset=utf-8", "no-store", false},
    };
    for (const Case& c : cases) {
        Reply r = server().get(c.path);
        EXPECT_EQ(r.header("Content-Type"), c.type) << c.path;
        EXPECT_EQ(r.header("Cache-Control"), c.cache) << c.path;
        EXPECT_EQ(r.header("X-Content-Type-Options"), "nosniff") << c.path;
        EXPECT_EQ(r.header("Referrer-Policy"), "same-origin") << c.path;
        EXPECT_EQ(r.header("Content-Security-Policy"), c.page ? policy : "") << c.path;
    }
    // The game's replies are never kept by a cache on the way.
    Reply game = server().post("/personal/wkfile.php", fileHead("nobody", "nothing1", "kvl7r1", "AUTH", ""));
    EXPECT_EQ(game.header("Cache-Control"), "no-store");
    EXPECT_EQ(game.header("X-Content-Type-Options"), "nosniff");
    // The pages name their stylesheet and icon, and no address elsewhere.
    Reply top = server().get("/personal/");
    for (const char* needle : {"<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">",
                               "<link rel=\"stylesheet\" href=\"/personal/style.css\">",
                               "<link rel=\"icon\" href=\"/favicon.svg\" type=\"image/svg+xml\">"})
        EXPECT_NE(top.body.find(needle), std::string::npos) << needle;
    for (const std::string& path : {std::string("/personal/"), std::string("/personal/style.css"), std::string("/favicon.svg")}) {
        std::string body = server().get(path).body;
        // Looks for any absolute address, since https begins with the same four letters. The loop
        // below steps over the namespace by comparing its exact 26 characters and then searches on
        // from the next position, so another address later in the text is still found.
        size_t at = body.find("http");
        // The icon names its XML namespace, which is not fetched.
        while (at != std::string::npos && body.compare(at, 26, "http://www.w3.org/2000/svg") == 0) at = body.find("http", at + 1);
        EXPECT_EQ(at, std::string::npos) << path << ": " << body.substr(at == std::string::npos ? 0 : at, 60);
    }
}

}  // namespace
}  // namespace servertest
