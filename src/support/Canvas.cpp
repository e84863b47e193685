/*
 * Keeps a count of key-down messages per key and derives the keypad bits from it on demand, so
 * there is no second key state to keep in step.
 */
#include "support/Canvas.h"

namespace {

struct KeyBit {
    int index;
    int bit;
};

// Scan codes (plus 256 for extended keys) and the keypad bits they drive.
constexpr KeyBit kKeyBits[] = {
    {0x52, 0x1},
    {0x4F, 0x2},   {0x50, 0x4},   {0x51, 0x8},   {0x4B, 0x10},  {0x4C, 0x20},
    {0x4D, 0x40},  {0x47, 0x80},  {0x48, 0x100}, {0x49, 0x200},
    {0x3B, 0x2},   {0x3C, 0x4},   {0x3D, 0x8},   {0x3E, 0x10},  {0x3F, 0x20},
    {0x40, 0x40},  {0x41, 0x80},  {0x42, 0x100}, {0x43, 0x200},
    {0x37, 0x400}, {0x28, 0x400},
    {256 + 0x4B, 0x10000}, {256 + 0x48, 0x20000}, {256 + 0x4D, 0x40000}, {256 + 0x50, 0x80000},
    {0x1C, 0x100000}, {256 + 0x1C, 0x100000},
    {256 + 0x35, 0x200000},
    {0x4A, 0x400000},
};

}  // namespace

int Canvas::getKeypadState() const {
    int bits = 0;
    for (const KeyBit& k : kKeyBits) {
        // Several keys can share a bit: 0x50 and 0x3C both give 0x4, which stays set until both
        // are up.
        if (m_btaKey[k.index] != 0) bits |= k.bit;
    }
    return bits;
}

void Canvas::keyDown(int index) {
    if (index < 0 || index >= 512) return;
    // Stops at 255, since a wrap to 0 would make a held key look released.
    if (m_btaKey[index] < 255) ++m_btaKey[index];
}

void Canvas::keyUp(int index) {
    if (index < 0 || index >= 512) return;
    m_btaKey[index] = 0;
}

int Canvas::keyCount(int index) const {
    if (index < 0 || index >= 512) return 0;
    return m_btaKey[index];
}

void Canvas::_wm_size(int h, int w) {
    m_size.m_iSizeY = h;
    m_size.m_iSizeX = w;
}
