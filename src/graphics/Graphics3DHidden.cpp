#include "graphics/Graphics3DHidden.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using Vertex = HiddenFaces::Vertex;

// How far inside an occluder a cell's corners must lie, in pixels: far more than the
// renderer's sub-pixel snapping of vertices and its clipping's rounding.
constexpr double INSIDE = 0.25;
// How much nearer an occluder must be, in normalised depth: two and a half map units of the
// 3D view, some five steps of a 16-bit depth buffer (the window asks for no more), so the two
// depths stay apart once stored and the depth test keeps the nearer whichever comes first.
constexpr double NEARER = 1.5e-4;
// Depth slack for a plane evaluated where the renderer's snapped triangle may differ, as a
// fraction of the depth change across one pixel (the snapping moves vertices by 1/256 pixel).
constexpr double SNAP = 0.05;

// A triangle in window coordinates, turned counter-clockwise: its edge functions (positive
// inside: the distance from the edge times its length), its depth plane, its longest edge
// squared.
struct Setup {
    double ex[3], ey[3], ec[3];
    double longest = 0;
    double zx = 0, zy = 0, z0 = 0, slack = 0;
    double minX = 0, maxX = 0, minY = 0, maxY = 0, minZ = 0, maxZ = 0;

    // False for a triangle too thin to reason about.
    bool make(const Vertex& a, const Vertex& b, const Vertex& c, double& area2) {
        const double x[3] = {a.x, b.x, c.x}, y[3] = {a.y, b.y, c.y}, z[3] = {a.z, b.z, c.z};
        area2 = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
        if (!std::isfinite(area2) || std::fabs(area2) < 1e-3) return false;
        const double turn = area2 > 0 ? 1 : -1;
        longest = 0;
        for (int i = 0; i < 3; ++i) {
            const int j = (i + 1) % 3;
            const double dx = x[j] - x[i], dy = y[j] - y[i];
            longest = std::max(longest, dx * dx + dy * dy);
            ex[i] = -dy * turn;
            ey[i] = dx * turn;
            ec[i] = -(ex[i] * x[i] + ey[i] * y[i]);
        }
        zx = ((z[1] - z[0]) * (y[2] - y[0]) - (z[2] - z[0]) * (y[1] - y[0])) / area2;
        zy = ((x[1] - x[0]) * (z[2] - z[0]) - (x[2] - x[0]) * (z[1] - z[0])) / area2;
        z0 = z[0] - zx * x[0] - zy * y[0];
        slack = (std::fabs(zx) + std::fabs(zy)) * SNAP + 1e-6;
        minX = std::min({x[0], x[1], x[2]});
        maxX = std::max({x[0], x[1], x[2]});
        minY = std::min({y[0], y[1], y[2]});
        maxY = std::max({y[0], y[1], y[2]});
        minZ = std::min({z[0], z[1], z[2]});
        maxZ = std::max({z[0], z[1], z[2]});
        return true;
    }
};

// The cell of a coordinate, limited to 0..n-1 (before any conversion, for points far off).
int cellOf(double v, int n) {
    const double c = std::floor(v / HiddenFaces::CELL);
    if (!(c > 0)) return 0;
    return c >= n - 1 ? n - 1 : static_cast<int>(c);
}

}  // namespace

void HiddenFaces::reset(int w, int h) {
    m_w = std::max(0, w);
    m_h = std::max(0, h);
    m_cols = (m_w + CELL - 1) / CELL;
    m_rows = (m_h + CELL - 1) / CELL;
    m_depth.assign(static_cast<size_t>(m_cols) * static_cast<size_t>(m_rows), std::numeric_limits<float>::infinity());
    m_far.assign(static_cast<size_t>(m_cols), 0);
    m_bAny = false;
}

