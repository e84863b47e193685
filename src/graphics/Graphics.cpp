#include "graphics/Graphics.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Blends n pixels with their coverage in colour col: each channel becomes
// (col * a + dst * (255 - a) + 127) / 255. Full coverage gives exactly col and none leaves
// the pixel as it was, so a whole glyph row goes through without branches.
void blendRun(uint32_t* dst, const uint8_t* a, int n, uint32_t col) {
    int k = 0;
#if defined(__SSE2__)
    // Four pixels at a time in 16-bit lanes; every intermediate stays below 65536, so the
    // result is the same as the scalar form, bit for bit.
    const __m128i zero = _mm_setzero_si128();
    const __m128i c16 = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(col)), zero);
    const __m128i k255 = _mm_set1_epi16(255);
    const __m128i k128 = _mm_set1_epi16(128);
    for (; k + 4 <= n; k += 4) {
        uint32_t a4;
        std::memcpy(&a4, a + k, 4);
        const __m128i aw = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(a4)), zero);
        const __m128i ap = _mm_unpacklo_epi16(aw, aw);           // a0 a0 a1 a1 a2 a2 a3 a3
        const __m128i alo = _mm_unpacklo_epi32(ap, ap);          // a0 x4, a1 x4
        const __m128i ahi = _mm_unpackhi_epi32(ap, ap);          // a2 x4, a3 x4
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + k));
        const __m128i dlo = _mm_unpacklo_epi8(d, zero);
        const __m128i dhi = _mm_unpackhi_epi8(d, zero);
        __m128i tlo = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(c16, alo),
                                                  _mm_mullo_epi16(dlo, _mm_sub_epi16(k255, alo))), k128);
        __m128i thi = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(c16, ahi),
                                                  _mm_mullo_epi16(dhi, _mm_sub_epi16(k255, ahi))), k128);
        tlo = _mm_srli_epi16(_mm_add_epi16(tlo, _mm_srli_epi16(tlo, 8)), 8);
        thi = _mm_srli_epi16(_mm_add_epi16(thi, _mm_srli_epi16(thi, 8)), 8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + k), _mm_packus_epi16(tlo, thi));
    }
#endif
    for (; k < n; ++k) {
        const uint32_t al = a[k];
        const uint32_t inv = 255 - al;
        const uint32_t d = dst[k];
        // Red and blue side by side in one word: each 16-bit half stays below 65536.
        uint32_t rb = (col & 0xFF00FFu) * al + (d & 0xFF00FFu) * inv + 0x800080u;
        rb = ((rb + (rb >> 8 & 0xFF00FFu)) >> 8) & 0xFF00FFu;
        uint32_t g = (col >> 8 & 0xFFu) * al + (d >> 8 & 0xFFu) * inv + 128;
        g = (g + (g >> 8)) >> 8;
        dst[k] = 0xFF000000u | rb | g << 8;
    }
}

// Where one glyph lands: its bitmap's top-left (gx, gy) on the surface, the visible rows
// [cy0, cy1) and columns [cx0, cx1) of the bitmap, and `room`, the columns from the bitmap's
// left edge that still lie on the surface (at most the bitmap's stride).
struct GlyphSpot {
    int gx, gy, cy0, cy1, cx0, cx1, room;
};

// The columns of row r to blend, as an offset and a length; rounded up to whole blocks of 8
// where the surface has room (the bitmap's zero columns keep their pixels).
inline bool rowSpan(const DJGlyph& g, const GlyphSpot& p, size_t r, int& x0, int& len) {
    x0 = std::max<int>(g.rowX0[r], p.cx0);
    const int x1 = std::min<int>(g.rowX1[r], p.cx1);
    if (x0 >= x1) return false;
    len = x1 - x0;
    const int blocks = (len + 7) / 8 * 8;
    if (x0 + blocks <= p.room) len = blocks;
    return true;
}

void blendGlyph(uint32_t* buf, size_t stride, const DJGlyph& g, const GlyphSpot& p, uint32_t col) {
    for (int r = p.cy0; r < p.cy1; ++r) {
        int x0, len;
        if (!rowSpan(g, p, static_cast<size_t>(r), x0, len)) continue;
        blendRun(buf + static_cast<size_t>(p.gy + r) * stride + static_cast<size_t>(p.gx + x0),
                 g.a.data() + static_cast<size_t>(r) * static_cast<size_t>(g.stride) + static_cast<size_t>(x0), len, col);
    }
}

