#pragma once
// Putting pictures on the window through its GL context.
#include <cstdint>

class Graphics;
struct SDL_Window;

// A window's GL context, numbered for GLContext (graphics/GLContext.h): made current through
// here, so that whatever keeps GL objects (the glyph textures, the 3D renderer's state) knows
// which context it draws into and makes its objects again in a new one. It owns the texture
// the pictures below are uploaded into, made in it and deleted with it.
class WindowContext {
public:
    WindowContext() = default;
    ~WindowContext() { destroy(); }
    WindowContext(const WindowContext&) = delete;
    WindowContext& operator=(const WindowContext&) = delete;

    // Makes a context for the window (SDL's GL attributes as set) and makes it current; false
    // when SDL cannot (SDL_GetError says why). A context made before is destroyed first.
    bool create(SDL_Window* window);
    // Makes it current on its window again.
    void makeCurrent();
    // Deletes its texture and the context; no context is current afterwards.
    void destroy();
    explicit operator bool() const { return m_ctx != nullptr; }

    // The upload texture of this context, made on first use and grown to the largest picture.
    unsigned texture(int w, int h);
    int textureWidth() const { return m_texW; }
    int textureHeight() const { return m_texH; }
    // The one made current last on this thread, while it is still the current GL context.
    static WindowContext* current();

private:
    SDL_Window* m_window = nullptr;
    void* m_ctx = nullptr;   // SDL_GLContext
    uint64_t m_number = 0;
    unsigned m_texture = 0;
    int m_texW = 0;
    int m_texH = 0;
};

// Sets the viewport and a pixel-exact projection for a client area of w x h.
void presentSetViewport(int w, int h);
// Draws the 2D surface's pixels at the top-left of the client area (the surface keeps its own
// size: a canvas bigger than the window is clipped).
void presentSurface(const Graphics& g, int clientH);
// Draws `pixels` (0xAARRGGBB rows, top row first) at client position (x, y), into the current
// WindowContext; false, with nothing drawn, when none is current.
bool presentPixels(const uint32_t* pixels, int w, int h, int x, int y, int clientH);
