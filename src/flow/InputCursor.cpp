// The map cursor in the 2D and 3D views, dragging the map, and the function keys.
#include <algorithm>

#include "support/Text.h"
#include "world/MainCanvas.h"

namespace {

int16_t toShort(int32_t v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }

}  // namespace

void MainCanvas::moveCursor2D() {
    const int32_t b = m_iBlockSize, h = m_iSizeY, w = m_iSizeX, f = getFontSize();
    if (isKeyPulse(KEY_UP)) {
        if (m_swa[1] + 1 < MAP_SIZE) {
            ++m_swa[1];
            if (getCursorY(m_swa[1]) >= h - f - b) m_swa[3] = toShort(m_swa[3] + 64);
        }
        m_session.clearMessage();
        repaint();
    }
    if (isKeyPulse(KEY_DOWN)) {
        if (m_swa[1] > 0) {
            --m_swa[1];
            // Above the fund panel's rows and one more line.
            if (getCursorY(m_swa[1]) < (m_sba[4] & 3) * 2 * f + f) m_swa[3] = toShort(m_swa[3] - 64);
        }
        m_session.clearMessage();
        repaint();
    }
    if (isKeyPulse(KEY_LEFT)) {
        if (m_swa[2] > 0) {
            --m_swa[2];
            if (getCursorX(m_swa[2]) < b) m_swa[4] = toShort(m_swa[4] - 64);
        }
        m_session.clearMessage();
        repaint();
    }
    if (isKeyPulse(KEY_RIGHT)) {
        if (m_swa[2] + 1 < MAP_SIZE) {
            ++m_swa[2];
            if (getCursorX(m_swa[2]) > w - 2 * b) m_swa[4] = toShort(m_swa[4] + 64);
        }
        m_session.clearMessage();
        repaint();
    }
    if (m_bMouseMove != 0) {
        m_bMouseMove = 0;
        m_swa[1] = static_cast<int16_t>(std::clamp(getMYfromSY(h - m_iMouseY - 1), 0, MAP_SIZE - 1));
        m_swa[2] = static_cast<int16_t>(std::clamp(getMXfromSX(m_iMouseX), 0, MAP_SIZE - 1));
        repaint();
    }
}

void MainCanvas::moveCursor3D(int32_t ms) {
    const int32_t s = m_swa[0] * ms * 2;
    struct Move { int key; int32_t dy; int32_t dx; };
    // Along the view's diagonals.
    static constexpr Move kMoves[] = {
        {KEY_UP, 1, 1}, {KEY_DOWN, -1, -1}, {KEY_LEFT, 1, -1}, {KEY_RIGHT, -1, 1}};
    for (const Move& m : kMoves) {
        if (!isKeyHeld(m.key)) continue;
        m_sdwa[12] += m.dy * s;
        m_sdwa[13] += m.dx * s;
        m_session.clearMessage();
        repaint();
    }
    m_sdwa[12] = std::clamp(m_sdwa[12], 0, 307199);
    m_sdwa[13] = std::clamp(m_sdwa[13], 0, 307199);
    m_swa[1] = static_cast<int16_t>(m_sdwa[12] / 1600);
    m_swa[2] = static_cast<int16_t>(m_sdwa[13] / 1600);
}

int32_t MainCanvas::checkCursorKey(int32_t ms) {
    if (m_sba[6] == 0)
        moveCursor2D();
    else
        moveCursor3D(ms);

    if (m_iMouseL > 1 && m_bCursorMap == 1) {
        // Map rows grow upward: dragging down moves the map down.
        const int32_t b = std::max(m_iBlockSize, 1);
        const int16_t y = toShort(m_iMouseLRCY + (m_iMouseY - m_iMouseLY) * 64 / b);
        const int16_t x = toShort(m_iMouseLRCX + (m_iMouseLX - m_iMouseX) * 64 / b);
        if (y != m_swa[3] || x != m_swa[4]) {
            m_swa[3] = y;
            m_swa[4] = x;
            repaint();
        }
    }

    if (isKeyFresh(KEY_ENTER) || isMouseClickL()) {
        m_session.clearMessage();
        return 1;
    }
    if (isKeyFresh(KEY_CANCEL) || m_iMouseR == 1) {
        m_session.clearMessage();
        return -1;
    }
    checkFunctionKey();
    return 0;
}

void MainCanvas::checkFunctionKey() {
    if (isKeyFresh(KEY_PAUSE)) {
        if (m_sba[2] == 0) {
            m_sba[2] = 1;
            putMsg(sj("停止"), 500);
            repaint();
        } else if (m_sba[2] == 1) {
            m_sba[2] = 0;
            putMsg(sj("再開"), 500);
            repaint();
        }
    }
    if (isKeyFresh(KEY_SLOWER) && m_sba[3] > 1) {
        --m_sba[3];
        putSpeedMsg();
    }
    if (isKeyFresh(KEY_FASTER) && m_sba[3] < 22) {
        ++m_sba[3];
        putSpeedMsg();
    }
    if (isKeyPulse(KEY_ZOOM_IN)) {
        // Until the cell size really changes (the 3D view changes with every step).
        while (m_swa[0] > 3) {
            if (renewBlockSize(-1) || m_sba[6] != 0) break;
        }
        repaint();
    }
    if (isKeyPulse(KEY_ZOOM_OUT)) {
        while (m_swa[0] < 49) {
            if (renewBlockSize(1) || m_sba[6] != 0) break;
        }
        repaint();
    }
    if (isKeyFresh(KEY_VIEW)) change3D();
}

void MainCanvas::putSpeedMsg() {
    J_String s = sj("ゲームスピード:");
    s += static_cast<int32_t>(m_sba[3]);
    putMsg(s, 500);
    repaint();
}
