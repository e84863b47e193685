#pragma once
// Test set-up of a session's keys and mouse: the game changes them only through the
// session's named operations; a test may put them into any state directly.
#include <algorithm>
#include <iterator>

#include "flow/Keys.h"
#include "flow/Mouse.h"
#include "flow/Session.h"

struct InputAccess {
    Session& s;

    // Key k's state after a scan (0 up, 1 fresh press, 2 held, 3 repeat pulse), its ms and
    // its keypad bits.
    int8_t& key(int k) { return s.m_keys->m_sbaKey[k]; }
    int16_t& keyMs(int k) { return s.m_keys->m_swaKey[k]; }
    int32_t& keyBits(int k) { return s.m_keys->m_iaKA[k]; }
    void clearKeys() { std::fill(std::begin(s.m_keys->m_sbaKey), std::end(s.m_keys->m_sbaKey), int8_t{0}); }

    int32_t& mouseX() { return s.m_mouse->m_iMouseX; }
    int32_t& mouseY() { return s.m_mouse->m_iMouseY; }
    int32_t& mouseMove() { return s.m_mouse->m_bMouseMove; }
    int32_t& mouseL() { return s.m_mouse->m_iMouseL; }
    int32_t& mouseR() { return s.m_mouse->m_iMouseR; }
    int32_t& mouseLY() { return s.m_mouse->m_iMouseLY; }
    int32_t& mouseLX() { return s.m_mouse->m_iMouseLX; }
    int32_t& mouseWheel() { return s.m_mouse->m_iMouseWheel; }
    int32_t& mouseClick() { return s.m_mouse->m_bMouseClick; }
};
