#pragma once
// The parallel view of the 3D map as the renderer sets it up (look-at camera, orthographic
// box of spanX x spanY map units around its axis, depth 0 to 32767), to tell which boxes of
// map space lie wholly beyond one side of it. The renderer leaves out every face all of whose
// corners lie beyond one side, so an object inside such a box adds nothing to the picture
// and need not be handed over at all.
#include <array>
#include <cmath>

#include "graphics/Graphics3D.h"

class Map3DView {
public:
    Map3DView(const Vector3D& eye, const Vector3D& look, const Vector3D& up, int spanX, int spanY) {
        const std::array<float, 16> m = Transform::lookAtMatrix(eye, look, up);
        // The same halves glOrtho is given.
        const double sx = 1.0 / (spanX / 2), sy = 1.0 / (spanY / 2), sz = -2.0 / 32767;
        const double scale[3] = {sx, sy, sz};
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) m_a[r][c] = static_cast<double>(m[static_cast<size_t>(c * 4 + r)]) * scale[r];
            m_b[r] = static_cast<double>(m[static_cast<size_t>(12 + r)]) * scale[r] + (r == 2 ? -1.0 : 0.0);
        }
    }

    // Whether the box from (x0, y0, z0) to (x1, y1, z1) lies wholly beyond one side of the
    // view box, by a margin far wider than the renderer's own test (1 %) and any rounding.
    bool isOutside(double x0, double y0, double z0, double x1, double y1, double z1) const {
        constexpr double EDGE = 1.05;
        const double c[3] = {(x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2};
        const double h[3] = {(x1 - x0) / 2, (y1 - y0) / 2, (z1 - z0) / 2};
        for (int r = 0; r < 3; ++r) {
            const double mid = m_a[r][0] * c[0] + m_a[r][1] * c[1] + m_a[r][2] * c[2] + m_b[r];
            const double reach = std::fabs(m_a[r][0]) * h[0] + std::fabs(m_a[r][1]) * h[1] + std::fabs(m_a[r][2]) * h[2];
            if (mid - reach > EDGE || mid + reach < -EDGE) return true;
        }
        return false;
    }

private:
    double m_a[3][3] = {};
    double m_b[3] = {};
};
