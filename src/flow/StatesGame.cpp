// The in-game frame: saving rule, fund-panel key, one input mode by precedence, the clock.
#include "construction/CommandSteps.h"
#include "flow/GameFlow.h"
#include "flow/Keys.h"
#include "flow/Session.h"
#include "persistence/GameSaves.h"
#include "simulation/SimEvents.h"
#include "simulation/Simulation.h"
#include "support/Text.h"
#include "world/WorldState.h"

void GameFlow::runGame(int32_t e) {
    runGameSave();
    if (m_session.keys().isKeyFresh(KEY_FUND)) {
        // The rows count in the two low bits; the bit of value 4 belongs to an open yes/no
        // question, and counting through it would lose it and never come back to 0.
        const int32_t r = (m_world.fundPanel() & 3) + 1;
        m_world.setFundPanel(static_cast<int8_t>((m_world.fundPanel() & ~3) | (r == 4 ? 0 : r)));
        repaint();
    }

    if (m_session.windows().info() != WindowCursors::INFO_NONE) {
        stepInfo();
        runClock(e);
        return;
    }
    if (!isQuestionPending() && (m_session.keys().isKeyFresh(KEY_GRAPH) || m_session.keys().isKeyFresh(KEY_HELP))) {
        openInfo(m_session.keys().isKeyFresh(KEY_GRAPH) ? WindowCursors::INFO_GRAPH : WindowCursors::INFO_HELP);
        return;
    }
    switch (m_session.inputMode()) {
    case InputMode::Question: runConfirmLoadSave(); return;
    case InputMode::Confirmation: m_steps->stepConfirm(); return;
    case InputMode::CommandMenu:
        if (checkCmdMenu() == 0) return;  // a sub-menu had the input
        break;
    case InputMode::JunctionTimetable: m_steps->stepPointDia(); break;
    case InputMode::RoutePointTimetable: m_steps->stepFormDia(); break;
    case InputMode::TrainWindow: m_steps->stepTrainCmd(); break;
    case InputMode::FollowTrain: m_steps->stepTrainLock(); break;
    case InputMode::MapCursor: {
        if (m_session.msgWait() == -1) {
            if (m_session.keys().isKeyFresh(KEY_ENTER) || m_session.keys().isKeyFresh(KEY_CANCEL)) {
                m_session.clearMessage();
                repaint();
            }
            return;
        }
        const int32_t k = checkCursorKey(e);
        if (isCursorStep(m_session.step())) {
            m_steps->stepCursor(k);
        } else if (m_session.step() == CommandStep::None) {
            runCursorNoCommand(k);
        }
        break;
    }
    case InputMode::TrainList: {
        const bool small = m_session.trainListCmd() != 0;
        m_steps->stepTrainList();
        if (small) return;  // the small "配置" / "売却" window had the input
        break;
    }
    case InputMode::Arrow: m_steps->stepArrow(); break;
    case InputMode::None: break;
    }
    runClock(e);
}

void GameFlow::runCursorNoCommand(int32_t k) {
    if (int32_t wheel = m_session.takeWheel(); wheel != 0) {
        for (; wheel > 0; --wheel) renewBlockSize(-1);
        for (; wheel < 0; ++wheel) renewBlockSize(1);
        repaint();
    }
    if (k == -1) {
        m_session.openCommandMenu();
        m_world.setPauseBits(static_cast<int8_t>(m_world.pauseBits() | WorldState::PAUSED_BY_MENU));
        repaint();
    } else if (k == 1) {
        m_steps->openAtCursor();
    }
}

void GameFlow::runGameSave() {
    if ((m_world.pauseBits() & WorldState::PAUSED_BY_MENU) != 0) {
        m_saves.saveAuto();
    } else if (m_world.clock() != m_saves.m_lSaveDT && m_world.saveStatus() == 2 && m_world.gameMode() == 1) {
        // While the clock runs the stored game is not resumable, so a score-attack game
        // cannot be taken back to an earlier point.
        m_saves.saveGame(1, 0);
    }
}

void GameFlow::runClock(int32_t e) {
    if (m_world.pauseBits() > 0) m_session.dropOwedTime();
    if (e == 0) return;
    const int32_t n = m_session.oweTime(e, m_world.getRRate());
    if (n <= 0) return;
    // A speed from a damaged record must not shift by a negative or oversized amount.
    const int32_t speed = m_world.speed() < 1 ? 1 : (m_world.speed() > 22 ? 22 : m_world.speed());
    const int32_t f = 1 << (speed - 1);
    SimEvents events;
    m_session.repayTime(runFrame(n * f, events) / f);
    if (m_world.pauseBits() > 0) m_session.dropOwedTime();
    if (events.endDate && m_world.gameMode() == 1) endScoreAttack();
}

void GameFlow::runConfirmLoadSave() {
    const int32_t k = checkYesNoKey(0, 0);
    if (k == 0) return;
    bool loaded = true;
    bool saved = false;
    if (k == 1) {
        if (m_session.step() == CommandStep::LoadConfirm) {
            loaded = m_saves.loadGame(1, 0);
            // The date last seen belongs to the game that was running: the loaded one's
            // first date update must not take the difference for a rollover of its books.
            if (loaded) m_sim.m_iBeforeDay = m_sim.m_iBeforeMonth = m_sim.m_iBeforeYear = 0;
            updateDate();
            m_session.wantMap();
            m_world.setPauseBits(static_cast<int8_t>(m_world.pauseBits() | WorldState::PAUSED_BY_MENU));
        } else {
            saved = m_saves.saveGame(2, 0);
        }
    }
    m_session.clearMessage();
    m_session.endQuestion();
    // A failed load leaves the running game as it was; the player is told so. A failed save
    // has told why in its own message.
    if (!loaded) putMsg(sj("読み込めませんでした"), 2000);
    if (saved) putMsg(sj("保存しました"), 2000);
    // Asked on the way to the title: "いいえ" leaves the save as it was, "はい" goes once
    // saved; Cancel, or a save that failed, stays in the game.
    const bool toTitle = m_session.windows().takeTitleAfterSave() && (k == 2 || saved);
    if (toTitle) leaveToTitle();
    repaint();
}
