#include "graphics/Graphics.h"

#include <algorithm>
#include <cstdlib>

#include "graphics/DJFont.h"

namespace {

// Smallest integer >= num / den, for den > 0.
int64_t ceilDiv(int64_t num, int64_t den) {
    int64_t q = num / den;
    if (num % den != 0 && num > 0) ++q;
    return q;
}

int clampTo(int64_t v, int lo, int hi) {
    return static_cast<int>(std::min<int64_t>(std::max<int64_t>(v, lo), hi));
}

bool isLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

}  // namespace

void Graphics::span(int y, int x0, int x1, uint32_t c) {
    uint32_t* row = m_buf.data() + static_cast<size_t>(y) * static_cast<size_t>(m_iBufX);
    std::fill(row + x0, row + x1, c);
}

void Graphics::lock() {
    if (m_buf.empty() && m_iSizeY > 0 && m_iSizeX > 0) {
        m_iBufY = m_iSizeY;
        m_iBufX = m_iSizeX;
        m_buf.assign(static_cast<size_t>(m_iBufY) * static_cast<size_t>(m_iBufX), 0xFF000000u);
    }
    m_bLocked = true;
}

void Graphics::unlock(int) {
    m_bLocked = false;
    ++m_dwFrames;
}

void Graphics::_wm_size(int h, int w) {
    m_iSizeY = h;
    m_iSizeX = w;
    m_buf.clear();
    m_buf.shrink_to_fit();
    m_iBufY = 0;
    m_iBufX = 0;
}

void Graphics::fillRect(int x, int y, int w, int h) {
    if (w <= 0 || h <= 0) return;
    int x0 = clampTo(x, 0, m_iBufX);
    int x1 = clampTo(static_cast<int64_t>(x) + w, 0, m_iBufX);
    int y0 = clampTo(y, 0, m_iBufY);
    int y1 = clampTo(static_cast<int64_t>(y) + h, 0, m_iBufY);
    if (x0 >= x1) return;
    uint32_t c = pixelColor();
    for (int r = y0; r < y1; ++r) span(r, x0, x1, c);
}

void Graphics::drawRect(int x, int y, int w, int h) {
    if (w <= 0 || h <= 0) return;
    int right = static_cast<int>(static_cast<int64_t>(x) + w - 1);
    int bottom = static_cast<int>(static_cast<int64_t>(y) + h - 1);
    uint32_t c = pixelColor();
    int x0 = clampTo(x, 0, m_iBufX);
    int x1 = clampTo(static_cast<int64_t>(right) + 1, 0, m_iBufX);
    if (x0 < x1) {
        if (y >= 0 && y < m_iBufY) span(y, x0, x1, c);
        if (bottom != y && bottom >= 0 && bottom < m_iBufY) span(bottom, x0, x1, c);
    }
    int y0 = clampTo(y, 0, m_iBufY);
    int y1 = clampTo(static_cast<int64_t>(bottom) + 1, 0, m_iBufY);
    for (int r = y0; r < y1; ++r) {
        plot(x, r, c);
        if (right != x) plot(right, r, c);
    }
}

