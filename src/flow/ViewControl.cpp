// The flow's side of the view: the window size, the zoom with the cursor kept in view, the
// switch between the 2D and the 3D view, and the message line's amounts.
#include <algorithm>

#include "flow/GameFlow.h"
#include "flow/GameWindows.h"
#include "flow/Session.h"
#include "presentation/GameView.h"
#include "support/Canvas.h"
#include "support/Text.h"
#include "toolkit/WkWnd.h"
#include "world/WorldState.h"

void GameFlow::wm_size(int h, int w) {
    m_canvas._wm_size(h, w);
    if (initFont()) {
        renewBlockSize(0);
        wkw()._wm_size(getHeight(), getWidth(), getFontSize());
    }
    m_session.requestRepaint();
    repaint();
}

J_String GameFlow::amountMessage(const char* label, const J_String& amount) {
    J_String l = sj(label);
    auto fits = [&] { return textByteCount(l) + textByteCount(amount) <= MSG_BYTES; };
    if (!fits() && l.byteLength() > 0 && l.bytes()[0] == ' ') l = J_String::fromBytes(l.bytes().substr(1));
    if (!fits()) {
        // " 敷設費用:" becomes "敷設:": the first two characters and the colon.
        const int keep = std::min(l.length(), 2);
        l = l.substring(0, keep) + J_String(":");
    }
    return l + amount;
}

void GameFlow::to3D() {
    m_world.setView3D(1);
    m_world.setFocusY(m_world.cursorY() * 1600 + 800);
    m_world.setFocusX(m_world.cursorX() * 1600 + 800);
}

void GameFlow::to2D() {
    if (m_world.view3D() == 0) return;
    m_world.setView3D(0);
    m_world.setViewY(static_cast<int16_t>(m_world.cursorY() * 64));
    m_world.setViewX(static_cast<int16_t>(m_world.cursorX() * 64));
}

void GameFlow::change3D() {
    if (m_world.view3D() == 0) to3D();
    else to2D();
    repaint();
}

bool GameFlow::initFont() { return m_gameView.initFont(); }
DJFont* GameFlow::getDJFont() const { return m_gameView.getDJFont(); }
int32_t GameFlow::getFontSize() const { return m_gameView.getFontSize(); }
int32_t GameFlow::getTextWidth() const { return m_gameView.getTextWidth(); }
void GameFlow::paint(Graphics& g) { m_gameView.paint(g); }

bool GameFlow::renewBlockSize(int32_t a) {
    const int32_t h = getHeight(), w = getWidth();
    const int32_t old = view().m_iBlockSize;
    int32_t zoom = m_world.zoom() + a;
    if (zoom < 1) zoom = 7;
    m_world.setZoom(static_cast<int16_t>(zoom));
    m_gameView.renewCellSizes(h, w, zoom);
    const int32_t bs = view().m_iBlockSize;
    const int32_t f = getFontSize();
    // One tile at a time, as far as the map reaches: a cursor already at the map's edge
    // stays there rather than leaving the map.
    while (getPYfromMY(m_world.cursorY()) < f + bs && m_world.cursorY() > 0) m_world.setCursorY(m_world.cursorY() - 1);
    while (getPYfromMY(m_world.cursorY()) > h - f && m_world.cursorY() < MAP_SIZE - 1)
        m_world.setCursorY(m_world.cursorY() + 1);
    while (getSXfromMX(m_world.cursorX()) > w - 2 * bs && m_world.cursorX() > 0)
        m_world.setCursorX(m_world.cursorX() - 1);
    while (getSXfromMX(m_world.cursorX()) < bs && m_world.cursorX() < MAP_SIZE - 1)
        m_world.setCursorX(m_world.cursorX() + 1);
    return bs != old || (bs == GameView::getMinBlockSize(h, w) && a > 0);
}
