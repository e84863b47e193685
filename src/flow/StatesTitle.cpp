// The title states: the title menu, the mode choice, the online menus with the login form,
// sending and receiving the saved game; and the end of a score-attack game with its ranking.
#include "flow/GameFlow.h"
#include "flow/GameWindows.h"
#include "flow/Keys.h"
#include "flow/Session.h"
#include "persistence/GameSaves.h"
#include "persistence/LoginAccount.h"
#include "persistence/OnlineServices.h"
#include "support/Text.h"
#include "toolkit/WkWnd.h"
#include "world/WorldState.h"

// Called once per tick by wm_timer, after the key scan, so the handlers see this tick's keys. One
// handler runs per call, and a state it sets is acted on from the next tick. The online steps rely
// on this: a menu puts its "……中" text, sets the next state and asks for a repaint, and the slow
// call starts only a tick later. None and Boot do not get here, because wm_timer returns before
// this call.
void GameFlow::runState(int32_t e) {
    switch (m_session.state()) {
    case GameState::Title: stateTitle(); break;
    case GameState::Mode: stateMode(); break;
    case GameState::Other: stateOther(); break;
    case GameState::Login: stateLogin(); break;
    case GameState::LoggingIn: stateLoggingIn(); break;
    case GameState::OtherIn: stateOtherIn(); break;
    case GameState::Sending: stateSending(); break;
    case GameState::Receiving: stateReceiving(); break;
    case GameState::Start: startGame(0); break;
    case GameState::Game: runGame(e); break;
    case GameState::End: stateEnd(); break;
    case GameState::Entry: stateEntry(); break;
    case GameState::Ranking: sendRank(); break;
    case GameState::Result: stateResult(); break;
    default: break;
    }
}

// Shared way back to the title from the menus, the end screen and the ranking result. It asks for
// the repaint itself, so callers need not.
void GameFlow::goTitle() {
    m_session.setState(GameState::Title);
    // The title screens always use the large font, whatever the game chose: their windows
    // were last laid out for the game's font.
    layoutWindows();
    lightCmd(wnd().m_iWndTitleMenu, true);
    repaint();
}

void GameFlow::stateTitle() {
    // While a message waits, only Enter is looked at and the menu is not checked. The return also
    // keeps the Enter that closes the message from choosing a menu item in the same tick.
    if (m_session.msgWait() != 0) {
        if (m_session.keys().isKeyFresh(KEY_ENTER)) {
            m_session.clearMessage();
            lightCmd(wnd().m_iWndTitleMenu, true);
            repaint();
        }
        return;
    }
    const int32_t k = checkWndKey(wnd().m_iWndTitleMenu);
    // Cancel (negative) is dropped along with "no choice" (0), as there is no screen behind the
    // title.
    if (k <= 0) return;
    lightCmd(wnd().m_iWndTitleMenu, false);
    if (k == 1) {
        m_session.setState(GameState::Mode);
        lightCmd(wnd().m_iWndTitleHajime, true);
    } else if (k == 2) {
        m_session.setState(GameState::Start);
    } else {
        // The login flag picks the menu: the one with the login form before a login, the transfer
        // menu after it.
        m_session.setState(m_online.m_bLogin == 0 ? GameState::Other : GameState::OtherIn);
    }
    repaint();
}

void GameFlow::stateMode() {
    const int32_t k = checkWndKey(wnd().m_iWndTitleHajime);
    if (k == 0) return;
    lightCmd(wnd().m_iWndTitleHajime, false);
    if (k > 0) {
        // Item 1 gives game mode 0, a later item mode 1. The mode must be set before Start runs on
        // the next tick. It also matters on quitting: wm_destroy saves a mode 1 game without
        // asking.
        m_world.setGameMode(static_cast<int8_t>(k == 1 ? 0 : 1));
        m_session.setState(GameState::Start);
        repaint();
    } else {
        goTitle();
    }
}

void GameFlow::stateOther() {
    const int32_t k = checkWndKey(wnd().m_iWndTitleSonotaA);
    if (k == 1) {
        // The result is not looked at: the login form opens whether or not a saved game could be
        // loaded.
        m_saves.loadGame(1, 0);
        startWndYesNo();
        m_session.setState(GameState::Login);
        repaint();
    } else if (k == 2) {
        m_online.openServerPage(OnlineServices::PAGE_ENTRY);
    } else if (k == 3) {
        m_online.openServerPage(OnlineServices::PAGE_SITE);
    } else if (k < 0) {
        goTitle();
    }
}

// Handles three things in order, one per tick: a text delivered by the entry box, a message
// waiting for Enter, then the keys of the form. While the entry box is requested or open, wm_timer
// returns early and this does not run.
void GameFlow::stateLogin() {
    if (m_session.textEntry() == EntryState::Delivered) {
        // The active row has not moved since the entry was requested, so it still tells which text
        // was typed: -1 the password, -2 the ID. A refused text leaves the old value and puts a
        // message, which the next tick waits on.
        takeLoginText(m_session.takeEntry(), m_session.windows().yesNoY() == -1);
        repaint();
        return;
    }
    if (m_session.msgWait() != 0) {
        if (m_session.keys().isKeyFresh(KEY_ENTER)) {
            m_session.clearMessage();
            // Back on the answers with "はい" highlighted, or on to the transfer menu.
            if (m_online.m_bLogin == 1) {
                m_session.closeYesNo();
                m_session.setState(GameState::OtherIn);
            } else {
                startWndYesNo();
            }
            repaint();
        }
        return;
    }
    const int32_t k = checkYesNoKey(wnd().m_iWndTitleLogin, 0);
    if (k == 0) return;
    if (k == 1) {
        // "はい" means something different on each row: on -2 it edits the ID, on -1 the password
        // (masked), and on the answers it starts the login.
        if (m_session.windows().yesNoY() == -2) {
            requestIME(toString(m_login.LoginID), false);
        } else if (m_session.windows().yesNoY() == -1) {
            requestIME(toString(m_login.LoginPass), true);
        } else {
            putMsg(sj("ログイン中……"), -1);
            m_session.setState(GameState::LoggingIn);
        }
    } else {
        // "いいえ" (also on an entry row, which leaves the dialog open) or Cancel.
        m_session.closeYesNo();
        m_session.setState(GameState::Other);
    }
    repaint();
}