#if defined(__x86_64__) && defined(__GNUC__)
// The same blend eight pixels at a time where the processor has AVX2, with the constants set
// up once per glyph; bit for bit the same result. The pixels are widened within each 128-bit
// half (pixels 0-1 and 4-5 low, 2-3 and 6-7 high) so that packing puts them back in order, and
// one byte shuffle spreads each coverage value over its pixel's four channels. The division
// (t + (t >> 8)) >> 8 of the narrow form equals (t * 257) >> 16 for every t below 65536.
__attribute__((target("avx2"))) void blendGlyphAvx2(uint32_t* buf, size_t stride, const DJGlyph& g,
                                                    const GlyphSpot& p, uint32_t col) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i c16 = _mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int>(col)), zero);
    const __m256i k255 = _mm256_set1_epi16(255);
    const __m256i k128 = _mm256_set1_epi16(128);
    const __m256i k257 = _mm256_set1_epi16(257);
    const char Z = static_cast<char>(0x80);
    const __m256i spreadLo = _mm256_setr_epi8(0, Z, 0, Z, 0, Z, 0, Z, 1, Z, 1, Z, 1, Z, 1, Z,
                                              4, Z, 4, Z, 4, Z, 4, Z, 5, Z, 5, Z, 5, Z, 5, Z);
    const __m256i spreadHi = _mm256_setr_epi8(2, Z, 2, Z, 2, Z, 2, Z, 3, Z, 3, Z, 3, Z, 3, Z,
                                              6, Z, 6, Z, 6, Z, 6, Z, 7, Z, 7, Z, 7, Z, 7, Z);
    // A glyph wholly on the surface (the common case) blends each row's inked columns rounded
    // up to whole blocks: its bitmap has room for them, so no clipping is needed per row.
    const bool whole = p.cx0 == 0 && p.cx1 == g.w && p.room == g.stride;
    for (int r = p.cy0; r < p.cy1; ++r) {
        int x0, len;
        if (whole) {
            x0 = g.rowX0[static_cast<size_t>(r)];
            len = (g.rowX1[static_cast<size_t>(r)] - x0 + 7) & ~7;
            if (len <= 0) continue;
        } else if (!rowSpan(g, p, static_cast<size_t>(r), x0, len)) {
            continue;
        }
        uint32_t* dst = buf + static_cast<size_t>(p.gy + r) * stride + static_cast<size_t>(p.gx + x0);
        const uint8_t* a = g.a.data() + static_cast<size_t>(r) * static_cast<size_t>(g.stride) + static_cast<size_t>(x0);
        int k = 0;
        for (; k + 8 <= len; k += 8) {
            int64_t a8;
            std::memcpy(&a8, a + k, 8);
            const __m256i av = _mm256_set1_epi64x(a8);
            const __m256i alo = _mm256_shuffle_epi8(av, spreadLo);
            const __m256i ahi = _mm256_shuffle_epi8(av, spreadHi);
            const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + k));
            const __m256i dlo = _mm256_unpacklo_epi8(d, zero);
            const __m256i dhi = _mm256_unpackhi_epi8(d, zero);
            __m256i tlo = _mm256_add_epi16(
                _mm256_add_epi16(_mm256_mullo_epi16(c16, alo), _mm256_mullo_epi16(dlo, _mm256_sub_epi16(k255, alo))),
                k128);
            __m256i thi = _mm256_add_epi16(
                _mm256_add_epi16(_mm256_mullo_epi16(c16, ahi), _mm256_mullo_epi16(dhi, _mm256_sub_epi16(k255, ahi))),
                k128);
            tlo = _mm256_mulhi_epu16(tlo, k257);
            thi = _mm256_mulhi_epu16(thi, k257);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + k), _mm256_packus_epi16(tlo, thi));
        }
        if (k < len) blendRun(dst + k, a + k, len - k, col);
    }
}

#endif

}  // namespace

// Most fills of a frame are small (map tiles, frames of a few pixels), so narrow widths are
// written with a fixed pair of possibly overlapping stores per row instead of a loop; writing a
// pixel twice with the same value changes nothing.
__attribute__((always_inline)) inline void fillRowsInline(uint32_t* p, int n, int rows, size_t stride, uint32_t c) {
#if defined(__SSE2__)
    const __m128i v = _mm_set1_epi32(static_cast<int>(c));
    const size_t tail = static_cast<size_t>(n);
    if (n == 1) {
        for (int r = 0; r < rows; ++r, p += stride) *p = c;
    } else if (n < 4) {
        for (int r = 0; r < rows; ++r, p += stride) {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(p + tail - 2), v);
        }
    } else if (n <= 8) {
        for (int r = 0; r < rows; ++r, p += stride) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p + tail - 4), v);
        }
    } else if (n <= 16) {
        for (int r = 0; r < rows; ++r, p += stride) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 4), v);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p + tail - 8), v);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p + tail - 4), v);
        }
    } else {
        for (int r = 0; r < rows; ++r, p += stride) std::fill(p, p + n, c);
    }
#else
    for (int r = 0; r < rows; ++r, p += stride) std::fill(p, p + n, c);
#endif
}

void fillRows(uint32_t* p, int n, int rows, size_t stride, uint32_t c) { fillRowsInline(p, n, rows, stride, c); }

