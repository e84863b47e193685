#include "shell/Present.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_opengl.h>

#include "graphics/Graphics.h"

namespace {

using WindowPos2i = void (APIENTRY*)(GLint, GLint);

WindowPos2i windowPos() {
    static WindowPos2i fn = reinterpret_cast<WindowPos2i>(SDL_GL_GetProcAddress("glWindowPos2i"));
    return fn;
}

}  // namespace

void presentSetViewport(int w, int h) {
    glViewport(0, 0, w, h);
}

void presentPixels(const uint32_t* pixels, int w, int h, int x, int y, int clientH) {
    if (!pixels || w <= 0 || h <= 0) return;
    // Fragments of a pixel rectangle go through texturing, depth and blending like any other:
    // the 3D view may have left them on.
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_FOG);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // The surface's rows run top-down, GL's bottom-up: draw downwards from the top edge.
    glPixelZoom(1.0f, -1.0f);
    if (WindowPos2i wp = windowPos()) {
        wp(x, clientH - y);
    } else {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glRasterPos2i(-1, 1);
    }
    // 0xAARRGGBB words are B, G, R, A bytes in memory on this little-endian machine.
    glDrawPixels(w, h, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels);
    glPixelZoom(1.0f, 1.0f);
}

void presentSurface(const Graphics& g, int clientH) {
    if (!g.hasBuffer()) return;
    presentPixels(g.pixels(), g.bufferWidth(), g.bufferHeight(), 0, 0, clientH);
}
