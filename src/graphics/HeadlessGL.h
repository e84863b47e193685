#pragma once
// A GL context without a window, for the harness, the tests and the benchmarks: Mesa's EGL on
// its surfaceless platform with a pbuffer of the canvas size (RGB 8 bits a channel, 24 depth
// bits). Under llvmpipe it renders the same pixels as a window's context.
//
// Use: open(w, h, error), then paint into a Graphics_GL of the same size and read the picture
// back with Graphics_GL::capture(), after which writePng (graphics/Png.h) saves it like any
// surface. Several contexts may live in one process; each open or resize makes its own current.
#include <memory>
#include <string>

class HeadlessGL {
public:
    HeadlessGL();
    ~HeadlessGL();
    HeadlessGL(const HeadlessGL&) = delete;
    HeadlessGL& operator=(const HeadlessGL&) = delete;

    // Makes a context with a w x h drawing buffer current; false with the reason in `error`.
    bool open(int w, int h, std::string& error);
    // A new drawing buffer size for the same context (objects and textures survive).
    bool resize(int w, int h, std::string& error);
    bool isOpen() const;
    // Makes this context current again (after another one was); false when it is not open.
    bool makeCurrent();
    // Leaves the thread with no headless context current (objects survive): a thread with an
    // EGL context current cannot make a GLX one, e.g. a window's, current (BadAccess).
    static void releaseCurrent();
    // The renderer's name, e.g. "llvmpipe (...)".
    std::string renderer() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};
