// The ranking submission as the end of a score-attack game makes it, against a real server.
#include <gtest/gtest.h>

#include "OnlineFixture.h"
#include "flow/GameFlow.h"
#include "flow/GameWindows.h"
#include "flow/Session.h"
#include "persistence/GameSaves.h"
#include "persistence/OnlineServices.h"
#include "support/Text.h"
#include "toolkit/WkWnd.h"

namespace onlinetest {
namespace {

using savetest::fillPlayableWorld;
using savetest::FULL;

class RankTest : public OnlineTest {
protected:
    static std::string textOf(const Game& mc, int wnd, int item) {
        return cp932ToUtf8(mc.wkw().text().getString(mc.wkw().getText(wnd, item)));
    }
    // A finished score-attack game on the ranking entry screen with the comment typed.
    void atEntry(Game& mc, const std::string& id, const std::string& pass, int64_t funds,
                 const std::string& commentUtf8) {
        mc.windowsForTest().setScreen();
        fillPlayableWorld(mc, 2, FULL);
        mc.worldForTest().setClock(165542400000LL);
        mc.worldForTest().setFunds(funds);
        mc.worldForTest().setAssets(1000);
        mc.worldForTest().setHighScore(0);
        mc.worldForTest().setRankingSent(0);
        setLogin(mc, id, pass);
        mc.wkwForTest().setString(mc.wnd().m_iWndEntryMain, 1, sj(commentUtf8));
        mc.sessionForTest().setState(GameState::Ranking);
    }
};

TEST_F(RankTest, TheScoreGoesWithTheCommentAndThePlaceIsShown) {
    ASSERT_TRUE(enroll("ranker", "rankpass9", "走者"));
    Game mc(host, settings());
    atEntry(mc, "ranker", "rankpass9", 50000, "がんばった");
    mc.flowForTest().sendRank();
    ASSERT_EQ(wire->requests.size(), 1u);
    EXPECT_EQ(wire->requests[0].body, "ap=kvl7r3&re=0&sc=51000&id=ranker&pa=rankpass9&v0=" + sj("がんばった").bytes());
    EXPECT_EQ(textOf(mc, mc.wnd().m_iWndRankResultMain, 0), "1 人中 1 位");
    EXPECT_EQ(mc.session().state(), GameState::Result);
    EXPECT_EQ(mc.world().rankingSent(), 1);
    EXPECT_EQ(mc.world().highScore(), 51000);
    EXPECT_EQ(mc.onlineForTest().m_bSend, 0);
    EXPECT_EQ(mc.session().repaintWanted(), 1);
    // Saved as resumable with the ranking marked as sent and the new high score.
    Game saved(host, settings());
    ASSERT_TRUE(saved.savesForTest().loadGame(1, 0));
    EXPECT_EQ(saved.world().saveStatus(), 2);
    EXPECT_EQ(saved.world().rankingSent(), 1);
    EXPECT_EQ(saved.world().highScore(), 51000);
    // The page lists the entry with its comment.
    servertest::Reply page = server().get("/personal/putrank.php?ap=kvl7r3");
    EXPECT_NE(page.body.find("がんばった"), std::string::npos);
}

TEST_F(RankTest, AFailedSubmissionStillEndsTheGame) {
    Game mc(host, settings());
    atEntry(mc, "nobody9", "nopass99", -300000, "");
    mc.flowForTest().sendRank();
    EXPECT_EQ(textOf(mc, mc.wnd().m_iWndRankResultMain, 0), "通信に失敗しました");
    EXPECT_EQ(mc.session().state(), GameState::Result);
    EXPECT_EQ(mc.world().rankingSent(), 1);
    EXPECT_EQ(mc.world().highScore(), -299000);  // the same score is not offered again
    EXPECT_EQ(mc.online().m_bSend, 0);
}

TEST_F(RankTest, NothingWhileASubmissionRuns) {
    Game mc(host, settings());
    atEntry(mc, "ranker", "rankpass9", 1, "");
    mc.onlineForTest().m_bSend = 1;
    mc.flowForTest().sendRank();
    EXPECT_TRUE(wire->requests.empty());
    EXPECT_EQ(mc.session().state(), GameState::Ranking);
    EXPECT_EQ(mc.world().rankingSent(), 0);
}

}  // namespace
}  // namespace onlinetest
