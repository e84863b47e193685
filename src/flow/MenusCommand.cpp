// The in-game command menu: the main window and its sub-menus, with the option settings.
#include "support/Text.h"
#include "toolkit/WkWnd.h"
#include "world/MainCanvas.h"

namespace {

// Reads a sub-menu; choosing an item or cancelling closes it.
int32_t checkSubMenu(MainCanvas& mc, int32_t wnd, int32_t& open) {
    const int32_t r = mc.checkWndKey(wnd);
    if (r != 0) {
        mc.m_wkw.endCmd(wnd);
        open = 0;
        mc.repaint();
    }
    return r;
}

void openSubMenu(MainCanvas& mc, int32_t wnd, int32_t& open) {
    open = 1;
    mc.m_wkw.startCmd(wnd);
    mc.repaint();
}

}  // namespace

void MainCanvas::startCmdStep(CommandStep step) {
    m_iCmdNow = step;
    m_bCmd = 0;
    m_bCursor = 1;
}

void MainCanvas::layoutWindows() { m_wkw._wm_size(getHeight(), getWidth(), getFontSize()); }

int32_t MainCanvas::checkCmdMenu() {
    if (m_bCRail) {
        const int32_t r = checkSubMenu(*this, m_iWndCRail, m_bCRail);
        if (r == 1) startCmdStep(CommandStep::TrackStart);
        if (r == 2) startCmdStep(CommandStep::TrackRemove);
        return 0;
    }
    if (m_bCStation) {
        const int32_t r = checkSubMenu(*this, m_iWndCStation, m_bCStation);
        if (r == 1) startCmdStep(CommandStep::StationBuild);
        if (r == 2) startCmdStep(CommandStep::StationRemove);
        return 0;
    }
    if (m_bCTochi) {
        const int32_t r = checkSubMenu(*this, m_iWndCTochi, m_bCTochi);
        if (r == 1) startCmdStep(CommandStep::LandBuyFirst);
        if (r == 2) startCmdStep(CommandStep::LandSellFirst);
        return 0;
    }
    if (m_bCFCBalance) {
        const int32_t r = checkSubMenu(*this, m_iWndCFCBalance, m_bCFCBalance);
        if (r > 0) {
            m_sba[9] = static_cast<int8_t>(r - 1);
            putBalanceName();
            setFund();
        }
        return 0;
    }
    if (m_bCFCRRate) {
        const int32_t r = checkSubMenu(*this, m_iWndCFCRRate, m_bCFCRRate);
        if (r > 0) {
            m_sba[10] = static_cast<int8_t>(r - 1);
            layoutWindows();
        }
        return 0;
    }
    if (m_bCFCFont) {
        const int32_t r = checkSubMenu(*this, m_iWndCFCFont, m_bCFCFont);
        if (r > 0) {
            m_sba[11] = static_cast<int8_t>(r - 1);
            layoutWindows();
        }
        return 0;
    }
    if (m_bCFunc) {
        checkFuncMenu();
        return 0;
    }
    checkMainMenu();
    return 1;
}

void MainCanvas::checkFuncMenu() {
    // A message over the function menu is taken away first; the click that does it is used up.
    if (m_iMsgWait != 0 && (isKeyFresh(KEY_ENTER) || isKeyFresh(KEY_CANCEL) || isMouseClickL() || m_iMouseR == 1)) {
        m_bMouseClick = 1;
        m_iMsgWait = 0;
        repaint();
        return;
    }
    fitFuncMenu();
    const int32_t r = checkWndKey(m_iWndCFunc);
    fitFuncMenu();
    switch (r) {
        case 5: openSubMenu(*this, m_iWndCFCBalance, m_bCFCBalance); return;
        case 6: openSubMenu(*this, m_iWndCFCRRate, m_bCFCRRate); return;
        case 7: openSubMenu(*this, m_iWndCFCFont, m_bCFCFont); return;
        case 0: return;
        default: break;
    }
    m_wkw.endCmd(m_iWndCFunc);
    m_bCFunc = 0;
    repaint();
    switch (r) {
        case 1:
            putMsg(sj(" 読み込みますか？"), -1);
            startWndYesNo();
            m_iCmdNow = CommandStep::LoadConfirm;
            break;
        case 2:
            putMsg(sj(" 保存しますか？"), -1);
            startWndYesNo();
            m_iCmdNow = CommandStep::SaveConfirm;
            break;
        case 3: m_sba[7] = static_cast<int8_t>(m_sba[7] ^ 1); break;
        case 4: m_sba[8] = static_cast<int8_t>(m_sba[8] ^ 1); break;
        case 8:
            // A free game with changes the save does not hold asks first, as closing does.
            if (m_sba[5] == 0 && hasUnsavedChanges()) {
                putMsg(sj(" 保存しますか？"), -1);
                startWndYesNo();
                m_iCmdNow = CommandStep::SaveConfirm;
                m_bTitleAfterSave = true;
                break;
            }
            leaveToTitle();
            break;
        case 9: openInfo(INFO_GRAPH); break;
        case 10: openInfo(INFO_HELP); break;
        default: break;  // Cancel
    }
}

void MainCanvas::leaveToTitle() {
    if (m_sba[5] == 1) saveGame(2, 0);
    // Leaving play closes the command menu, and with it the menu's hold on the clock, so
    // that the next game does not start with a stopped clock.
    m_bCmd = 0;
    m_sba[2] = static_cast<int8_t>(m_sba[2] & ~2);
    goTitle();
}

void MainCanvas::checkMainMenu() {
    // A right double click in this tick may switch the view.
    m_bDblClk = 1;
    const int32_t r = checkWndKey(m_iWndCmd);
    switch (r) {
        case 1: openSubMenu(*this, m_iWndCRail, m_bCRail); break;
        case 2: openSubMenu(*this, m_iWndCStation, m_bCStation); break;
        case 3:
            m_bCmd = 0;
            openTrainList();
            break;
        case 4: openSubMenu(*this, m_iWndCTochi, m_bCTochi); break;
        case 5: openSubMenu(*this, m_iWndCFunc, m_bCFunc); break;
        default:
            if (r < 0) {
                m_bCmd = 0;
                m_sba[2] = static_cast<int8_t>(m_sba[2] & ~2);
                m_bCursor = 1;
                repaint();
            }
            break;
    }
}
