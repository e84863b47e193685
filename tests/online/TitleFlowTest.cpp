// The online menus played through the game's own tick, as a player would: keys pressed and
// released on a virtual clock, texts typed into the entry line, against a real game server.
#include <gtest/gtest.h>

#include "OnlineFixture.h"
#include "flow/GameWindows.h"
#include "flow/Session.h"
#include "graphics/Graphics.h"
#include "persistence/LoginAccount.h"
#include "persistence/OnlineServices.h"
#include "support/Numbers.h"
#include "support/Text.h"
#include "toolkit/WkWnd.h"

namespace onlinetest {
namespace {

using savetest::readFile;

// Key indexes of the canvas (scan code, +256 for extended keys).
constexpr int ENTER = 0x1C, UP = 256 + 0x48, DOWN = 256 + 0x50, CANCEL = 256 + 0x35;

// Drives the game the way the desktop program does: one tick per millisecond, a frame drawn
// whenever one is asked for, typed text handed over with a full frame asked for.
class Player {
public:
    Player(Game& mc, VirtualHost& host) : m_mc(mc), m_host(host) {}
    void run(int ms) {
        for (int i = 0; i < ms; ++i) {
            ++m_host.now;
            const int before = m_host.repaints;
            m_mc.wm_timer();
            if (m_host.repaints != before) m_mc.wm_paint(m_surface);
        }
    }
    void press(int key) {
        m_mc.keyDown(key);
        run(30);
        m_mc.keyUp(key);
        run(30);
    }
    // Answers an entry line the game has opened.
    void type(const std::string& utf8) {
        for (int i = 0; i < 100 && m_mc.session().textEntry() != EntryState::Open; ++i) run(1);
        ASSERT_EQ(m_mc.session().textEntry(), EntryState::Open) << "no entry line open for " << utf8;
        m_mc.processIMEEvent(sj(utf8));
        m_mc.sessionForTest().requestRepaint();
        m_host.repaint();
        run(30);
        ASSERT_EQ(m_mc.session().textEntry(), EntryState::Idle) << "the typed text " << utf8 << " was not taken";
    }
    void toTitle() {
        for (int i = 0; i < 2000 && m_mc.session().state() != GameState::Title; ++i) run(1);
        ASSERT_EQ(m_mc.session().state(), GameState::Title);
    }
    // From the title: その他, ログイン, the ID and the PASS typed, then "はい".
    void logIn(const std::string& id, const std::string& pass) {
        press(DOWN);
        press(DOWN);
        press(ENTER);
        ASSERT_EQ(m_mc.session().state(), GameState::Other);
        press(ENTER);
        ASSERT_EQ(m_mc.session().state(), GameState::Login);
        press(UP);
        press(UP);
        ASSERT_EQ(m_mc.session().windows().yesNoY(), -2);
        press(ENTER);
        type(id);
        press(DOWN);
        ASSERT_EQ(m_mc.session().windows().yesNoY(), -1);
        press(ENTER);
        EXPECT_TRUE(m_host.imePassword) << "the password entry masks its text";
        type(pass);
        press(DOWN);
        ASSERT_EQ(m_mc.session().windows().yesNoY(), 0);
        press(ENTER);
        run(30);
    }

private:
    Game& m_mc;
    VirtualHost& m_host;
    Graphics m_surface{480, 480};
};

class TitleFlow : public OnlineTest {
protected:
    std::string message(Game& mc) { return cp932ToUtf8(mc.session().msgText()); }
};

TEST_F(TitleFlow, LogInSendAndReceive) {
    ASSERT_TRUE(enroll("flowman", "flowpass1", "流れ人"));
    saveGameAt(host, settings(), false, 9000000000LL);
    std::string saved = readFile(recordPath());
    Game mc(host, settings());
    Player p(mc, host);
    p.toTitle();

    p.logIn("flowman", "flowpass1");
    EXPECT_EQ(message(mc), "ログインしました");
    EXPECT_EQ(mc.online().m_bLogin, 1);
    EXPECT_EQ(cp932ToUtf8(mc.online().m_sNickName), "流れ人");
    // The ID is kept in the account header, the password only in the owner-only store.
    EXPECT_NE(readFile(headerPath()).find("flowman"), std::string::npos);
    EXPECT_EQ(readFile(headerPath()).find("flowpass1"), std::string::npos);
    p.press(ENTER);
    ASSERT_EQ(mc.session().state(), GameState::OtherIn);

    // データ送信: the server holds the saved game byte for byte, the local copy holds no data.
    p.press(ENTER);
    EXPECT_EQ(mc.session().state(), GameState::OtherIn);
    EXPECT_EQ(message(mc), "送信しました");
    p.press(ENTER);
    EXPECT_EQ(mc.session().msgWait(), 0);
    EXPECT_EQ(storedOnServer("flowman", "flowpass1"), saved);
    EXPECT_EQ(readFile(recordPath()), withStatus(saved, 0));

    // データ受信: the local copy is resumable again, the server's copy is gone.
    p.press(DOWN);
    p.press(ENTER);
    EXPECT_EQ(mc.session().state(), GameState::OtherIn);
    EXPECT_EQ(message(mc), "受信しました");
    p.press(ENTER);
    EXPECT_EQ(mc.session().msgWait(), 0);
    EXPECT_EQ(readFile(recordPath()), saved);
    EXPECT_EQ(storedOnServer("flowman", "flowpass1"), "");
    // A second receive finds nothing and says so, and the local save stays.
    p.press(ENTER);
    EXPECT_EQ(message(mc), "受信できませんでした");
    EXPECT_EQ(mc.session().msgWait(), -1);
    EXPECT_EQ(readFile(recordPath()), saved);
    p.press(ENTER);
    EXPECT_EQ(mc.session().msgWait(), 0);
}

TEST_F(TitleFlow, WrongPasswordAndRefusedText) {
    ASSERT_TRUE(enroll("flowtwo", "flowpass2", "二"));
    Game mc(host, settings());
    Player p(mc, host);
    p.toTitle();
    p.logIn("flowtwo", "wrongpass");
    EXPECT_EQ(message(mc), "ID又はPASSが違います");
    EXPECT_EQ(mc.online().m_bLogin, 0);
    p.press(ENTER);
    ASSERT_EQ(mc.session().state(), GameState::Login);
    // A password with '&' is refused as it is typed and the stored one stays.
    p.press(UP);
    p.press(ENTER);
    p.type("a&pass=b");
    EXPECT_EQ(message(mc), "&と=は使えません");
    EXPECT_EQ(Numbers::toString(mc.login().LoginPass).bytes(), "wrongpass");
}

TEST_F(TitleFlow, ServerDown) {
    CurlOptions quick;
    quick.connectTimeoutMs = 2000;
    quick.totalTimeoutMs = 3000;
    // Nothing listens on a port that the server just left.
    int port = 0;
    {
        servertest::ServerProcess gone;
        ASSERT_TRUE(gone.ok());
        port = gone.port();
    }
    setHttpTransport(std::make_shared<CurlTransport>("http://127.0.0.1:" + std::to_string(port), quick));
    saveGameAt(host, settings(), false, 8000000000LL);
    std::string saved = readFile(recordPath());
    Game mc(host, settings());
    Player p(mc, host);
    p.toTitle();
    p.logIn("nobody", "nopass12");
    EXPECT_EQ(mc.session().state(), GameState::Login);
    EXPECT_EQ(message(mc), "サーバー接続エラー");
    EXPECT_EQ(mc.session().msgWait(), -1);
    p.press(ENTER);
    EXPECT_EQ(mc.session().msgWait(), 0);
    EXPECT_EQ(readFile(recordPath()), saved);
    // Back at the title the saved game continues.
    p.press(CANCEL);
    p.press(CANCEL);
    ASSERT_EQ(mc.session().state(), GameState::Title);
    p.press(UP);  // from "その他" to "続きから"
    p.press(ENTER);
    p.run(100);
    EXPECT_EQ(mc.session().state(), GameState::Game);
    EXPECT_GE(mc.world().clock(), 8000000000LL);
}

TEST_F(TitleFlow, ScoreAttackToItsEndAndRanked) {
    ASSERT_TRUE(enroll("finisher", "finpass12", "完走者"));
    saveGameAt(host, settings(), true, 165542400000LL - 24LL * 3600000LL);
    Game mc(host, settings());
    Player p(mc, host);
    p.toTitle();
    p.logIn("finisher", "finpass12");
    ASSERT_EQ(mc.online().m_bLogin, 1);
    p.press(ENTER);
    p.press(CANCEL);
    ASSERT_EQ(mc.session().state(), GameState::Title);
    p.press(UP);  // from "その他" to "続きから"
    p.press(ENTER);
    // The last day runs out at the saved top speed.
    for (int i = 0; i < 600 && (mc.session().state() == GameState::Start || mc.session().state() == GameState::Game);
         ++i)
        p.run(100);
    ASSERT_EQ(mc.session().state(), GameState::End);
    EXPECT_EQ(mc.world().clock(), 165542400000LL);
    int64_t score = mc.world().funds() + mc.world().assets();
    // ランキング送信？ はい: the entry screen has the nickname of the login.
    p.press(ENTER);
    ASSERT_EQ(mc.session().state(), GameState::Entry);
    EXPECT_EQ(cp932ToUtf8(mc.wkwForTest().text().getString(mc.wkwForTest().getText(mc.wnd().m_iWndEntryMain, 0))),
              "完走者");
    p.press(ENTER);  // コメント
    p.type("完走しました");
    p.press(DOWN);
    p.press(ENTER);  // 決定
    p.run(30);
    ASSERT_EQ(mc.session().state(), GameState::Result);
    EXPECT_EQ(cp932ToUtf8(mc.wkwForTest().text().getString(mc.wkwForTest().getText(mc.wnd().m_iWndRankResultMain, 0))),
              "1 人中 1 位");
    EXPECT_EQ(mc.world().highScore(), score);
    const Request& sent = wire->requests.back();
    EXPECT_EQ(sent.path, "/personal/rank.php?");
    EXPECT_EQ(sent.body, "ap=kvl7r3&re=0&sc=" + std::to_string(score) + "&id=finisher&pa=finpass12&v0=" +
                             sj("完走しました").bytes());
    servertest::Reply page = server().get("/personal/putrank.php?ap=kvl7r3");
    EXPECT_NE(page.body.find(servertest::rankingCells("完走者", score) + "<td class=\"comment\">完走しました</td>"),
              std::string::npos)
        << page.body;
}

}  // namespace
}  // namespace onlinetest
