// The flow's side of a frame before it is drawn: what the frame shows is brought up to date
// here (the view that follows a train, the trains' snapshot points at the 3D view, the texts,
// colours and places of the windows), in the order the frame shows it, so that drawing
// changes no game state and no window.
#include "construction/CommandSteps.h"
#include "construction/TrainCommands.h"
#include "flow/GameFlow.h"
#include "flow/GameWindows.h"
#include "flow/PanelTexts.h"
#include "flow/Session.h"
#include "persistence/LoginAccount.h"
#include "presentation/GameView.h"
#include "support/Text.h"
#include "toolkit/WkWnd.h"
#include "world/Train.h"
#include "world/WorldState.h"

void GameFlow::prepareFrame(const Graphics& g) {
    const int32_t h = getHeight();
    switch (m_session.state()) {
    case GameState::Title:
    case GameState::OtherIn:
        if (m_session.msgWait() != 0) fillMsgWnd();
        break;
    case GameState::Login:
        windows().setWndString(wnd().m_iWndTitleLogin, 4, toString(m_login.LoginID));
        windows().setWndString(wnd().m_iWndTitleLogin, 5, toAsterString(m_login.LoginPass));
        windows().setWndY(wnd().m_iWndYesNo, 3 * h / 5);
        if (m_session.msgWait() != 0) fillMsgWnd();
        break;
    case GameState::LoggingIn:
    case GameState::Sending:
    case GameState::Receiving: fillMsgWnd(); break;
    case GameState::Game: prepareGame(g); break;
    case GameState::End:
        // These frames show the 2D map whatever the view setting.
        prepareMap(false);
        fillDTWnd();
        if (m_world.funds() + m_world.assets() > m_world.highScore())
            windows().setWndY(wnd().m_iWndYesNo, h / 2 + 3 * (view().m_fontM ? view().m_fontM->getHeight() : 0));
        break;
    case GameState::Ranking:
        prepareMap(false);
        fillDTWnd();
        break;
    default:
        break;
    }
}

void GameFlow::prepareGame(const Graphics& g) {
    const int32_t h = getHeight();
    if (m_gameView.drawsGameMap(g)) prepareMap(m_gameView.isMap3D(g));
    fillDTWnd();
    if (m_world.fundPanel() != 0) {
        int32_t n = m_world.fundPanel() & 3;
        if (n == 0) n = 1;
        fillFundWnd(h - (getFontSize() * 13 / 6) * n);
    }
    if (m_session.cmdMenu() != 0 && m_session.funcMenu() != 0) fitFuncMenu();
    if (m_session.cursor() != 0) fillCoordinate();
    if (m_session.trainCursors().trainNo() != -1) putTrainState();
    if (m_session.buyTrain() != 0) putBuyTrain();
    if (m_session.pointDia() != 0 && TrainEstimate(m_world).searchPointIndex() >= 0) fillDiaTime();
    if (m_session.formDia() != 0) {
        if (TrainEstimate(m_world).searchFormIndex() >= 0) fillDiaTime();
        putStationState();
    }
    if (m_session.msgWait() != 0) fillMsgWnd();
    if (m_session.yesNo() != 0) windows().setWndY(wnd().m_iWndYesNo, 3 * h / 5);
}

void GameFlow::prepareMap(bool map3D) {
    if (m_session.trainLock() != 0) m_steps->setCursorTrain(m_session.trainCursors().trainNo());
    if (!map3D) return;
    // The 3D view shows each train in its range where it is now, and its snapshot keeps
    // that point.
    for (int n = 0; n < m_world.trains.size(); ++n)
        if (m_world.trains.isArrange(n) &&
            m_gameView.isInRange3D(m_world.trains.getMY(n, 0), m_world.trains.getMX(n, 0)))
            m_world.trains.renewRYX(track(), n);
}

void GameFlow::putMsg(const J_String& text, int32_t t) {
    m_session.showMessage(text, t);
    windows().setWndString(wnd().m_iWndMsg, 0, text);
}

void GameFlow::fillMsgWnd() { windows().setWndString(wnd().m_iWndMsg, 0, m_session.msgText()); }

void GameFlow::fillDTWnd() {
    windows().setWndString(wnd().m_iWndDate, 0, getDateText());
    windows().setWndString(wnd().m_iWndTime, 0, getTimeText());
}

void GameFlow::fillFundWnd(int32_t y) {
    if (!windows().isWnd(wnd().m_iWndFund)) return;
    for (int i = 0; i < PanelTexts::FUND_ITEMS; ++i) {
        wkw().setString(wnd().m_iWndFund, i, fundText(i));
        wkw().setTextFC(wnd().m_iWndFund, i, fundColor(i));
    }
    wkw().setY(wnd().m_iWndFund, y);
}

void GameFlow::fillCoordinate() {
    if (!windows().isWnd(wnd().m_iWndCoordinate)) return;
    const J_String s = getCursorText();
    const int32_t f = getFontSize();
    wkw().moveTo(wnd().m_iWndCoordinate, getHeight() - f * ((m_world.fundPanel() & 3) * 13 + 6) / 6,
                 getWidth() - f * s.length() / 2);
    wkw().setString(wnd().m_iWndCoordinate, 0, s);
}

void GameFlow::fillDiaTime() {
    if (!windows().isWnd(wnd().m_iWndDiaM) || !windows().isWnd(wnd().m_iWndDiaTime)) return;
    const int32_t p = m_session.trainCursors().diaPos(), q = m_session.trainCursors().diaPF();
    J_String t;
    if (q == -1) {
        PanelTexts::createTimeString(t, p / 3, (p % 3) * 20);
        wkw().setString(wnd().m_iWndDiaTime, 0, t);
        wkw().setString(wnd().m_iWndDiaTime, 1, J_String());
        wkw().setString(wnd().m_iWndDiaTime, 2, J_String());
    } else {
        wkw().setString(wnd().m_iWndDiaTime, 1, sj("-"));
        // A range run on past midnight ends on the next day: hours count modulo 24.
        PanelTexts::createTimeString(t, (p / 3) % 24, (p % 3) * 20 + 19);
        wkw().setString(wnd().m_iWndDiaTime, 2, t);
    }
}
