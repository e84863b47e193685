// What the game reads from the server's replies and what it puts into its request bodies.
#include <gtest/gtest.h>

#include "../persistence/SaveFixture.h"
#include "persistence/LoginAccount.h"
#include "persistence/OnlineServices.h"
#include "support/Text.h"

namespace {

using savetest::SaveTest;

class ReplyTest : public SaveTest {};

TEST_F(ReplyTest, LoginReplies) {
    struct Case {
        std::string reply;
        bool ok;
        std::string nickUtf8;
        int opt0, opt1;  // the options start as 7 and 8
    } cases[] = {
        {"0 nick\t1", true, "nick", 1, 8},           // one value: the second stays
        {"0 nick\t1\t2\t3", true, "nick", 1, 2},     // values past the second are ignored
        {"0 nick\t4\t5", true, "nick", 4, 5},
        {"0 nick\t\t5", true, "nick", 0, 5},         // an empty value between tabs reads as 0
        {"0 nick\t", true, "nick", 7, 8},            // nothing after the tab: options kept
        {"0 nick", true, "nick", 7, 8},              // no tab at all: the rest is the nickname
        {"0", true, "", 7, 8},
        {"0x\t3", true, "", 3, 8},                   // a nickname may be empty
        {"", false, "", 7, 8},
        {"1 wrong password", false, "", 7, 8},
        {" 0 nick\t1\t1", false, "", 7, 8},
    };
    for (const Case& c : cases) {
        Game mc(host, settings());
        mc.loginForTest().LoginOpt = {7, 8};
        mc.onlineForTest().m_sNickName = "before";
        EXPECT_EQ(mc.onlineForTest().readAuthReply(c.reply), c.ok) << c.reply;
        EXPECT_EQ(mc.online().m_bLogin, c.ok ? 1 : 0) << c.reply;
        EXPECT_EQ(mc.login().LoginOpt[0], c.opt0) << c.reply;
        EXPECT_EQ(mc.login().LoginOpt[1], c.opt1) << c.reply;
        EXPECT_EQ(cp932ToUtf8(mc.online().m_sNickName), c.ok ? c.nickUtf8 : "before") << c.reply;
    }
}

TEST_F(ReplyTest, LoginReplyWithAJapaneseNicknameAndAFarTab) {
    Game mc(host, settings());
    std::string reply = "0 " + sj("翠線").bytes() + "\t3\t4";
    ASSERT_TRUE(mc.onlineForTest().readAuthReply(reply));
    EXPECT_EQ(cp932ToUtf8(mc.online().m_sNickName), "翠線");
    // Only the first 1024 bytes are read: a tab beyond them is not seen.
    Game far(host, settings());
    std::string longReply = "0 " + std::string(1100, 'n') + "\t1\t2";
    ASSERT_TRUE(far.onlineForTest().readAuthReply(longReply));
    EXPECT_EQ(far.online().m_sNickName.byteLength(), 1022);
    EXPECT_EQ(far.login().LoginOpt[0], 0);
}

TEST_F(ReplyTest, RankingReplies) {
    struct Case {
        std::string reply;
        const char* textUtf8;  // null: not a success
    } cases[] = {
        {"0 1234\t56", "1234 人中 56 位"},
        {"0 1\t1", "1 人中 1 位"},
        {"0 1234", nullptr},  // no tab: no place to show
        {"1 no such account", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        std::optional<J_String> t = OnlineServices::readRankReply(c.reply);
        ASSERT_EQ(t.has_value(), c.textUtf8 != nullptr) << c.reply;
        if (t) {
            EXPECT_EQ(cp932ToUtf8(*t), c.textUtf8);
        }
    }
}

TEST_F(ReplyTest, RankingBody) {
    struct Case {
        int64_t funds, assets;
        std::string comment;
        std::string body;
    } cases[] = {
        {100000, 2345, "", "ap=kvl7r3&re=0&sc=102345&id=taro&pa=secret1&v0="},
        {-5000000000LL, 1, "x", "ap=kvl7r3&re=0&sc=-4999999999&id=taro&pa=secret1&v0=x"},
        // The comment is the last field and goes whole, whatever it holds.
        {0, 0, "a&sc=9&v0=b", "ap=kvl7r3&re=0&sc=0&id=taro&pa=secret1&v0=a&sc=9&v0=b"},
    };
    for (const Case& c : cases) {
        Game mc(host, settings());
        std::string id = "taro", pass = "secret1";
        std::copy(id.begin(), id.end(), mc.loginForTest().LoginID.begin());
        std::copy(pass.begin(), pass.end(), mc.loginForTest().LoginPass.begin());
        mc.worldForTest().setFunds(c.funds);
        mc.worldForTest().setAssets(c.assets);
        EXPECT_EQ(mc.online().getRankBody(J_String::fromBytes(c.comment)).bytes(), c.body);
    }
}

TEST_F(ReplyTest, LoginTextThatCannotChangeTheRequest) {
    struct Case {
        std::string text;
        bool safe;
    } cases[] = {
        {"taro_01", true},        {"p@ss.w-rd!", true}, {"", true},
        {"a&pass=x", false},      {"a=b", false},       {"tab\there", false},
        {std::string("nul\0x", 5), false}, {"del\x7f", false}, {"line\n", false},
        {sj("日本語").bytes(), true},  // two-byte characters never hold '&' or '='
    };
    for (const Case& c : cases)
        EXPECT_EQ(OnlineServices::isLoginTextSafe(J_String::fromBytes(c.text)), c.safe) << c.text;
}

TEST_F(ReplyTest, FileScriptHeadOfTheStoredAccount) {
    Game mc(host, settings());
    std::string id = "hanako", pass = "pw9";
    std::copy(id.begin(), id.end(), mc.loginForTest().LoginID.begin());
    std::copy(pass.begin(), pass.end(), mc.loginForTest().LoginPass.begin());
    EXPECT_EQ(mc.onlineForTest().getPostHed("kvl7r3", "READ", "P26").bytes(),
              "id=hanako&pass=pw9&apl=kvl7r3&cmd=READ&prm=P26");
    EXPECT_EQ(mc.onlineForTest().getPostHed("kvl7r1", "AUTH").bytes(), "id=hanako&pass=pw9&apl=kvl7r1&cmd=AUTH&prm=");
}

}  // namespace
