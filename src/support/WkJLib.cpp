/*
 * Works on points, vectors and lines held as small integer arrays. Products are formed in 64 bits
 * and many are then wrapped to 32, so large coordinates give wrapped results, not errors. Lines
 * come from two points or from a point and a normal, and the parallel and on-segment tests both go
 * through their intersection. The drawing shapes build on one another: a scaled vector gives a
 * segment, and a segment gives a rectangle.
 */
#include "support/WkJLib.h"

#include <algorithm>

#include "support/Lang.h"

namespace {

// 32-bit results wrap like the game's int arithmetic instead of overflowing.
int32_t w32(int64_t v) { return static_cast<int32_t>(v); }

template <typename T>
std::vector<T> resized(const std::vector<T>& src, int32_t length, T v) {
    // A negative length turns into a huge size_t, and the vector constructor throws.
    std::vector<T> dst(static_cast<size_t>(length), v);
    const int32_t n = std::min<int32_t>(length, static_cast<int32_t>(src.size()));
    JSystem::arraycopy(src, 0, dst, 0, n);
    return dst;
}

}  // namespace

float WkJLib::sqrt_f(float f) { return FastMath::sqrt(f); }

// The squared distance no longer fits 32 bits from a distance of 46341 on, and wraps.
int32_t WkJLib::getLength(int32_t y0, int32_t x0, int32_t y1, int32_t x1) {
    const int64_t dy = int64_t{y1} - y0, dx = int64_t{x1} - x0;
    return Math::sqrt(w32(dy * dy + dx * dx));
}

// The arc cosine covers only 0 to 180, so a negative y is mirrored: (-1, 0) has cosine 0, hence
// 90, and returns 270. A slightly negative y can return 360 instead of 0, as the angle rounds to 0
// before the mirroring. The zero vector has no direction and gives -1.
int32_t WkJLib::getAngle360(int32_t y, int32_t x) {
    if (y == 0 && x == 0) return -1;
    const int32_t s = w32(int64_t{y} * y + int64_t{x} * x);
    float c = static_cast<float>(x) / FastMath::sqrt(static_cast<float>(s));
    // Rounding can push the cosine a hair past 1 for long vectors; acos would be undefined.
    c = std::clamp(c, -1.0f, 1.0f);
    // A sum of squares that wrapped below zero has no root: the cosine is NaN, and the
    // angle comes out 0.
    const int32_t a = Math::toInt(FastMath::acos(c) + 0.5f);
    return y >= 0 ? a : 360 - a;
}

int32_t WkJLib::getAngle(int32_t y0, int32_t x0, int32_t y1, int32_t x1) {
    // The factor turns 4096 units per circle into degrees: 1024 becomes 90.
    return Math::atan2(w32(int64_t{y1} - y0), w32(int64_t{x1} - x0)) * 360 / 4096;
}

// Compares the direct gap with the gap after lifting the smaller angle by a turn. For 350 and 10
// these are 340 and |350 - 370| = 20, so 20 is returned. Angles are not normalised first; both
// should lie within one turn.
int32_t WkJLib::diffAngle360(int32_t a, int32_t b) {
    const int32_t d0 = abs(a - b);
    int32_t a1 = a, b1 = b;
    if (a < b)
        a1 += 360;
    else
        b1 += 360;
    return std::min(d0, abs(a1 - b1));
}

WkJLib::IA WkJLib::addVector(IA& p, const IA& v) {
    p[0] += v[0];
    p[1] += v[1];
    return p;
}

// Only the direction of v counts; its own length is replaced by l.
WkJLib::IA WkJLib::addVector(IA& p, const IA& v, int32_t l) {
    if (p.empty() || v.empty()) return {};
    return addVector(p, getVector_Len(v[0], v[1], l));
}

WkJLib::IA WkJLib::subVector(IA& a, const IA& b) {
    a[0] -= b[0];
    a[1] -= b[1];
    return a;
}

// Halves round toward zero: a sum of -3 gives -1.
WkJLib::IA WkJLib::getCenter(const IA& a, const IA& b) { return {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2}; }

// Each component is the root of c * c * l * l / s with the sign of c put back. For (3, 4) and l =
// 10, s is 25 and the roots of 36 and 64 give (6, 8). The sign of l is lost in squaring. A zero
// vector makes q NaN, but its sign factor of 0 keeps the result at 0.
WkJLib::IA WkJLib::getVector_Len(int32_t y, int32_t x, int32_t l) {
    const float s = static_cast<float>(w32(int64_t{y} * y + int64_t{x} * x));
    const float l2 = static_cast<float>(l) * static_cast<float>(l);
    auto component = [&](int32_t c) {
        const float c2 = static_cast<float>(w32(int64_t{c} * c));
        const double q = static_cast<double>(c2) * static_cast<double>(l2) / static_cast<double>(s);
        return Math::sqrt(Math::toLong(q)) * getSign(c);
    };
    return {component(y), component(x)};
}

// Lays both vectors through the origin and looks for a single crossing. A zero vector counts as
// parallel to everything.
bool WkJLib::isParallel(const IA& a, const IA& b) {
    return getPointOfIntersection(getLineEquation_point(0, 0, a[0], a[1]), getLineEquation_point(0, 0, b[0], b[1]))
        .empty();
}

