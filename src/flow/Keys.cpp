// The keypad bits of the logical keys and the scan with its auto-repeat.
#include "flow/Keys.h"

namespace {

// Keypad bits that count as each logical key.
constexpr int32_t kKeyBits[Keys::KEYS] = {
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
    // Keypad 1 to 9, F1 to F9.
    0x2,
    0x4,
    0x8,
    0x10,
    0x20,
    0x40,
    0x80,
    0x100,
    0x200,
};

}  // namespace

void Keys::initKey() {
    for (int i = 0; i < KEYS; ++i) m_iaKA[i] = kKeyBits[i];
}

void Keys::m_scanKey(int32_t pad, int32_t ms) {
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
}
