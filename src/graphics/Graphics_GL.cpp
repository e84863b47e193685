/*
 * Draws rectangles, frames, lines and text straight into the current GL context, turning top-down
 * pixel rows into GL's bottom-up y by hand. Whatever gets past its early checks goes through
 * begin2D, which sets matrices, tests and colour anew, so drawing does not lean on what earlier GL
 * code left there. Frames and level or upright lines come down to fillRect, while slanted lines
 * are stepped point by point. Text takes its glyph textures from a table by font height and
 * character code.
 */
#include "graphics/Graphics_GL.h"

#include <GL/gl.h>

#include <cstdlib>

#include "graphics/DJFont.h"
#include "graphics/GLContext.h"
#include "graphics/Graphics3D.h"

namespace {

// Marks a code already looked up and found to have no pixels, so the font is not asked again; 0 in
// the table means not tried yet.
constexpr uint32_t NO_GLYPH = 0xFFFFFFFFu;

}  // namespace

void Graphics_GL::begin2D() {
    glViewport(0, 0, m_iSizeX, m_iSizeY);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // One unit a pixel, pixel rows counted from the top: row y spans GL y H-y-1 to H-y.
    glOrtho(0, m_iSizeX, 0, m_iSizeY, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    Graphics3D::m_glColor3f(toGLColor(m_iColor));
    // Counted per begin2D, so a drawRect adds up to four.
    ++m_iDSCnt;
}

void Graphics_GL::lock() {
    m_iDSCnt = -200;
    glViewport(0, 0, m_iSizeX, m_iSizeY);
    m_bLocked = true;
}

void Graphics_GL::unlock(int) {
    glFinish();
    m_iDSCnt = -200;
    m_bLocked = false;
    ++m_dwFrames;
}

void Graphics_GL::fillRect(int x, int y, int w, int h) {
    if (w <= 0 || h <= 0) return;
    begin2D();
    const int H = m_iSizeY;
    glBegin(GL_QUADS);
    // With H = 600, y = 10 and h = 5 the quad spans GL y 590 down to 585, which is pixel rows 10
    // to 14.
    glVertex2i(x, H - y);
    glVertex2i(x, H - y - h);
    glVertex2i(x + w, H - y - h);
    glVertex2i(x + w, H - y);
    glEnd();
}

void Graphics_GL::drawRect(int x, int y, int w, int h) {
    if (w <= 0 || h <= 0) return;
    // The software frame: columns x and x+w-1, rows y and y+h-1.
    fillRect(x, y, w, 1);
    if (h > 1) fillRect(x, y + h - 1, w, 1);
    // The sides leave out the corner rows, so no pixel is drawn twice: a 5 x 4 frame is two rows
    // of 5 and two columns of 2.
    if (h > 2) {
        fillRect(x, y + 1, 1, h - 2);
        if (w > 1) fillRect(x + w - 1, y + 1, 1, h - 2);
    }
}

void Graphics_GL::drawLine(int x1, int y1, int x2, int y2) {
    if (y1 == y2) {
        const int a = x1 < x2 ? x1 : x2, b = x1 < x2 ? x2 : x1;
        // Both ends belong to the line, hence the + 1: x from 3 to 7 is 5 pixels wide, and equal
        // ends give a single pixel.
        fillRect(a, y1, b - a + 1, 1);
        return;
    }
    if (x1 == x2) {
        const int a = y1 < y2 ? y1 : y2, b = y1 < y2 ? y2 : y1;
        fillRect(x1, a, 1, b - a + 1);
        return;
    }
    // The software surface's stepping, both ends included, one point per pixel.
    if ((x1 < 0 && x2 < 0) || (y1 < 0 && y2 < 0) || (x1 >= m_iSizeX && x2 >= m_iSizeX) ||
        (y1 >= m_iSizeY && y2 >= m_iSizeY))
        return;
    begin2D();
    const float H = static_cast<float>(m_iSizeY);
    // Widened to 64 bits before subtracting, since the difference of two far apart ints can
    // overflow an int.
    int64_t dx = std::llabs(static_cast<int64_t>(x2) - x1);
    int64_t dy = -std::llabs(static_cast<int64_t>(y2) - y1);
    const int sx = x1 < x2 ? 1 : -1;
    const int sy = y1 < y2 ? 1 : -1;
    int64_t err = dx + dy;
    int x = x1, y = y1;
    glPointSize(1);
    glBegin(GL_POINTS);
    for (;;) {
        // Points off the surface are skipped but still stepped through, so the visible part keeps
        // the pattern of the whole line. The half pixel below puts each point on its pixel's
        // centre.
        if (x >= 0 && y >= 0 && x < m_iSizeX && y < m_iSizeY)
            glVertex2f(static_cast<float>(x) + 0.5f, H - static_cast<float>(y) - 0.5f);
        if (x == x2 && y == y2) break;
        // Both tests use the same e2, so one step may move diagonally. From (0,0) to (2,1) err
        // starts at 1: the first step reaches (1,1) with err 2, the second only moves x, to (2,1).
        const int64_t e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
    glEnd();
}

uint32_t Graphics_GL::glyphTexture(int code) {
    // Textures of another context are not this one's: its glyphs are made anew.
    if (m_gliaContext != GLContext::current()) {
        m_glia.clear();
        m_gliaContext = GLContext::current();
    }
    const int h = m_font->getHeight();
    std::vector<uint32_t>& table = m_glia[h];
    if (table.empty()) table.assign(65536, 0);
    uint32_t& id = table[static_cast<size_t>(code) & 0xFFFF];
    if (id == NO_GLYPH) return 0;
    if (id != 0) return id;
    const DJGlyph* g = m_font->glyph(code);
    if (!g || g->w <= 0 || g->h <= 0) {
        id = NO_GLYPH;
        return 0;
    }
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    // Coverage is one byte a pixel; the default alignment of 4 would round row lengths up to a
    // multiple of four.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Coverage rows are g->stride bytes apart (padded past the glyph's width).
    glPixelStorei(GL_UNPACK_ROW_LENGTH, g->stride);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA8, g->w, g->h, 0, GL_ALPHA, GL_UNSIGNED_BYTE, g->a.data());
    // Pixel store state outlives this call, so a stride left here would skew later uploads.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    id = t;
    return id;
}

void Graphics_GL::drawString(const char* bytes, int n, int x, int y) {
    if (!m_font || !bytes || n <= 0 || y >= m_iSizeY) return;
    const int h = m_font->getHeight();
    // Skips text more than two font heights above the top: with h = 16, y = -33 is dropped and y =
    // -32 still drawn.
    if (h <= 0 || static_cast<int64_t>(y) + 2 * h < 0) return;
    begin2D();
    glEnable(GL_TEXTURE_2D);
    // The texture holds only alpha, so modulating takes the colour from begin2D and the coverage
    // from the glyph, which the blending then uses.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const int H = m_iSizeY;
    forEachCharacter(bytes, n, x, h, m_iSizeX, [&](int64_t pen, int code) {
        const uint32_t t = glyphTexture(code);
        if (t == 0) return;
        const DJGlyph* g = m_font->glyph(code);
        const int gx = static_cast<int>(pen + g->left);
        const int gy = y + g->top;
        // Needed even after glyphTexture, which binds only a texture it has just made, not one
        // found in the table.
        glBindTexture(GL_TEXTURE_2D, t);
        glBegin(GL_QUADS);
        glTexCoord2f(0, 0);
        glVertex2i(gx, H - gy);
        glTexCoord2f(0, 1);
        glVertex2i(gx, H - gy - g->h);
        glTexCoord2f(1, 1);
        glVertex2i(gx + g->w, H - gy - g->h);
        glTexCoord2f(1, 0);
        glVertex2i(gx + g->w, H - gy);
        glEnd();
    });
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
}

void Graphics_GL::capture() {
    if (m_iSizeX <= 0 || m_iSizeY <= 0) return;
    glFinish();
    m_iBufX = m_iSizeX;
    m_iBufY = m_iSizeY;
    std::vector<uint32_t> raw(static_cast<size_t>(m_iBufX) * static_cast<size_t>(m_iBufY));
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // This format and type pack each pixel as 0xAARRGGBB in a uint32_t, whatever the byte order of
    // the machine.
    glReadPixels(0, 0, m_iBufX, m_iBufY, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, raw.data());
    if (!m_buf.assign(raw.size(), 0)) return;
    // GL rows run bottom-up; the buffer's run top-down.
    for (int r = 0; r < m_iBufY; ++r) {
        const uint32_t* src = raw.data() + static_cast<size_t>(m_iBufY - 1 - r) * static_cast<size_t>(m_iBufX);
        uint32_t* dst = m_buf.data() + static_cast<size_t>(r) * static_cast<size_t>(m_iBufX);
        // The alpha read back is overwritten with 255, so the copy is opaque whatever the frame
        // buffer held there.
        for (int c = 0; c < m_iBufX; ++c) dst[c] = src[c] | 0xFF000000u;
    }
}
