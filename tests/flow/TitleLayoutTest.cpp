// Back on the title after play: the title screens use their own font, so every window must be
// laid out for it again, whatever font size the game used and whichever way play was left.
#include <array>
#include <fstream>

#include "FlowFixture.h"
#include "flow/GameFlow.h"
#include "flow/GameWindows.h"
#include "persistence/GameSaves.h"

namespace flowtest {
namespace {

// Where every window and every text item is on the canvas.
struct Geometry {
    std::vector<std::array<int, 4>> windows, items;
    bool operator==(const Geometry&) const = default;
};

Geometry geometry(const WkWnd2& k) {
    Geometry g;
    for (int i = 0; i < WkWnd::SLOTS; ++i) g.windows.push_back({k.getY(i), k.getX(i), k.getW(i), k.getV(i)});
    const WkW_Text2& t = k.text();
    for (int i = 0; i < WkW_Text::SLOTS; ++i) g.items.push_back({t.getY(i), t.getX(i), t.getW(i), t.getV(i)});
    return g;
}

enum class Exit { FunctionMenu, ScoreAttackEnd };

struct Case {
    const char* what;
    int fontSize;  // the function menu's "文字サイズ" item: 0 大, 1 中, 2 小
    Exit exit;
};

class TitleLayout : public FlowTest {
protected:
    // Highlights item i of a command window with Down, then chooses it with Enter.
    void choose(int wnd, int i) {
        for (int n = 0; mc->wkwForTest().getPos(wnd) != i; ++n) {
            ASSERT_LT(n, 16) << "window " << wnd << " does not have the input";
            press(SC_DOWN);
        }
        press(SC_ENTER);
    }
    void openFunctions() {
        press(SC_KP0);
        ASSERT_EQ(mc->session().cmdMenu(), 1);
        choose(mc->wnd().m_iWndCmd, 4);
        ASSERT_EQ(mc->session().funcMenu(), 1);
    }
    void chooseFont(int size) {
        openFunctions();
        choose(mc->wnd().m_iWndCFunc, 6);
        ASSERT_EQ(mc->session().fontMenu(), 1);
        choose(mc->wnd().m_iWndCFCFont, size);
        ASSERT_EQ(mc->world().fontSize(), size);
        press(SC_KP0);  // the function menu
        press(SC_KP0);  // the command menu
        ASSERT_EQ(mc->session().cmdMenu(), 0);
    }
};

TEST_F(TitleLayout, EveryFontSizeAndEveryWayBackLaysTheTitleOutForItsFont) {
    const Geometry title = geometry(mc->wkwForTest());
    const int titleFont = mc->flowForTest().getFontSize();
    const Case cases[] = {
        {"large, function menu", 0, Exit::FunctionMenu},
        {"medium, function menu", 1, Exit::FunctionMenu},
        {"small, function menu", 2, Exit::FunctionMenu},
        {"small, end of a score attack", 2, Exit::ScoreAttackEnd},
        {"medium, end of a score attack", 1, Exit::ScoreAttackEnd},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        newGame(c.exit == Exit::ScoreAttackEnd ? 1 : 0);
        chooseFont(c.fontSize);
        if (c.fontSize != 0) {
            ASSERT_FALSE(geometry(mc->wkwForTest()) == title) << "the game's font changed the layout";
        }
        if (c.exit == Exit::FunctionMenu) {
            openFunctions();
            choose(mc->wnd().m_iWndCFunc, 7);  // "ﾀｲﾄﾙ画面へ"
            ASSERT_EQ(mc->session().step(), CommandStep::SaveConfirm) << "an unsaved free game asks first";
            press(SC_RIGHT);  // "いいえ"
            press(SC_ENTER);
        } else {
            mc->worldForTest().setClock(WorldState::END_DATE - 3600000LL);
            mc->worldForTest().setSpeed(22);
            mc->worldForTest().setHighScore(1000000000);  // a high score this game does not beat
            for (int n = 0; mc->session().state() == GameState::Game && n < 5000; ++n) tick();
            ASSERT_EQ(mc->session().state(), GameState::End);
            press(SC_ENTER);
        }
        ASSERT_EQ(mc->session().state(), GameState::Title);
        EXPECT_EQ(mc->flowForTest().getFontSize(), titleFont);
        EXPECT_TRUE(geometry(mc->wkwForTest()) == title) << "laid out as at start-up";
        // The menus of "その他" are there in full: "データ送信" is five characters wide.
        const int t = mc->wkwForTest().getText(mc->wnd().m_iWndTitleSonotaB, 0);
        EXPECT_EQ(mc->wkwForTest().text().getV(t), 5 * titleFont);
    }
}

}  // namespace
}  // namespace flowtest

namespace flowtest {
namespace {

// "ﾀｲﾄﾙ画面へ" in a free game: asked to save when the save does not hold the game as it is,
// at once when it does; the answers do what closing the window does.
class ToTitle : public FlowTest {
protected:
    void chooseToTitle() {
        press(SC_KP0);
        for (int n = 0; mc->wkwForTest().getPos(mc->wnd().m_iWndCmd) != 4 && n < 8; ++n) press(SC_DOWN);
        press(SC_ENTER);
        ASSERT_EQ(mc->session().funcMenu(), 1);
        for (int n = 0; mc->wkwForTest().getPos(mc->wnd().m_iWndCFunc) != 7 && n < 16; ++n) press(SC_DOWN);
        press(SC_ENTER);
    }
    std::string record() const {
        std::ifstream f(dir + "/saves/savedata_256.bin", std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(f)), {});
    }
};

TEST_F(ToTitle, AnUnsavedGameAsksAndTheAnswerDecides) {
    struct Case {
        const char* what;
        std::vector<int> keys;
        GameState state;
        bool saved;
    } cases[] = {
        {"はい saves and goes", {SC_ENTER}, GameState::Title, true},
        {"いいえ goes and leaves the save", {SC_RIGHT, SC_ENTER}, GameState::Title, false},
        {"Cancel stays", {SC_KP0}, GameState::Game, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        newGame(0);
        ASSERT_TRUE(mc->savesForTest().saveGame(2, 0));
        const std::string before = record();
        run(3000);  // the clock moves on: the save no longer holds the game
        chooseToTitle();
        ASSERT_EQ(mc->session().step(), CommandStep::SaveConfirm);
        EXPECT_EQ(msg(), " 保存しますか？");
        EXPECT_EQ(mc->session().state(), GameState::Game);
        for (int k : c.keys) press(k);
        EXPECT_EQ(mc->session().step(), CommandStep::None);
        EXPECT_EQ(mc->session().state(), c.state);
        EXPECT_EQ(record() != before, c.saved);
        if (c.state == GameState::Game) {
            EXPECT_EQ(mc->session().cmdMenu(), 1) << "back in the command menu";
            press(SC_KP0);
        }
        mc->sessionForTest().setState(GameState::Title);
    }
}

TEST_F(ToTitle, NothingUnsavedGoesAtOnce) {
    newGame(0);
    press(SC_F1);  // paused: the clock stays where it was saved
    ASSERT_TRUE(mc->savesForTest().saveGame(2, 0));
    const std::string before = record();
    chooseToTitle();
    EXPECT_EQ(mc->session().step(), CommandStep::None);
    EXPECT_EQ(mc->session().state(), GameState::Title);
    EXPECT_EQ(record(), before);
}

}  // namespace
}  // namespace flowtest
