/*
 * Keeps text items as parallel arrays indexed by slot, and draws one by adding its stored position
 * to the window origin. The text colour doubles as the in-use mark, so add looks for -1 there.
 * WkW_Text2 stores unit words beside the pixels and rewrites the pixels from them, so drawing and
 * hit tests read pixels only. Its init sets up just the unit columns; WkW_Text::init must also run
 * before items can be added.
 */
#include "toolkit/WkW_Text.h"

#include <algorithm>

#include "graphics/Graphics.h"
#include "graphics/WkGrph.h"

void WkW_Text::init() {
    const size_t n = SLOTS;
    m_iaY.assign(n, 0);
    m_iaX.assign(n, 0);
    m_iaW.assign(n, 0);
    m_iaV.assign(n, 0);
    m_iaFC.assign(n, -1);
    m_iaBC.assign(n, -1);
    m_sa.assign(n, J_String());
}

// fc must not be -1, or the slot still counts as free and the next add overwrites it.
int WkW_Text::add(int y, int x, int w, int v, int32_t fc, int32_t bc, const J_String& s) {
    for (size_t i = 0; i < m_iaFC.size(); ++i) {
        if (m_iaFC[i] != -1) continue;
        m_iaY[i] = y;
        m_iaX[i] = x;
        m_iaW[i] = w;
        m_iaV[i] = v;
        m_iaFC[i] = fc;
        m_iaBC[i] = bc;
        m_sa[i] = s;
        return static_cast<int>(i);
    }
    return -1;
}

// Needs an item with a background: a -1 moved into the text colour would mark the slot free.
void WkW_Text::swapColor(int n) {
    std::swap(m_iaFC[static_cast<size_t>(n)], m_iaBC[static_cast<size_t>(n)]);
}

void WkW_Text::put(int n, int y, int x) {
    if (m_wkg) put(n, y, x, *m_wkg);
}

void WkW_Text::put(int n, int y, int x, WkGrph& g) const {
    if (n < 0 || n >= static_cast<int>(m_iaFC.size())) return;
    const size_t i = static_cast<size_t>(n);
    const int h = g.getFontHeight();
    y += m_iaY[i];
    x += m_iaX[i];
    // Strings are drawn from their baseline, boxes and lines from the top.
    const int base = y + g.m_iAscent;
    const J_String& s = m_sa[i];
    // Half the font height per byte: 5 bytes at height 24 are 60 pixels wide.
    const int t = static_cast<int>(static_cast<int64_t>(h) * textByteCount(s) / 2);
    const int32_t fc = m_iaFC[i];
    const int32_t bc = m_iaBC[i];
    const int v = m_iaV[i];
    const int w = m_iaW[i];
    // -1 has every bit set, so it must be ruled out before bit 25 is tested.
    if (bc != -1 && (bc & 0x2000000)) {
        g.setColor(bc & 0xFFFFFF);
        g.drawLine(x + 1, y + h - 1, x + t, y + h - 1);
    }
    if (fc & 0x2000000) {
        g.setColor(fc & 0xFFFFFF);
        g.drawLine(x, y + h - 2, x + t - 1, y + h - 2);
    }
    if (bc != -1) {
        g.setColor(bc & 0xFFFFFF);
        if (bc & 0x1000000) {
            // The shadow is three copies shifted right, down and both, by 2 pixels at height 48
            // and at least 1. The text itself goes over them last.
            const int o = std::max(1, h / 24);
            g.drawStringML(s, x + o, base + o, v, w);
            g.drawStringML(s, x, base + o, v, w);
            g.drawStringML(s, x + o, base, v, w);
        } else {
            g.fillRect(x, y, t, h);
        }
    }
    g.setColor(fc & 0xFFFFFF);
    g.drawStringML(s, x, base, v, w);
}

void WkW_Text2::init() {
    const size_t n = SLOTS;
    m_iaVY.assign(n, 0);
    m_iaVX.assign(n, 0);
    m_iaVW.assign(n, 0);
    m_iaVV.assign(n, 0);
    m_baUnits.assign(n, 0);
    m_iRY = 480;
    m_iRX = 480;
}

// At a font height of 48, 0x2006 gives 6 * 48 / 12 = 24; on a side of 640, a plain 240 gives 320.
// Other bits are ignored here.
int WkW_Text2::toPixels(int32_t word, int side) const {
    const int64_t m = word & 0xFFF;
    if (word & 0x2000) return static_cast<int>(m * m_iFont / 12);
    return static_cast<int>(m * side / 480);
}

int WkW_Text2::add(int y, int x, int w, int v, int32_t fc, int32_t bc, const J_String& s) {
    // The base call stores the unit words as if they were pixels; _wm_size_main below replaces
    // them.
    const int n = WkW_Text::add(y, x, w, v, fc, bc, s);
    if (n < 0 || n >= static_cast<int>(m_baUnits.size())) return n;
    const size_t i = static_cast<size_t>(n);
    m_iaVY[i] = y;
    m_iaVX[i] = x;
    m_iaVW[i] = w;
    m_iaVV[i] = v;
    m_baUnits[i] = 1;
    _wm_size_main(n);
    return n;
}

void WkW_Text2::_wm_size(int y, int x) {
    m_iRY = y;
    m_iRX = x;
    for (size_t i = 0; i < m_baUnits.size(); ++i)
        if (m_iaFC[i] != -1 && m_baUnits[i]) _wm_size_main(static_cast<int>(i));
}

// Rewrites all four pixel values, so a row set with setY is lost here.
void WkW_Text2::_wm_size_main(int n) {
    const size_t i = static_cast<size_t>(n);
    m_iaY[i] = toPixels(m_iaVY[i], m_iRY);
    m_iaX[i] = toPixels(m_iaVX[i], m_iRX);
    m_iaW[i] = toPixels(m_iaVW[i], m_iRY);
    m_iaV[i] = toPixels(m_iaVV[i], m_iRX);
}

void WkW_Text2::resizeItem(int n, int32_t h, int32_t w) {
    const size_t i = slot(n);
    assert(m_baUnits[i]);  // an item in pixels has no unit words for Y and X
    m_iaVW[i] = h;
    m_iaVV[i] = w;
    _wm_size_main(n);
}

// The top and left edges belong to the item, the bottom and right ones do not, so touching items
// never share a point.
bool WkW_Text2::isRegion(int n, int y, int x) const {
    if (n < 0 || n >= static_cast<int>(m_iaY.size())) return false;
    const size_t i = static_cast<size_t>(n);
    return m_iaY[i] <= y && y < m_iaY[i] + m_iaW[i] && m_iaX[i] <= x && x < m_iaX[i] + m_iaV[i];
}