namespace {

// The columns c of a row of cells for which a linear a + b * c >= 0 holds (inv = 1 / b),
// narrowed into [lo, hi], lo >= 0 (empty when lo > hi).
void narrow(double a, double b, double inv, int& lo, int& hi) {
    if (b == 0) {
        if (!(a >= 0)) hi = lo - 1;
        return;
    }
    const double c = -a * inv;
    // Within [lo, hi], c is positive: conversion rounds it down.
    if (b > 0) {
        if (!(c <= hi)) hi = lo - 1;
        else if (c > lo) lo = static_cast<int>(c) + (static_cast<int>(c) < c);
    } else {
        if (!(c >= lo)) hi = lo - 1;
        else if (c < hi) hi = static_cast<int>(c);
    }
}

}  // namespace

bool HiddenFaces::mayHide(const Vertex* v, size_t n) {
    if (n == 0 || n > MOST_TRIANGLES) return false;
    // Less than two cells across, an object may hold none, and the many small objects of a
    // far view would cost more than the little they hide.
    float x0 = v[0].x, x1 = v[0].x, y0 = v[0].y, y1 = v[0].y;
    for (size_t i = 1; i < 3 * n; ++i) {
        x0 = std::min(x0, v[i].x), x1 = std::max(x1, v[i].x);
        y0 = std::min(y0, v[i].y), y1 = std::max(y1, v[i].y);
    }
    return x1 - x0 >= LEAST_EXTENT && y1 - y0 >= LEAST_EXTENT;
}

