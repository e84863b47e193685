// Start-up, the start of a game and the title menus' highlight.
#include "construction/CommandSteps.h"
#include "flow/GameFlow.h"
#include "flow/GameWindows.h"
#include "flow/Session.h"
#include "persistence/GameHistory.h"
#include "persistence/GameSaves.h"
#include "presentation/GameView.h"
#include "simulation/Accounts.h"
#include "simulation/Simulation.h"
#include "support/Host.h"
#include "support/Text.h"
#include "toolkit/WkWnd.h"
#include "world/Bunki.h"
#include "world/Form.h"
#include "world/Station.h"
#include "world/Train.h"
#include "world/WorldState.h"

void GameFlow::lightCmd(int32_t wnd, bool on) {
    if (wnd < 0) return;
    const int t = wkw().getText(wnd, wkw().getPos(wnd));
    if (t < 0) return;
    // These menus are created with white text; the highlight shows them exchanged.
    const bool lit = (wkw().text().getFC(t) & 0xFFFFFF) != 0xFFFFFF;
    if (lit != on) wkw().startCmd(wnd);
}

void GameFlow::boot() {
    if (!initFont()) {
        // The window has no size yet: try again on the next tick.
        m_session.setState(GameState::None);
        return;
    }
    m_session.initKey();
    windows().setScreen();
    m_gameView.setDiaCell(getHeight() / 60, getWidth() / 60);
    wkw()._wm_size(getHeight(), getWidth(), getFontSize());
    m_sim.initRandom(m_settings, m_host);
    m_gameView.init3D();
    m_saves.loadGame(0, 0);
    m_session.setState(GameState::Title);
    lightCmd(wnd().m_iWndTitleMenu, true);
    m_session.requestRepaint();
    m_session.bootTick(m_host.timeGetTime());
}

void GameFlow::startGame(int32_t bNet) {
    m_world.setRankingSent(0);
    m_session.beginPlay();
    m_session.trainCursors().selectTrainRow(0, 0);
    // The dates last seen belong to the game played before, if any: the first date update of
    // this one only notes its date, so a continued game's books are not rolled over.
    m_sim.m_iBeforeDay = 0;
    m_sim.m_iBeforeMonth = 0;
    m_sim.m_iBeforeYear = 0;
    m_session.command().clear();
    m_session.trainCursors().closeTrain();
    m_world.setBalancePeriod(1);
    m_world.clearBooks();
    m_world.setRefreshSetting(4);

    if (wnd().m_iWndTitleMenu >= 0 && wkw().getPos(wnd().m_iWndTitleMenu) == 1) {
        // "続きから"
        if (m_world.saveStatus() == 0 || m_world.saveStatus() == 1) {
            putMsg(sj(m_world.saveStatus() == 0 ? "データがありません" : "データが壊れています"), -1);
            m_session.setState(GameState::Title);
            repaint();
            return;
        }
        if (!m_saves.loadGame(1, bNet)) {
            // The status promised a game but the record could not be read: say so rather
            // than leave the player on an unchanged title.
            putMsg(sj("データが壊れています"), -1);
            m_world.setRankingSent(0);
            m_session.setState(GameState::Title);
            lightCmd(wnd().m_iWndTitleMenu, true);
            repaint();
            return;
        }
        if (m_world.gameMode() == 1) m_saves.saveGame(1, bNet);
        m_accounts.setFund(m_world);
    } else {
        m_world.setSpeed(9);
        m_world.setClock(WorldState::START_DATE);
        m_world.setAssets(0);
        m_world.setZoom(7);
        m_world.setCursorY(8);
        m_world.setCursorX(8);
        m_world.setViewY(static_cast<int16_t>(8 * 64));
        m_world.setViewX(static_cast<int16_t>(8 * 64));
        m_world.setFocusY(12000);
        m_world.setFocusX(12000);
        m_accounts.setFund(m_world, 100000);
        m_world.setGrowthCursor(0);
        m_world.setRunningCost(0);
        m_sim.createMap();
        for (int n = 0; n < m_world.trains.size(); ++n) m_world.trains.m_aRN[static_cast<size_t>(2 * n)] = -2;
        m_world.junctions.freeAll();
        m_world.stations.freeAll();
        m_world.forms.resize(0);
        m_steps->initBuyTrainClr();
        m_gameHistory.m_history.clear();
        m_gameHistory.m_lSavedContent = 0;
    }
    // No menu is open when play begins; a menu stop left over from the previous game (or
    // saved with the game) would hold the clock with nothing on screen to release it.
    m_world.setPauseBits(static_cast<int8_t>(m_world.pauseBits() & ~WorldState::PAUSED_BY_MENU));

    renewBlockSize(0);
    updateDate();
    putBalanceName();
    m_session.setState(GameState::Game);
    wkw()._wm_size(getHeight(), getWidth(), getFontSize());
    m_session.startPlayClock(m_host.timeGetTime());

    if (m_world.clock() == WorldState::END_DATE && m_world.gameMode() == 1 && m_world.rankingSent() == 0)
        endScoreAttack();
    m_session.repaintDone();
    repaint();
}

void GameFlow::endScoreAttack() {
    m_saves.saveGame(2, 0);
    drawRank();
    m_session.setState(GameState::End);
}
