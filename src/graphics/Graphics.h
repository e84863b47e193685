#pragma once
// The 2D drawing surface: a software back buffer of 32-bit pixels that the host presents.
//
// Pixels are stored row by row as 0xFFRRGGBB (opaque ARGB, the layout of SDL's ARGB8888 and of
// GL_BGRA with GL_UNSIGNED_INT_8_8_8_8_REV). The buffer survives from frame to frame, so a
// frame that skips part of the picture keeps the previous frame's content there.
//
// Pixel rules (exact; golden images rely on them):
//   fillRect(x, y, w, h)  fills columns x..x+w-1 and rows y..y+h-1; nothing when w or h <= 0.
//   drawRect(x, y, w, h)  one-pixel frame on columns x, x+w-1 and rows y, y+h-1.
//   drawLine              one-pixel line with both end pixels.
//   fillPolygon           alternate (even-odd) rule, no outline: pixel (x, y) is filled when the
//                         point (x, y) lies inside; left edges count, right edges do not, and an
//                         edge covers the rows from its upper end up to but not including its
//                         lower end. A w x h rectangle polygon therefore fills w x h pixels.
//   drawString            glyphs of the current font, anti-aliased, blended in the current
//                         colour over the buffer; top-left corner of the text at (x, y); each
//                         byte advances h/2 pixels.
// Everything is clipped to the surface.
//
// The drawing operations that a GL surface replaces are virtual (drawLine, drawRect, the
// byte form of drawString, fillRect, lock, unlock, setFont). A derived surface that overrides
// the byte form of drawString should add `using Graphics::drawString;` to keep the J_String form.
#include <cstdint>
#include <vector>

#include "support/J_String.h"

class DJFont;

// The pixel store of a surface: aligned to 2 MB and marked for huge pages where the system
// offers them, because drawing walks down rows that lie a whole row's width apart.
class PixelBuffer {
public:
    PixelBuffer() = default;
    ~PixelBuffer() { release(); }
    PixelBuffer(const PixelBuffer&) = delete;
    PixelBuffer& operator=(const PixelBuffer&) = delete;
    // n pixels, all v; false when the memory cannot be had (the buffer stays empty).
    bool assign(size_t n, uint32_t v);
    void release();
    bool empty() const { return m_n == 0; }
    uint32_t* data() { return m_p; }
    const uint32_t* data() const { return m_p; }
    uint32_t& operator[](size_t i) { return m_p[i]; }
    uint32_t operator[](size_t i) const { return m_p[i]; }

private:
    uint32_t* m_p = nullptr;
    size_t m_n = 0;
};

// Bytes of a text up to its end (a zero byte ends a text, as J_String::length counts it).
inline int textByteCount(const J_String& s) {
    int n = s._toIndex(s.length());
    return n < s.byteLength() ? n : s.byteLength();
}

// Walks the characters of n Shift_JIS bytes set from pen position x in a font of height h
// (each byte h/2 wide): calls f(pen, code) for each character whose pen lies left of `right`,
// code being the byte or lead << 8 | trail. A lead byte at the very end stands alone.
template <typename F>
void forEachCharacter(const char* bytes, int n, int x, int h, int right, F f) {
    const unsigned char* s = reinterpret_cast<const unsigned char*>(bytes);
    int i = 0;
    while (i < n) {
        const int64_t pen = static_cast<int64_t>(x) + static_cast<int64_t>(h) * i / 2;
        if (pen >= right) break;
        int code = s[i];
        if (J_String::_isZen(static_cast<int8_t>(s[i])) && i + 1 < n) {
            code = s[i] << 8 | s[i + 1];
            i += 2;
        } else {
            i += 1;
        }
        f(pen, code);
    }
}

// Fills n >= 1 pixels of each of `rows` rows, `stride` pixels apart, from p (already clipped).
void fillRows(uint32_t* p, int n, int rows, size_t stride, uint32_t c);

class Graphics {
public:
    Graphics() = default;
    Graphics(int h, int w) : m_iSizeY(h), m_iSizeX(w) {}
    virtual ~Graphics() = default;
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    // Surface colour 0x00BBGGRR from channels.
    static int32_t getColorOfRGB(int r, int g, int b) {
        return (r & 0xFF) | (g & 0xFF) << 8 | (b & 0xFF) << 16;
    }

    virtual void drawLine(int x1, int y1, int x2, int y2);
    virtual void drawRect(int x, int y, int w, int h);
    // n bytes of Shift_JIS text.
    virtual void drawString(const char* bytes, int n, int x, int y);
    virtual void fillRect(int x, int y, int w, int h);
    // Starts a frame: builds the back buffer when there is none (after start or a resize).
    virtual void lock();
    // Ends a frame; the host presents the buffer once paint returns. The argument has no effect.
    virtual void unlock(int forced);
    virtual void setFont(DJFont* f) { m_font = f; }

    // Copies n pixels (0xFFRRGGBB) into row y from column x, clipped to the surface.
    void putRow(int x, int y, const uint32_t* src, int n);
    // Fills the polygon of the first n points (alternate rule, no outline).
    void fillPolygon(const int32_t* xs, const int32_t* ys, int n);
    // Stores a surface colour (0x00BBGGRR).
    void setColor(int32_t c) { m_iColor = c; }
    // New size; releases the back buffer, the next lock builds one of that size.
    void _wm_size(int h, int w);
    // Draws the text up to its end; nothing for an empty text.
    void drawString(const J_String& s, int x, int y) {
        int n = textByteCount(s);
        if (n > 0) drawString(s.bytes().data(), n, x, y);
    }

    // The software buffer, for the host, the harness and tests. Empty until the first lock.
    bool hasBuffer() const { return !m_buf.empty(); }
    int bufferHeight() const { return m_iBufY; }
    int bufferWidth() const { return m_iBufX; }
    const uint32_t* pixels() const { return m_buf.data(); }
    // 0xFFRRGGBB; 0 outside the buffer.
    uint32_t getPixel(int x, int y) const {
        if (x < 0 || y < 0 || x >= m_iBufX || y >= m_iBufY) return 0;
        return m_buf[static_cast<size_t>(y) * static_cast<size_t>(m_iBufX) + static_cast<size_t>(x)];
    }
    bool isLocked() const { return m_bLocked; }
    // Text is blended 8 pixels at a time where the processor allows (AVX2); the result is the
    // same either way, and tests switch it off to check that.
    static bool cpuBlendsWide();
    bool m_bWideBlend = cpuBlendsWide();
    // Frames completed with unlock since the surface was made.
    uint32_t m_dwFrames = 0;

    int32_t m_iColor = 0;        // surface colour, 0x00BBGGRR
    DJFont* m_font = nullptr;    // borrowed
    int m_iSizeY = 0;
    int m_iSizeX = 0;

protected:
    // The current colour in buffer form.
    uint32_t pixelColor() const {
        uint32_t c = static_cast<uint32_t>(m_iColor);
        return 0xFF000000u | (c & 0xFFu) << 16 | (c & 0xFF00u) | (c >> 16 & 0xFFu);
    }
    void plot(int x, int y, uint32_t c) {
        if (x < 0 || y < 0 || x >= m_iBufX || y >= m_iBufY) return;
        m_buf[static_cast<size_t>(y) * static_cast<size_t>(m_iBufX) + static_cast<size_t>(x)] = c;
    }
    // Fills columns [x0, x1) of row y, already clipped.
    void span(int y, int x0, int x1, uint32_t c);

    PixelBuffer m_buf;
    int m_iBufY = 0;
    int m_iBufX = 0;
    bool m_bLocked = false;
};
