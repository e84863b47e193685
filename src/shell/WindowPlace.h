#pragma once
// Where the window opens: the player's -w -h -x -y, else the size and place it had when the
// game last ended (kept in the config folder), else the default size scaled for the
// display's density and the default place. Kept free of SDL so it can be tested alone.
#include <optional>
#include <string>

struct ShellOptions;

struct WindowRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    bool operator==(const WindowRect&) const = default;
};

// What was remembered; either part may be missing when it was damaged or absurd.
struct RememberedPlace {
    std::optional<WindowRect> size;      // w and h only
    std::optional<WindowRect> position;  // x and y only
};

// Dots per inch at which the game's text has its intended size.
constexpr double kBaseDpi = 96.0;
// The smallest and largest remembered client sides believed.
constexpr int kMinRememberedSide = 64;
constexpr int kMaxRememberedSide = 16384;

// The default window's scale for a display of `dpi`: 1 up to 1.25 times the base density,
// then the ratio in quarter steps, at most 4.
double densityScale(double dpi);

// Reads a remembered place against the desktop it must be seen on (all displays together):
// a size larger than the desktop or smaller than a usable window, or a place from which not
// even a corner of the window would be on the desktop, is left out.
RememberedPlace parsePlace(const std::string& text, const WindowRect& desktop);
std::string formatPlace(const WindowRect& r);

// The window's client rectangle. `work` is the desktop of the first display (for the
// default place), `desktop` all displays together.
WindowRect chooseWindowRect(const ShellOptions& o, const RememberedPlace& remembered, const WindowRect& work,
                            double dpi);

// The file in `dir`, and saving into it (atomically; false when it cannot be written).
RememberedPlace loadPlace(const std::string& dir, const WindowRect& desktop);
bool savePlace(const std::string& dir, const WindowRect& r, std::string& error);
