// Input no game sends: SQL in every field, broken escapes, control bytes, broken Shift_JIS and
// oversized bodies. Each gets a clear refusal or is kept as plain text; nothing else changes.
#include "ServerFixture.h"
#include "support/Text.h"

namespace servertest {
namespace {

using HostileInput = ServerTest;

// Pasted into a quoted literal, kSql would close it and add a condition true for any row, while
// kDrop would end the statement and begin another. They attack the two ways a query built from
// text could go wrong: reading too much and running more than one command.
const std::string kSql = "x' OR '1'='1";
const std::string kDrop = "');DROP TABLE accounts;--";

// The keeper account and its score of 500 are made first and looked at last, so harm done by a
// case in between shows up at the end.
TEST_F(HostileInput, SqlInEveryFieldIsOnlyText) {
    ASSERT_EQ(enroll("keeper", "keep1234", "番人").status, 200);
    ASSERT_TRUE(succeeded(server().post("/personal/rank.php?", rankBody("keeper", "keep1234", "500", ""))));
    // A password and a nickname may hold these characters: they are stored as they are.
    ASSERT_EQ(enroll("quoter", "a'b;c--d", "');DROP--").status, 200);
    // Logging in needs the same characters to survive both registration and the login request, so
    // an altered or cut password would fail here.
    ASSERT_TRUE(succeeded(auth("quoter", "a'b;c--d")));
    struct Case {
        const char* what;
        std::string path, body;
    } cases[] = {
        {"ID", "/personal/wkfile.php", fileHead(kSql, "keep1234", "kvl7r1", "AUTH", "")},
        {"password", "/personal/wkfile.php", fileHead("keeper", kSql, "kvl7r1", "AUTH", "")},
        {"application", "/personal/wkfile.php", fileHead("keeper", "keep1234", kDrop, "READ", "P0")},
        {"command", "/personal/wkfile.php", fileHead("keeper", "keep1234", "kvl7r3", kDrop, "")},
        {"parameter", "/personal/wkfile.php", fileHead("keeper", "keep1234", "kvl7r3", "READ", "P0;" + kDrop)},
        {"ranking application", "/personal/rank.php?", "ap=" + kDrop + "&re=0&sc=1&id=keeper&pa=keep1234&v0="},
        {"ranking score", "/personal/rank.php?", rankBody("keeper", "keep1234", "1;" + kDrop, "")},
        {"ranking ID", "/personal/rank.php?", rankBody(kSql, "keep1234", "1", "")},
        {"ranking password", "/personal/rank.php?", rankBody("keeper", kSql, "1", "")},
        {"registration ID", "/personal/entry.php", "id=" + formValue(kSql) + "&pass=abcd1234&pass2=abcd1234&nick=n"},
        {"registration ID dropping", "/personal/entry.php", "id=" + formValue(kDrop) + "&pass=abcd1234&pass2=abcd1234&nick=n"},
    };
    // Only a status of 400 or more is asked for, because a failed login and a malformed field need
    // not share one code.
    for (const Case& c : cases) {
        Reply r = server().post(c.path, c.body);
        EXPECT_GE(r.status, 400) << c.what << ": " << r.body;
    }
    // A comment is text: ranked and shown escaped.
    ASSERT_TRUE(succeeded(server().post("/personal/rank.php?", rankBody("quoter", "a'b;c--d", "9", kDrop))));
    // A search for the SQL text has to be an ordinary search, hence 200 and no refusal. The plain
    // literals are wrapped in std::string because a braced list in a range-for needs elements of
    // one type.
    for (const std::string& query : {std::string("ap=kvl7r3"), "ap=kvl7r3&nick=" + formValue(kSql), std::string("ap=kvl7r3&page=1")})
        EXPECT_EQ(server().get("/personal/putrank.php?" + query).status, 200) << query;
    Reply page = server().get("/personal/putrank.php?ap=kvl7r3");
    // The apostrophe is expected as its character reference, so these two searches match only
    // escaped text. The first finds quoter's comment, the second quoter's nickname.
    EXPECT_NE(page.body.find("&#39;);DROP TABLE accounts;--"), std::string::npos) << page.body;
    EXPECT_NE(page.body.find("&#39;);DROP--"), std::string::npos);
    // Every table is whole: the first account logs in, its score and the others' are listed.
    EXPECT_TRUE(succeeded(auth("keeper", "keep1234")));
    // The total of 2 is keeper and quoter: no refused submission added a row. Ranking another
    // player on this server before this point would change the total.
    EXPECT_NE(page.body.find("全 2 人"), std::string::npos) << page.body;
    EXPECT_NE(page.body.find(">500<"), std::string::npos);
}

// Each form is complete apart from one broken field, so that field must be the cause of the
// refusal. In the newline case both password fields carry the same bytes, which rules out a
// mismatch. The bytes 82 A0 are valid Shift_JIS but cannot start a UTF-8 character, and ED A0 80
// would encode U+D800.
TEST_F(HostileInput, BrokenFormsAreRefusedWithAMessage) {
    struct Case {
        const char* what;
        std::string body;
    } cases[] = {
        {"escape without digits", "id=ab%zz&pass=abcd1234&pass2=abcd1234&nick=n"},
        {"escape cut short", "id=abc&pass=abcd1234&pass2=abcd1234&nick=n%4"},
        {"escape at the end", "id=abc&pass=abcd1234&pass2=abcd1234&nick=%"},
        {"control byte in the ID", "id=ab%01c&pass=abcd1234&pass2=abcd1234&nick=n"},
        {"zero byte in the nickname", "id=abc&pass=abcd1234&pass2=abcd1234&nick=a%00b"},
        {"newline in the password", "id=abc&pass=abcd%0A1234&pass2=abcd%0A1234&nick=n"},
        {"nickname not UTF-8", "id=abc&pass=abcd1234&pass2=abcd1234&nick=%82%A0"},
        {"nickname of a lone surrogate", "id=abc&pass=abcd1234&pass2=abcd1234&nick=%ED%A0%80"},
    };
    for (const Case& c : cases) {
        Reply r = server().post("/personal/entry.php", c.body);
        EXPECT_EQ(r.status, 400) << c.what;
        // The message element shows that the player gets a page with an explanation, not just a
        // bare status.
        EXPECT_NE(r.body.find("id=\"message\""), std::string::npos) << c.what;
    }
    // Several of the refused forms used this very ID and password, so a login that works would
    // mean that a refused form had still made the account.
    EXPECT_TRUE(gameReadsFailure(auth("abc", "abcd1234")));
}

TEST_F(HostileInput, ACommentOfBrokenShiftJisIsShownWithReplacementCharacters) {
    ASSERT_EQ(enroll("broken", "brok1234", "壊れ").status, 200);
    // A lone lead byte, a byte that is no character, and a markup sign after a lead byte.
    std::string comment = std::string("ok\x81", 3) + "\xFF" + "\x82<b>";
    // The submission itself must succeed: broken bytes in a comment are accepted and dealt with
    // when the page is written.
    ASSERT_TRUE(succeeded(server().post("/personal/rank.php?", rankBody("broken", "brok1234", "7", comment))));
    Reply page = server().get("/personal/putrank.php?ap=kvl7r3");
    // The sign after 0x82 cannot be a trail byte, since those start at 0x40. It stays a character
    // of its own and may reach the page only in escaped form.
    EXPECT_EQ(page.body.find("<b>"), std::string::npos);
    size_t cell = page.body.find("<td class=\"comment\">ok");
    ASSERT_NE(cell, std::string::npos) << page.body;
    // EF BF BD is U+FFFD in UTF-8. Looking only at the 80 bytes from the start of the cell keeps a
    // replacement character elsewhere on the page from satisfying the test.
    EXPECT_NE(page.body.substr(cell, 80).find("\xEF\xBF\xBD"), std::string::npos) << page.body.substr(cell, 80);
}

// The registration form must be refused at 9,010 bytes, the other two at a little over 4 MiB
// (4,194,304 + 8,192 bytes of filler). The accounts named are not registered here, so 413 instead
// of a failed login shows that the size is judged before the credentials.
TEST_F(HostileInput, OversizedBodiesAreRefusedEverywhere) {
    struct Case {
        const char* what;
        std::string path, body;
        int status;
    } cases[] = {
        {"registration form", "/personal/entry.php", "id=a&nick=" + std::string(9000, 'x'), 413},
        {"ranking submission", "/personal/rank.php?", rankBody("a", "b", "1", std::string((4u << 20) + 8192, 'x')), 413},
        {"file request", "/personal/wkfile.php", fileHead("a", "b", "kvl7r3", "WRITE", "ADD") + "&data=" +
                                                     std::string((4u << 20) + 8192, 'x'), 413},
    };
    for (const Case& c : cases) {
        Reply r = server().post(c.path, c.body);
        EXPECT_EQ(r.status, c.status) << c.what;
        EXPECT_FALSE(r.body.empty()) << c.what;
    }
    // The server still serves.
    EXPECT_EQ(server().get("/healthz").status, 200);
}

}  // namespace
}  // namespace servertest
