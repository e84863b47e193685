// The mouse bookkeeping at the end of every tick.
#include "flow/Mouse.h"

#include <algorithm>

void Mouse::countButton(int32_t& b, int32_t e) {
    // A press or release is seen by one tick only, even by a tick in which no millisecond
    // passed; otherwise one press could open a window and close it again.
    if (b == 1 || b == -1) e = std::max(e, 1);
    // The counts stop once they pass +-4096.
    if (b > 0 && b < 4096) b += e;
    else if (b < 0 && b > -4096) b -= e;
}

void Mouse::updateMouse(int32_t e, int32_t viewY, int32_t viewX, bool cursorOn) {
    if (m_iMouseL == 1) {
        // A new press is a new click: a window that chose its item with Enter marked the
        // click as used, and that mark must not swallow this one.
        m_bMouseClick = 0;
        m_iMouseLY = m_iMouseY;
        m_iMouseLX = m_iMouseX;
        m_iMouseLRCY = viewY;
        m_iMouseLRCX = viewX;
    }
    countButton(m_iMouseL, e);
    countButton(m_iMouseR, e);
    if (!cursorOn) m_bCursorMap = 0;
    else if (m_iMouseL <= 0) m_bCursorMap = 1;
    if (m_iMouseL < -1) m_bMouseClick = 0;
}
