/*
 * Checks the wording, layout and colours of the time, date, result and fund windows. The window
 * tests put a clock, funds or a best score into the world, let the flow turn them into window
 * texts, and read those back through item(). Results of drawRank are read straight after the call,
 * while the time and fund texts are read after wm_paint. The padding test calls the time formatter
 * directly and uses no window.
 */
#include "PresentationFixture.h"
#include "flow/GameFlow.h"
#include "flow/GameWindows.h"
#include "flow/PanelTexts.h"
#include "flow/Session.h"
#include "simulation/Accounts.h"

#include "support/Lang.h"
#include "support/Numbers.h"
#include "support/Text.h"
#include "toolkit/WkWnd.h"

namespace {

class Panels : public Presentation {
protected:
    // The base SetUp runs first: it sizes the canvas and calls initFont before getFontSize is read
    // for the window layout.
    void SetUp() override {
        Presentation::SetUp();
        mc.windowsForTest().setScreen();
        mc.wkwForTest()._wm_size(480, 480, mc.flowForTest().getFontSize());
        mc.sessionForTest().setState(GameState::Game);
        mc.sessionForTest().setCursor(true);
    }
    // Two lookups: the window and position give a text index, and that index gives the CP932
    // string. It is converted to UTF-8 so that it compares with the literals here.
    std::string item(int wnd, int i) const { return cp932ToUtf8(mc.wkw().text().getString(mc.wkw().getText(wnd, i))); }
};

}  // namespace

TEST_F(Panels, TimeFormFollowsTheCharactersAcrossTheWindow) {
    // 23:59:59.9 on the first day.
    mc.worldForTest().setClock(WorldState::START_DATE + 86399900);
    mc.flowForTest().updateDate();
    struct Case {
        int w;
        int8_t font;  // text-size setting
        int across;   // getTextWidth
        const char* time;
    };
    // 480 high: font heights 48, 32 and 24.
    const Case cases[] = {
        {480, 0, 20, "23:59"},      {480, 1, 30, "23:59:59.9"}, {576, 0, 24, "23:59:59"},
        {552, 0, 23, "23:59:59"},   {600, 0, 25, "23:59:59.9"}, {528, 0, 22, "23:59"},
    };
    // The count across is twice the width over the font height: 552 * 2 / 48 = 23. The cases sit
    // on both sides of each switch: 22 shows minutes, 23 and 24 seconds, 25 tenths.
    for (const Case& c : cases) {
        resize(480, c.w);
        mc.worldForTest().setFontSize(c.font);
        // The layout takes both the width and the font size, so it follows the change of both.
        mc.wkwForTest()._wm_size(480, c.w, mc.flowForTest().getFontSize());
        ASSERT_EQ(mc.flowForTest().getTextWidth(), c.across) << c.w;
        // The ready text, the string built from the clock and the painted window must agree on the
        // form.
        EXPECT_EQ(cp932ToUtf8(mc.flowForTest().getTimeText()), c.time) << c.w;
        J_String t;
        mc.flowForTest().getTimeString(t, mc.world().clock());
        EXPECT_EQ(cp932ToUtf8(t), c.time) << c.w;
        mc.wm_paint(g);
        EXPECT_EQ(item(mc.wnd().m_iWndTime, 0), c.time) << c.w;
    }
    EXPECT_EQ(item(mc.wnd().m_iWndDate, 0), " 1年 4月 1日");
}

TEST_F(Panels, TimeStringsArePaddedWithZeros) {
    J_String s;
    PanelTexts::createTimeString(s, 0, 0);
    EXPECT_EQ(s.bytes(), "00:00");
    PanelTexts::createTimeString(s, 7, 5, 3);
    EXPECT_EQ(s.bytes(), "07:05:03");
    // Tenths are cut, not rounded: 999 ms gives .9 here and 99 ms gives .0 below.
    PanelTexts::createTimeString(s, 23, 59, 59, 999);
    EXPECT_EQ(s.bytes(), "23:59:59.9");
    PanelTexts::createTimeString(s, 0, 39, 0, 99);
    EXPECT_EQ(s.bytes(), "00:39:00.0");
}

