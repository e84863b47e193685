/*
 * Opens an OpenGL context on EGL's surfaceless platform with a pbuffer to draw into. open() sets
 * up display, configuration and context, then hands over to resize(), which makes the buffer and
 * makes the context current; on a context that is already open it only resizes. Wherever the
 * current context is switched or released, GLContext::setCurrent follows, with the context's
 * number or with 0, so that GLContext's idea of the current context keeps step with EGL's. EGL
 * holds the current context per thread, so these calls act on the calling thread.
 */
#include "graphics/HeadlessGL.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>

#include "graphics/GLContext.h"

struct HeadlessGL::Impl {
    EGLDisplay display = EGL_NO_DISPLAY;
    // Kept after open() because every later pbuffer must be made with a configuration that suits
    // the context.
    EGLConfig config = nullptr;
    EGLContext context = EGL_NO_CONTEXT;
    EGLSurface surface = EGL_NO_SURFACE;
    uint64_t number = 0;   // the context's GLContext number
};

HeadlessGL::HeadlessGL() : m(std::make_unique<Impl>()) {}


HeadlessGL::~HeadlessGL() {
    if (m->display == EGL_NO_DISPLAY) return;
    // EGL puts off destroying a context or surface that is still current, so this thread lets go
    // of it first. Another context that is current here is left alone.
    if (eglGetCurrentContext() == m->context && m->context != EGL_NO_CONTEXT) {
        eglMakeCurrent(m->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        GLContext::setCurrent(0);
    }
    if (m->surface != EGL_NO_SURFACE) eglDestroySurface(m->display, m->surface);
    if (m->context != EGL_NO_CONTEXT) eglDestroyContext(m->display, m->context);
    // The process's one surfaceless display stays initialised: terminating it would destroy
    // every other context made on it and unload the driver, which the next context would
    // load again.
}

bool HeadlessGL::isOpen() const { return m->context != EGL_NO_CONTEXT && m->surface != EGL_NO_SURFACE; }

bool HeadlessGL::open(int w, int h, std::string& error) {
    if (isOpen()) return resize(w, h, error);
    // An extension function has to be looked up at run time.
    auto getDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getDisplay) {
        error = "EGL has no platform displays (eglGetPlatformDisplayEXT missing)";
        return false;
    }
    m->display = getDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (m->display == EGL_NO_DISPLAY || !eglInitialize(m->display, &major, &minor)) {
        // Back to the unopened state, so that the destructor makes no EGL calls on a display that
        // was not initialised.
        m->display = EGL_NO_DISPLAY;
        error = "EGL's surfaceless display could not be opened (is libegl-mesa0 installed?)";
        return false;
    }
    const EGLint attributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                 EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8,
                                 EGL_DEPTH_SIZE, 24, EGL_NONE};
    EGLint count = 0;
    // The call can succeed and still match nothing, hence the test of count as well.
    if (!eglChooseConfig(m->display, attributes, &m->config, 1, &count) || count < 1) {
        error = "EGL offers no pbuffer configuration for OpenGL";
        return false;
    }
    // EGL creates contexts for the bound API, which is OpenGL ES by default, so this must come
    // before eglCreateContext.
    if (!eglBindAPI(EGL_OPENGL_API)) {
        error = "EGL cannot bind the OpenGL API";
        return false;
    }
    m->context = eglCreateContext(m->display, m->config, EGL_NO_CONTEXT, nullptr);
    if (m->context == EGL_NO_CONTEXT) {
        error = "EGL could not create an OpenGL context";
        return false;
    }
    m->number = GLContext::number();
    return resize(w, h, error);
}

// A pbuffer's size is fixed, so a new size means a new buffer. It is created and made current
// before the old one is destroyed: going from 640x480 to 800x600, both exist for a moment, and if
// either step fails the old buffer stays in m->surface.
bool HeadlessGL::resize(int w, int h, std::string& error) {
    if (m->context == EGL_NO_CONTEXT) {
        error = "no context";
        return false;
    }
    const EGLint size[] = {EGL_WIDTH, w, EGL_HEIGHT, h, EGL_NONE};
    EGLSurface s = eglCreatePbufferSurface(m->display, m->config, size);
    if (s == EGL_NO_SURFACE) {
        error = "EGL could not create a " + std::to_string(w) + "x" + std::to_string(h) + " drawing buffer";
        return false;
    }
    if (!eglMakeCurrent(m->display, s, s, m->context)) {
        eglDestroySurface(m->display, s);
        error = "EGL could not make the context current";
        return false;
    }
    GLContext::setCurrent(m->number);
    if (m->surface != EGL_NO_SURFACE) eglDestroySurface(m->display, m->surface);
    m->surface = s;
    // GL sets the viewport by itself only when a context is first made current, so after a resize
    // it would keep the old size.
    glViewport(0, 0, w, h);
    return true;
}

bool HeadlessGL::makeCurrent() {
    if (!isOpen() || !eglMakeCurrent(m->display, m->surface, m->surface, m->context)) return false;
    GLContext::setCurrent(m->number);
    return true;
}

void HeadlessGL::releaseCurrent() {
    // Being static, this has no Impl to ask, so it takes the display from EGL; without one,
    // nothing is current and there is nothing to release.
    const EGLDisplay d = eglGetCurrentDisplay();
    if (d == EGL_NO_DISPLAY) return;
    eglMakeCurrent(d, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    GLContext::setCurrent(0);
}

std::string HeadlessGL::renderer() const {
    if (!isOpen()) return {};
    // glGetString answers for whichever context is current, so this one should be current when the
    // name is asked for.
    const GLubyte* r = glGetString(GL_RENDERER);
    return r ? reinterpret_cast<const char*>(r) : "";
}
