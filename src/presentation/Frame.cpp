// Frame composition: canvas size guard, messages, the view switch and the fonts.
#include <algorithm>

#include "support/Text.h"
#include "toolkit/WkWnd.h"
#include "world/MainCanvas.h"

void MainCanvas::_wm_size(int h, int w) {
    Canvas::_wm_size(std::max(h, static_cast<int>(MIN_CANVAS)), std::max(w, static_cast<int>(MIN_CANVAS)));
}

void MainCanvas::wm_size(int h, int w) {
    _wm_size(h, w);
    if (initFont()) {
        renewBlockSize(0);
        m_wkw._wm_size(getHeight(), getWidth(), getFontSize());
    }
    m_session.requestRepaint();
    repaint();
}

J_String MainCanvas::amountMessage(const char* label, const J_String& amount) {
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

void MainCanvas::to3D() {
    m_world.setView3D(1);
    m_world.setFocusY(m_world.cursorY() * 1600 + 800);
    m_world.setFocusX(m_world.cursorX() * 1600 + 800);
}

void MainCanvas::to2D() {
    if (m_world.view3D() == 0) return;
    m_world.setView3D(0);
    m_world.setViewY(static_cast<int16_t>(m_world.cursorY() * 64));
    m_world.setViewX(static_cast<int16_t>(m_world.cursorX() * 64));
}

void MainCanvas::change3D() {
    if (m_world.view3D() == 0)
        to3D();
    else
        to2D();
    repaint();
}

bool MainCanvas::initFont() {
    const int32_t s = std::min(m_iSizeY, m_iSizeX);
    if (s <= 0) return false;
    if (s == m_view.m_iScr && m_view.m_fontM && m_view.m_fontS && m_view.m_fontT) return true;
    m_view.m_iScr = s;
    m_view.m_fontM = DJFont::getFont(DJFont::SIZE_MEDIUM, m_view.m_iScr);
    m_view.m_fontS = DJFont::getFont(DJFont::SIZE_SMALL, m_view.m_iScr);
    m_view.m_fontT = DJFont::getFont(DJFont::SIZE_TINY, m_view.m_iScr);
    return true;
}

DJFont* MainCanvas::getDJFont() const {
    if (m_session.state() < GameState::Game || m_world.fontSize() == 0) return m_view.m_fontM.get();
    return m_world.fontSize() == 1 ? m_view.m_fontS.get() : m_view.m_fontT.get();
}

int32_t MainCanvas::getFontSize() const {
    const DJFont* f = getDJFont();
    return f ? f->getHeight() : 0;
}

int32_t MainCanvas::getTextWidth() const {
    // Before the fonts exist the width is counted as if one pixel high.
    return m_iSizeX * 2 / std::max(1, getFontSize());
}

bool MainCanvas::renewBlockSize(int32_t a) {
    const int32_t h = m_iSizeY, w = m_iSizeX;
    m_view.m_iDiaSizeY = h / 80;
    m_view.m_iDiaSizeX = w / 80;
    const int32_t old = m_view.m_iBlockSize;
    int32_t zoom = m_world.zoom() + a;
    if (zoom < 1) zoom = 7;
    m_world.setZoom(static_cast<int16_t>(zoom));
    const int32_t s = std::min(h, w);
    const int32_t m = std::max(2, s / MAP_SIZE);
    const int32_t bs = std::max(m, (s * 8 / zoom) / 20);
    m_view.m_iBlockSize = bs;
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
    return bs != old || (bs == m && a > 0);
}
