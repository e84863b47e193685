// Frame composition: what each game state draws, and in which order.
#include "flow/GameWindows.h"
#include "flow/Session.h"
#include "flow/TickClock.h"
#include "presentation/GameView.h"
#include "presentation/Map2D.h"
#include "presentation/TrainPanels.h"
#include "world/ScreenCoords.h"
#include "world/WorldState.h"

void GameView::bindSurface(Graphics& g) {
    m_view.m_wkg.m_g = &g;
    m_view.m_wkg.setFont(getDJFont());
}

void GameView::putWnd(int32_t n) {
    if (m_windows.isWnd(n)) m_windows.table().put(n, m_view.m_wkg);
}

bool GameView::drawsFrame() const {
    // Nothing is drawn while the entry line is asked for or open. Once its text has come
    // (m_b2IME 3) frames are drawn again: a frame asked for then must clear m_bRepaint, or the
    // tick would wait for it forever and never take the text.
    return !(m_session.state() < GameState::Title || m_session.textEntry() == EntryState::Requested ||
             m_session.textEntry() == EntryState::Open);
}

void GameView::paint(Graphics& g) {
    if (!drawsFrame()) return;
    g.lock();
    bindSurface(g);

    const int32_t h = getHeight();
    switch (m_session.state()) {
    case GameState::Title:
        putWnd(m_windows.slots().m_iWndBG);
        putWnd(m_windows.slots().m_iWndTitleBG);
        putWnd(m_windows.slots().m_iWndTitleMenu);
        if (m_session.msgWait() != 0) putMsgWnd();
        break;
    case GameState::Mode:
        putWnd(m_windows.slots().m_iWndBG);
        putWnd(m_windows.slots().m_iWndTitleBG);
        putWnd(m_windows.slots().m_iWndTitleHajime);
        break;
    case GameState::Other:
        putWnd(m_windows.slots().m_iWndBG);
        putWnd(m_windows.slots().m_iWndTitleBG);
        putWnd(m_windows.slots().m_iWndTitleSonotaA);
        break;
    case GameState::Login:
        putWnd(m_windows.slots().m_iWndBG);
        putWnd(m_windows.slots().m_iWndTitleBG);
        putWnd(m_windows.slots().m_iWndLoginHint);
        putWnd(m_windows.slots().m_iWndTitleLogin);
        putWnd(m_windows.slots().m_iWndYesNo);
        if (m_session.msgWait() != 0) putMsgWnd();
        break;
    case GameState::LoggingIn:
        putWnd(m_windows.slots().m_iWndBG);
        putWnd(m_windows.slots().m_iWndTitleBG);
        putWnd(m_windows.slots().m_iWndTitleLogin);
        putMsgWnd();
        break;
    case GameState::OtherIn:
        putWnd(m_windows.slots().m_iWndBG);
        putWnd(m_windows.slots().m_iWndTitleBG);
        putWnd(m_windows.slots().m_iWndTitleSonotaB);
        if (m_session.msgWait() != 0) putMsgWnd();
        break;
    case GameState::Sending:
    case GameState::Receiving:
        // Over the previous picture, which the surface keeps.
        putMsgWnd();
        break;
    case GameState::Start:
        m_view.m_wkg.setColor(0x000000);
        m_view.m_wkg.fillRect(0, 0, getWidth(), h);
        break;
    case GameState::Game:
        paint_game(g);
        break;
    case GameState::End:
        paint_result(g);
        if (m_world.funds() + m_world.assets() > m_world.highScore()) putWnd(m_windows.slots().m_iWndYesNo);
        break;
    case GameState::Entry:
        putWnd(m_windows.slots().m_iWndEntryMain);
        putWnd(m_windows.slots().m_iWndEntryCmd);
        break;
    case GameState::Ranking:
        paint_result(g);
        break;
    case GameState::Result:
        putWnd(m_windows.slots().m_iWndRankResultMain);
        putWnd(m_windows.slots().m_iWndRankResultCmd);
        break;
    default:
        break;
    }

    g.unlock(1);
}

