// The map cursor in the 2D and 3D views, dragging the map, and the function keys.
#include <algorithm>

#include "flow/GameFlow.h"
#include "flow/Keys.h"
#include "flow/Mouse.h"
#include "flow/Session.h"
#include "presentation/ViewState.h"
#include "support/Text.h"
#include "world/WorldState.h"

namespace {

// Limits the value before narrowing it, so a view at 32767 moved by 64 more stays there instead of
// wrapping to a negative position.
int16_t toShort(int32_t v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }

}  // namespace

void GameFlow::moveCursor2D() {
    const Keys& keys = m_session.keys();
    const int32_t b = view().m_iBlockSize, h = getHeight(), w = getWidth(), f = getFontSize();
    // The four keys are tested independently, so two at once move the cursor diagonally. At the
    // map's edge the cursor stays, but the message is still cleared.
    if (keys.isKeyPulse(KEY_UP)) {
        if (m_world.cursorY() + 1 < MAP_SIZE) {
            m_world.setCursorY(m_world.cursorY() + 1);
            // Tested after the cursor has moved, so the view follows its new place. 64 view units
            // are one cell.
            if (getCursorY(m_world.cursorY()) >= h - f - b) m_world.setViewY(toShort(m_world.viewY() + 64));
        }
        m_session.clearMessage();
        repaint();
    }
    if (keys.isKeyPulse(KEY_DOWN)) {
        if (m_world.cursorY() > 0) {
            // Screen rows count from the bottom here. With the panel value at 2 and a font of 24
            // pixels, the view follows below 2 * 2 * 24 + 24 = 120.
            m_world.setCursorY(m_world.cursorY() - 1);
            // Above the fund panel's rows and one more line.
            if (getCursorY(m_world.cursorY()) < (m_world.fundPanel() & 3) * 2 * f + f) m_world.setViewY(toShort(m_world.viewY() - 64));
        }
        m_session.clearMessage();
        repaint();
    }
    if (keys.isKeyPulse(KEY_LEFT)) {
        if (m_world.cursorX() > 0) {
            m_world.setCursorX(m_world.cursorX() - 1);
            if (getCursorX(m_world.cursorX()) < b) m_world.setViewX(toShort(m_world.viewX() - 64));
        }
        m_session.clearMessage();
        repaint();
    }
    if (keys.isKeyPulse(KEY_RIGHT)) {
        if (m_world.cursorX() + 1 < MAP_SIZE) {
            m_world.setCursorX(m_world.cursorX() + 1);
            // One cell of margin as on the left; the second b is the cursor's own cell.
            if (getCursorX(m_world.cursorX()) > w - 2 * b) m_world.setViewX(toShort(m_world.viewX() + 64));
        }
        m_session.clearMessage();
        repaint();
    }
    // Comes after the keys, so a pointer movement overrides them. The mouse row is flipped because
    // it counts from the top, and a pointer outside the map picks the nearest edge cell.
    if (m_session.useMouseMove()) {
        const Mouse& mouse = m_session.mouse();
        m_world.setCursorY(static_cast<int16_t>(std::clamp(getMYfromSY(h - mouse.mouseY() - 1), 0, MAP_SIZE - 1)));
        m_world.setCursorX(static_cast<int16_t>(std::clamp(getMXfromSX(mouse.mouseX()), 0, MAP_SIZE - 1)));
        repaint();
    }
}

void GameFlow::moveCursor3D(int32_t ms) {
    // Scaled by the elapsed time, so speed does not depend on the frame rate: zoom 10 over 50 ms
    // gives 1000 units, 0.625 of a cell.
    const int32_t s = m_world.zoom() * ms * 2;
    struct Move {
        Key key;
        int32_t dy;
        int32_t dx;
    };
    // Along the view's diagonals.
    static constexpr Move kMoves[] = {
        {KEY_UP, 1, 1}, {KEY_DOWN, -1, -1}, {KEY_LEFT, 1, -1}, {KEY_RIGHT, -1, 1}};
    // Held keys add up: up and right together give (0, 2), a move along X alone, and opposite keys
    // cancel out.
    for (const Move& m : kMoves) {
        if (!m_session.keys().isKeyHeld(m.key)) continue;
        m_world.setFocusY(m_world.focusY() + (m.dy * s));
        m_world.setFocusX(m_world.focusX() + (m.dx * s));
        m_session.clearMessage();
        repaint();
    }
    // The focus leads and the cursor follows from it. A cell is 1600 units, so 307199 is the last
    // unit of cell 191; one more would give 192.
    m_world.setFocusY(std::clamp(m_world.focusY(), 0, 307199));
    m_world.setFocusX(std::clamp(m_world.focusX(), 0, 307199));
    m_world.setCursorY(static_cast<int16_t>(m_world.focusY() / 1600));
    m_world.setCursorX(static_cast<int16_t>(m_world.focusX() / 1600));
}

