// The winners' pass of a still part (Graphics3D::keepWinners). With the depth test and no
// blending, what a pixel shows is the one fragment of all those drawn there that ranks first
// by depth and, between equally near ones, by the order the passes draw them in; leaving out
// a triangle none of whose fragments ranks first anywhere changes neither colour nor depth,
// whatever is drawn before, after or between. The pass draws the part exactly as the frame
// does (same positions, states, order and draws), unlit, each triangle in a colour of its
// own, and reads back which colours show.
#include <GL/gl.h>

#include <algorithm>

#include "graphics/Graphics3D.h"

namespace {

// Colours of 8 bits a channel hold 2^24 - 1 triangles besides 0 (no triangle).
constexpr size_t MOST_IDS = (size_t{1} << 24) - 1;

}  // namespace

void Graphics3D::clearFrame(int32_t colour) {
    glClearColor(static_cast<float>(colour >> 16 & 0xFF) / 255.0f, static_cast<float>(colour >> 8 & 0xFF) / 255.0f,
                 static_cast<float>(colour & 0xFF) / 255.0f, 0);
    glClearDepth(1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glClearColor(0, 0, 0, 0);
    m_bCleared = true;
    m_iClearColour = colour;
}

namespace {

// Whether the fragments that reach the buffers are those the depth test ranks (written
// whole, depth and all colour channels, nothing else deciding or mixing).
bool rankedByDepth() {
    GLboolean colour[4] = {GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE}, depth = GL_FALSE;
    glGetBooleanv(GL_COLOR_WRITEMASK, colour);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depth);
    GLint func = GL_NEVER;
    glGetIntegerv(GL_DEPTH_FUNC, &func);
    if (!colour[0] || !colour[1] || !colour[2] || !depth || func != GL_LESS || !glIsEnabled(GL_DEPTH_TEST))
        return false;
    for (const GLenum off : {GL_BLEND, GL_ALPHA_TEST, GL_STENCIL_TEST, GL_COLOR_LOGIC_OP, GL_POLYGON_SMOOTH,
                             GL_LINE_SMOOTH, GL_POLYGON_STIPPLE, GL_LINE_STIPPLE, GL_FOG, GL_TEXTURE_2D})
        if (glIsEnabled(off)) return false;
    return true;
}

}  // namespace

bool Graphics3D::keepWinners() {
    const size_t total = m_pos.size() / 3;
    if (!m_bCleared || total == 0 || !m_bWin || m_win.size() != total || !underlaysLast() || !rankedByDepth())
        return false;
    GLint red = 0, green = 0, blue = 0, samples = 0, vp[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_RED_BITS, &red);
    glGetIntegerv(GL_GREEN_BITS, &green);
    glGetIntegerv(GL_BLUE_BITS, &blue);
    glGetIntegerv(GL_SAMPLE_BUFFERS, &samples);
    glGetIntegerv(GL_VIEWPORT, vp);
    if (red < 8 || green < 8 || blue < 8 || samples != 0 || vp[2] <= 0 || vp[3] <= 0) return false;

    // Triangle k (from 1, in drawing order within the arrays) in colour k; lines in 0.
    m_idCol.resize(3 * total);
    size_t id = 0;
    for (size_t i = 0; i < m_runKind.size(); ++i) {
        const size_t from = m_runStart[i], to = i + 1 < m_runKind.size() ? m_runStart[i + 1] : total;
        const size_t n = m_runKind[i] == Run::LINES ? 2 : 3;
        for (size_t v = from; v + n <= to; v += n) {
            const size_t k = n == 3 ? ++id : 0;
            const float c[3] = {static_cast<float>(k & 0xFF) / 255.0f, static_cast<float>(k >> 8 & 0xFF) / 255.0f,
                                static_cast<float>(k >> 16 & 0xFF) / 255.0f};
            for (size_t j = v; j < v + n; ++j) std::copy_n(c, 3, &m_idCol[3 * j]);
        }
    }
    if (id > MOST_IDS) return false;

    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_PIXEL_MODE_BIT);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glDisable(GL_DITHER);
    glClear(GL_COLOR_BUFFER_BIT);  // to 0; the depth is as cleared
    drawRuns(total, m_idCol.data(), false);
    GLint drawn = GL_BACK;
    glGetIntegerv(GL_DRAW_BUFFER, &drawn);
    glReadBuffer(static_cast<GLenum>(drawn));
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
    const size_t pixels = static_cast<size_t>(vp[2]) * static_cast<size_t>(vp[3]);
    m_idPixels.resize(pixels);
    glReadPixels(vp[0], vp[1], vp[2], vp[3], GL_RGBA, GL_UNSIGNED_BYTE, m_idPixels.data());
    glPopClientAttrib();
    glPopAttrib();
    // The buffers as the frame cleared them.
    clearFrame(m_iClearColour);

    m_wins.assign(id + 1, 0);
    for (const uint32_t p : m_idPixels) {
        // Bytes red, green, blue, alpha in memory.
        const uint8_t* b = reinterpret_cast<const uint8_t*>(&p);
        const size_t k = static_cast<size_t>(b[0]) | static_cast<size_t>(b[1]) << 8 | static_cast<size_t>(b[2]) << 16;
        if (k <= id) m_wins[k] = 1;
    }

    // Keeps the winners in order, moving each run's start with them; solids that lost a
    // triangle hide nothing any more.
    m_moved.resize(total + 1);
    size_t out = 0, t = 0, left = 0;
    for (size_t i = 0; i < m_runKind.size(); ++i) {
        const size_t from = m_runStart[i], to = i + 1 < m_runKind.size() ? m_runStart[i + 1] : total;
        const size_t n = m_runKind[i] == Run::LINES ? 2 : 3;
        m_runStart[i] = out;
        for (size_t v = from; v + n <= to; v += n) {
            const bool keep = n == 2 || m_wins[++t] != 0;
            for (size_t j = 0; j < n; ++j) m_moved[v + j] = keep ? out + j : SIZE_MAX;
            if (!keep) {
                ++left;
                continue;
            }
            moveVertices(v, n, out);
            out += n;
        }
    }
    m_moved[total] = out;
    m_iStillLeftOut = static_cast<int32_t>(left);
    size_t solids = 0;
    for (const auto& s : m_solids) {
        bool whole = true;
        for (size_t v = s.first; v < s.second && whole; ++v) whole = m_moved[v] != SIZE_MAX;
        if (whole) m_solids[solids++] = {m_moved[s.first], m_moved[s.first] + (s.second - s.first)};
    }
    m_solids.resize(solids);
    m_pos.resize(3 * out);
    m_col.resize(3 * out);
    m_nrm.resize(3 * out);
    m_win.resize(out);
    return true;
}