void HiddenFaces::addSolid(const Vertex* v, const float* key, size_t n) {
    if (m_cols == 0 || m_rows == 0 || !mayHide(v, n)) return;
    // Corners told apart by their model positions: triangles sharing one share it exactly.
    int id[3 * MOST_TRIANGLES];
    for (size_t i = 0; i < 3 * n; ++i) {
        id[i] = static_cast<int>(i);
        for (size_t j = 0; j < i; ++j)
            if (key[3 * j] == key[3 * i] && key[3 * j + 1] == key[3 * i + 1] && key[3 * j + 2] == key[3 * i + 2]) {
                id[i] = id[j];
                break;
            }
    }
    Setup tri[MOST_TRIANGLES];
    size_t front[MOST_TRIANGLES];
    size_t nf = 0;
    double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
    for (size_t t = 0; t < n; ++t) {
        const Vertex* q = v + 3 * t;
        double area2 = 0;
        if (!tri[t].make(q[0], q[1], q[2], area2)) return;
        // Snapping moves each corner by at most 1/512 pixel: a triangle whose doubled area is
        // well above its perimeter (at most three longest edges) keeps its winding.
        const double least = 9 * tri[t].longest / 256;
        if (area2 < 0 && area2 * area2 > least) continue;   // a back face, culled
        if (area2 <= 0 || area2 * area2 <= least) return;
        if (tri[t].minZ <= -1 + 1e-3 || tri[t].maxZ >= 1 - 1e-3) return;
        front[nf++] = t;
        minX = std::min(minX, tri[t].minX), maxX = std::max(maxX, tri[t].maxX);
        minY = std::min(minY, tri[t].minY), maxY = std::max(maxY, tri[t].maxY);
    }
    if (nf == 0) return;

    // The front triangles' edges: each inner edge is met once each way, the rest is the outline.
    struct Edge {
        int a, b;            // corner ids
        size_t from, to;     // their vertices
        bool outline;
    };
    Edge edge[3 * MOST_TRIANGLES];
    size_t ne = 0;
    for (size_t f = 0; f < nf; ++f)
        for (size_t k = 0; k < 3; ++k) {
            const size_t from = 3 * front[f] + k, to = 3 * front[f] + (k + 1) % 3;
            if (id[from] == id[to]) return;
            edge[ne++] = {id[from], id[to], from, to, false};
        }
    size_t outline = 0;
    for (size_t i = 0; i < ne; ++i) {
        int same = 0, back = 0;
        for (size_t j = 0; j < ne; ++j) {
            same += edge[j].a == edge[i].a && edge[j].b == edge[i].b;
            back += edge[j].a == edge[i].b && edge[j].b == edge[i].a;
        }
        if (same != 1 || back > 1) return;
        edge[i].outline = back == 0;
        outline += edge[i].outline;
    }
    // One loop, each corner left once, every corner on the inner side of every outline edge:
    // a convex outline that the triangles fill once.
    double ex[3 * MOST_TRIANGLES], ey[3 * MOST_TRIANGLES], ec[3 * MOST_TRIANGLES];
    size_t nl = 0;
    size_t first = ne;
    for (size_t i = 0; i < ne; ++i) {
        if (!edge[i].outline) continue;
        if (first == ne) first = i;
        int leaving = 0;
        for (size_t j = 0; j < ne; ++j) leaving += edge[j].outline && edge[j].a == edge[i].a;
        if (leaving != 1) return;
        const Vertex& p = v[edge[i].from];
        const Vertex& q = v[edge[i].to];
        const double dx = static_cast<double>(q.x) - p.x, dy = static_cast<double>(q.y) - p.y;
        const double len = std::sqrt(dx * dx + dy * dy);
        ex[nl] = -dy / len;
        ey[nl] = dx / len;
        ec[nl] = -(ex[nl] * p.x + ey[nl] * p.y);
        for (size_t f = 0; f < nf; ++f)
            for (size_t k = 0; k < 3; ++k) {
                const Vertex& r = v[3 * front[f] + k];
                if (ex[nl] * r.x + ey[nl] * r.y + ec[nl] < -1e-3) return;
            }
        ++nl;
    }
    size_t steps = 0;
    for (size_t at = first;;) {
        size_t next = ne;
        for (size_t j = 0; j < ne; ++j)
            if (edge[j].outline && edge[j].a == edge[at].b) next = j;
        if (next == ne || ++steps > outline) return;
        if (next == first) break;
        at = next;
    }
    if (steps != outline) return;

    // Each cell well inside the outline gets the farthest depth the planes of the front
    // triangles near its row have over it: the triangle drawn at a pixel is one of them.
    const double C = CELL;
    const int r0 = cellOf(minY, m_rows), r1 = cellOf(maxY, m_rows);
    const int c0 = cellOf(minX, m_cols), c1 = cellOf(maxX, m_cols);
    // Per outline edge, its least distance over the cell (row r, column c) as a + b c + d r;
    // per triangle, its greatest depth over the cell as base + step c + rise r, for the rows
    // from first to last.
    double ea[3 * MOST_TRIANGLES], eb[3 * MOST_TRIANGLES], ed[3 * MOST_TRIANGLES], ei[3 * MOST_TRIANGLES];
    for (size_t i = 0; i < nl; ++i) {
        ea[i] = ec[i] + (ey[i] > 0 ? 0 : ey[i] * C) + (ex[i] > 0 ? 0 : ex[i] * C) - INSIDE;
        eb[i] = ex[i] * C;
        ed[i] = ey[i] * C;
        ei[i] = eb[i] != 0 ? 1 / eb[i] : 0;
    }
    double base[MOST_TRIANGLES], step[MOST_TRIANGLES], rise[MOST_TRIANGLES], cap[MOST_TRIANGLES];
    int firstRow[MOST_TRIANGLES], lastRow[MOST_TRIANGLES];
    for (size_t f = 0; f < nf; ++f) {
        const Setup& t = tri[front[f]];
        base[f] = t.z0 + (t.zy > 0 ? t.zy * C : 0) + (t.zx > 0 ? t.zx * C : 0) + t.slack;
        step[f] = t.zx * C;
        rise[f] = t.zy * C;
        cap[f] = t.maxZ;
        firstRow[f] = cellOf(t.minY - 1, m_rows);
        lastRow[f] = cellOf(t.maxY + 1, m_rows);
    }
    for (int r = r0; r <= r1; ++r) {
        int lo = c0, hi = c1;
        for (size_t i = 0; i < nl && lo <= hi; ++i) narrow(ea[i] + ed[i] * r, eb[i], ei[i], lo, hi);
        if (lo > hi) continue;
        double b[MOST_TRIANGLES], st[MOST_TRIANGLES], cp[MOST_TRIANGLES];
        size_t np = 0;
        for (size_t f = 0; f < nf; ++f) {
            if (r < firstRow[f] || r > lastRow[f]) continue;
            b[np] = base[f] + rise[f] * r;
            st[np] = step[f];
            cp[np] = cap[f];
            ++np;
        }
        const int width = hi - lo + 1;
        double* far = m_far.data();
        for (int k = 0; k < width; ++k) far[k] = -2;
        for (size_t f = 0; f < np; ++f) {
            const double from = b[f] + st[f] * lo, by = st[f], most = cp[f];
            for (int k = 0; k < width; ++k) {
                const double z = std::min(from + by * k, most);
                far[k] = far[k] < z ? z : far[k];
            }
        }
        float* cell = m_depth.data() + static_cast<size_t>(r) * static_cast<size_t>(m_cols) + lo;
        for (int k = 0; k < width; ++k) {
            // Raised past the rounding to float, so the stored bound is never nearer.
            const float d = static_cast<float>(far[k] + 1e-6);
            cell[k] = d < cell[k] ? d : cell[k];
        }
        m_bAny = true;
    }
}

