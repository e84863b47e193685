#pragma once
// The 19 logical keys of one game, with their auto-repeat. The state changes only through
// the scan of a tick; everybody may read it through the three key tests.
#include <cstdint>

// The logical keys by their index in the key tables. Indexes 6 (keypad *), 7 (keypad /)
// and 9 (keypad 0) are scanned but have no use of their own.
enum Key : int32_t {
    KEY_UP = 0,
    KEY_DOWN = 1,
    KEY_LEFT = 2,
    KEY_RIGHT = 3,
    KEY_ENTER = 4,
    KEY_CANCEL = 5,
    KEY_QUIT = 8,
    KEY_PAUSE = 10,
    KEY_SLOWER = 11,
    KEY_FASTER = 12,
    KEY_ZOOM_IN = 13,
    KEY_ZOOM_OUT = 14,
    KEY_VIEW = 15,
    KEY_FUND = 16,
    KEY_GRAPH = 17,
    KEY_HELP = 18,
};

class Keys {
public:
    static constexpr int KEYS = 19;
    // Auto-repeat: the first pulse after 192 ms held, then every 32 ms.
    static constexpr int KEY_REPEAT_FIRST = 192;
    static constexpr int KEY_REPEAT_BASE = 160;

    // Fills m_iaKA with the keypad bits of each logical key.
    void initKey();
    // Scans the 19 keys against the raw keypad state with the elapsed ms.
    void m_scanKey(int32_t pad, int32_t ms);

    // The three key tests: pressed in this scan; pressed or a repeat pulse; down.
    bool isKeyFresh(Key k) const { return m_sbaKey[k] == 1; }
    bool isKeyPulse(Key k) const { return (m_sbaKey[k] & 1) == 1; }
    bool isKeyHeld(Key k) const { return m_sbaKey[k] > 0; }

private:
    friend struct InputAccess;  // test set-up (tests/flow/InputAccess.h)
    // Keypad bits per logical key; state after the last scan (0 up, 1 fresh press, 2 held,
    // 3 held with a repeat pulse); ms held (down) or minus ms since release (up, down to
    // -32768).
    int32_t m_iaKA[KEYS] = {};
    int8_t m_sbaKey[KEYS] = {};
    int16_t m_swaKey[KEYS] = {};
};
