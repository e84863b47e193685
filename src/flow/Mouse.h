#pragma once
// The mouse of one game as the flow reads it: the pointer, the two buttons' press counts,
// the wheel, and the bookkeeping of one click. The host's events and the tick's bookkeeping
// change it only through the operations below; everybody may read it.
#include <cstdint>

enum class MouseButton { Left, Right };

class Mouse {
public:
    // The host's events. The pointer moved to (y, x): a button not held any more is idle
    // (its release was missed); the move waits for a handler to use it.
    void moveTo(int32_t y, int32_t x, bool leftHeld, bool rightHeld) {
        if (!leftHeld) m_iMouseL = 0;
        if (!rightHeld) m_iMouseR = 0;
        m_iMouseX = x;
        m_iMouseY = y;
        m_bMouseMove = 1;
    }
    // The pointer is at (y, x) as a button goes down or up; no move to use.
    void pointAt(int32_t y, int32_t x) {
        m_iMouseX = x;
        m_iMouseY = y;
    }
    void press(MouseButton b) { button(b) = 1; }
    void release(MouseButton b) { button(b) = -1; }
    // Wheel notches, + forward.
    void turnWheel(int32_t notches) { m_iMouseWheel += notches; }

    // The tick's bookkeeping. A key was down in this tick's scan: the pointer's row is
    // forgotten until it moves again.
    void keyDown() { m_iMouseY = -1; }
    // A right double click may switch the view in this tick (the command menu has the input);
    // every tick starts without.
    void allowDblClk() { m_bDblClk = 1; }
    void newTick() { m_bDblClk = 0; }
    // A handler used the move: true when there was one.
    bool useMove() {
        if (m_bMouseMove == 0) return false;
        m_bMouseMove = 0;
        return true;
    }
    // A window used the current left click.
    void useClick() { m_bMouseClick = 1; }
    // The notches not yet used, taken.
    int32_t takeWheel() {
        const int32_t n = m_iMouseWheel;
        m_iMouseWheel = 0;
        return n;
    }
    // At the end of every tick with its elapsed ms: a new left press is noted with the 2D
    // view centre (viewY, viewX) it began at, the buttons' counts go on, and a left drag may
    // scroll the map only when it began while the map cursor (cursorOn) was active.
    void updateMouse(int32_t e, int32_t viewY, int32_t viewX, bool cursorOn);
    static void countButton(int32_t& b, int32_t e);

    // A left click has just ended where it began, and no window has used it.
    bool isMouseClickL() const {
        return m_iMouseL == -1 && m_bMouseClick == 0 && m_iMouseLY == m_iMouseY && m_iMouseLX == m_iMouseX;
    }
    int32_t mouseX() const { return m_iMouseX; }
    int32_t mouseY() const { return m_iMouseY; }
    int32_t mouseMove() const { return m_bMouseMove; }
    int32_t mouseL() const { return m_iMouseL; }
    int32_t mouseR() const { return m_iMouseR; }
    int32_t mouseLY() const { return m_iMouseLY; }
    int32_t mouseLX() const { return m_iMouseLX; }
    int32_t mouseLRCY() const { return m_iMouseLRCY; }
    int32_t mouseLRCX() const { return m_iMouseLRCX; }
    int32_t mouseWheel() const { return m_iMouseWheel; }
    int32_t mouseClick() const { return m_bMouseClick; }
    int32_t cursorMap() const { return m_bCursorMap; }
    int32_t dblClk() const { return m_bDblClk; }

private:
    friend struct InputAccess;  // test set-up (tests/flow/InputAccess.h)
    int32_t& button(MouseButton b) { return b == MouseButton::Left ? m_iMouseL : m_iMouseR; }

    int32_t m_iMouseX = 0;
    int32_t m_iMouseY = 0;     // -1 after a tick in which a key was down
    int32_t m_bMouseMove = 0;  // the pointer moved; cleared by the handler using it
    // 0 idle, 1 just pressed, then +ms while held (to 4096); -1 just released, then -ms (to -4096).
    int32_t m_iMouseL = 0;
    int32_t m_iMouseR = 0;
    int32_t m_iMouseLY = 0;  // pointer at the left press
    int32_t m_iMouseLX = 0;
    int32_t m_iMouseLRCY = 0;  // 2D view centre at the left press
    int32_t m_iMouseLRCX = 0;
    int32_t m_iMouseWheel = 0;  // notches not yet used, + forward
    int32_t m_bMouseClick = 0;  // the current left click was used by a window
    int32_t m_bCursorMap = 0;   // a left drag may scroll the map
    int32_t m_bDblClk = 0;      // a right double click may switch the view in this tick
};
