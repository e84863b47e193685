// The tick: text entry, start-up, elapsed time, key scan, message time, the state's handler
// and the mouse bookkeeping. Nothing here draws; frames are asked for with repaint().
#include "flow/GameFlow.h"
#include "flow/Keys.h"
#include "flow/Session.h"
#include "flow/TickClock.h"
#include "persistence/GameSaves.h"
#include "support/Host.h"
#include "support/Text.h"
#include "world/WorldState.h"

void GameFlow::wm_timer() {
    if (m_session.textEntry() == EntryState::Requested) {
        // The Enter that asked for the entry must be up before the box opens, or the box
        // would take it as the end of the entry.
        m_session.m_scanKey(getKeypadState(), 1);
        if (!m_session.keys().isKeyHeld(KEY_ENTER)) {
            m_session.openEntry();
            m_host.imeOn(m_session.entryMasked());
        }
        return;
    }
    if (m_session.textEntry() == EntryState::Open) return;
    if (m_session.state() == GameState::None) {
        m_session.setState(GameState::Boot);
        boot();
        return;
    }
    if (m_session.state() == GameState::Boot) return;
    if (m_session.repaintWanted() == 1 && m_session.tick().paint() == 0) {
        repaint();
        return;
    }
    // The quit key does not replace a question already waiting for its answer: the command
    // it belongs to would be left half done (its start tile, the forced fund panel).
    if (m_session.keys().isKeyFresh(KEY_QUIT) && !isQuestionPending()) wm_destroy();

    const int32_t e = m_session.elapseTick(m_host.timeGetTime());

    m_session.scanTick(getKeypadState(), e);
    if (m_session.ageMessage(e)) m_session.requestRepaint();
    runState(e);
    m_session.updateMouse(e, m_world.viewY(), m_world.viewX());
    if (m_session.repaintWanted() == 1 && m_session.tick().paint() == 0) repaint();
}

bool GameFlow::wm_destroy() {
    if (m_session.state() < GameState::Game) return true;
    if (m_world.gameMode() == 1) {
        m_saves.saveGame(2, 0);
        return true;
    }
    putMsg(sj(" 保存しますか？"), -1);
    startWndYesNo();
    m_session.askSave();
    repaint();
    return false;
}

bool GameFlow::isQuestionPending() const {
    return m_session.step() == CommandStep::LoadConfirm || m_session.step() == CommandStep::SaveConfirm ||
           isConfirmStep(m_session.step());
}

void GameFlow::requestIME(const J_String& initial, bool password) { m_session.requestEntry(initial, password); }

void GameFlow::processIMEEvent(const J_String& text) { m_session.deliverEntry(text); }
