// The ranking submission and the ranking list page.
#include "ServerFixture.h"
#include "support/Text.h"

namespace servertest {
namespace {

using RankingTest = ServerTest;

// A free function rather than a fixture member, so it reaches the running server through the
// fixture's static accessor.
Reply submit(const std::string& id, const std::string& pass, const std::string& score,
             const std::string& comment = "") {
    return ServerTest::server().post("/personal/rank.php?", rankBody(id, pass, score, comment));
}

// A place is one more than the number of accounts with a higher best score, so equal scores share
// a place. With bests of 8000, 7000, 7000 and -250 the places are 1, 2, 2 and 4.
TEST_F(RankingTest, BestScorePerAccountDecidesThePlace) {
    // Each password is the ID with "1" added, such as alpha1; the loop over the steps builds it
    // the same way.
    for (const char* id : {"alpha", "bravo", "charlie", "delta"})
        ASSERT_EQ(enroll(id, std::string(id) + "1", id).status, 200);
    // Each step: who submits what, and the "players<TAB>place" the reply must carry.
    struct Step {
        const char* id;
        const char* score;
        const char* reply;
    } steps[] = {
        {"alpha", "6500", "0 1\t1"},
        {"bravo", "7000", "0 2\t1"},
        {"charlie", "6000", "0 3\t3"},
        {"alpha", "5000", "0 3\t2"},    // a worse score keeps the best one (6500)
        {"charlie", "6100", "0 3\t3"},  // a better one replaces it
        {"alpha", "8000", "0 3\t1"},
        {"delta", "-250", "0 4\t4"},    // negative scores rank too
        {"charlie", "7000", "0 4\t2"},  // tied with bravo: both second
        {"bravo", "7000", "0 4\t2"},
        {"bravo", "100", "0 4\t2"},
    };
    // The order of the steps matters, since each expected reply depends on the bests left by the
    // steps before it.
    for (const Step& s : steps) {
        Reply r = submit(s.id, std::string(s.id) + "1", s.score);
        EXPECT_EQ(r.status, 200) << s.id << " " << s.score;
        EXPECT_EQ(r.body, s.reply) << s.id << " " << s.score;
    }
    // The page lists the best scores from the top down.
    Reply page = server().get("/personal/putrank.php?ap=kvl7r3");
    ASSERT_EQ(page.status, 200);
    // The page groups digits by thousands. The surrounding > and < make a match cover the whole
    // text of a cell, so a score that is part of a longer number does not count.
    size_t a = page.body.find(">8,000<"), b = page.body.find(">7,000<"), d = page.body.find(">-250<");
    ASSERT_NE(a, std::string::npos);
    ASSERT_NE(b, std::string::npos);
    ASSERT_NE(d, std::string::npos);
    EXPECT_LT(a, b);
    EXPECT_LT(b, d);
    // These scores were either replaced by a better one (6500, 6000, 6100) or never were a best
    // (5000, 100), so none may have a row.
    for (const char* gone : {">6,500<", ">5,000<", ">6,000<", ">6,100<", ">100<"})
        EXPECT_EQ(page.body.find(gone), std::string::npos) << gone;
}

// Each case departs from a valid submission by echo in the way its label says. 9223372036854775808
// is one more than the largest signed 64-bit number; the accepted submission at the end uses the
// smallest one, so the lower limit itself is a valid score. The 1025-byte comment must be refused
// as too long.
TEST_F(RankingTest, SubmissionsThatFail) {
    ASSERT_EQ(enroll("echo", "echo1234", "エコー").status, 200);
    struct Case {
        const char* what;
        std::string body;
    } cases[] = {
        {"wrong password", rankBody("echo", "echo1235", "100", "")},
        {"unknown ID", rankBody("nobody", "echo1234", "100", "")},
        {"score not a number", rankBody("echo", "echo1234", "12a", "")},
        {"empty score", rankBody("echo", "echo1234", "", "")},
        {"score past 64 bits", rankBody("echo", "echo1234", "9223372036854775808", "")},
        {"fields out of order", "re=0&ap=kvl7r3&sc=1&id=echo&pa=echo1234&v0="},
        {"no comment field", "ap=kvl7r3&re=0&sc=1&id=echo&pa=echo1234"},
        {"comment too long", rankBody("echo", "echo1234", "100", std::string(1025, 'x'))},
        {"empty body", ""},
    };
    // Both signs of failure are required: a body that the game does not take for success, and an
    // HTTP error status.
    for (const Case& c : cases) {
        Reply r = server().post("/personal/rank.php?", c.body);
        EXPECT_TRUE(gameReadsFailure(r)) << c.what << ": " << r.body;
        EXPECT_GE(r.status, 400) << c.what;
    }
    // None of them was ranked.
    EXPECT_EQ(submit("echo", "echo1234", "-9223372036854775808").body, "0 1\t1");
}

// Follows markup characters from registration and submission to the page: the nickname is enrolled
// in UTF-8, the comment is sent in the game's encoding, and both must come out as escaped UTF-8.
TEST_F(RankingTest, PageShowsEscapedNicknamesAndConvertedComments) {
    ASSERT_EQ(enroll("foxtrot", "foxtrot1", "<狐>&\"").status, 200);
    // The comment is raw Shift_JIS; it holds markup, '&' and '=' that must arrive as text.
    std::string comment = utf8ToCp932("<b>すごい</b> a&b=c 表示")->bytes();
    ASSERT_EQ(submit("foxtrot", "foxtrot1", "123456", comment).body, "0 1\t1");
    Reply page = server().get("/personal/putrank.php?ap=kvl7r3");
    ASSERT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("charset=\"UTF-8\""), std::string::npos);
    EXPECT_NE(page.body.find("&lt;狐&gt;&amp;&quot;"), std::string::npos) << page.body;
    EXPECT_NE(page.body.find("&lt;b&gt;すごい&lt;/b&gt; a&amp;b=c 表示"), std::string::npos) << page.body;
    // With the escaped form found above, this shows that the comment's tag does not also appear
    // unescaped somewhere else in the page.
    EXPECT_EQ(page.body.find("<b>"), std::string::npos);
    // Another application's list is separate.
    Reply other = server().get("/personal/putrank.php?ap=other1");
    // A list without this entry is still a normal page, so the status is checked along with the
    // missing score.
    EXPECT_EQ(other.status, 200);
    EXPECT_EQ(other.body.find("123,456"), std::string::npos);
}

// Sends one request of each kind with recognisable values, then searches the log for what must and
// must not be there.
TEST_F(RankingTest, LogNamesCommandAndAccountButNoSecretOrData) {
    ASSERT_EQ(enroll("golf", "golfPW99", "ゴルフ").status, 200);
    // CREATE comes with empty data and precedes the ADD that carries the chunk; both must succeed,
    // as the log lines below expect status 200.
    ASSERT_TRUE(succeeded(server().post("/personal/wkfile.php",
                                        fileHead("golf", "golfPW99", "kvl7r3", "WRITE", "CREATE") + "&data=")));
    ASSERT_TRUE(succeeded(server().post("/personal/wkfile.php",
                                        fileHead("golf", "golfPW99", "kvl7r3", "WRITE", "ADD") + "&data=" +
                                            chunk("SECRETDATA", "payload-bytes"))));
    ASSERT_TRUE(succeeded(submit("golf", "golfPW99", "42", "MYCOMMENT")));
    // The server is still running here, so the test also relies on each log line having reached
    // the file by the time its reply was received.
    std::string log = server().logText();
    for (const char* line : {"POST /personal/wkfile.php cmd=WRITE/CREATE status=200 account=golf",
                             "POST /personal/wkfile.php cmd=WRITE/ADD status=200 account=golf",
                             "POST /personal/rank.php cmd=RANK status=200 account=golf"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    // Every one of these strings was sent in a request above: the password in all of them, the
    // chunk's two strings in the ADD, the comment with the score.
    for (const char* secret : {"golfPW99", "SECRETDATA", "payload-bytes", "MYCOMMENT"})
        EXPECT_EQ(log.find(secret), std::string::npos) << secret;
}

}  // namespace
}  // namespace servertest
