/*
 * Plays the in-game command menu with keys, clicks and the wheel, one tick at a time, and checks
 * which windows are open, what is highlighted and which command step begins. The Command fixture
 * starts with the main window open and the clock held; Functions builds on it and opens the
 * function menu as well. Input goes to the innermost open window first: an option window, then its
 * sub-menu, then the main window. Choosing an item therefore depends on the menus having been
 * opened in order, and closing a window hands the input back to the one beneath it.
 */
#include "MenusFixture.h"
#include "flow/GameFlow.h"
#include "flow/GameWindows.h"

#include "graphics/DJFont.h"
#include "persistence/GameHistory.h"
#include "presentation/ViewState.h"

namespace {

constexpr int UP = KEY_UP, DOWN = KEY_DOWN, ENTER = KEY_ENTER, CANCEL = KEY_CANCEL;

// The in-game command menu open over the map, as the map cursor's Cancel leaves it.
class Command : public Menus {
protected:
    // Also called from inside tests to start a table case afresh, so it has to undo whatever an
    // earlier case may have left, not only set up a new game.
    void SetUp() override {
        Menus::SetUp();
        mc.sessionForTest().setState(GameState::Game);
        mc.sessionForTest().setCmdMenu(true);
        mc.sessionForTest().setCursor(false);
        // The pause bits combine two holds: 1 is the player's own pause and 2 is the hold of the
        // menu. The menu is open here, so bit 2 is set.
        mc.worldForTest().setPauseBits(2);
        mc.worldForTest().setGameMode(0);
        // Run again by the table tests: nothing of the previous case stays open.
        for (auto close : {&Session::setRailMenu, &Session::setStationMenu, &Session::setLandMenu,
                           &Session::setFuncMenu, &Session::setBalanceMenu, &Session::setRefreshMenu,
                           &Session::setFontMenu})
            (mc.sessionForTest().*close)(false);
        mc.sessionForTest().setStep(CommandStep::None);
        mc.sessionForTest().clearMessage();
        mc.sessionForTest().setYesNo(false);
    }
    // One tick of the command menu with one key.
    int32_t tick(int k, int8_t st = 1) {
        press(k, st);
        const int32_t r = mc.flowForTest().checkCmdMenu();
        clearKeys();
        return r;
    }
    // Highlights item i of the window that has the input, then chooses it with Enter.
    int32_t choose(int wnd, int i) {
        for (int n = 0; pos(wnd) != i; ++n) {
            if (n == 16) {
                ADD_FAILURE() << "window " << wnd << " does not have the input";
                return 0;
            }
            tick(DOWN);
        }
        return tick(ENTER);
    }
    // Adds up the seven flags, each 0 or 1, so a result of 1 means that exactly one window below
    // the main one is open.
    int openSubMenus() const {
        const Session& s = mc.session();
        return s.railMenu() + s.stationMenu() + s.landMenu() + s.funcMenu() + s.balanceMenu() + s.refreshMenu() +
               s.fontMenu();
    }
};

TEST_F(Command, CancelClosesTheMenuAndLetsTheClockRun) {
    mc.worldForTest().setPauseBits(3);  // also paused by the player
    EXPECT_EQ(tick(CANCEL), 1);
    EXPECT_EQ(mc.session().cmdMenu(), 0);
    EXPECT_EQ(mc.session().cursor(), 1);
    // 3 is both holds together. Closing the menu takes away 2 and leaves 1, so a game the player
    // paused does not start running again.
    EXPECT_EQ(mc.world().pauseBits(), 1) << "only the menu's hold is released";
    EXPECT_EQ(mc.session().mouse().dblClk(), 1);
}

// The highlight wraps around. Up from item 0 lands on 4, Down returns to 0, and a wheel value of 1
// acts like another Up and lands on 4 again.
TEST_F(Command, UpOnTrackHighlightsFunctionsAndTheWheelDoesTheSame) {
    tick(UP);
    EXPECT_EQ(pos(mc.wnd().m_iWndCmd), 4);
    EXPECT_EQ(lit(mc.wnd().m_iWndCmd), std::vector<int>{4});
    tick(DOWN);
    input().mouseWheel() = 1;
    mc.flowForTest().checkCmdMenu();
    EXPECT_EQ(pos(mc.wnd().m_iWndCmd), 4);
}

TEST_F(Command, TheMainItemsOpenTheirSubMenusBesideTheMainWindow) {
    // The flag getter and the window slot are stored as pointers to members, so one loop can test
    // each menu and the slot number is read from the game at the time of use.
    struct Case {
        const char* name;
        int item;
        int32_t (Session::*open)() const;
        int WindowSlots::*wnd;
    };
    const Case cases[] = {
        {"track", 0, &Session::railMenu, &WindowSlots::m_iWndCRail},
        {"station", 1, &Session::stationMenu, &WindowSlots::m_iWndCStation},
        {"land", 3, &Session::landMenu, &WindowSlots::m_iWndCTochi},
        {"functions", 4, &Session::funcMenu, &WindowSlots::m_iWndCFunc},
    };
    for (const Case& c : cases) {
        // Item 2, the trains, is missing from the table because it closes the menu instead of
        // opening a window beside it; it has a test of its own.
        EXPECT_EQ(choose(mc.wnd().m_iWndCmd, c.item), 1) << c.name;
        EXPECT_EQ((mc.session().*c.open)(), 1) << c.name;
        EXPECT_EQ(openSubMenus(), 1) << c.name;
        EXPECT_EQ(mc.session().cmdMenu(), 1) << c.name << ": the main window stays";
        EXPECT_EQ(lit(mc.wnd().*c.wnd), std::vector<int>{pos(mc.wnd().*c.wnd)}) << c.name << ": its highlight shows";
        // The result tells who handled the key: 0 when a sub-menu took it, 1 when the main window
        // did. This Cancel must close the sub-menu only.
        EXPECT_EQ(tick(CANCEL), 0) << c.name << ": the sub-menu has the input";
        EXPECT_EQ((mc.session().*c.open)(), 0) << c.name;
        EXPECT_TRUE(lit(mc.wnd().*c.wnd).empty()) << c.name;
        EXPECT_EQ(mc.session().cmdMenu(), 1) << c.name;
        EXPECT_EQ(mc.session().step(), CommandStep::None) << c.name;
    }
}

TEST_F(Command, SubMenuItemsStartTheirCommandsOnTheMapCursor) {
    struct Case {
        const char* name;
        int main;
        int sub;
        CommandStep step;
        int WindowSlots::*wnd;
    };
    const Case cases[] = {
        {"lay track", 0, 0, CommandStep::TrackStart, &WindowSlots::m_iWndCRail},
        {"remove track", 0, 1, CommandStep::TrackRemove, &WindowSlots::m_iWndCRail},
        {"build a station", 1, 0, CommandStep::StationBuild, &WindowSlots::m_iWndCStation},
        {"remove a station", 1, 1, CommandStep::StationRemove, &WindowSlots::m_iWndCStation},
        {"buy land", 3, 0, CommandStep::LandBuyFirst, &WindowSlots::m_iWndCTochi},
        {"sell land", 3, 1, CommandStep::LandSellFirst, &WindowSlots::m_iWndCTochi},
    };
    for (const Case& c : cases) {
        // The previous case closed the command menu and left a step running, so the state has to
        // be built again. The window slot is looked up only afterwards, through the member
        // pointer.
        SetUp();
        choose(mc.wnd().m_iWndCmd, c.main);
        EXPECT_EQ(choose(mc.wnd().*c.wnd, c.sub), 0) << c.name;
        EXPECT_EQ(mc.session().step(), c.step) << c.name;
        EXPECT_EQ(mc.session().cmdMenu(), 0) << c.name;
        EXPECT_EQ(mc.session().cursor(), 1) << c.name;
        EXPECT_EQ(openSubMenus(), 0) << c.name;
        // The menu is gone but its hold is not. Unlike Cancel in the main window, starting a
        // command keeps bit 2 set.
        EXPECT_EQ(mc.world().pauseBits(), 2) << c.name << ": the clock stays stopped during the command";
    }
}

TEST_F(Command, TrainsCloseTheMenuAndOpenTheListOnItsSelectedRow) {
    // Row 2 is selected beforehand, so the list opening with row 2 lit shows that the selection
    // was taken over and not reset to the top.
    mc.sessionForTest().trainCursors().selectTrainRow(0, 2);
    choose(mc.wnd().m_iWndCmd, 2);
    EXPECT_EQ(mc.session().cmdMenu(), 0);
    EXPECT_EQ(mc.session().trainList(), 1);
    EXPECT_EQ(pos(mc.wnd().m_iWndTrainList), 2);
    EXPECT_EQ(lit(mc.wnd().m_iWndTrainList), std::vector<int>{2});
}

TEST_F(Command, SubMenusHaveTheInputBeforeTheMainWindow) {
    choose(mc.wnd().m_iWndCmd, 0);
    tick(DOWN);
    EXPECT_EQ(pos(mc.wnd().m_iWndCRail), 1);
    // The main window keeps its own highlight on item 0 while Down moves the one in the sub-menu.
    EXPECT_EQ(pos(mc.wnd().m_iWndCmd), 0);
    // A click chooses the highlighted item of the sub-menu, wherever it happened.
    click(470, 470);
    mc.flowForTest().checkCmdMenu();
    EXPECT_EQ(mc.session().step(), CommandStep::TrackRemove);
}

// Starts each test inside the function menu, reached through item 4 of the main window. SetUp is
// virtual, so calling it again within a test also reopens this menu.
class Functions : public Command {
protected:
    void SetUp() override {
        Command::SetUp();
        choose(mc.wnd().m_iWndCmd, 4);
    }
};

TEST_F(Functions, LoadAndSaveAskFirst) {
    struct Case { int item; const char* prompt; CommandStep step; };
    const Case cases[] = {
        {0, " 読み込みますか？", CommandStep::LoadConfirm},
        {1, " 保存しますか？", CommandStep::SaveConfirm},
    };
    for (const Case& c : cases) {
        // Load and save leave a question open, which would receive the next keys, so each case
        // starts over.
        SetUp();
        choose(mc.wnd().m_iWndCFunc, c.item);
        EXPECT_EQ(mc.session().step(), c.step);
        EXPECT_EQ(mc.session().msgWait(), -1);
        EXPECT_EQ(cp932ToUtf8(mc.session().msgText()), c.prompt);
        EXPECT_EQ(mc.session().yesNo(), 1);
        EXPECT_EQ(pos(mc.wnd().m_iWndYesNo), 0);
        EXPECT_EQ(mc.session().funcMenu(), 0) << "the function menu closes";
        // The main window has to survive, unlike with the track, station and land commands, which
        // close it when they start.
        EXPECT_EQ(mc.session().cmdMenu(), 1) << "the command menu stays for the answer to return to";
    }
}

TEST_F(Functions, TheLabelTogglesFlipTheirSettingAndCloseTheMenu) {
    // Here item is the row in the function menu, and index is the byte of m_sba that the row
    // switches between 0 and 1.
    struct Case { int item; int index; };
    for (const Case& c : {Case{2, 7}, Case{3, 8}}) {
        SetUp();
        mc.worldForTest().recordVectors().m_sba[c.index] = 0;
        choose(mc.wnd().m_iWndCFunc, c.item);
        EXPECT_EQ(mc.world().recordVectors().m_sba[c.index], 1);
        EXPECT_EQ(mc.session().funcMenu(), 0);
        // Choosing a toggle closed the function menu, so it must be opened again from the main
        // window before the second switch brings the value back to 0.
        choose(mc.wnd().m_iWndCmd, 4);
        choose(mc.wnd().m_iWndCFunc, c.item);
        EXPECT_EQ(mc.world().recordVectors().m_sba[c.index], 0);
    }
}

TEST_F(Functions, TheBalancePeriodRenamesTheRowsAndTheFunctionMenuStays) {
    struct Case { int item; const char* label; };
    const Case cases[] = {{0, "前日収支           "}, {1, "前月収支           "}, {2, "前年収支           "}};
    for (const Case& c : cases) {
        // No new SetUp is needed between cases: picking a period closes only the balance window,
        // and the function menu still has the input.
        choose(mc.wnd().m_iWndCFunc, 4);
        ASSERT_EQ(mc.session().balanceMenu(), 1);
        EXPECT_EQ(choose(mc.wnd().m_iWndCFCBalance, c.item), 0);
        EXPECT_EQ(mc.world().balancePeriod(), c.item);
        // The chosen period also changes the name of the balance row in the funds window. The
        // trailing spaces are part of the label and are compared as well.
        EXPECT_EQ(cp932ToUtf8(mc.flowForTest().fundText(4)), c.label);
        EXPECT_EQ(mc.session().balanceMenu(), 0);
        EXPECT_EQ(mc.session().funcMenu(), 1);
        EXPECT_EQ(lit(mc.wnd().m_iWndCFunc), std::vector<int>{4});
    }
}

TEST_F(Functions, RefreshRateAndFontSizeApplyAndLayTheWindowsOutAgain) {
    // The client size is changed first without a new layout being checked, so the position tested
    // after the loop shows that choosing a refresh rate laid the windows out for this size.
    mc._wm_size(720, 960);
    ASSERT_TRUE(mc.flowForTest().initFont());
    for (int k = 0; k < 7; ++k) {
        choose(mc.wnd().m_iWndCFunc, 5);
        ASSERT_EQ(mc.session().refreshMenu(), 1);
        choose(mc.wnd().m_iWndCFCRRate, k);
        EXPECT_EQ(mc.world().refreshSetting(), k);
        EXPECT_EQ(mc.session().refreshMenu(), 0);
        EXPECT_EQ(mc.session().funcMenu(), 1);
    }
    EXPECT_EQ(mc.wkwForTest().getV(mc.wnd().m_iWndYesNo), 864) << "laid out for the client size";
    for (int k : {2, 1, 0}) {
        choose(mc.wnd().m_iWndCFunc, 6);
        ASSERT_EQ(mc.session().fontMenu(), 1);
        choose(mc.wnd().m_iWndCFCFont, k);
        EXPECT_EQ(mc.world().fontSize(), k);
        // The width is compared with three times the current font size, read after the choice, so
        // it matches only if the layout ran with the new font.
        EXPECT_EQ(mc.wkwForTest().getW(mc.wnd().m_iWndTitleMenu), 3 * mc.flowForTest().getFontSize())
            << "laid out for the new font";
    }
    EXPECT_EQ(mc.session().funcMenu(), 1);
    EXPECT_EQ(mc.flowForTest().getFontSize(), mc.view().m_fontM->getHeight());
    // If both fonts had the same height, the width check above would hold even without a new
    // layout.
    EXPECT_NE(mc.view().m_fontS->getHeight(), mc.view().m_fontM->getHeight())
        << "the font sizes differ, so the layout shows it";
}

TEST_F(Functions, CancelInAnOptionWindowClosesOnlyIt) {
    choose(mc.wnd().m_iWndCFunc, 6);
    // The size is set while the option window is already open. It still being 1 after Cancel shows
    // that leaving the window applies nothing.
    mc.worldForTest().setFontSize(1);
    EXPECT_EQ(tick(CANCEL), 0);
    EXPECT_EQ(mc.session().fontMenu(), 0);
    EXPECT_EQ(mc.world().fontSize(), 1);
    EXPECT_EQ(mc.session().funcMenu(), 1);
    // The second Cancel reaches the function menu, now the innermost window, and closes that; the
    // main window stays open.
    tick(CANCEL);
    EXPECT_EQ(mc.session().funcMenu(), 0);
    EXPECT_EQ(mc.session().cmdMenu(), 1);
    EXPECT_TRUE(lit(mc.wnd().m_iWndCFunc).empty());
}

// While a message is shown, Cancel and Enter only remove it, whether its wait is a period such as
// 500 or -1. The menu beneath must not react to the same key press.
TEST_F(Functions, AMessageOverTheFunctionMenuIsTakenAwayFirst) {
    mc.flowForTest().putMsg(sj("停止"), 500);
    EXPECT_EQ(tick(CANCEL), 0);
    EXPECT_EQ(mc.session().msgWait(), 0);
    EXPECT_EQ(mc.session().funcMenu(), 1) << "the Cancel only removed the message";
    mc.flowForTest().putMsg(sj("停止"), -1);
    tick(ENTER);
    EXPECT_EQ(mc.session().msgWait(), 0);
    // Item 0 is highlighted here, so an Enter that got through would have changed the step to
    // LoadConfirm.
    EXPECT_EQ(mc.session().step(), CommandStep::None) << "the Enter chose nothing";
    tick(DOWN);
    EXPECT_EQ(pos(mc.wnd().m_iWndCFunc), 1) << "other keys still move the highlight";
}

TEST_F(Functions, ToTheTitleHighlightsTheTitleMenuAndLeavesPlay) {
    mc.worldForTest().setPauseBits(3);
    // Nothing unsaved: no question.
    mc.gameHistoryForTest().m_lSavedContent = mc.gameHistoryForTest().contentDigest();
    choose(mc.wnd().m_iWndCFunc, 7);
    EXPECT_EQ(mc.session().state(), GameState::Title);
    EXPECT_EQ(lit(mc.wnd().m_iWndTitleMenu), std::vector<int>{pos(mc.wnd().m_iWndTitleMenu)});
    EXPECT_EQ(mc.session().funcMenu(), 0);
    EXPECT_EQ(mc.session().cmdMenu(), 0);
    // 3 becomes 1, the same rule as when Cancel closes the main window.
    EXPECT_EQ(mc.world().pauseBits(), 1) << "the player's pause stays, the menu's hold goes";
}

}  // namespace
