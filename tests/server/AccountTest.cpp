// Registration on the web page and login by the game's AUTH request.
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "PgTestDb.h"
#include "ServerFixture.h"
#include "support/Text.h"

namespace servertest {
namespace {

using AccountTest = ServerTest;

// The ID mixes letters, a digit and the marks '_', '.' and '-', so a stricter ID rule would fail
// here.
TEST_F(AccountTest, RegisteredPlayerLogsInWithNicknameAndOptions) {
    ASSERT_EQ(enroll("taro_1.x-y", "pa55word", "太郎").status, 200);
    Reply r = auth("taro_1.x-y", "pa55word");
    ASSERT_TRUE(succeeded(r)) << r.body;
    // '0', one separator, the nickname in Shift_JIS up to a tab, then the two option values.
    EXPECT_EQ(r.body, "0 " + utf8ToCp932("太郎")->bytes() + "\t0\t0");
}

// Each row differs from the one good account in a single respect, and must fail both in the reply
// body as the game reads it and in the HTTP status.
TEST_F(AccountTest, WrongCredentialsFail) {
    ASSERT_EQ(enroll("hanako", "secret1", "花子").status, 200);
    struct Case {
        const char* what;
        std::string id, pass;
    } cases[] = {
        {"wrong password", "hanako", "secret2"},
        {"password prefix", "hanako", "secret"},
        {"password longer", "hanako", "secret11"},
        {"empty password", "hanako", ""},
        {"unknown ID", "hanakO", "secret1"},
        {"empty ID", "", "secret1"},
        {"ID with a field separator", "hanako&pass=secret1", "secret1"},
    };
    // Two rows are subtle: "hanakO" shows that IDs are case-sensitive, and "hanako&pass=secret1"
    // would turn into a valid ID and password if the '&' were taken as a field separator.
    for (const Case& c : cases) {
        Reply r = auth(c.id, c.pass);
        EXPECT_TRUE(gameReadsFailure(r)) << c.what << ": " << r.body;
        EXPECT_NE(r.status, 200) << c.what;
    }
    // The right password still works after all the failures, so they neither locked nor changed
    // the account.
    EXPECT_TRUE(succeeded(auth("hanako", "secret1")));
}

// Each row breaks one rule and keeps its other fields valid, so a refusal points at that rule. The
// lengths sit just past the limits: 16 characters for the ID, 16 bytes for the password, and 9
// kanji, which take 18 bytes in Shift_JIS against the 16 allowed.
TEST_F(AccountTest, RegistrationRefusesBadFieldsAndCreatesNothing) {
    ASSERT_EQ(enroll("taken", "abcd1234", "先客").status, 200);
    struct Case {
        const char* what;
        std::string id, pass, nick, pass2;
    } cases[] = {
        {"empty ID", "", "abcd1234", "名前", "abcd1234"},
        {"ID of 16 characters", "abcdefghijklmnop", "abcd1234", "名前", "abcd1234"},
        {"ID with a space", "ab cd", "abcd1234", "名前", "abcd1234"},
        {"ID with '&'", "ab&cd", "abcd1234", "名前", "abcd1234"},
        {"ID in Japanese", "太郎", "abcd1234", "名前", "abcd1234"},
        {"password too short", "newone", "abc", "名前", "abc"},
        {"password of 16 bytes", "newone", "abcdefghijklmnop", "名前", "abcdefghijklmnop"},
        {"password with '&'", "newone", "ab&cd", "名前", "ab&cd"},
        {"password with '='", "newone", "ab=cd", "名前", "ab=cd"},
        {"password with a tab", "newone", "ab\tcd", "名前", "ab\tcd"},
        {"confirmation differs", "newone", "abcd1234", "名前", "abcd1235"},
        {"empty nickname", "newone", "abcd1234", "", "abcd1234"},
        {"nickname of 9 kanji", "newone", "abcd1234", "一二三四五六七八九", "abcd1234"},
        {"nickname with a tab", "newone", "abcd1234", "名\t前", "abcd1234"},
        {"nickname outside Shift_JIS", "newone", "abcd1234", "名前😀", "abcd1234"},
        {"ID taken", "taken", "zzzz9999", "後客", "zzzz9999"},
    };
    for (const Case& c : cases) {
        Reply r = enroll(c.id, c.pass, c.nick, c.pass2);
        EXPECT_EQ(r.status, 400) << c.what;
        // The refusal must also reach the player as a message element in the page, not just as a
        // status.
        EXPECT_NE(r.body.find("id=\"message\""), std::string::npos) << c.what;
    }
    // "newone" appears in many refused rows, so a login would succeed if, for instance, the row
    // with the differing confirmation had created it. For "taken", the second password must fail
    // and the first still work, which shows that the refused row overwrote nothing.
    EXPECT_TRUE(gameReadsFailure(auth("newone", "abcd1234")));
    EXPECT_TRUE(gameReadsFailure(auth("taken", "zzzz9999")));
    EXPECT_TRUE(succeeded(auth("taken", "abcd1234")));
}

// The counterpart of the refusals above: one character, byte or kanji more in these fields is
// refused there. The password also carries punctuation, including '#', '%' and '+'-free form text
// that must survive encoding.
TEST_F(AccountTest, LongestFieldsAreAccepted) {
    // 15-character ID, 15-byte password, 8 kanji (16 bytes in Shift_JIS).
    ASSERT_EQ(enroll("abcdefghijklmno", "p-w_x.y!z#$%()*", "一二三四五六七八").status, 200);
    Reply r = auth("abcdefghijklmno", "p-w_x.y!z#$%()*");
    EXPECT_EQ(r.body, "0 " + utf8ToCp932("一二三四五六七八")->bytes() + "\t0\t0");
}

TEST_F(AccountTest, PasswordIsNotStoredOrLoggedInTheClear) {
    // The right and the wrong password share the prefix "Qz7-", so one search finds either of them
    // in the database or the log.
    const std::string pass = "Qz7-unique";
    ASSERT_EQ(enroll("storer", pass, "保存").status, 200);
    ASSERT_TRUE(succeeded(auth("storer", pass)));
    ASSERT_TRUE(gameReadsFailure(auth("storer", "Qz7-wrong1")));
    if (pgCluster()) {
        // The row must exist first; otherwise the search below would find nothing in an empty
        // table and prove nothing.
        EXPECT_EQ(pgScalar(server().db(), "SELECT COUNT(*) FROM accounts WHERE id = 'storer'"), "1");
        EXPECT_EQ(pgScalar(server().db(), "SELECT COUNT(*) FROM accounts WHERE strpos(pwhash || nickname, 'Qz7-') > 0"),
                  "0");
    } else {
        // The database with its write-ahead log.
        for (const char* f : {"/server.db", "/server.db-wal"}) {
            // Read as raw bytes, so text is found wherever it lies in the file. Recent writes may
            // still be only in the write-ahead log.
            std::ifstream in(server().dir() + f, std::ios::binary);
            std::ostringstream s;
            s << in.rdbuf();
            EXPECT_EQ(s.str().find("Qz7-"), std::string::npos) << f;
        }
        // Only the server's user may read its database.
        struct stat st {};
        ASSERT_EQ(stat((server().dir() + "/server.db").c_str(), &st), 0);
        // The mask 077 keeps the group and other permission bits: mode 0600 gives 0, while 0640
        // would give 040 and fail.
        EXPECT_EQ(st.st_mode & 077, 0u);
    }
    EXPECT_EQ(server().logText().find("Qz7-"), std::string::npos);
    std::string log = server().logText();
    // These three entries show that registration, login and failed login were all logged under the
    // account ID, so the missing password is not due to an empty log.
    EXPECT_NE(log.find("cmd=AUTH status=200 account=storer"), std::string::npos) << log;
    EXPECT_NE(log.find("cmd=AUTH status=403 account=storer"), std::string::npos) << log;
    EXPECT_NE(log.find("cmd=ENTRY status=200 account=storer"), std::string::npos) << log;
}

// The start page is listed twice because it must hold two links, one to registration and one to
// the ranking.
TEST_F(AccountTest, PagesAreServed) {
    struct Case {
        const char* path;
        const char* needle;
    } cases[] = {
        {"/personal/", "/personal/entry.php"},
        {"/personal/", "/personal/putrank.php?ap=kvl7r3"},
        {"/personal/entry.php", "method=\"post\" action=\"/personal/entry.php\""},
        {"/personal/putrank.php?ap=kvl7r3", "ランキング"},
    };
    for (const Case& c : cases) {
        Reply r = server().get(c.path);
        EXPECT_EQ(r.status, 200) << c.path;
        EXPECT_NE(r.body.find(c.needle), std::string::npos) << c.path;
    }
    // The value decodes to "<x>", which must be refused with 400 rather than answered with a
    // ranking page.
    EXPECT_EQ(server().get("/personal/putrank.php?ap=%3Cx%3E").status, 400);
    EXPECT_EQ(server().get("/personal/nothing.php").status, 404);
}

}  // namespace
}  // namespace servertest
