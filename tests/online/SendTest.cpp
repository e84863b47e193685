// The title menu's online steps beyond single requests: texts typed into the login form and
// the move of the local saved game to the server.
#include <gtest/gtest.h>

#include "OnlineFixture.h"
#include "flow/GameFlow.h"
#include "flow/Session.h"
#include "persistence/GameSaves.h"
#include "persistence/LoginAccount.h"
#include "support/Numbers.h"
#include "support/Text.h"

namespace onlinetest {
namespace {

using savetest::fillPlayableWorld;
using savetest::FULL;
using savetest::readFile;

class SendTest : public OnlineTest {};

TEST_F(SendTest, TypedLoginTexts) {
    struct Case {
        std::string typed;
        bool pass;
        bool taken;
        std::string stored;  // the field afterwards, up to its first 0x00
    } cases[] = {
        {"taro_01", false, true, "taro_01"},
        {"pw&x=1", true, false, "old"},
        {"a=b", false, false, "old"},
        {"tab\there", true, false, "old"},
        {" spaced ", true, true, " spaced "},               // nothing is trimmed away
        {"0123456789abcdefgh", false, true, "0123456789abcde"},  // at most 15 bytes
        {"", false, true, ""},
    };
    for (const Case& c : cases) {
        Game mc(host, settings());
        setLogin(mc, "old", "old");
        mc.sessionForTest().clearMessage();
        EXPECT_EQ(mc.flowForTest().takeLoginText(J_String::fromBytes(c.typed), c.pass), c.taken) << c.typed;
        EXPECT_EQ(Numbers::toString(c.pass ? mc.login().LoginPass : mc.login().LoginID).bytes(), c.stored) << c.typed;
        EXPECT_EQ(Numbers::toString(c.pass ? mc.loginForTest().LoginID : mc.loginForTest().LoginPass).bytes(), "old")
            << c.typed;
        EXPECT_EQ(mc.session().msgWait(), c.taken ? 0 : -1) << c.typed;
        if (!c.taken) {
            EXPECT_EQ(cp932ToUtf8(mc.session().msgText()), "&と=は使えません");
        }
    }
}

TEST_F(SendTest, SendingMovesTheLocalGame) {
    ASSERT_TRUE(enroll("sender", "sendpass1", "送"));
    Game mc(host, settings());
    fillPlayableWorld(mc, 3, FULL);
    setLogin(mc, "sender", "sendpass1");
    ASSERT_TRUE(mc.savesForTest().saveGame(2, 0));
    std::vector<std::string> saved = chunksOf(mc);
    fillPlayableWorld(mc, 9, {1, 1, 1, 1, 1});  // the title's world differs from the saved one

    ASSERT_TRUE(mc.flowForTest().sendSavedGame());
    // The saved game went, not the running one; locally it now holds no data.
    std::string whole;
    for (const std::string& c : saved) whole += c;
    std::string sent;
    for (size_t i = 1; i < wire->requests.size(); ++i) {
        const std::string& b = wire->requests[i].body;
        sent += b.substr(b.find("&data=") + 6);
    }
    EXPECT_EQ(sent, whole);
    Game after(host, settings());
    EXPECT_FALSE(after.savesForTest().loadGame(0, 0));
    EXPECT_EQ(after.world().saveStatus(), 0);
}

TEST_F(SendTest, NoLocalGameSendsNothing) {
    ASSERT_TRUE(enroll("nolocal", "nolocal12", "無"));
    Game mc(host, settings());
    setLogin(mc, "nolocal", "nolocal12");
    ASSERT_TRUE(mc.savesForTest().saveGame(0, 0));  // a save marked as holding no data
    EXPECT_FALSE(mc.flowForTest().sendSavedGame());
    EXPECT_TRUE(wire->requests.empty());
    EXPECT_EQ(cp932ToUtf8(mc.sessionForTest().msgText()), "データがありません");
    EXPECT_EQ(mc.session().msgWait(), -1);
}

TEST_F(SendTest, AFailedSendKeepsTheLocalSave) {
    ASSERT_TRUE(enroll("failer", "failpass1", "失"));
    struct Case {
        int failAt;       // -1: the server refuses (wrong password)
        int8_t status;    // the local save's status
    } cases[] = {{0, 2}, {20, 2}, {47, 1}, {-1, 1}};
    for (const Case& c : cases) {
        Game mc(host, settings());
        fillPlayableWorld(mc, 4, FULL);
        setLogin(mc, "failer", c.failAt < 0 ? "wrongpass" : "failpass1");
        ASSERT_TRUE(mc.savesForTest().saveGame(c.status, 0));
        std::string record = readFile(recordPath());
        wire->requests.clear();
        wire->failAt = c.failAt;
        EXPECT_FALSE(mc.flowForTest().sendSavedGame()) << c.failAt;
        wire->failAt = -1;
        EXPECT_EQ(readFile(recordPath()), record) << c.failAt;
        EXPECT_EQ(mc.worldForTest().saveStatus(), c.status) << c.failAt;
        EXPECT_EQ(cp932ToUtf8(mc.sessionForTest().msgText()), "送信できませんでした");
        EXPECT_EQ(mc.session().msgWait(), -1);
    }
}

}  // namespace
}  // namespace onlinetest
