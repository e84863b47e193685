/*
 * Uploads 2D pictures into a texture and draws them as a quad through the window's GL context. A
 * WindowContext has to be created first, which also makes it current; presentPixels then finds it
 * through current() and borrows its texture. Two records have to agree: GLContext holds the number
 * of the current context and t_current the object behind it. makeCurrent sets both, and destroy
 * clears those that refer to the context it deletes.
 */
#include "shell/Present.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_opengl.h>

#include "graphics/GLContext.h"
#include "graphics/Graphics.h"

namespace {

thread_local WindowContext* t_current = nullptr;

}  // namespace

bool WindowContext::create(SDL_Window* window) {
    destroy();
    SDL_GLContext ctx = SDL_GL_CreateContext(window);
    if (!ctx) return false;
    m_window = window;
    m_ctx = ctx;
    m_number = GLContext::number();
    makeCurrent();
    return true;
}

void WindowContext::makeCurrent() {
    if (!m_ctx) return;
    SDL_GL_MakeCurrent(m_window, m_ctx);
    GLContext::setCurrent(m_number);
    t_current = this;
}

WindowContext* WindowContext::current() {
    // The pointer counts only while GLContext still has its number, so after a switch made
    // elsewhere through GLContext the answer is null, not the wrong window.
    return t_current && t_current->m_number == GLContext::current() ? t_current : nullptr;
}

unsigned WindowContext::texture(int w, int h) {
    if (m_texture == 0) glGenTextures(1, &m_texture);
    glBindTexture(GL_TEXTURE_2D, m_texture);
    // Each side grows separately and does not shrink: 480 x 480 followed by 600 x 300 makes 600 x
    // 480. New storage discards the old texels, so the upload has to follow this call.
    if (w > m_texW || h > m_texH) {
        m_texW = w > m_texW ? w : m_texW;
        m_texH = h > m_texH ? h : m_texH;
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, m_texW, m_texH, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    }
    return m_texture;
}

void WindowContext::destroy() {
    if (!m_ctx) return;
    // Its texture goes with it; deleting it needs the context current.
    if (m_texture != 0) {
        makeCurrent();
        glDeleteTextures(1, &m_texture);
        m_texture = 0;
        m_texW = m_texH = 0;
    }
    if (GLContext::current() == m_number) GLContext::setCurrent(0);
    // Otherwise current() could later read an object that no longer exists.
    if (t_current == this) t_current = nullptr;
    SDL_GL_DeleteContext(m_ctx);
    m_ctx = nullptr;
    m_window = nullptr;
}

void presentSetViewport(int w, int h) {
    glViewport(0, 0, w, h);
}

// Uploaded as a texture and drawn as one quad: Mesa's pixel-rectangle path is many times
// slower than a texture upload once the picture has to be flipped to GL's bottom-up rows.
bool presentPixels(const uint32_t* pixels, int w, int h, int x, int y, int clientH) {
    WindowContext* context = WindowContext::current();
    if (!context) return false;
    // An empty picture counts as done, so false means only that no context is current.
    if (!pixels || w <= 0 || h <= 0 || clientH <= 0) return true;
    GLint vp[4];
    glGetIntegerv(GL_VIEWPORT, vp);
    // glPopAttrib at the end restores the tests, lighting and texture binding changed below, so
    // later drawing finds them as they were.
    glPushAttrib(GL_ENABLE_BIT | GL_TEXTURE_BIT | GL_CURRENT_BIT | GL_COLOR_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_FOG);
    glDisable(GL_CULL_FACE);
    glEnable(GL_TEXTURE_2D);
    context->texture(w, h);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // With GL_REPLACE the texels come out as they are, whatever colour was set before.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    // 0xAARRGGBB words are B, G, R, A bytes in memory on this little-endian machine.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_BGRA, GL_UNSIGNED_BYTE, pixels);

    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // Window pixels with y down, like the surface's rows.
    glOrtho(0, vp[2], clientH, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // The texture may be larger than the picture, so the quad samples only the part just uploaded:
    // 480 of 600 texels across gives s = 0.8.
    const float s = static_cast<float>(w) / static_cast<float>(context->textureWidth());
    const float t = static_cast<float>(h) / static_cast<float>(context->textureHeight());
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2i(x, y);
    glTexCoord2f(s, 0);
    glVertex2i(x + w, y);
    glTexCoord2f(s, t);
    glVertex2i(x + w, y + h);
    glTexCoord2f(0, t);
    glVertex2i(x, y + h);
    glEnd();
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_TEXTURE);
    glPopMatrix();
    // The matrix mode is not among the attributes saved above, so it is left at GL_MODELVIEW
    // whatever it was before.
    glMatrixMode(GL_MODELVIEW);
    glBindTexture(GL_TEXTURE_2D, 0);
    glPopAttrib();
    return true;
}

void presentSurface(const Graphics& g, int clientH) {
    // A surface without a buffer has no pixels to upload, so the window keeps what it shows.
    if (!g.hasBuffer()) return;
    presentPixels(g.pixels(), g.bufferWidth(), g.bufferHeight(), 0, 0, clientH);
}
