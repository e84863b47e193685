// Login throttling, the registration limit and the client address behind a reverse proxy,
// against the real server.
#include "ServerFixture.h"
#include "support/Text.h"

namespace servertest {
namespace {

using LoginThrottleTest = ServerTest;

std::string authBody(const std::string& id, const std::string& pass) {
    return fileHead(id, pass, "kvl7r1", "AUTH", "");
}

TEST_F(LoginThrottleTest, WrongPasswordsHoldTheIdBackAtThatAddressOnly) {
    ASSERT_EQ(enroll("victim", "right123", "被害").status, 200);
    for (int i = 0; i < 5; ++i) {
        Reply r = server().post("/personal/wkfile.php", authBody("victim", "wrong" + std::to_string(i)));
        ASSERT_EQ(r.status, 403) << i;
    }
    // Refused, even with the right password, and the game reads it as a failed login.
    struct Case {
        const char* what;
        std::string path, body;
    } held[] = {
        {"login", "/personal/wkfile.php", authBody("victim", "right123")},
        {"ranking", "/personal/rank.php?", rankBody("victim", "right123", "10", "")},
    };
    for (const Case& c : held) {
        Reply r = server().post(c.path, c.body);
        EXPECT_EQ(r.status, 429) << c.what;
        EXPECT_TRUE(gameReadsFailure(r)) << c.what << ": " << r.body;
        EXPECT_GT(std::atoi(r.header("Retry-After").c_str()), 0) << c.what << r.head;
    }
    // The player at another address logs in.
    Reply other = server().postFrom("127.0.0.2", "/personal/wkfile.php", authBody("victim", "right123"));
    EXPECT_EQ(other.body, "0 " + utf8ToCp932("被害")->bytes() + "\t0\t0");
    EXPECT_NE(server().logText().find("127.0.0.1 POST /personal/wkfile.php cmd=AUTH status=429 account=victim"),
              std::string::npos)
        << server().logText();
}

TEST_F(LoginThrottleTest, AForwardedForHeaderFromAClientIsIgnored) {
    ASSERT_EQ(enroll("spoofed", "right123", "偽").status, 200);
    // Each attempt claims another client address; without a trusted proxy the peer counts.
    for (int i = 0; i < 5; ++i)
        server().postFrom("127.0.0.3", "/personal/wkfile.php", authBody("spoofed", "wrong"),
                          "X-Forwarded-For: 198.51.100." + std::to_string(i) + "\r\n");
    Reply r = server().postFrom("127.0.0.3", "/personal/wkfile.php", authBody("spoofed", "right123"),
                                "X-Forwarded-For: 198.51.100.99\r\n");
    EXPECT_EQ(r.status, 429);
}

TEST(LoginThrottleProxy, BehindATrustedProxyTheForwardedClientCounts) {
    // Named in another spelling than the peer address it connects from, still the proxy.
    ServerProcess s({"--trusted-proxy", "::ffff:127.0.0.4"});
    ASSERT_TRUE(s.ok()) << s.error();
    ASSERT_EQ(s.post("/personal/entry.php", "id=proxied&pass=right123&pass2=right123&nick=x").status, 200);
    auto attempt = [&](const std::string& client, const std::string& pass) {
        return s.postFrom("127.0.0.4", "/personal/wkfile.php", authBody("proxied", pass),
                          "X-Forwarded-For: 192.0.2.50, " + client + "\r\n");
    };
    for (int i = 0; i < 5; ++i) ASSERT_EQ(attempt("203.0.113.5", "wrong").status, 403);
    struct Case {
        const char* what;
        std::string client;
        int status;
    } cases[] = {
        {"the client that failed", "203.0.113.5", 429},
        {"another client of the proxy", "203.0.113.6", 200},
        {"the first address of the header, which the client wrote itself", "192.0.2.50", 200},
    };
    for (const Case& c : cases) EXPECT_EQ(attempt(c.client, "right123").status, c.status) << c.what;
    // A header of the client's own ahead of the one the proxy adds does not hide the client.
    for (const char* claimed : {"203.0.113.6", "198.51.100.1"}) {
        Reply r = s.postFrom("127.0.0.4", "/personal/wkfile.php", authBody("proxied", "right123"),
                             std::string("X-Forwarded-For: ") + claimed + "\r\nX-Forwarded-For: 203.0.113.5\r\n");
        EXPECT_EQ(r.status, 429) << claimed;
    }
    EXPECT_NE(s.logText().find("203.0.113.5 POST /personal/wkfile.php cmd=AUTH status=429"), std::string::npos)
        << s.logText();
}

TEST(RegistrationLimitServer, SoManyAccountsAnHourPerAddress) {
    ServerProcess s({"--registrations-per-hour", "2"});
    ASSERT_TRUE(s.ok()) << s.error();
    auto enrollFrom = [&](const std::string& from, const std::string& id) {
        return s.postFrom(from, "/personal/entry.php", "id=" + id + "&pass=pass1234&pass2=pass1234&nick=n");
    };
    EXPECT_EQ(enrollFrom("127.0.0.1", "first").status, 200);
    EXPECT_EQ(enrollFrom("127.0.0.1", "second").status, 200);
    EXPECT_EQ(enrollFrom("127.0.0.1", "second").status, 400);  // taken: told so, not counted
    Reply refused = enrollFrom("127.0.0.1", "third");
    EXPECT_EQ(refused.status, 429);
    EXPECT_NE(refused.body.find("id=\"message\""), std::string::npos) << refused.body;
    EXPECT_NE(refused.body.find("登録が多すぎます"), std::string::npos) << refused.body;
    EXPECT_EQ(s.post("/personal/wkfile.php", authBody("third", "pass1234")).status, 403);  // not made
    EXPECT_EQ(enrollFrom("127.0.0.2", "third").status, 200);
}

TEST(ThrottleOptions, BadValuesAreRefusedAtStart) {
    for (const char* bad : {"-1", "ten", "", "10x"}) {
        ServerProcess s({"--registrations-per-hour", bad});
        EXPECT_FALSE(s.ok()) << bad;
    }
}

}  // namespace
}  // namespace servertest
