#pragma once
// Finds the triangles of a frame that no pixel of the picture can come from: every pixel a
// triangle would cover already gets a strictly nearer fragment from some other triangle of
// the same frame. The depth test (less-than, no blending) would throw all of such a
// triangle's fragments away or let them be overwritten, so leaving it out gives the same
// picture and depth buffer while sparing the renderer its rasterisation.
//
// The window is cut into square cells. Each cell keeps a depth behind which everything is
// hidden: over the objects that surely cover the whole cell, the nearest of their farthest
// depths there. A triangle is hidden when each cell it may touch hides it by a clear margin.
// Every bound leans to keeping: cells are tested with a pixel of slack for the renderer's
// snapping, depths with a margin far above its rounding.
#include <cstddef>
#include <vector>

class HiddenFaces {
public:
    // Window coordinates: x, y in pixels from the lower left corner of a w x h viewport, z the
    // normalised depth (-1 near, 1 far).
    struct Vertex {
        float x, y, z;
    };

    // Empties the cells for a viewport of w x h pixels.
    void reset(int w, int h);
    // Lets an object hide what lies behind it: its n triangles (3n vertices, with their model
    // positions `key`, three floats each, to tell shared corners) as the renderer draws them
    // with back faces culled. It is used only when its front triangles join edge to edge
    // into one convex outline: then the renderer, whose rasterisation leaves no gap between
    // triangles sharing an edge, covers every pixel well inside that outline. Objects with
    // triangles near the near or far plane, or too thin to tell their winding, are not used.
    void addSolid(const Vertex* v, const float* key, size_t n);
    // Whether addSolid may use an object of n triangles at all: few enough triangles, at
    // least two cells across and up.
    static bool mayHide(const Vertex* v, size_t n);
    // Takes in what another set of cells of the same viewport hides (the objects added to it).
    void takeNearest(const HiddenFaces& other);
    // Whether every pixel the triangle may cover is hidden by nearer objects. A triangle
    // with no cell inside the viewport is not judged (false).
    bool isHidden(const Vertex& a, const Vertex& b, const Vertex& c) const;
    // Whether any cell hides anything.
    bool hidesAny() const { return m_bAny; }

    static constexpr int CELL = 8;
    // The least width and height in pixels of an object that may hide anything (mayHide).
    static constexpr float LEAST_EXTENT = 2 * CELL;
    // Objects of more triangles are not looked at (the ground's blocks, which nothing is behind).
    static constexpr size_t MOST_TRIANGLES = 24;

private:
    int m_w = 0, m_h = 0, m_cols = 0, m_rows = 0;
    std::vector<float> m_depth;   // per cell, row by row from the bottom; +inf hides nothing
    std::vector<double> m_far;    // a row's depths while an object is added
    bool m_bAny = false;
};