bool PixelBuffer::assign(size_t n, uint32_t v) {
    release();
    if (n == 0) return true;
    constexpr size_t ALIGN = size_t{2} << 20;
    const size_t bytes = (n * sizeof(uint32_t) + ALIGN - 1) / ALIGN * ALIGN;
    void* p = std::aligned_alloc(ALIGN, bytes);
    if (!p) return false;
#ifdef MADV_HUGEPAGE
    madvise(p, bytes, MADV_HUGEPAGE);
#endif
    m_p = static_cast<uint32_t*>(p);
    m_n = n;
    std::fill(m_p, m_p + n, v);
    return true;
}

void PixelBuffer::release() {
    std::free(m_p);
    m_p = nullptr;
    m_n = 0;
}

bool Graphics::cpuBlendsWide() {
#if defined(__x86_64__) && defined(__GNUC__)
    static const bool yes = __builtin_cpu_supports("avx2");
    return yes;
#else
    return false;
#endif
}

void Graphics::span(int y, int x0, int x1, uint32_t c) {
    fillRows(m_buf.data() + static_cast<size_t>(y) * static_cast<size_t>(m_iBufX) + static_cast<size_t>(x0), x1 - x0, 1,
             0, c);
}

void Graphics::lock() {
    if (m_buf.empty() && m_iSizeY > 0 && m_iSizeX > 0) {
        m_iBufY = m_iSizeY;
        m_iBufX = m_iSizeX;
        if (!m_buf.assign(static_cast<size_t>(m_iBufY) * static_cast<size_t>(m_iBufX), 0xFF000000u)) {
            // No memory for the picture: the frame draws nothing rather than crash.
            m_iBufY = 0;
            m_iBufX = 0;
        }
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
    m_buf.release();
    m_iBufY = 0;
    m_iBufX = 0;
}

void Graphics::fillRect(int x, int y, int w, int h) {
    if (w <= 0 || h <= 0) return;
    // Map tiles come by the tens of thousands a frame: clip with plain comparisons.
    const int64_t xe = static_cast<int64_t>(x) + w, ye = static_cast<int64_t>(y) + h;
    const int x0 = x < 0 ? 0 : x, y0 = y < 0 ? 0 : y;
    const int x1 = xe > m_iBufX ? m_iBufX : static_cast<int>(xe);
    const int y1 = ye > m_iBufY ? m_iBufY : static_cast<int>(ye);
    if (x0 >= x1 || y0 >= y1) return;
    const size_t stride = static_cast<size_t>(m_iBufX);
    fillRowsInline(m_buf.data() + static_cast<size_t>(y0) * stride + static_cast<size_t>(x0), x1 - x0, y1 - y0,
                   stride, pixelColor());
}

void Graphics::putRow(int x, int y, const uint32_t* src, int n) {
    if (y < 0 || y >= m_iBufY || n <= 0) return;
    const int x0 = clampTo(x, 0, m_iBufX);
    const int x1 = clampTo(static_cast<int64_t>(x) + n, 0, m_iBufX);
    if (x0 >= x1) return;
    std::memcpy(m_buf.data() + static_cast<size_t>(y) * static_cast<size_t>(m_iBufX) + static_cast<size_t>(x0),
                src + (x0 - x), static_cast<size_t>(x1 - x0) * sizeof(uint32_t));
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
    if (x1 == x2) {
        // The edges above have put x1 on the surface.
        const int y0 = clampTo(std::min(y1, y2), 0, m_iBufY);
        const int ye = clampTo(static_cast<int64_t>(std::max(y1, y2)) + 1, 0, m_iBufY);
        const size_t stride = static_cast<size_t>(m_iBufX);
        if (y0 < ye) fillRows(m_buf.data() + static_cast<size_t>(y0) * stride + static_cast<size_t>(x1), 1, ye - y0, stride, c);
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
    const int h = m_font->getHeight();
    if (h <= 0 || y >= m_iBufY || static_cast<int64_t>(y) + 2 * h < 0) return;
    const uint32_t col = pixelColor();
    const size_t stride = static_cast<size_t>(m_iBufX);
    forEachCharacter(bytes, n, x, h, m_iBufX, [&](int64_t pen, int code) {
        const DJGlyph* g = m_font->glyph(code);
        if (!g) return;
        const int64_t gx = pen + g->left;
        const int64_t gy = static_cast<int64_t>(y) + g->top;
        const GlyphSpot p{static_cast<int>(gx), static_cast<int>(gy), clampTo(-gy, 0, g->h),
                          clampTo(m_iBufY - gy, 0, g->h), clampTo(-gx, 0, g->w), clampTo(m_iBufX - gx, 0, g->w),
                          clampTo(m_iBufX - gx, 0, g->stride)};
        if (p.cx0 >= p.cx1 || p.cy0 >= p.cy1) return;
#if defined(__x86_64__) && defined(__GNUC__)
        if (m_bWideBlend) {
            blendGlyphAvx2(m_buf.data(), stride, *g, p, col);
            return;
        }
#endif
        blendGlyph(m_buf.data(), stride, *g, p, col);
    });
}