// States 12 and 14: the map, the date and time, and the result window. The map is the 2D
// one here whatever the view setting: these frames are drawn on the 2D surface, where the
// 3D pass would leave nothing.
void GameView::paint_result(Graphics& g) {
    Map2D(m_world, m_session, m_view, mapFrame()).putMap_2D(g);
    putDTWnd();
    putWnd(m_windows.slots().m_iWndRank);
}

bool GameView::drawsGameMap(const Graphics& g) const {
    if (m_session.state() != GameState::Game) return false;
    // Under an open menu or timetable a full refresh keeps the map the previous frame drew,
    // unless a load asked for it; a key-driven frame redraws it. The GL surface keeps no
    // picture from one frame to the next (after a buffer swap), so the 3D view always draws.
    const bool underMenu = m_session.cmdMenu() != 0 || m_session.pointDia() != 0 || m_session.formDia() != 0;
    return !(underMenu && m_session.repaintWanted() != 0 && m_session.tick().putMap() == 0) || isMap3D(g);
}

MapFrame GameView::mapFrame() const { return {screen(), getDJFont(), track(), m_windows}; }

DiaFrame GameView::diaFrame() const { return {getDJFont(), getFontSize(), m_windows}; }

void GameView::paint_game(Graphics& g) {
    if (drawsGameMap(g)) putMap(g);
    putDTWnd();
    if (m_world.fundPanel() != 0) putFundWnd();
    if (m_session.trainList() != 0) putWnd(m_windows.slots().m_iWndTrainList);
    if (m_session.cmdMenu() != 0) {
        putWnd(m_windows.slots().m_iWndCmd);
        if (m_session.railMenu() != 0) putWnd(m_windows.slots().m_iWndCRail);
        if (m_session.trainListCmd() != 0) putWnd(m_windows.slots().m_iWndCTrain);
        if (m_session.stationMenu() != 0) putWnd(m_windows.slots().m_iWndCStation);
        if (m_session.landMenu() != 0) putWnd(m_windows.slots().m_iWndCTochi);
        if (m_session.funcMenu() != 0) putWnd(m_windows.slots().m_iWndCFunc);
        if (m_session.balanceMenu() != 0) putWnd(m_windows.slots().m_iWndCFCBalance);
        if (m_session.refreshMenu() != 0) putWnd(m_windows.slots().m_iWndCFCRRate);
        if (m_session.fontMenu() != 0) putWnd(m_windows.slots().m_iWndCFCFont);
    }
    if (m_session.trainListCmd() != 0) putWnd(m_windows.slots().m_iWndCTrain);
    const Map2D map(m_world, m_session, m_view, mapFrame());
    if (m_session.cursor() != 0) map.putCursor(g);
    else if (m_session.command().pending()) map.putPlan();
    if (m_session.arrow() != -1) map.drawArrow();
    if (m_session.pointDia() != 0) TrainPanels(m_world, m_session, m_view, diaFrame()).putPointDia();
    if (m_session.formDia() != 0) TrainPanels(m_world, m_session, m_view, diaFrame()).putFormDia();
    if (m_session.trainCmd() != 0) putWnd(m_windows.slots().m_iWndTrainCmd);
    if (m_session.trainCursors().trainNo() != -1) {
        putWnd(m_windows.slots().m_iWndTrainState);
        putWnd(m_windows.slots().m_iWndTrainStateB);
    }
    if (m_session.buyTrain() != 0) putWnd(m_windows.slots().m_iWndBuyTrain);
    if (m_session.windows().info() != WindowCursors::INFO_NONE) putInfo();
    if (m_session.msgWait() != 0) putMsgWnd();
    if (m_session.yesNo() != 0) putWnd(m_windows.slots().m_iWndYesNo);
}

void GameView::putMsgWnd() { putWnd(m_windows.slots().m_iWndMsg); }

void GameView::putMap(Graphics& g) {
    bindSurface(g);
    if (isMap3D(g)) {
        putMap3D();
        return;
    }
    Map2D(m_world, m_session, m_view, mapFrame()).putMap_2D(g);
}