void Graphics::drawLine(int x1, int y1, int x2, int y2) {
    // Nothing to do when the whole line lies beyond one edge.
    if ((x1 < 0 && x2 < 0) || (y1 < 0 && y2 < 0) || (x1 >= m_iBufX && x2 >= m_iBufX) ||
        (y1 >= m_iBufY && y2 >= m_iBufY))
        return;
    uint32_t c = pixelColor();
    if (y1 == y2) {
        int x0 = clampTo(std::min(x1, x2), 0, m_iBufX);
        int xe = clampTo(static_cast<int64_t>(std::max(x1, x2)) + 1, 0, m_iBufX);
        if (x0 < xe) span(y1, x0, xe, c);
        return;
    }
    // Bresenham from the first point to the second, both ends included.
    int64_t dx = std::llabs(static_cast<int64_t>(x2) - x1);
    int64_t dy = -std::llabs(static_cast<int64_t>(y2) - y1);
    int sx = x1 < x2 ? 1 : -1;
    int sy = y1 < y2 ? 1 : -1;
    int64_t err = dx + dy;
    int x = x1;
    int y = y1;
    for (;;) {
        plot(x, y, c);
        if (x == x2 && y == y2) break;
        int64_t e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

void Graphics::fillPolygon(const int32_t* xs, const int32_t* ys, int n) {
    if (!xs || !ys || n < 3) return;
    int64_t ymin = ys[0];
    int64_t ymax = ys[0];
    for (int i = 1; i < n; ++i) {
        ymin = std::min<int64_t>(ymin, ys[i]);
        ymax = std::max<int64_t>(ymax, ys[i]);
    }
    int r0 = clampTo(ymin, 0, m_iBufY);
    int r1 = clampTo(ymax, 0, m_iBufY);
    if (r0 >= r1) return;
    uint32_t c = pixelColor();
    constexpr int SMALL = 16;
    int64_t smallCuts[SMALL];
    std::vector<int64_t> bigCuts;
    int64_t* cuts = smallCuts;
    if (n > SMALL) {
        bigCuts.resize(static_cast<size_t>(n));
        cuts = bigCuts.data();
    }
    for (int y = r0; y < r1; ++y) {
        int k = 0;
        for (int i = 0; i < n; ++i) {
            int j = i + 1 == n ? 0 : i + 1;
            int64_t ya = ys[i], xa = xs[i], yb = ys[j], xb = xs[j];
            if (ya == yb) continue;
            if (ya > yb) {
                std::swap(ya, yb);
                std::swap(xa, xb);
            }
            if (y < ya || y >= yb) continue;
            // First pixel column at or right of the edge on this row.
            cuts[k++] = ceilDiv(xa * (yb - ya) + (y - ya) * (xb - xa), yb - ya);
        }
        std::sort(cuts, cuts + k);
        for (int p = 0; p + 1 < k; p += 2) {
            int x0 = clampTo(cuts[p], 0, m_iBufX);
            int x1 = clampTo(cuts[p + 1], 0, m_iBufX);
            if (x0 < x1) span(y, x0, x1, c);
        }
    }
}

void Graphics::drawString(const char* bytes, int n, int x, int y) {
    if (!m_font || !bytes || n <= 0 || m_buf.empty()) return;
    int h = m_font->getHeight();
    if (h <= 0 || y >= m_iBufY || static_cast<int64_t>(y) + 2 * h < 0) return;
    uint32_t col = pixelColor();
    int cr = static_cast<int>(col >> 16 & 0xFF);
    int cg = static_cast<int>(col >> 8 & 0xFF);
    int cb = static_cast<int>(col & 0xFF);
    const unsigned char* s = reinterpret_cast<const unsigned char*>(bytes);
    int i = 0;
    while (i < n) {
        int64_t pen = static_cast<int64_t>(x) + static_cast<int64_t>(h) * i / 2;
        if (pen >= m_iBufX) break;
        int code = s[i];
        if (isLeadByte(s[i]) && i + 1 < n) {
            code = s[i] << 8 | s[i + 1];
            i += 2;
        } else {
            i += 1;
        }
        const DJGlyph* g = m_font->glyph(code);
        if (!g) continue;
        int64_t gx = pen + g->left;
        int64_t gy = static_cast<int64_t>(y) + g->top;
        int cx0 = clampTo(-gx, 0, g->w);
        int cx1 = clampTo(m_iBufX - gx, 0, g->w);
        int cy0 = clampTo(-gy, 0, g->h);
        int cy1 = clampTo(m_iBufY - gy, 0, g->h);
        for (int gyi = cy0; gyi < cy1; ++gyi) {
            const uint8_t* a = g->a.data() + static_cast<size_t>(gyi) * static_cast<size_t>(g->w);
            uint32_t* row = m_buf.data() + static_cast<size_t>(gy + gyi) * static_cast<size_t>(m_iBufX);
            for (int gxi = cx0; gxi < cx1; ++gxi) {
                int al = a[gxi];
                if (al == 0) continue;
                uint32_t& p = row[gx + gxi];
                if (al == 255) {
                    p = col;
                    continue;
                }
                uint32_t d = p;
                int dr = static_cast<int>(d >> 16 & 0xFF);
                int dg = static_cast<int>(d >> 8 & 0xFF);
                int db = static_cast<int>(d & 0xFF);
                int inv = 255 - al;
                uint32_t r = static_cast<uint32_t>((cr * al + dr * inv + 127) / 255);
                uint32_t gg = static_cast<uint32_t>((cg * al + dg * inv + 127) / 255);
                uint32_t b = static_cast<uint32_t>((cb * al + db * inv + 127) / 255);
                p = 0xFF000000u | r << 16 | gg << 8 | b;
            }
        }
    }
}
