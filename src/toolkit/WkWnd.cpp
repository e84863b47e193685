/*
 * Keeps windows as parallel arrays indexed by slot, with colour -2 marking a free one. Each window
 * has a row of TEXTS item numbers in m_iaT that point into the shared text table m_text. Rows fill
 * from the front, so the first -1 ends the list for counting, drawing and searching. WkWnd2 adds
 * unit words that are reconverted on a size change, a current item per window and an optional
 * frame. Its init must run before windows are added.
 */
#include "toolkit/WkWnd.h"

#include "graphics/Graphics.h"
#include "graphics/WkGrph.h"

namespace {
// Rows lie one after another: item 3 of window 2 is at 2 * TEXTS + 3.
size_t at(int n, int i) { return static_cast<size_t>(n) * WkWnd::TEXTS + static_cast<size_t>(i); }
}  // namespace

void WkWnd::init() {
    const size_t n = SLOTS;
    m_iaY.assign(n, 0);
    m_iaX.assign(n, 0);
    m_iaW.assign(n, 0);
    m_iaV.assign(n, 0);
    m_iaC.assign(n, -2);
    m_iaT.assign(n * TEXTS, -1);
    // The qualified call empties the item table only; the unit columns are left to WkWnd2::init.
    m_text.WkW_Text::init();
}

// c must not be -2, or the slot stays free.
int WkWnd::add(int y, int x, int w, int v, int32_t c) {
    for (size_t i = 0; i < m_iaC.size(); ++i) {
        if (m_iaC[i] != -2) continue;
        m_iaY[i] = y;
        m_iaX[i] = x;
        m_iaW[i] = w;
        m_iaV[i] = v;
        m_iaC[i] = c;
        // Numbers left in the row would otherwise be drawn as items of the new window.
        for (int k = 0; k < TEXTS; ++k) m_iaT[at(static_cast<int>(i), k)] = -1;
        return static_cast<int>(i);
    }
    return -1;
}

int WkWnd::freeTextSlot(int n) const {
    // A window that could not be made (the table was full) has no items.
    if (n < 0 || n >= SLOTS) return -1;
    for (int i = 0; i < TEXTS; ++i)
        if (m_iaT[at(n, i)] == -1) return i;
    return -1;
}

// The item reaches to the window's far edges: at x = 10 in a window 100 wide it gets a width of
// 90. With the row or the item table full, nothing is added and the caller is not told.
void WkWnd::addText(int n, int y, int x, int32_t fc, int32_t bc, const J_String& s) {
    const int slot = freeTextSlot(n);
    if (slot < 0) return;
    const size_t w = static_cast<size_t>(n);
    const int item = m_text.WkW_Text::add(y, x, m_iaW[w] - y, m_iaV[w] - x, fc, bc, s);
    if (item >= 0) m_iaT[at(n, slot)] = item;
}

int WkWnd::getText(int n, int i) const {
    if (n < 0 || n >= SLOTS || i < 0 || i >= TEXTS) return -1;
    return m_iaT[at(n, i)];
}

int WkWnd::getTextCount(int n) const {
    if (n < 0 || n >= SLOTS) return 0;
    int i = 0;
    while (i < TEXTS && m_iaT[at(n, i)] != -1) ++i;
    return i;
}

void WkWnd::put(int n) {
    if (m_wkg) put(n, *m_wkg);
}

// n is not checked here and must be a slot of the table.
void WkWnd::put(int n, WkGrph& g) const {
    const size_t w = static_cast<size_t>(n);
    const int32_t c = m_iaC[w];
    const int y = m_iaY[w], x = m_iaX[w], h = m_iaW[w], v = m_iaV[w];
    // A negative colour word paints no background, but the items are still drawn.
    if (c >= 0) {
        g.setColor(c & 0xFFFFFF);
        // This bit fills only the bottom quarter: for a height of 40, 10 pixels starting 30 down.
        if (c & 0x4000000) g.fillRect(x, y + 3 * h / 4, v, h / 4);
        else g.fillRect(x, y, v, h);
    }
    for (int i = 0; i < TEXTS; ++i) {
        const int item = m_iaT[at(n, i)];
        if (item == -1) break;
        m_text.put(item, y, x, g);
    }
}

void WkWnd::setString(int n, int i, const J_String& s) {
    // getText gives -1 for a bad window, a bad index or an empty place, so this setter and those
    // below then do nothing.
    const int item = getText(n, i);
    if (item >= 0) m_text.setString(item, s);
}

void WkWnd::setTextBC(int n, int i, int32_t c) {
    const int item = getText(n, i);
    if (item >= 0) m_text.setBC(item, c);
}

void WkWnd::setTextFC(int n, int i, int32_t c) {
    const int item = getText(n, i);
    if (item >= 0) m_text.setFC(item, c);
}

void WkWnd::swapTextColor(int n, int i) {
    const int item = getText(n, i);
    if (item >= 0) m_text.swapColor(item);
}

void WkWnd::setTextY(int n, int i, int32_t y) {
    const int item = getText(n, i);
    if (item >= 0) m_text.setY(item, y);
}

void WkWnd2::init() {
    WkWnd::init();
    const size_t n = SLOTS;
    m_ia2Pos.assign(n, 0);
    m_iaVY.assign(n, 0);
    m_iaVX.assign(n, 0);
    m_iaVW.assign(n, 0);
    m_iaVV.assign(n, 0);
    m_iaF.assign(n, -1);
    m_baUnits.assign(n, 0);
    m_iRY = 480;
    m_iRX = 480;
    m_text.setFont(48);
    // Comes after WkWnd::init, which emptied the item table; this adds the unit columns and the
    // same 480 x 480 canvas.
    m_text.init();
}

