// The title's online commands: the ranking submission, the move of the saved game to the
// server and the typed login texts, carried out with the online services and the saves.
#include "flow/GameFlow.h"
#include "flow/GameWindows.h"
#include "flow/Session.h"
#include "persistence/GameSaves.h"
#include "persistence/LoginAccount.h"
#include "persistence/OnlineServices.h"
#include "support/Text.h"
#include "toolkit/WkWnd.h"
#include "world/WorldState.h"

bool GameFlow::takeLoginText(const J_String& typed, bool pass) {
    J_String text = typed.trim();
    if (!OnlineServices::isLoginTextSafe(text)) {
        putMsg(sj("&と=は使えません"), -1);
        return false;
    }
    setSByteA(pass ? m_login.LoginPass : m_login.LoginID, text);
    return true;
}

bool GameFlow::sendSavedGame() {
    if (!m_saves.loadGame(1, 0)) {
        putMsg(sj("データがありません"), -1);
        return false;
    }
    int8_t status = m_world.saveStatus();
    if (!m_saves.saveGame(2, 1)) {
        // The local record file was not touched; the status in memory goes back to what it
        // holds, so the title does not offer a game the file marks otherwise.
        m_world.setSaveStatus(status);
        putMsg(sj("送信できませんでした"), -1);
        return false;
    }
    m_saves.saveGame(0, 0);
    return true;
}

void GameFlow::sendRank() {
    if (m_online.m_bSend != 0) return;
    m_online.m_bSend = 1;
    // The comment is text 1 of the entry window, as the entry screen left it.
    int slot = wnd().m_iWndEntryMain >= 0 ? wkw().getText(wnd().m_iWndEntryMain, 1) : -1;
    J_String comment = slot >= 0 ? wkw().text().getString(slot) : J_String();
    int64_t score = m_world.funds() + m_world.assets();
    J_String text = m_online.sendRank_main(comment);
    if (wnd().m_iWndRankResultMain >= 0) wkw().setString(wnd().m_iWndRankResultMain, 0, text);
    m_world.setRankingSent(1);
    m_world.setHighScore(score);
    m_saves.saveGame(2, 0);
    if (wnd().m_iWndRankResultCmd >= 0) wkw().startCmd(wnd().m_iWndRankResultCmd);
    m_session.setState(GameState::Result);
    m_online.m_bSend = 0;
    m_session.requestRepaint();
}
