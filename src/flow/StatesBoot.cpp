// Start-up, the start of a game and the title menus' highlight.
#include "support/Text.h"
#include "toolkit/WkWnd.h"
#include "world/Bunki.h"
#include "world/Form.h"
#include "world/MainCanvas.h"
#include "world/Station.h"
#include "world/Train.h"

void MainCanvas::lightCmd(int32_t wnd, bool on) {
    if (wnd < 0) return;
    const int t = m_wkw.getText(wnd, m_wkw.m_ia2Pos[static_cast<size_t>(wnd)]);
    if (t < 0) return;
    // These menus are created with white text; the highlight shows them exchanged.
    const bool lit = (m_wkw.m_text.m_iaFC[static_cast<size_t>(t)] & 0xFFFFFF) != 0xFFFFFF;
    if (lit != on) m_wkw.startCmd(wnd);
}

void MainCanvas::boot() {
    if (!initFont()) {
        // The window has no size yet: try again on the next tick.
        m_session.setState(GameState::None);
        return;
    }
    initKey();
    setScreen();
    m_iDiaSizeY = getHeight() / 60;
    m_iDiaSizeX = getWidth() / 60;
    m_wkw._wm_size(getHeight(), getWidth(), getFontSize());
    initRandom();
    init3D();
    loadGame(0, 0);
    m_session.setState(GameState::Title);
    lightCmd(m_iWndTitleMenu, true);
    m_session.requestRepaint();
    m_bPaint = 0;
    m_dwCount = m_host.timeGetTime();
}

void MainCanvas::startGame(int32_t bNet) {
    m_sba[1] = 0;
    m_session.setCmdMenu(false);
    m_session.setRailMenu(false);
    m_session.setPointCmd(false);
    m_session.setTrainList(false);
    m_iTrainC = 0;
    m_iTrainS = 0;
    // The dates last seen belong to the game played before, if any: the first date update of
    // this one only notes its date, so a continued game's books are not rolled over.
    m_iBeforeDay = 0;
    m_iBeforeMonth = 0;
    m_iBeforeYear = 0;
    m_iFY = -1;
    m_session.setArrow(-1);
    m_session.setCursor(true);
    m_iTrainNo = -1;
    m_sba[9] = 1;
    for (int i = 0; i < 12; ++i) m_sdwa[static_cast<size_t>(i)] = 0;
    m_sba[10] = 4;

    if (m_iWndTitleMenu >= 0 && m_wkw.m_ia2Pos[static_cast<size_t>(m_iWndTitleMenu)] == 1) {
        // "続きから"
        if (m_sba[0] == 0 || m_sba[0] == 1) {
            putMsg(sj(m_sba[0] == 0 ? "データがありません" : "データが壊れています"), -1);
            m_session.setState(GameState::Title);
            repaint();
            return;
        }
        if (!loadGame(1, bNet)) {
            // The status promised a game but the record could not be read: say so rather
            // than leave the player on an unchanged title.
            putMsg(sj("データが壊れています"), -1);
            m_sba[1] = 0;
            m_session.setState(GameState::Title);
            lightCmd(m_iWndTitleMenu, true);
            repaint();
            return;
        }
        if (m_sba[5] == 1) saveGame(1, bNet);
        setFund();
    } else {
        m_sba[3] = 9;
        m_la[0] = START_DATE;
        m_la[3] = 0;
        m_swa[0] = 7;
        m_swa[1] = 8;
        m_swa[2] = 8;
        m_swa[3] = static_cast<int16_t>(8 * 64);
        m_swa[4] = static_cast<int16_t>(8 * 64);
        m_sdwa[12] = 12000;
        m_sdwa[13] = 12000;
        setFund(100000);
        m_sdwa[14] = 0;
        m_la[2] = 0;
        createMap();
        for (int n = 0; n < m_world.trains.size(); ++n) m_world.trains.m_aRN[static_cast<size_t>(2 * n)] = -2;
        m_world.junctions.freeAll();
        m_world.stations.freeAll();
        m_world.forms.resize(0);
        initBuyTrainClr();
        m_history.clear();
        m_lSavedContent = 0;
    }
    // No menu is open when play begins; a menu stop left over from the previous game (or
    // saved with the game) would hold the clock with nothing on screen to release it.
    m_sba[2] = static_cast<int8_t>(m_sba[2] & ~2);

    renewBlockSize(0);
    updateDate();
    putBalanceName();
    m_session.setState(GameState::Game);
    m_wkw._wm_size(getHeight(), getWidth(), getFontSize());
    m_iNextCount = 0;
    m_pacer.restart(m_host.timeGetTime());

    if (m_la[0] == END_DATE && m_sba[5] == 1 && m_sba[1] == 0) endScoreAttack();
    m_session.repaintDone();
    repaint();
}

void MainCanvas::endScoreAttack() {
    saveGame(2, 0);
    drawRank();
    m_session.setState(GameState::End);
}
