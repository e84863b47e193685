// The title's online menus and the ranking screens, against a server stand-in that answers
// each request kind with a set reply.
#include "FlowFixture.h"
#include "flow/GameWindows.h"
#include "persistence/LoginAccount.h"
#include "persistence/OnlineServices.h"
#include "support/Http.h"
#include "support/Numbers.h"

namespace flowtest {
namespace {

class FakeServer : public HttpTransport {
public:
    HttpReply post(const std::string& path, const std::string&, const std::string& body) override {
        requests.push_back(path + " " + body.substr(0, 200));
        if (body.find("AUTH") != std::string::npos) return {true, 200, authReply, ""};
        if (path.find("rank") != std::string::npos) return {true, 200, rankReply, ""};
        return {false, 0, "", "no server"};
    }
    std::string authReply = "0\tNick\t1\t2";
    std::string rankReply = "0\t1234\t56";
    std::vector<std::string> requests;
};

class OnlineStatesTest : public FlowTest {
protected:
    void SetUp() override {
        server = std::make_shared<FakeServer>();
        setHttpTransport(server);
        FlowTest::SetUp();
    }
    void TearDown() override {
        FlowTest::TearDown();
        setHttpTransport(nullptr);
    }
    // Delivers typed text once the entry box is open, as Enter in the box would.
    void type(const char* text) {
        tick();
        ASSERT_EQ(mc->session().textEntry(), EntryState::Open);
        mc->processIMEEvent(J_String(text));
        tick();
        ASSERT_EQ(mc->session().textEntry(), EntryState::Idle);
    }
    std::shared_ptr<FakeServer> server;
};

TEST_F(OnlineStatesTest, LoginThroughTheFormThenTheTransferMenu) {
    press(SC_DOWN);
    press(SC_DOWN);
    press(SC_ENTER);
    ASSERT_EQ(mc->session().state(), GameState::Other);
    press(SC_ENTER);  // "ログイン"
    ASSERT_EQ(mc->session().state(), GameState::Login);
    EXPECT_EQ(mc->session().yesNo(), 1);

    press(SC_UP);
    press(SC_UP);  // the ID row
    ASSERT_EQ(mc->session().windows().yesNoY(), -2);
    press(SC_ENTER);
    EXPECT_EQ(mc->session().textEntry(), EntryState::Open);
    EXPECT_EQ(host.imeRequests, 1);
    EXPECT_FALSE(host.imePassword);
    type("player1");
    EXPECT_EQ(cp932ToUtf8(Numbers::toString(mc->login().LoginID)), "player1");

    press(SC_DOWN);  // the PASS row
    press(SC_ENTER);
    EXPECT_TRUE(host.imePassword);
    type("secret");
    EXPECT_EQ(cp932ToUtf8(Numbers::toString(mc->login().LoginPass)), "secret");

    press(SC_DOWN);  // the answers, "はい"
    hit(SC_ENTER);
    EXPECT_EQ(mc->session().state(), GameState::LoggingIn);
    EXPECT_EQ(msg(), "ログイン中……");
    tick();  // the request runs on the next tick, under the message
    EXPECT_EQ(mc->session().state(), GameState::Login);
    EXPECT_EQ(msg(), "ログインしました");
    EXPECT_EQ(mc->online().m_bLogin, 1);
    press(SC_ENTER);
    EXPECT_EQ(mc->session().state(), GameState::OtherIn);
    EXPECT_EQ(mc->session().yesNo(), 0);

    // The transfer menu: sending with no local game says so and stays.
    hit(SC_ENTER);
    EXPECT_EQ(mc->session().state(), GameState::Sending);
    EXPECT_EQ(msg(), "データ送信中……");
    tick();
    EXPECT_EQ(mc->session().state(), GameState::OtherIn);
    EXPECT_EQ(msg(), "データがありません");
    press(SC_ENTER);
    EXPECT_EQ(mc->session().msgWait(), 0);
    // Receiving with no server copy fails and says so.
    press(SC_DOWN);
    hit(SC_ENTER);
    EXPECT_EQ(mc->session().state(), GameState::Receiving);
    tick();
    EXPECT_EQ(mc->session().state(), GameState::OtherIn);
    EXPECT_EQ(msg(), "受信できませんでした");
    press(SC_KP0);
    EXPECT_EQ(mc->session().msgWait(), 0);
    press(SC_KP0);
    EXPECT_EQ(mc->session().state(), GameState::Title);
    // Logged in: "その他" now opens the transfer menu.
    press(SC_ENTER);
    EXPECT_EQ(mc->session().state(), GameState::OtherIn);
}

TEST_F(OnlineStatesTest, FailedLoginKeepsTheFormOpen) {
    server->authReply = "1";
    mc->sessionForTest().setState(GameState::Other);
    press(SC_ENTER);
    press(SC_ENTER);  // "はい" on the answers; the login runs in the next tick
    EXPECT_EQ(mc->session().state(), GameState::Login);
    EXPECT_EQ(msg(), "ID又はPASSが違います");
    EXPECT_EQ(mc->online().m_bLogin, 0);
    press(SC_ENTER);
    EXPECT_EQ(mc->session().state(), GameState::Login);
    EXPECT_EQ(mc->session().yesNo(), 1);
    press(SC_KP0);
    EXPECT_EQ(mc->session().state(), GameState::Other);
    EXPECT_EQ(mc->session().yesNo(), 0);
}

TEST_F(OnlineStatesTest, NewRecordGoesThroughEntryRankingAndResultBackToPlay) {
    Numbers::setSByteA(mc->loginForTest().LoginID, J_String("player1"));
    Numbers::setSByteA(mc->loginForTest().LoginPass, J_String("secret"));
    newGame(1);
    mc->worldForTest().setClock(WorldState::END_DATE - 3600000LL);
    mc->worldForTest().setSpeed(22);
    for (int i = 0; i < 5000 && mc->session().state() == GameState::Game; ++i) tick();
    ASSERT_EQ(mc->session().state(), GameState::End);
    EXPECT_EQ(mc->session().yesNo(), 1);  // "ランキング送信？"
    press(SC_KP0);  // Cancel does nothing
    EXPECT_EQ(mc->session().state(), GameState::End);
    press(SC_ENTER);
    ASSERT_EQ(mc->session().state(), GameState::Entry);
    // No nickname yet but a stored ID: a silent login fetches it.
    EXPECT_EQ(mc->online().m_bLogin, 1);
    const int nick = mc->wkwForTest().getText(mc->wnd().m_iWndEntryMain, 0);
    EXPECT_EQ(cp932ToUtf8(mc->wkwForTest().text().getString(nick)), "Nick");
    press(SC_ENTER);  // "コメント"
    type("hello");
    press(SC_DOWN);
    hit(SC_ENTER);  // "決定"
    EXPECT_EQ(mc->session().state(), GameState::Ranking);
    tick();
    ASSERT_EQ(mc->session().state(), GameState::Result);
    EXPECT_EQ(mc->world().rankingSent(), 1);
    EXPECT_EQ(mc->world().highScore(), mc->world().funds() + mc->world().assets());
    ASSERT_FALSE(server->requests.empty());
    EXPECT_NE(server->requests.back().find("hello"), std::string::npos);
    press(SC_ENTER);  // "ゲームを続ける"
    EXPECT_EQ(mc->session().state(), GameState::Game);
    EXPECT_EQ(mc->session().yesNo(), 0);
    // Play goes on past the end date.
    mc->worldForTest().setPauseBits(0);
    run(300);
    EXPECT_EQ(mc->session().state(), GameState::Game);
    EXPECT_GT(mc->world().clock(), WorldState::END_DATE);
}

}  // namespace
}  // namespace flowtest
