// The information windows' keys: opened with F8 (graphs) or F9 (help) or from the function
// menu, closed with the same key, Cancel or a right click; the clock stops while one is open,
// as under any open window.
#include <algorithm>

#include "flow/GameFlow.h"
#include "flow/GameWindows.h"
#include "flow/Keys.h"
#include "flow/Mouse.h"
#include "flow/Session.h"
#include "presentation/GameView.h"
#include "presentation/GraphView.h"
#include "presentation/HelpView.h"
#include "support/Text.h"
#include "toolkit/WkWnd.h"
#include "world/WorldState.h"

namespace {

// Rows of the toolkit's command columns, in twelfths of the font height.
constexpr int ROW_TWELFTHS = 13;
constexpr int FIRST_ROW_TWELFTHS = 2;
// Where a hidden item is put: off the canvas, so it is neither drawn nor under the pointer.
constexpr int HIDDEN_Y = -100000;

}  // namespace

void GameFlow::openInfo(int32_t which) {
    m_session.windows().openInfo(which, (m_world.pauseBits() & WorldState::PAUSED_BY_MENU) == 0);
    m_world.setPauseBits(static_cast<int8_t>(m_world.pauseBits() | WorldState::PAUSED_BY_MENU));
    repaint();
}

void GameFlow::closeInfo() {
    if (m_session.windows().closeInfo())
        m_world.setPauseBits(static_cast<int8_t>(m_world.pauseBits() & ~WorldState::PAUSED_BY_MENU));
    // The map under it is drawn again.
    m_session.wantMap();
    repaint();
}

void GameFlow::stepInfo() {
    const Keys& keys = m_session.keys();
    const Mouse& mouse = m_session.mouse();
    WindowCursors& windows = m_session.windows();
    const bool graph = windows.info() == WindowCursors::INFO_GRAPH;
    const Key key = graph ? KEY_GRAPH : KEY_HELP;
    if (keys.isKeyFresh(key) || keys.isKeyFresh(KEY_CANCEL) || mouse.mouseR() == 1) {
        closeInfo();
        return;
    }
    int step = 0;
    if (graph) {
        if (keys.isKeyPulse(KEY_RIGHT) || keys.isKeyPulse(KEY_DOWN) || keys.isKeyFresh(KEY_ENTER) ||
            mouse.isMouseClickL())
            step = 1;
        if (keys.isKeyPulse(KEY_LEFT) || keys.isKeyPulse(KEY_UP)) step = -1;
        if (mouse.isMouseClickL()) m_session.useClick();
        step -= m_session.takeWheel();
        if (windows.turnGraphPage(step, GraphView::PAGES)) repaint();
        return;
    }
    DJFont* text = m_gameView.getInfoFont();
    DJFont* title = getDJFont();
    if (!text || !title) return;
    const int rows = HelpView::rows(getHeight(), title->getHeight(), text->getHeight());
    if (keys.isKeyPulse(KEY_DOWN)) step = 1;
    if (keys.isKeyPulse(KEY_UP)) step = -1;
    if (keys.isKeyPulse(KEY_RIGHT) || keys.isKeyFresh(KEY_ENTER)) step = rows;
    if (keys.isKeyPulse(KEY_LEFT)) step = -rows;
    step -= 3 * m_session.takeWheel();
    if (step == 0) return;
    const int last = HelpView::maxTop(getWidth(), getHeight(), title->getHeight(), text->getHeight());
    if (windows.scrollHelp(std::clamp(windows.helpTop() + step, 0, last))) repaint();
}

void GameFlow::fitFuncMenu() {
    const int32_t w = wnd().m_iWndCFunc;
    if (!windows().isWnd(w)) return;
    const int n = wkw().getTextCount(w);
    const int f = getFontSize();
    if (n <= 0 || f <= 0) return;
    const int need = (FIRST_ROW_TWELFTHS + ROW_TWELFTHS * n) * f / 12;
    const int room = getHeight() - wkw().getY(w);
    int rows = n;
    if (need > room) rows = std::clamp((room * 12 / f - FIRST_ROW_TWELFTHS) / ROW_TWELFTHS, 1, n);
    const int pos = wkw().getPos(w);
    int first = std::clamp(m_session.windows().funcFirst(), std::max(0, pos - rows + 1), std::min(pos, n - rows));
    if (rows == n) first = 0;
    m_session.windows().showFuncFrom(first);
    for (int k = 0; k < n; ++k) {
        const bool shown = k >= first && k < first + rows;
        wkw().setTextY(w, k, shown ? (FIRST_ROW_TWELFTHS + ROW_TWELFTHS * (k - first)) * f / 12 : HIDDEN_Y);
    }
    if (rows < n) wkw().setHeight(w, (FIRST_ROW_TWELFTHS + ROW_TWELFTHS * rows) * f / 12 + f / 12);
}