void HiddenFaces::takeNearest(const HiddenFaces& other) {
    if (other.m_depth.size() != m_depth.size()) return;
    for (size_t i = 0; i < m_depth.size(); ++i) m_depth[i] = std::min(m_depth[i], other.m_depth[i]);
    m_bAny = m_bAny || other.m_bAny;
}

bool HiddenFaces::isHidden(const Vertex& a, const Vertex& b, const Vertex& c) const {
    Setup s;
    double area2 = 0;
    if (m_cols == 0 || m_rows == 0 || !s.make(a, b, c, area2)) return false;
    if (s.maxX + 1 < 0 || s.maxY + 1 < 0 || s.minX - 1 > m_w || s.minY - 1 > m_h) return false;
    // A pixel of slack around the triangle and around each cell for the renderer's snapping.
    const double C = CELL;
    const int r0 = cellOf(s.minY - 1, m_rows), r1 = cellOf(s.maxY + 1, m_rows);
    const int c0 = cellOf(s.minX - 1, m_cols), c1 = cellOf(s.maxX + 1, m_cols);
    // Per edge, its greatest value over the widened cell (row r, column c) as a + b c + d r.
    double ea[3], eb[3], ed[3], ei[3];
    for (int i = 0; i < 3; ++i) {
        ea[i] = s.ec[i] + (s.ey[i] > 0 ? s.ey[i] * (C + 1) : -s.ey[i]) + (s.ex[i] > 0 ? s.ex[i] * (C + 1) : -s.ex[i]);
        eb[i] = s.ex[i] * C;
        ed[i] = s.ey[i] * C;
        ei[i] = eb[i] != 0 ? 1 / eb[i] : 0;
    }
    bool touched = false;
    // From the top down: what shows of a partly hidden triangle is mostly its top.
    for (int r = r1; r >= r0; --r) {
        const double y0 = r * C - 1, y1 = r * C + C + 1;
        int lo = c0, hi = c1;
        for (int i = 0; i < 3 && lo <= hi; ++i) narrow(ea[i] + ed[i] * r, eb[i], ei[i], lo, hi);
        if (lo > hi) continue;
        touched = true;
        // Least over the widened cell, as base + step * col.
        const double base = s.z0 + s.zy * (s.zy > 0 ? y0 : y1) + (s.zx > 0 ? -s.zx : s.zx * (C + 1)) - s.slack;
        const double step = s.zx * C;
        const float* cell = m_depth.data() + static_cast<size_t>(r) * static_cast<size_t>(m_cols);
        for (int col = lo; col <= hi; ++col) {
            const double least = std::max(s.minZ, base + step * col);
            if (!(static_cast<double>(cell[col]) < least - NEARER)) return false;
        }
    }
    return touched;
}
