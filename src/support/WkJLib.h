#pragma once
// Integer plane geometry and array resizing for the track and train tables, track building
// and drawing. Points and vectors are [y, x] (row first); a line [a, b, c] means
// a*y + b*x + c = 0; an intersection [det, ny, nx] is the point (ny / det, nx / det).
// Angles are whole degrees from +x toward +y. An empty array stands for "no array"
// (a null result); functions taking arrays expect them non-empty unless stated.
#include <cstdint>
#include <vector>

class WkJLib {
public:
    using IA = std::vector<int32_t>;
    using LA = std::vector<int64_t>;

    // Scalars.
    static int32_t abs(int32_t n) { return n >= 0 ? n : -n; }
    static int32_t getSign(int32_t n) { return n > 0 ? 1 : (n < 0 ? -1 : 0); }
    static float sqrt_f(float f);
    static int32_t getLength(int32_t y0, int32_t x0, int32_t y1, int32_t x1);

    // Angles.
    static int32_t getAngle360(int32_t y, int32_t x);
    static int32_t getAngle360(const IA& v) { return getAngle360(v[0], v[1]); }
    static int32_t getAngle8(int32_t y, int32_t x) { return (getAngle360(y, x) + 23) / 45 % 8; }
    static int32_t getAngle(int32_t y0, int32_t x0, int32_t y1, int32_t x1);
    static int32_t diffAngle360(int32_t a, int32_t b);

    // Vectors. The in-place forms change p and return its new value; the forms taking a
    // temporary return the sum only.
    static IA addVector(IA& p, const IA& v);
    static IA addVector(IA&& p, const IA& v) { return addVector(p, v); }
    // p + v scaled to length l; empty (and p unchanged) when p or v is empty.
    static IA addVector(IA& p, const IA& v, int32_t l);
    static IA addVector(IA&& p, const IA& v, int32_t l) { return addVector(p, v, l); }
    static IA subVector(IA& a, const IA& b);
    static IA subVector(IA&& a, const IA& b) { return subVector(a, b); }
    static IA getCenter(const IA& a, const IA& b);
    static IA getVector_Len(int32_t y, int32_t x, int32_t l);
    static bool isParallel(const IA& a, const IA& b);

    // Lines and segments.
    static IA getLineEquation_point(int32_t y0, int32_t x0, int32_t y1, int32_t x1);
    static IA getLineEquation_slant(int32_t y, int32_t x, int32_t w, int32_t v);
    // Empty when the lines are parallel or identical.
    static LA getPointOfIntersection(const IA& a, const IA& b);
    static bool isPointOnLine(int32_t y, int32_t x, int32_t fy, int32_t fx, int32_t ty, int32_t tx);

    // Shapes for drawing.
    static IA getLine_CenterVectorLen(int32_t y, int32_t x, int32_t w, int32_t v, int32_t l);
    // Empty for a segment of length 0.
    static IA getPolygon_LineD(int32_t y0, int32_t x0, int32_t y1, int32_t x1, int32_t d);
    static IA getPolygon_CenterVectorLenD(int32_t y, int32_t x, int32_t w, int32_t v, int32_t l, int32_t d);

    // Bits.
    static int32_t toUnsigned(int8_t sb) { return sb & 0xFF; }
    static int32_t toBitFromSBYTE(int8_t sb, int32_t n) { return (toUnsigned(sb) >> n) & 1; }
    // Bit n of a packed array (byte n / 8, least significant bit first); -1 outside it.
    static int32_t toBitFromASB(const std::vector<int8_t>& asb, int32_t n);

    // Arrays: a new array of the given length, filled with v, then the first elements of src.
    static std::vector<int32_t> arrayresize(const std::vector<int32_t>& src, int32_t length, int32_t v = 0);
    static std::vector<int64_t> arrayresize(const std::vector<int64_t>& src, int32_t length, int64_t v = 0);
    static std::vector<int16_t> arrayresize(const std::vector<int16_t>& src, int32_t length, int16_t v = 0);
    static std::vector<int8_t> arrayresize(const std::vector<int8_t>& src, int32_t length, int8_t v = 0);
};