// Extends the text table's conversion: bit 12 negates, then bit 14 measures from the middle. On a
// side of 480, 0x500A is 10, then -10, then 230. The order matters, as negating last would flip
// the middle as well.
int WkWnd2::toPixels(int32_t word, int side) const {
    int p = m_text.toPixels(word, side);
    if (word & 0x1000) p = -p;
    if (word & 0x4000) p += side / 2;
    return p;
}

int WkWnd2::add(int y, int x, int w, int v, int32_t c) {
    const int n = WkWnd::add(y, x, w, v, c);
    if (n < 0 || n >= static_cast<int>(m_baUnits.size())) return n;
    const size_t i = static_cast<size_t>(n);
    m_iaVY[i] = y;
    m_iaVX[i] = x;
    m_iaVW[i] = w;
    m_iaVV[i] = v;
    m_iaF[i] = -1;
    m_ia2Pos[i] = 0;
    m_baUnits[i] = 1;
    // Until this call the pixel columns hold the raw unit words.
    _wm_size_main(n);
    return n;
}

void WkWnd2::addText(int n, int y, int x, int32_t fc, int32_t bc, const J_String& s) {
    const int slot = freeTextSlot(n);
    if (slot < 0) return;
    // Six twelfths of the font height per byte: 10 bytes give 60 twelfths, or 240 pixels at height
    // 48. The 12-bit magnitude holds up to 682 bytes.
    const int width = (textByteCount(s) * 6) | 0x2000;
    // 0x200C is one full font height. The text table converts y and x itself, so the sign and
    // middle bits have no effect on items.
    const int item = m_text.add(y, x, 0x200C, width, fc, bc, s);
    if (item >= 0) m_iaT[static_cast<size_t>(n) * TEXTS + static_cast<size_t>(slot)] = item;
}

void WkWnd2::resizeText(int n, int i, int32_t h, int32_t w) {
    const int item = getText(n, i);
    if (item >= 0) m_text.resizeItem(item, h, w);
}

void WkWnd2::put(int n) {
    if (m_wkg) put(n, *m_wkg);
}

void WkWnd2::put(int n, WkGrph& g) const {
    WkWnd::put(n, g);
    const size_t w = static_cast<size_t>(n);
    if (m_iaF[w] == -1) return;
    const int y = m_iaY[w], x = m_iaX[w], h = m_iaW[w], v = m_iaV[w];
    // The frame runs one pixel inside the edges and goes over the items. Its lines stop short of
    // each other, leaving the corner pixels open.
    g.setColor(m_iaF[w]);
    g.drawLine(x + 2, y + 1, x + v - 3, y + 1);
    g.drawLine(x + 1, y + 2, x + 1, y + h - 3);
    g.drawLine(x + v - 2, y + 2, x + v - 2, y + h - 3);
    g.drawLine(x + 2, y + h - 2, x + v - 3, y + h - 2);
}

void WkWnd2::cmdDown(int n) {
    // endCmd must run while the old position is still stored, and startCmd once the new one is.
    endCmd(n);
    int& pos = m_ia2Pos[static_cast<size_t>(n)];
    ++pos;
    if (pos >= getTextCount(n)) pos = 0;
    startCmd(n);
}

void WkWnd2::cmdUp(int n) {
    endCmd(n);
    int& pos = m_ia2Pos[static_cast<size_t>(n)];
    // Wraps from the first item to the last: with 3 items, 0 becomes 2. The window needs at least
    // one item, as a count of 0 would store -1.
    pos = pos == 0 ? getTextCount(n) - 1 : pos - 1;
    startCmd(n);
}

// Items are stored relative to the window, so its origin is taken off the point first. Where items
// overlap, the lowest index wins.
int WkWnd2::searchTextIndex(int n, int y, int x) const {
    const size_t w = static_cast<size_t>(n);
    const int ry = y - m_iaY[w];
    const int rx = x - m_iaX[w];
    for (int i = 0; i < TEXTS; ++i) {
        const int item = getText(n, i);
        if (item == -1) break;
        if (m_text.isRegion(item, ry, rx)) return i;
    }
    return -1;
}

// Returns true only when the current item changes; a point on the item already current gives
// false, just like a miss.
bool WkWnd2::cmdSet(int n, int y, int x) {
    const size_t w = static_cast<size_t>(n);
    if (y < m_iaY[w] || y >= m_iaY[w] + m_iaW[w] || x < m_iaX[w] || x >= m_iaX[w] + m_iaV[w]) return false;
    const int i = searchTextIndex(n, y, x);
    if (i < 0 || i == m_ia2Pos[w]) return false;
    endCmd(n);
    m_ia2Pos[w] = i;
    startCmd(n);
    return true;
}

void WkWnd2::_wm_size(int y, int x, int f) {
    m_iRY = y;
    m_iRX = x;
    // Must precede the conversions below, since windows and items both take the font height from
    // m_text.
    m_text.setFont(f);
    for (size_t i = 0; i < m_baUnits.size(); ++i)
        if (m_iaC[i] != -2 && m_baUnits[i]) _wm_size_main(static_cast<int>(i));
    m_text._wm_size(y, x);
}

// Y and W scale with the canvas height, X and V with its width.
void WkWnd2::_wm_size_main(int n) {
    const size_t i = static_cast<size_t>(n);
    m_iaY[i] = toPixels(m_iaVY[i], m_iRY);
    m_iaX[i] = toPixels(m_iaVX[i], m_iRX);
    m_iaW[i] = toPixels(m_iaVW[i], m_iRY);
    m_iaV[i] = toPixels(m_iaVV[i], m_iRX);
}
