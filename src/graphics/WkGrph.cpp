/*
 * Draws polygons, thick lines and wrapped text on the surface in m_g. Text is measured in bytes,
 * each taken as half the font height wide, and both the wrapping and the background box rest on
 * that measure. drawStringEx paints the background and then leaves the text to drawStringML, which
 * cuts lines with getCountOfByte.
 */
#include "graphics/WkGrph.h"

#include "support/WkJLib.h"

void WkGrph::setFont(DJFont* f) {
    m_f = f;
    if (m_g) m_g->setFont(f);
    m_iAscent = 0;
}

// Splits the (y, x) pairs into the separate x and y arrays the surface takes. An odd value at the
// end is ignored.
void WkGrph::fillPolygon(const std::vector<int32_t>& a) {
    if (!m_g) return;
    int n = static_cast<int>(a.size() / 2);
    if (n <= 0) return;
    std::vector<int32_t> xs(static_cast<size_t>(n));
    std::vector<int32_t> ys(static_cast<size_t>(n));
    for (size_t i = 0; i < static_cast<size_t>(n); ++i) {
        ys[i] = a[2 * i];
        xs[i] = a[2 * i + 1];
    }
    m_g->fillPolygon(xs.data(), ys.data(), n);
}

void WkGrph::drawLineD(int x1, int y1, int x2, int y2, int d) {
    // The coordinates go in y first, to match the pairs fillPolygon expects.
    fillPolygon(WkJLib::getPolygon_LineD(y1, x1, y2, x2, d));
}

void WkGrph::drawStringEx(const J_String& str, int x, int y, int v, int w, int32_t fc, int32_t bc) {
    int h = getFontHeight();
    // Bit 24 or above asks for a shadow, set off by h / 24: 1 pixel at height 24, 2 at height 48.
    if (bc >= 0x1000000) {
        setColor(bc & 0xFFFFFF);
        drawStringML(str, x + h / 24, y + h / 24, v, w);
    } else if (bc != -1) {
        setColor(bc);
        fillRect(x, y, h * textByteCount(str) / 2, h);
    }
    setColor(fc);
    drawStringML(str, x, y, v, w);
}

void WkGrph::drawStringML(const J_String& str, int x, int y, int v, int w) {
    int h = getFontHeight();
    // A font of height 0 (a window too small for it) draws nothing; wrapping would divide by 0.
    if (h <= 0) return;
    // Widened to 64 bits so that a long text cannot overflow the product.
    if (v == 0 || static_cast<int64_t>(textByteCount(str)) * h / 2 <= v) {
        drawString(str, x, y);
        return;
    }
    // Bytes per line: v = 60 at height 12 gives 10, so ten one-byte or five two-byte characters.
    int perLine = 2 * v / h;
    int len = str.length();
    int i = 0;
    do {
        int c = getCountOfByte(str, i, perLine);
        drawString(str.substring(i, i + c), x, y);
        i += c;
        y += h;
        // w is the height left. As it shrinks by h > 0 each time, the loop ends even when a line
        // is too narrow for any character and i stands still.
        w -= h;
    } while (i < len && w >= h);
}

int WkGrph::getCountOfByte(const J_String& str, int sc, int nb) {
    int len = str.length();
    int bytes = 0;
    int count = 0;
    for (int k = sc < 0 ? 0 : sc; k < len; ++k) {
        // With nb = 5, three two-byte characters give 2: the third would make 6 bytes.
        int b = str.charAt(k) >= 256 ? 2 : 1;
        if (bytes + b > nb) break;
        bytes += b;
        ++count;
    }
    return count;
}
