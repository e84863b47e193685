/*
 * Asks the X server for the density when SDL runs on X11, and takes SDL's horizontal figure for
 * display 0 on other drivers. The X path tries the desktop's setting first and falls back to the
 * measured width.
 */
#include "shell/DisplayDensity.h"

#include <SDL2/SDL.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <cstdlib>
#include <cstring>

namespace {

constexpr double kMmPerInch = 25.4;

double xftDpi(Display* d) {
    const char* resources = XResourceManagerString(d);
    if (!resources) return 0;
    XrmInitialize();
    XrmDatabase db = XrmGetStringDatabase(resources);
    if (!db) return 0;
    char* type = nullptr;
    XrmValue value{};
    double dpi = 0;
    if (XrmGetResource(db, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr) dpi = std::atof(value.addr);
    XrmDestroyDatabase(db);
    return dpi;
}

}  // namespace

double displayDpi() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::strcmp(driver, "x11") == 0) {
        Display* d = XOpenDisplay(nullptr);
        if (!d) return 0;
        double dpi = xftDpi(d);
        const int mm = DisplayWidthMM(d, DefaultScreen(d));
        // A screen 1920 pixels and 508 mm wide gives 1920 * 25.4 / 508 = 96; a width of 0 mm is
        // never divided by.
        if (dpi <= 0 && mm > 0) dpi = DisplayWidth(d, DefaultScreen(d)) * kMmPerInch / mm;
        XCloseDisplay(d);
        return dpi;
    }
    float ddpi = 0, hdpi = 0, vdpi = 0;
    if (SDL_GetDisplayDPI(0, &ddpi, &hdpi, &vdpi) == 0) return hdpi;
    return 0;
}
