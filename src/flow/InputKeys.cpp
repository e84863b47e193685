// The 19 logical keys with their auto-repeat, the mouse bookkeeping and typed text.
#include <algorithm>

#include "world/MainCanvas.h"

namespace {

// Keypad bits that count as each logical key.
constexpr int32_t kKeyBits[MainCanvas::KEYS] = {
    0x20000,   // up
    0x80000,   // down
    0x10000,   // left
    0x40000,   // right
    0x100000,  // Enter, keypad Enter
    0x200001,  // Cancel: keypad /, keypad 0
    0x400,     // keypad *
    0x200000,  // keypad /
    0x400000,  // keypad -: quit request
    0x1,       // keypad 0
    0x2, 0x4, 0x8, 0x10, 0x20, 0x40, 0x80, 0x100, 0x200,  // keypad 1 to 9, F1 to F9
};

}  // namespace

void MainCanvas::initKey() {
    for (int i = 0; i < KEYS; ++i) m_iaKA[i] = kKeyBits[i];
}

int32_t MainCanvas::m_scanKey(int32_t ms) {
    const int32_t pad = getKeypadState();
    for (int i = 0; i < KEYS; ++i) {
        if ((pad & m_iaKA[i]) == 0) {
            if (m_swaKey[i] > 0) {
                m_swaKey[i] = 0;
            } else {
                const int32_t t = m_swaKey[i] - ms;
                m_swaKey[i] = static_cast<int16_t>(t < -32768 ? -32768 : t);
            }
            m_sbaKey[i] = 0;
        } else if (m_sbaKey[i] == 0) {
            m_sbaKey[i] = 1;
            m_swaKey[i] = 0;
        } else {
            int32_t t = m_swaKey[i] + ms;
            m_sbaKey[i] = 2;
            if (t >= KEY_REPEAT_FIRST) {
                t = KEY_REPEAT_BASE;
                m_sbaKey[i] = 3;
            }
            m_swaKey[i] = static_cast<int16_t>(t);
        }
    }
    return pad;
}

bool MainCanvas::isMouseClickL() const {
    return m_iMouseL == -1 && m_bMouseClick == 0 && m_iMouseLY == m_iMouseY && m_iMouseLX == m_iMouseX;
}

void MainCanvas::countButton(int32_t& b, int32_t e) {
    // A press or release is seen by one tick only, even by a tick in which no millisecond
    // passed; otherwise one press could open a window and close it again.
    if (b == 1 || b == -1) e = std::max(e, 1);
    // The counts stop once they pass +-4096.
    if (b > 0 && b < 4096) b += e;
    else if (b < 0 && b > -4096) b -= e;
}

void MainCanvas::updateMouse(int32_t e) {
    if (m_iMouseL == 1) {
        // A new press is a new click: a window that chose its item with Enter marked the
        // click as used, and that mark must not swallow this one.
        m_bMouseClick = 0;
        m_iMouseLY = m_iMouseY;
        m_iMouseLX = m_iMouseX;
        m_iMouseLRCY = m_world.viewY();
        m_iMouseLRCX = m_world.viewX();
    }
    countButton(m_iMouseL, e);
    countButton(m_iMouseR, e);
    if (m_session.cursor() == 0) m_bCursorMap = 0;
    else if (m_iMouseL <= 0) m_bCursorMap = 1;
    if (m_iMouseL < -1) m_bMouseClick = 0;
}

void MainCanvas::processIMEEvent(const J_String& text) { m_session.deliverEntry(text); }
