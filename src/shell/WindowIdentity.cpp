/*
 * Gives an SDL window its icon and its X11 title properties in two independent steps. The embedded
 * PNG is decoded to RGBA and handed to SDL, then the title is converted and written straight
 * through Xlib. A failure in one step does not stop the other, and the caller is not told of it.
 */
#include "shell/WindowIdentity.h"

#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <vector>

// The icon PNG the build embeds (cmake/data.cmake).
extern const unsigned char kSuisenWindowIconPng[];
extern const size_t kSuisenWindowIconPng_size;

namespace {

void setIcon(SDL_Window* window) {
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, kSuisenWindowIconPng, kSuisenWindowIconPng_size)) return;
    img.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&img);
        return;
    }
    const int w = static_cast<int>(img.width), h = static_cast<int>(img.height);
    // The surface borrows the pixel buffer instead of copying it, so pixels must outlive it.
    // SDL_SetWindowIcon takes its own copy, so surface and buffer can both go afterwards.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) return;
    SDL_SetWindowIcon(window, s);
    SDL_FreeSurface(s);
}

void setIcccmTitle(SDL_Window* window, const char* title) {
    SDL_SysWMinfo info;
    // SDL checks this version before it fills the struct, so it has to be set first. Under a
    // driver other than X11 the function leaves before any Xlib call.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    Display* d = info.info.x11.display;
    char* list[] = {const_cast<char*>(title)};
    XTextProperty prop{};
    if (Xutf8TextListToTextProperty(d, list, 1, XStdICCTextStyle, &prop) != Success) {
        std::fprintf(stderr, "suisen: the window title cannot be written for older window managers\n");
        return;
    }
    XSetWMName(d, info.info.x11.window, &prop);
    XSetWMIconName(d, info.info.x11.window, &prop);
    XFree(prop.value);
    XFlush(d);
}

}  // namespace

void setWindowIdentity(SDL_Window* window, const char* titleUtf8) {
    setIcon(window);
    setIcccmTitle(window, titleUtf8);
}
