// The in-game command menu: the main window and its sub-menus, with the option settings.
#include "construction/CommandSteps.h"
#include "flow/GameFlow.h"
#include "flow/GameWindows.h"
#include "flow/Keys.h"
#include "flow/Mouse.h"
#include "flow/Session.h"
#include "persistence/GameHistory.h"
#include "persistence/GameSaves.h"
#include "simulation/Accounts.h"
#include "support/Text.h"
#include "toolkit/WkWnd.h"
#include "world/WorldState.h"

// Reads a sub-menu; choosing an item or cancelling closes it.
int32_t GameFlow::checkSubMenu(int32_t wnd, SubMenu menu) {
    // checkWndKey returns the chosen position plus one, the same number negated on cancel, and 0
    // while nothing is decided. Any other value than 0 therefore closes the window, and the
    // callers tell choice from cancel by the sign.
    const int32_t r = checkWndKey(wnd);
    if (r != 0) {
        wkw().endCmd(wnd);
        m_session.closeSubMenu(menu);
        repaint();
    }
    return r;
}

// The session flag is what makes checkCmdMenu send later input to this window, so flag and window
// are opened together here and closed together in checkSubMenu.
void GameFlow::openSubMenu(int32_t wnd, SubMenu menu) {
    m_session.openSubMenu(menu);
    wkw().startCmd(wnd);
    repaint();
}

void GameFlow::startCmdStep(CommandStep step) { m_session.startCommand(step); }

void GameFlow::layoutWindows() { windows().layoutWindows(getHeight(), getWidth(), getFontSize()); }

// One window reads the input per call: the first open sub-menu in this order takes it and the
// result is 0; 1 means the main menu had it. Balance, refresh and font are tested before the
// function menu because checkFuncMenu opens them without closing itself.
int32_t GameFlow::checkCmdMenu() {
    if (m_session.railMenu()) {
        const int32_t r = checkSubMenu(wnd().m_iWndCRail, SubMenu::Rail);
        // A cancel gives a negative r, which matches neither test, so the menu closes and no
        // command starts.
        if (r == 1) startCmdStep(CommandStep::TrackStart);
        if (r == 2) startCmdStep(CommandStep::TrackRemove);
        return 0;
    }
    if (m_session.stationMenu()) {
        const int32_t r = checkSubMenu(wnd().m_iWndCStation, SubMenu::Station);
        if (r == 1) startCmdStep(CommandStep::StationBuild);
        if (r == 2) startCmdStep(CommandStep::StationRemove);
        return 0;
    }
    if (m_session.landMenu()) {
        const int32_t r = checkSubMenu(wnd().m_iWndCTochi, SubMenu::Land);
        if (r == 1) startCmdStep(CommandStep::LandBuyFirst);
        if (r == 2) startCmdStep(CommandStep::LandSellFirst);
        return 0;
    }
    if (m_session.balanceMenu()) {
        const int32_t r = checkSubMenu(wnd().m_iWndCFCBalance, SubMenu::Balance);
        // Items count from 1 and the stored setting from 0: the third item gives r = 3 and period
        // 2, the yearly labels. A cancel keeps the old period.
        if (r > 0) {
            m_world.setBalancePeriod(static_cast<int8_t>(r - 1));
            // putBalanceName reads the period back from the world, so it must come after the
            // setter.
            putBalanceName();
            m_accounts.setFund(m_world);
        }
        return 0;
    }
    if (m_session.refreshMenu()) {
        const int32_t r = checkSubMenu(wnd().m_iWndCFCRRate, SubMenu::Refresh);
        if (r > 0) {
            m_world.setRefreshSetting(static_cast<int8_t>(r - 1));
            layoutWindows();
        }
        return 0;
    }
    if (m_session.fontMenu()) {
        const int32_t r = checkSubMenu(wnd().m_iWndCFCFont, SubMenu::Font);
        if (r > 0) {
            m_world.setFontSize(static_cast<int8_t>(r - 1));
            // The layout takes the font size as an input, so it is redone after the new size is
            // stored.
            layoutWindows();
        }
        return 0;
    }
    if (m_session.funcMenu()) {
        checkFuncMenu();
        return 0;
    }
    checkMainMenu();
    return 1;
}