WkJLib::IA WkJLib::getLineEquation_point(int32_t y0, int32_t x0, int32_t y1, int32_t x1) {
    int32_t a = w32(int64_t{x1} - x0);
    int32_t b = w32(int64_t{y0} - y1);
    int32_t c = w32(int64_t{x0} * y1 - int64_t{x1} * y0);
    // Keeps a at 0 or above. A line with a = 0 keeps whatever sign b has.
    if (a < 0) {
        a = -a;
        b = -b;
        c = -c;
    }
    return {a, b, c};
}

// (w, v) is the normal of the line through (y, x), not its direction.
WkJLib::IA WkJLib::getLineEquation_slant(int32_t y, int32_t x, int32_t w, int32_t v) {
    return {w, v, w32(-int64_t{w} * y - int64_t{v} * x)};
}

// Cramer's rule, left as a fraction so that the caller chooses the rounding.
WkJLib::LA WkJLib::getPointOfIntersection(const IA& a, const IA& b) {
    const int64_t det = int64_t{a[1]} * b[0] - int64_t{a[0]} * b[1];
    if (det == 0) return {};
    const int64_t ny = int64_t{a[2]} * b[1] - int64_t{a[1]} * b[2];
    const int64_t nx = int64_t{a[0]} * b[2] - int64_t{a[2]} * b[0];
    return {det, ny, nx};
}

// Drops a perpendicular from the point and compares its foot, cut to whole numbers, with the
// point. A near miss can therefore pass: for the segment (0, 4) to (4, 0), the point (1, 2) has
// its foot at (1.5, 2.5), which cuts to (1, 2).
bool WkJLib::isPointOnLine(int32_t y, int32_t x, int32_t fy, int32_t fx, int32_t ty, int32_t tx) {
    if (y < std::min(fy, ty) || y > std::max(fy, ty) || x < std::min(fx, tx) || x > std::max(fx, tx)) return false;
    const IA line = getLineEquation_point(fy, fx, ty, tx);
    const LA p = getPointOfIntersection(line, getLineEquation_slant(y, x, -line[1], line[0]));
    // Reached with no crossing when both ends coincide, so such a segment contains no point, not
    // even its own.
    if (p.empty()) return false;
    return p[1] / p[0] == y && p[2] / p[0] == x;
}

// l is laid off on both sides of the centre, so the segment is about 2 * l long.
WkJLib::IA WkJLib::getLine_CenterVectorLen(int32_t y, int32_t x, int32_t w, int32_t v, int32_t l) {
    const IA u = getVector_Len(w, v, l);
    return {y + u[0], x + u[1], y - u[0], x - u[1]};
}

WkJLib::IA WkJLib::getPolygon_LineD(int32_t y0, int32_t x0, int32_t y1, int32_t x1, int32_t d) {
    const int32_t dy = y1 - y0, dx = x1 - x0;
    const int32_t s = w32(int64_t{dy} * dy + int64_t{dx} * dx);
    if (s == 0) return {};
    const int32_t d2 = w32(int64_t{d} * d);
    // Half the width d, projected on each axis; adding 2 * s before dividing by 4 * s rounds the
    // quotient. From (0, 0) to (0, 10) with d = 4, ox is the root of 1800 / 400 = 4, so 2, and oy
    // is 0. The corners then run round the outline: (-2, 0), (2, 0), (2, 10), (-2, 10).
    const int32_t oy = Math::sqrt(w32(int64_t{w32(int64_t{dy} * dy)} * d2 + 2LL * s) / w32(4LL * s)) * getSign(dy);
    const int32_t ox = Math::sqrt(w32(int64_t{w32(int64_t{dx} * dx)} * d2 + 2LL * s) / w32(4LL * s)) * getSign(dx);
    return {y0 - ox, x0 + oy, y0 + ox, x0 - oy, y1 + ox, x1 - oy, y1 - ox, x1 + oy};
}

WkJLib::IA WkJLib::getPolygon_CenterVectorLenD(int32_t y, int32_t x, int32_t w, int32_t v, int32_t l, int32_t d) {
    const IA seg = getLine_CenterVectorLen(y, x, w, v, l);
    return getPolygon_LineD(seg[0], seg[1], seg[2], seg[3], d);
}

int32_t WkJLib::toBitFromASB(const std::vector<int8_t>& asb, int32_t n) {
    // Compared in 64 bits so that eight times the size cannot overflow.
    if (n < 0 || int64_t{n} >= int64_t{8} * static_cast<int64_t>(asb.size())) return -1;
    return toBitFromSBYTE(asb[static_cast<size_t>(n / 8)], n % 8);
}

std::vector<int32_t> WkJLib::arrayresize(const std::vector<int32_t>& src, int32_t length, int32_t v) {
    return resized(src, length, v);
}
std::vector<int64_t> WkJLib::arrayresize(const std::vector<int64_t>& src, int32_t length, int64_t v) {
    return resized(src, length, v);
}
std::vector<int16_t> WkJLib::arrayresize(const std::vector<int16_t>& src, int32_t length, int16_t v) {
    return resized(src, length, v);
}
std::vector<int8_t> WkJLib::arrayresize(const std::vector<int8_t>& src, int32_t length, int8_t v) {
    return resized(src, length, v);
}