// Returns 1 for confirm, -1 for cancel and 0 otherwise; confirm wins if both come at once. The
// cursor moves first, so a click confirms the cell now under the pointer.
int32_t GameFlow::checkCursorKey(int32_t ms) {
    if (m_world.view3D() == 0)
        moveCursor2D();
    else
        moveCursor3D(ms);

    const Mouse& mouse = m_session.mouse();
    if (mouse.mouseL() > 1 && mouse.cursorMap() == 1) {
        // Map rows grow upward: dragging down moves the map down.
        const int32_t b = std::max(view().m_iBlockSize, 1);
        // Worked out from where the drag began, not from the last frame, so rounding does not
        // build up. With 32-pixel cells, 16 pixels are 16 * 64 / 32 = 32 units, half a cell.
        const int16_t y = toShort(mouse.mouseLRCY() + (mouse.mouseY() - mouse.mouseLY()) * 64 / b);
        const int16_t x = toShort(mouse.mouseLRCX() + (mouse.mouseLX() - mouse.mouseX()) * 64 / b);
        if (y != m_world.viewY() || x != m_world.viewX()) {
            m_world.setViewY(y);
            m_world.setViewX(x);
            repaint();
        }
    }

    if (m_session.keys().isKeyFresh(KEY_ENTER) || mouse.isMouseClickL()) {
        m_session.clearMessage();
        return 1;
    }
    if (m_session.keys().isKeyFresh(KEY_CANCEL) || mouse.mouseR() == 1) {
        m_session.clearMessage();
        return -1;
    }
    checkFunctionKey();
    return 0;
}

void GameFlow::checkFunctionKey() {
    const Keys& keys = m_session.keys();
    if (keys.isKeyFresh(KEY_PAUSE)) {
        // Compares the whole value, not one bit: while a menu holds the pause, the key does
        // nothing and cannot lift it.
        if (m_world.pauseBits() == 0) {
            m_world.setPauseBits(WorldState::PAUSED_BY_PLAYER);
            putMsg(sj("停止"), 500);
            repaint();
        } else if (m_world.pauseBits() == WorldState::PAUSED_BY_PLAYER) {
            m_world.setPauseBits(0);
            putMsg(sj("再開"), 500);
            repaint();
        }
    }
    // Speed stays within 1 to 22, and at either end no message is shown.
    if (keys.isKeyFresh(KEY_SLOWER) && m_world.speed() > 1) {
        m_world.setSpeed(m_world.speed() - 1);
        putSpeedMsg();
    }
    if (keys.isKeyFresh(KEY_FASTER) && m_world.speed() < 22) {
        m_world.setSpeed(m_world.speed() + 1);
        putSpeedMsg();
    }
    if (keys.isKeyPulse(KEY_ZOOM_IN)) {
        // Until the cell size really changes (the 3D view changes with every step).
        while (m_world.zoom() > 3) {
            if (renewBlockSize(-1) || m_world.view3D() != 0) break;
        }
        repaint();
    }
    if (keys.isKeyPulse(KEY_ZOOM_OUT)) {
        while (m_world.zoom() < 49) {
            if (renewBlockSize(1) || m_world.view3D() != 0) break;
        }
        repaint();
    }
    if (keys.isKeyFresh(KEY_VIEW)) change3D();
}

// Call it after setSpeed, as it reads the speed back from the world. The cast settles that a
// 32-bit number is appended.
void GameFlow::putSpeedMsg() {
    J_String s = sj("ゲームスピード:");
    s += static_cast<int32_t>(m_world.speed());
    putMsg(s, 500);
    repaint();
}