TEST_F(Panels, ResultWindowAsksAboutTheRankingOnlyForABetterScore) {
    struct Case {
        int64_t funds, assets, best;
        const char* line5;
        int yesNo;
    };
    // The score is funds plus assets and must exceed the best: 1,234,567 only equals it, 1,234,568
    // beats it by one.
    const Case cases[] = {
        {1000000, 234567, 1234567, "記録更新ならず", 0},
        {1000000, 234568, 1234567, "ランキング送信？", 1},
        {-5000, 0, 0, "記録更新ならず", 0},
    };
    for (const Case& c : cases) {
        // Cleared for each case, as the second ends with 1 and the third expects 0.
        mc.sessionForTest().setYesNo(false);
        mc.worldForTest().setFunds(c.funds);
        mc.worldForTest().setAssets(c.assets);
        mc.worldForTest().setHighScore(c.best);
        mc.flowForTest().drawRank();
        EXPECT_EQ(item(mc.wnd().m_iWndRank, 5), c.line5);
        EXPECT_EQ(mc.session().yesNo(), c.yesNo);
        EXPECT_EQ(item(mc.wnd().m_iWndRank, 2), cp932ToUtf8(Numbers::LongToFundString(c.best, 14)));
        EXPECT_EQ(item(mc.wnd().m_iWndRank, 4), cp932ToUtf8(Numbers::LongToFundString(c.funds + c.assets, 14)));
    }
    EXPECT_EQ(item(mc.wnd().m_iWndRank, 4), "        -5,000");
    // With a better score, "はい" is highlighted: its colours are exchanged.
    mc.worldForTest().setFunds(10);
    // Assets are still 0 from the last case, so the score is 10 against a best of 0.
    mc.worldForTest().setHighScore(0);
    mc.flowForTest().drawRank();
    const int yes = mc.wkwForTest().getText(mc.wnd().m_iWndYesNo, 0);
    EXPECT_EQ(mc.wkwForTest().text().getFC(yes) & 0xFFFFFF, 0x000000);
    EXPECT_EQ(mc.wkwForTest().text().getBC(yes) & 0xFFFFFF, 0xFFFFFF);
}

TEST_F(Panels, ResultScreenPlacesTheQuestionBelowTheResult) {
    mc.worldForTest().setClock(WorldState::END_DATE);
    mc.flowForTest().updateDate();
    mc.worldForTest().setFunds(500);
    mc.worldForTest().setHighScore(100);
    mc.sessionForTest().setState(GameState::End);
    mc.flowForTest().drawRank();
    mc.wm_paint(g);
    // Half the canvas height plus three rows of 48, the large font's height: 384.
    EXPECT_EQ(mc.wkwForTest().getY(mc.wnd().m_iWndYesNo), 240 + 3 * 48);
    // The result window's blue fill over the map.
    EXPECT_EQ(px(60, 100), 0x000099u);
    EXPECT_EQ(item(mc.wnd().m_iWndDate, 0), " 6年 4月 1日");
}

TEST_F(Panels, FundPanelShowsNegativeFundsInRed) {
    mc.worldForTest().setBalancePeriod(1);
    mc.flowForTest().putBalanceName();
    mc.accountsForTest().setFund(mc.worldForTest(), -2500);
    mc.worldForTest().setFundPanel(1);
    mc.wm_paint(g);
    EXPECT_EQ(item(mc.wnd().m_iWndFund, 1), "        -2,500");
    const int v = mc.wkwForTest().getText(mc.wnd().m_iWndFund, 1);
    EXPECT_EQ(mc.wkwForTest().text().getFC(v), mc.flowForTest().fundColor(1));
    // The expected colour comes from the flow itself, so this line makes sure that it differs from
    // white.
    EXPECT_NE(mc.flowForTest().fundColor(1) & 0xFFFFFF, 0xFFFFFF);
}
