/*
 * Works out the window's opening rectangle and keeps it between runs as a small text file. On the
 * way in, loadPlace reads the file and parsePlace checks it against the current desktop;
 * chooseWindowRect then merges what survived with the options and the display density. On the way
 * out, savePlace writes the text of formatPlace, which has to stay in step with parsePlace: a
 * magic line, then x, y, w and h. Nothing is held in memory between calls.
 */
#include "shell/WindowPlace.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#include "shell/Options.h"
#include "support/AtomicFile.h"

namespace {

constexpr const char* kFileName = "window";
constexpr const char* kMagic = "suisen-window 1";
// How much of the window must be on the desktop for a remembered place to count: enough to
// grab and drag it back.
constexpr int kVisibleW = 64;
constexpr int kVisibleH = 32;
constexpr double kDensityThreshold = 1.25;
constexpr double kMaxScale = 4.0;
constexpr double kScaleStep = 0.25;

}  // namespace

double densityScale(double dpi) {
    // Written as a negated comparison so that NaN also gives 1, as do zero and negative densities.
    if (!(dpi > 0) || dpi / kBaseDpi < kDensityThreshold) return 1.0;
    // For example 163 dpi is 1.70 times the base, or 6.8 steps, which rounds to 7 and gives 1.75.
    const double s = std::round(dpi / kBaseDpi / kScaleStep) * kScaleStep;
    return std::min(s, kMaxScale);
}

RememberedPlace parsePlace(const std::string& text, const WindowRect& desktop) {
    RememberedPlace p;
    std::istringstream in(text);
    std::string magic;
    if (!std::getline(in, magic) || magic != kMagic) return p;
    long x, y, w, h;
    std::string rest;
    // Anything but blanks after the four numbers makes the whole text invalid, so neither size nor
    // position is taken from it.
    if (!(in >> x >> y >> w >> h) || (in >> rest)) return p;
    const bool sizeOk = w >= kMinRememberedSide && h >= kMinRememberedSide && w <= kMaxRememberedSide &&
                        h <= kMaxRememberedSide && w <= desktop.w && h <= desktop.h;
    // A refused size drops the position too, because the visibility test below needs a believable
    // w and h.
    if (!sizeOk) return p;
    p.size = WindowRect{0, 0, static_cast<int>(w), static_cast<int>(h)};
    // The part of the window on the desktop, in 64-bit so absurd numbers cannot overflow.
    const long long left = std::max<long long>(x, desktop.x), right = std::min<long long>(x + w, desktop.x + desktop.w);
    const long long top = std::max<long long>(y, desktop.y), bottom = std::min<long long>(y + h, desktop.y + desktop.h);
    // On a desktop 1920 wide starting at 0, a window 800 wide at x = 1870 shows 50 pixels and
    // loses its position but keeps its size; at x = 1800 it shows 120 and passes. Negative
    // coordinates are fine while enough of the window shows.
    if (right - left >= kVisibleW && bottom - top >= kVisibleH)
        p.position = WindowRect{static_cast<int>(x), static_cast<int>(y), 0, 0};
    return p;
}

std::string formatPlace(const WindowRect& r) {
    return std::string(kMagic) + "\n" + std::to_string(r.x) + " " + std::to_string(r.y) + " " + std::to_string(r.w) +
           " " + std::to_string(r.h) + "\n";
}

WindowRect chooseWindowRect(const ShellOptions& o, const RememberedPlace& remembered, const WindowRect& work,
                            double dpi) {
    WindowRect r{0, 0, o.width, o.height};
    if (!o.placed && remembered.size) {
        r.w = remembered.size->w;
        r.h = remembered.size->h;
    } else if (!o.sized) {
        // The default size grows with the density, but never past the desktop.
        double s = densityScale(dpi);
        while (s > 1.0 && (o.width * s > work.w || o.height * s > work.h)) s -= kScaleStep;
        // A 1000 by 700 window at scale 2 on a 1920 by 1080 work area steps down through 1.75
        // (1225 high) to 1.5, giving 1500 by 1050. Quarter steps are exact in binary, so the loop
        // can end at exactly 1.
        r.w = static_cast<int>(std::lround(o.width * s));
        r.h = static_cast<int>(std::lround(o.height * s));
    }
    if (!o.placed && remembered.position) {
        r.x = remembered.position->x;
        r.y = remembered.position->y;
    } else {
        // The default place depends on the final r.w and r.h, so the size is settled first. The
        // two axes fall back separately, and an explicit coordinate is used without adding the
        // work area's origin.
        r.x = o.x.value_or(work.x + defaultWindowX(work.w, r.w));
        r.y = o.y.value_or(work.y + defaultWindowY(work.h, r.h));
    }
    return r;
}

RememberedPlace loadPlace(const std::string& dir, const WindowRect& desktop) {
    std::ifstream in(dir + "/" + kFileName);
    if (!in) return {};
    // A sane file is a few dozen bytes; anything much larger is not ours.
    std::string text(256, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A short file ends the read early with the stream in a failed state, so the length comes from
    // gcount and the padding zeros are cut off before parsing.
    text.resize(static_cast<size_t>(in.gcount()));
    return parsePlace(text, desktop);
}

// The folder is made first because the file is created inside it. On failure error holds the path
// and the system's reason; on success it is left untouched.
bool savePlace(const std::string& dir, const WindowRect& r, std::string& error) {
    int err = 0;
    if (!makeDirs(dir, 0700, err)) {
        error = "cannot create " + dir + ": " + std::strerror(err);
        return false;
    }
    std::unique_ptr<AtomicFile> f = AtomicFile::create(dir, kFileName, 0644, err);
    if (!f) {
        error = "cannot write " + dir + "/" + kFileName + ": " + std::strerror(err);
        return false;
    }
    const std::string text = formatPlace(r);
    f->write(text.data(), text.size());
    if (!f->commit(err)) {
        error = "cannot write " + dir + "/" + kFileName + ": " + std::strerror(err);
        return false;
    }
    return true;
}