void GameFlow::checkFuncMenu() {
    // A message over the function menu is taken away first; the click that does it is used up.
    const Keys& keys = m_session.keys();
    const Mouse& mouse = m_session.mouse();
    if (m_session.msgWait() != 0 &&
        (keys.isKeyFresh(KEY_ENTER) || keys.isKeyFresh(KEY_CANCEL) || mouse.isMouseClickL() || mouse.mouseR() == 1)) {
        m_session.useClick();
        m_session.clearMessage();
        repaint();
        // Enter and Cancel stay fresh until the next scan; without this return the same press
        // would also act on the menu below.
        return;
    }
    fitFuncMenu();
    const int32_t r = checkWndKey(wnd().m_iWndCFunc);
    // checkWndKey can move the selection by key, pointer or wheel, so the fit is repeated after
    // it.
    fitFuncMenu();
    // Items 5 to 7 open a further menu and return with this window still open, and 0 leaves it
    // waiting. The other results, cancel included, first close the window and then reach the
    // second switch.
    switch (r) {
    case 5: openSubMenu(wnd().m_iWndCFCBalance, SubMenu::Balance); return;
    case 6: openSubMenu(wnd().m_iWndCFCRRate, SubMenu::Refresh); return;
    case 7: openSubMenu(wnd().m_iWndCFCFont, SubMenu::Font); return;
    case 0: return;
    default: break;
    }
    wkw().endCmd(wnd().m_iWndCFunc);
    m_session.closeSubMenu(SubMenu::Func);
    repaint();
    switch (r) {
        case 1:
            putMsg(sj(" 読み込みますか？"), -1);
            // This only opens the dialog, with the first answer chosen. The answer is read later
            // by checkYesNoKey, so the session is told which question is being asked.
            startWndYesNo();
            m_session.askLoad();
            break;
        case 2:
            putMsg(sj(" 保存しますか？"), -1);
            startWndYesNo();
            m_session.askSave();
            break;
        // The exclusive or flips the lowest bit: 0 becomes 1 and 1 becomes 0.
        case 3: m_world.setTrainLabels(m_world.trainLabels() ^ 1); break;
        case 4: m_world.setBoardingLabels(m_world.boardingLabels() ^ 1); break;
        case 8:
            // A free game with changes the save does not hold asks first, as closing does.
            if (m_world.gameMode() == 0 && m_gameHistory.hasUnsavedChanges()) {
                putMsg(sj(" 保存しますか？"), -1);
                startWndYesNo();
                m_session.askSave();
                // Marks this save question as asked on the way to the title. The break then skips
                // leaveToTitle, so the game is not left while the question is open.
                m_session.windows().askSaveBeforeTitle();
                break;
            }
            leaveToTitle();
            break;
        case 9: openInfo(WindowCursors::INFO_GRAPH); break;
        case 10: openInfo(WindowCursors::INFO_HELP); break;
        default: break;  // Cancel
    }
}

// In game mode 1 the game is saved here without a question; asking about unsaved changes is done
// by checkFuncMenu, for mode 0.
void GameFlow::leaveToTitle() {
    if (m_world.gameMode() == 1) m_saves.saveGame(2, 0);
    // Leaving play closes the command menu, and with it the menu's hold on the clock, so
    // that the next game does not start with a stopped clock.
    m_session.closeCommandMenu();
    // Only the menu's own bit is cleared, so other reasons for a pause stay in force.
    m_world.setPauseBits(static_cast<int8_t>(m_world.pauseBits() & ~WorldState::PAUSED_BY_MENU));
    goTitle();
}

void GameFlow::checkMainMenu() {
    // A right double click in this tick may switch the view.
    m_session.allowDblClk();
    const int32_t r = checkWndKey(wnd().m_iWndCmd);
    switch (r) {
    case 1: openSubMenu(wnd().m_iWndCRail, SubMenu::Rail); break;
    case 2: openSubMenu(wnd().m_iWndCStation, SubMenu::Station); break;
    case 3:
        // The train list is no sub-menu: the command menu is closed before the list opens.
        m_session.closeCommandMenu();
        m_steps->openTrainList();
        break;
    case 4: openSubMenu(wnd().m_iWndCTochi, SubMenu::Land); break;
    case 5: openSubMenu(wnd().m_iWndCFunc, SubMenu::Func); break;
    default:
        // An undecided tick (r = 0) also lands in this default branch, so only a negative r, the
        // cancel, may release the clock and close the menu.
        if (r < 0) {
            m_world.setPauseBits(static_cast<int8_t>(m_world.pauseBits() & ~WorldState::PAUSED_BY_MENU));
            m_session.closeCommandMenuToCursor();
            repaint();
        }
        break;
    }
}