// Runs for a single tick. Success and failure both return to Login, where the message waits for
// Enter; stateLogin then goes by m_bLogin, on to the transfer menu or back to the form.
void GameFlow::stateLoggingIn() {
    const bool ok = m_online.auth();
    putMsg(ok ? sj("ログインしました") : m_online.authFailureText(), -1);
    // Saved after a failed login too.
    m_saves.saveGame(-1, 0);
    m_session.setState(GameState::Login);
    repaint();
}

void GameFlow::stateOtherIn() {
    if (m_session.msgWait() != 0) {
        if (m_session.keys().isKeyFresh(KEY_ENTER) || m_session.keys().isKeyFresh(KEY_CANCEL)) {
            m_session.clearMessage();
            repaint();
        }
        return;
    }
    const int32_t k = checkWndKey(wnd().m_iWndTitleSonotaB);
    if (k == 1) {
        putMsg(sj("データ送信中……"), -1);
        m_session.setState(GameState::Sending);
        repaint();
    } else if (k == 2) {
        putMsg(sj("データ受信中……"), -1);
        m_session.setState(GameState::Receiving);
        repaint();
    } else if (k == 3) {
        m_online.openServerPage(OnlineServices::PAGE_SITE);
    } else if (k < 0) {
        goTitle();
    }
}

// sendSavedGame puts its own message when there is no data or the sending fails, so only success
// is announced here.
void GameFlow::stateSending() {
    // On failure the online services leave their own untimed message.
    if (sendSavedGame()) putMsg(sj("送信しました"), -1);
    m_session.setState(GameState::OtherIn);
    repaint();
}

void GameFlow::stateReceiving() {
    if (m_saves.loadGame(1, 1)) {
        // Written only after a successful load, so a failed reception does not lead to a save.
        m_saves.saveGame(2, 0);
        putMsg(sj("受信しました"), -1);
    } else {
        putMsg(sj("受信できませんでした"), -1);
    }
    m_session.setState(GameState::OtherIn);
    repaint();
}

void GameFlow::stateEnd() {
    // A total equal to the high score is no new record: with both at 500 no question is asked, and
    // Enter or Cancel leads to the title. sendRank stores the total as the high score, so coming
    // back with the same total takes this branch.
    if (m_world.funds() + m_world.assets() <= m_world.highScore()) {
        if (m_session.keys().isKeyFresh(KEY_ENTER) || m_session.keys().isKeyFresh(KEY_CANCEL)) goTitle();
        return;
    }
    const int32_t k = checkYesNoKey(0, 0);
    if (k == 1) {
        // "はい" highlighted again for a later return to this screen; the dialog itself is
        // closed meanwhile, so that play resumed after the ranking does not show it.
        startWndYesNo();
        m_session.closeYesNo();
        lightCmd(wnd().m_iWndEntryCmd, true);
        if (m_online.m_sNickName.byteLength() > 0) {
            wkw().setString(wnd().m_iWndEntryMain, 0, m_online.m_sNickName);
        } else if (toString(m_login.LoginID).byteLength() > 0 && m_online.auth()) {
            wkw().setString(wnd().m_iWndEntryMain, 0, m_online.m_sNickName);
        }
        m_session.clearEntryText();
        m_session.setState(GameState::Entry);
        repaint();
    } else if (k == 2) {
        goTitle();
    } else if (k < 0) {
        // Cancel does not leave the result; the dialog stays open.
        startWndYesNo();
        repaint();
    }
}

void GameFlow::stateEntry() {
    if (m_session.textEntry() == EntryState::Delivered) {
        // Text 1 is where sendRank reads the comment from, so the two indexes must stay the same.
        wkw().setString(wnd().m_iWndEntryMain, 1, m_session.takeEntry());
        repaint();
        return;
    }
    const int32_t k = checkWndKey(wnd().m_iWndEntryCmd);
    if (k == 1) {
        requestIME(J_String(), false);
    } else if (k == 2) {
        wkw().setString(wnd().m_iWndRank, 5, sj("送信中……"));
        m_session.setState(GameState::Ranking);
        repaint();
    } else if (k == 3 || k < 0) {
        // Reopens the dialog that stateEnd closed; its highlight was already put back on "はい"
        // there.
        m_session.openYesNo();
        m_session.setState(GameState::End);
        repaint();
    }
}

// Only the three items act; Cancel is ignored. Item 1 resumes play of the same game, item 2 opens
// the ranking page and stays here, item 3 goes to the title.
void GameFlow::stateResult() {
    const int32_t k = checkWndKey(wnd().m_iWndRankResultCmd);
    if (k == 1) {
        lightCmd(wnd().m_iWndRankResultCmd, false);
        m_session.setState(GameState::Game);
        repaint();
    } else if (k == 2) {
        m_online.openServerPage(OnlineServices::PAGE_RANKING);
    } else if (k == 3) {
        lightCmd(wnd().m_iWndRankResultCmd, false);
        goTitle();
    }
}
