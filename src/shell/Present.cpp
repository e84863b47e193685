#include "shell/Present.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_opengl.h>

#include "graphics/Graphics.h"

namespace {

// The texture the pictures are uploaded into, and its size.
GLuint g_tex = 0;
int g_texW = 0;
int g_texH = 0;

}  // namespace

void presentSetViewport(int w, int h) {
    glViewport(0, 0, w, h);
}

// Uploaded as a texture and drawn as one quad: Mesa's pixel-rectangle path is many times
// slower than a texture upload once the picture has to be flipped to GL's bottom-up rows.
void presentPixels(const uint32_t* pixels, int w, int h, int x, int y, int clientH) {
    if (!pixels || w <= 0 || h <= 0 || clientH <= 0) return;
    GLint vp[4];
    glGetIntegerv(GL_VIEWPORT, vp);
    glPushAttrib(GL_ENABLE_BIT | GL_TEXTURE_BIT | GL_CURRENT_BIT | GL_COLOR_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_FOG);
    glDisable(GL_CULL_FACE);
    glEnable(GL_TEXTURE_2D);
    if (g_tex == 0) glGenTextures(1, &g_tex);
    glBindTexture(GL_TEXTURE_2D, g_tex);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    if (w > g_texW || h > g_texH) {
        g_texW = w > g_texW ? w : g_texW;
        g_texH = h > g_texH ? h : g_texH;
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, g_texW, g_texH, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    }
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
    const float s = static_cast<float>(w) / static_cast<float>(g_texW);
    const float t = static_cast<float>(h) / static_cast<float>(g_texH);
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
    glMatrixMode(GL_MODELVIEW);
    glBindTexture(GL_TEXTURE_2D, 0);
    glPopAttrib();
}

void presentSurface(const Graphics& g, int clientH) {
    if (!g.hasBuffer()) return;
    presentPixels(g.pixels(), g.bufferWidth(), g.bufferHeight(), 0, 0, clientH);
}
