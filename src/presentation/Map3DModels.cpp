// The models of the 3D map view, built once: sea, ground blocks, platform, train, rail,
// arrow, cursor, selection square and the building groups.
#include <algorithm>
#include <array>

#include "presentation/GameView.h"

namespace {

using IA = std::vector<int32_t>;

// Face lists: records of a vertex count (3 or 4) followed by that many (x, y, z).
const IA HOUSE_1 = {
    4, 16, -2, 12, -16, -2, 12, -16, -2, 0, 16, -2, 0,
    4, 16, -2, 0, 16, 20, 0, 16, 22, 12, 16, -2, 12,
    4, -16, 20, 0, -16, 22, 12, 16, 22, 12, 16, 20, 0,
    4, -16, 20, 0, -16, -2, 0, -16, -2, 12, -16, 22, 12,
    3, 0, 10, 23, 20, 24, 11, -20, 24, 11,
    3, -20, -6, 11, 0, 10, 23, -20, 24, 11,
    3, 20, -6, 11, 0, 10, 23, -20, -6, 11,
    3, 20, -6, 11, 20, 24, 11, 0, 10, 23,
    4, 12, 0, 26, -12, 0, 26, -12, 0, 16, 12, 0, 16,
    4, 12, 18, 16, 12, 20, 26, 12, 0, 26, 12, 0, 16,
    4, -12, 18, 16, -12, 20, 26, 12, 20, 26, 12, 18, 16,
    4, -12, 0, 16, -12, 0, 26, -12, 20, 26, -12, 18, 16,
    3, 0, 10, 34, 16, 22, 25, -16, 22, 25,
    3, -16, -4, 25, 0, 10, 34, -16, 22, 25,
    3, 16, -4, 25, 0, 10, 34, -16, -4, 25,
    3, 16, 22, 25, 0, 10, 34, 16, -4, 25,
};

// Every record here is a quad, so createPrimitive finds no triangles in this list and the model's
// triangle slot stays empty.
const IA HOUSE_2 = {
    4, 29, 22, 28, 29, 9, 32, 29, 9, 0, 29, 22, 0,
    4, 3, 22, 0, 3, 22, 28, 29, 22, 28, 29, 22, 0,
    4, 3, 9, 0, 3, 9, 32, 3, 22, 28, 3, 22, 0,
    4, 1, 9, 18, 31, 9, 18, 31, 25, 14, 1, 25, 14,
    4, 1, 9, 32, 31, 9, 32, 31, 25, 28, 1, 25, 28,
    4, -29, 22, 28, -29, 22, 0, -29, 9, 0, -29, 9, 32,
    4, -3, 22, 0, -29, 22, 0, -29, 22, 28, -3, 22, 28,
    4, -3, 9, 0, -3, 22, 0, -3, 22, 28, -3, 9, 32,
    4, -1, 9, 18, -1, 25, 14, -31, 25, 14, -31, 9, 18,
    4, -1, 9, 32, -1, 25, 28, -31, 25, 28, -31, 9, 32,
    4, 29, -4, 28, 29, -4, 0, 29, 9, 0, 29, 9, 32,
    4, 3, -4, 0, 29, -4, 0, 29, -4, 28, 3, -4, 28,
    4, 3, 9, 0, 3, -4, 0, 3, -4, 28, 3, 9, 32,
    4, 1, 9, 18, 1, -7, 14, 31, -7, 14, 31, 9, 18,
    4, 1, 9, 32, 1, -7, 28, 31, -7, 28, 31, 9, 32,
    4, -29, -4, 28, -29, 9, 32, -29, 9, 0, -29, -4, 0,
    4, -3, -4, 0, -3, -4, 28, -29, -4, 28, -29, -4, 0,
    4, -3, 9, 0, -3, 9, 32, -3, -4, 28, -3, -4, 0,
    4, -1, 9, 18, -31, 9, 18, -31, -7, 14, -1, -7, 14,
    4, -1, 9, 32, -31, 9, 32, -31, -7, 28, -1, -7, 28,
};

// Quads alone again. The last record is a floor one unit up, at z 1, inside the walls.
const IA SHOP_1 = {
    4, 15, 22, 0, 15, 22, 14, 15, -2, 14, 15, -2, 0,
    4, -16, -2, 0, -16, -2, 14, -16, 22, 14, -16, 22, 0,
    4, -16, 22, 0, -16, 22, 14, 15, 22, 14, 15, 22, 0,
    4, 15, 24, 14, -16, 24, 14, -16, -1, 14, 15, -1, 14,
    4, 16, 0, 15, -17, 0, 15, -17, -7, 12, 16, -7, 12,
    4, -15, 22, 0, -15, 22, 14, -15, -2, 14, -15, -2, 0,
    4, 14, -2, 0, 14, -2, 14, 14, 22, 14, 14, 22, 0,
    4, -15, -2, 14, -16, -2, 14, -16, -2, 0, -15, -2, 0,
    4, 15, -2, 14, 14, -2, 14, 14, -2, 0, 15, -2, 0,
    4, -15, 22, 1, -15, -2, 1, 14, -2, 1, 14, 22, 1,
};

// An open box: four walls and a flat roof at z 20, with no face underneath. The roof's corners run
// counterclockwise seen from above, which is what makes its computed normal point up.
const IA SHOP_2 = {
    4, 28, -4, 20, -28, -4, 20, -28, -4, 0, 28, -4, 0,
    4, 28, -4, 20, 28, -4, 0, 28, 24, 0, 28, 24, 20,
    4, -28, -4, 0, -28, -4, 20, -28, 24, 20, -28, 24, 0,
    4, -28, 24, 0, -28, 24, 20, 28, 24, 20, 28, 24, 0,
    4, 28, 24, 20, -28, 24, 20, -28, -4, 20, 28, -4, 20,
};

// The number of faces is taken from the colour list, so v must hold exactly 12 numbers (four
// corners) for each colour. Normals are left to the caller, who sets them when param asks for
// NORMAL_PER_FACE.
std::unique_ptr<Primitive> quads(int32_t param, const IA& v, const IA& colours) {
    auto p = std::make_unique<Primitive>(Primitive::PRIMITIVE_QUADS, param, static_cast<int32_t>(colours.size()));
    p->getVertexArray() = v;
    p->getColorArray() = colours;
    return p;
}

}  // namespace

// Gives each face one normal, the cross product of the edges from its first corner to its second
// and third. Corner order therefore decides the direction: the roof of SHOP_2 has edges (-56, 0,
// 0) and (-56, -28, 0), whose product is (0, 0, 1568), pointing up. The primitive type doubles as
// the number of corners per face, so only triangles and quads fit.
void GameView::createNormalArray(Primitive& p) {
    const int per = p.getPrimitiveType();
    std::vector<int32_t>& v = p.getVertexArray();
    std::vector<int32_t>& n = p.getNormalArray();
    for (int i = 0; i < p.m_iCnt; ++i) {
        const size_t b = static_cast<size_t>(i) * static_cast<size_t>(per) * 3;
        const float ax = static_cast<float>(v[b + 3] - v[b]), ay = static_cast<float>(v[b + 4] - v[b + 1]),
                    az = static_cast<float>(v[b + 5] - v[b + 2]);
        const float bx = static_cast<float>(v[b + 6] - v[b]), by = static_cast<float>(v[b + 7] - v[b + 1]),
                    bz = static_cast<float>(v[b + 8] - v[b + 2]);
        const size_t k = static_cast<size_t>(i) * 3;
        // The factor 4096 keeps precision in the integer array before normalizing. A component
        // must stay below 524288 before scaling to fit 32 bits; the largest box wall, 60 by 288,
        // gives 17280.
        n[k] = static_cast<int32_t>((ay * bz - az * by) * 4096);
        n[k + 1] = static_cast<int32_t>((az * bx - ax * bz) * 4096);
        n[k + 2] = static_cast<int32_t>((ax * by - ay * bx) * 4096);
        Primitive::normalize(n, static_cast<int>(k));
    }
}

// Collects the faces of one kind from a mixed list, since a primitive holds either triangles or
// quads. HOUSE_1 yields eight of each in two calls. The list must be well formed, because each
// record's count is what leads to the next one.
std::unique_ptr<Primitive> GameView::createPrimitive(const std::vector<int32_t>& faces, int32_t colour, int32_t type) {
    IA v;
    int32_t count = 0;
    for (size_t i = 0; i < faces.size();) {
        const int32_t k = faces[i];
        // The comparison works because the type constants equal the corner counts, 3 and 4.
        if (k == type) {
            v.insert(v.end(), faces.begin() + static_cast<std::ptrdiff_t>(i + 1),
                     faces.begin() + static_cast<std::ptrdiff_t>(i + 1 + static_cast<size_t>(k) * 3));
            ++count;
        }
        // Steps over the count and its coordinates, whether or not the face was taken: 13 entries
        // for a quad, 10 for a triangle.
        i += 1 + static_cast<size_t>(k) * 3;
    }
    // No face of this kind gives null, and callers must allow for it.
    if (count == 0) return nullptr;
    auto p = std::make_unique<Primitive>(type, Primitive::COLOR_PER_FACE | Primitive::NORMAL_PER_FACE, count);
    p->getVertexArray() = v;
    p->getColorArray().assign(static_cast<size_t>(count), colour);
    createNormalArray(*p);
    return p;
}

// Builds the model at index no from a face list in a single colour. Its triangles go to slot 2 *
// no of m_praBuilding and its quads to 2 * no + 1, and either may be null.
void GameView::createGroup_main(int32_t no, const std::vector<int32_t>& faces, int32_t colour) {
    auto& g = m_view.m_graBuilding[static_cast<size_t>(no)];
    g = std::make_unique<Group>();
    auto& tri = m_view.m_praBuilding[static_cast<size_t>(2 * no)];
    auto& quad = m_view.m_praBuilding[static_cast<size_t>(2 * no + 1)];
    tri = createPrimitive(faces, colour, Primitive::PRIMITIVE_TRIANGLES);
    quad = createPrimitive(faces, colour, Primitive::PRIMITIVE_QUADS);
    // The group gets plain pointers while m_praBuilding keeps ownership, so a primitive must not
    // be replaced without rebuilding the group that refers to it.
    if (tri) g->addElement(tri.get());
    if (quad) g->addElement(quad.get());
}

// Fills the model at index no for one building type. The two lowest types of each family, 7 and 8,
// 19 and 20, have modelled shapes; the others become plain boxes that grow and darken with the
// type.
void GameView::createGroup(int32_t no, int32_t type) {
    switch (type) {
    case 7: createGroup_main(no, HOUSE_1, 0xBBBBFF); return;
    case 8: createGroup_main(no, HOUSE_2, 0xAAAAFF); return;
    case 19: createGroup_main(no, SHOP_1, 0xFFBBBB); return;
    case 20: createGroup_main(no, SHOP_2, 0xFFAAAA); return;
    default: break;
    }
    // A box of 24 units a level, in the building's side and roof colours.
    const bool home = type <= 18;
    // Both families count levels from 1, so the boxes start at level 3: types 9 and 21 are 72
    // units high, types 18 and 30 reach level 12 and 288 units.
    const int32_t level = home ? type - 6 : type - 18;
    const int32_t h = 24 * level;
    // Each type takes 0x11 off two colour channels. At the top types, 11 steps take off 0xBB,
    // which brings those channels exactly to zero (0x0000FF for type 18, 0xFF0000 for type 30), so
    // no channel borrows from its neighbour. A further type would break this.
    const int32_t side = home ? 0xBBBBFF - (type - 7) * 0x111100 : 0xFFBBBB - (type - 19) * 0x001111;
    const int32_t roof = home ? 0xBBBBEE - (type - 7) * 0x111100 : 0xEEBBBB - (type - 19) * 0x001111;
    // Four walls and the roof, with no floor. The corner order makes the computed normals point
    // outwards.
    auto box = quads(Primitive::COLOR_PER_FACE | Primitive::NORMAL_PER_FACE,
                     {30, 28, 0, -30, 28, 0, -30, 28, h, 30, 28, h,
                      -30, 28, 0, -30, -28, 0, -30, -28, h, -30, 28, h,
                      -30, -28, 0, 30, -28, 0, 30, -28, h, -30, -28, h,
                      30, -28, 0, 30, 28, 0, 30, 28, h, 30, -28, h,
                      30, 28, h, -30, 28, h, -30, -28, h, 30, -28, h},
                     {0x000000, side, side, side, roof});
    createNormalArray(*box);
    auto g = std::make_unique<Group>();
    // The pointer stays valid after the move below, because moving the owner does not move the
    // primitive.
    g->addElement(box.get());
    m_view.m_praBuilding[static_cast<size_t>(2 * no)] = std::move(box);
    // A box has quads only and sits in the first slot of the pair, so the second is cleared.
    m_view.m_praBuilding[static_cast<size_t>(2 * no + 1)].reset();
    m_view.m_graBuilding[static_cast<size_t>(no)] = std::move(g);
}

// Builds the whole set on the first call and returns at once on later ones. The sea is built first
// and serves as the mark that the set exists.
void GameView::init3D() {
    if (m_view.m_prSea) return;
    // One quad that reaches 4096 units past the ground on every side, as the ground spans 0 to
    // 12288.
    m_view.m_prSea =
        quads(Primitive::COLOR_PER_FACE,
              {-4096, -4096, SEA_Z, 16384, -4096, SEA_Z, 16384, 16384, SEA_Z, -4096, 16384, SEA_Z}, {SEA_COLOR});

    // The ground is 24 by 24 blocks of 8 by 8 cells, each cell 64 units wide. Block (bx, by) is at
    // by * 24 + bx. Only the corners are filled in this loop, not the colours.
    m_view.m_praGround.resize(576);
    for (int by = 0; by < 24; ++by)
        for (int bx = 0; bx < 24; ++bx) {
            auto p = std::make_unique<Primitive>(Primitive::PRIMITIVE_QUADS, Primitive::COLOR_PER_FACE, 64);
            std::vector<int32_t>& v = p->getVertexArray();
            for (int ty = 0; ty < 8; ++ty)
                for (int tx = 0; tx < 8; ++tx) {
                    // For example, cell tx 2 of block bx 1 starts at x = (8 + 2) * 64 = 640.
                    const int32_t x0 = (bx * 8 + tx) * 64, y0 = (by * 8 + ty) * 64;
                    const int32_t q[12] = {x0, y0, 0, x0 + 64, y0, 0, x0 + 64, y0 + 64, 0, x0, y0 + 64, 0};
                    // Each cell takes 12 numbers, row by row, so cell (1, 2) of a block starts at
                    // entry 17 * 12 = 204.
                    std::copy(q, q + 12, v.begin() + (ty * 8 + tx) * 12);
                }
            m_view.m_praGround[static_cast<size_t>(by * 24 + bx)] = std::move(p);
        }

    // A slab 72 units square and 16 high, centred on its origin in x and y and standing on z 0.
    m_view.m_prPlatform = quads(
        Primitive::COLOR_PER_FACE | Primitive::NORMAL_PER_FACE,
        {-36, 36,  0, -36, -36, 0, 36,  -36, 0,  36,  36,  0,  36,  36,  0,  -36, 36,  0,  -36, 36,  16, 36,  36,  16,
         -36, 36,  0, -36, -36, 0, -36, -36, 16, -36, 36,  16, -36, -36, 0,  36,  -36, 0,  36,  -36, 16, -36, -36, 16,
         36,  -36, 0, 36,  36,  0, 36,  36,  16, 36,  -36, 16, 36,  36,  16, -36, 36,  16, -36, -36, 16, 36,  -36, 16},
        {0x000000, 0xDDDDDD, 0xDDDDDD, 0xDDDDDD, 0xDDDDDD, 0xEEEEEE});
    // Written out by hand in face order: bottom, +y, -x, -y, +x, top. The order must follow the
    // vertex list above. Computing them would turn the bottom normal upwards, given that face's
    // corner order.
    m_view.m_prPlatform->getNormalArray() = {0, 0, -4096, 0, 4096, 0, -4096, 0, 0, 0, -4096, 0, 4096, 0, 0, 0, 0, 4096};

    // The body runs along the x axis, 72 long and 24 wide, and starts at z 2, so it clears the
    // ground plane.
    m_view.m_prTrain = quads(
        Primitive::COLOR_PER_FACE | Primitive::NORMAL_PER_FACE,
        {-36, 12,  2, -36, -12, 2, 36,  -12, 2,  36,  12,  2,  36,  12,  2,  -36, 12,  2,  -36, 12,  28, 36,  12,  28,
         -36, 12,  2, -36, -12, 2, -36, -12, 28, -36, 12,  28, -36, -12, 2,  36,  -12, 2,  36,  -12, 28, -36, -12, 28,
         36,  -12, 2, 36,  12,  2, 36,  12,  28, 36,  -12, 28, 36,  12,  28, -36, 12,  28, -36, -12, 28, 36,  -12, 28},
        {0, 0, 0, 0, 0, 0x999999});
    createNormalArray(*m_view.m_prTrain);

    // Two rails along x, 64 units long like a cell. Each has two dark sides and a light top that
    // overhangs them by a unit either way. No normals are asked for, so none are set.
    m_view.m_prRail =
        quads(Primitive::COLOR_PER_FACE,
              {-32, -8, 0, 32,  -8, 0, 32,  -8, 3, -32, -8, 3, 32,  -6, 0, -32, -6, 0, -32, -6, 3, 32,  -6, 3,
               -32, -9, 3, 32,  -9, 3, 32,  -5, 3, -32, -5, 3, -32, 6,  0, 32,  6,  0, 32,  6,  3, -32, 6,  3,
               32,  8,  0, -32, 8,  0, -32, 8,  3, 32,  8,  3, -32, 5,  3, 32,  5,  3, 32,  9,  3, -32, 9,  3},
              {0x442200, 0x442200, 0xDDDDDD, 0x442200, 0x442200, 0xDDDDDD});

    // The tip is at +y, so the unrotated arrow points along that axis, 30 units above the ground.
    m_view.m_prArrow = std::make_unique<Primitive>(Primitive::PRIMITIVE_TRIANGLES, Primitive::COLOR_PER_PRIMITIVE, 1);
    m_view.m_prArrow->getVertexArray() = {0, 50, 30, -20, -20, 30, 20, -20, 30};
    m_view.m_prArrow->getColorArray()[0] = 0xFF0000;

    m_view.m_prCursorP = std::make_unique<Primitive>(Primitive::PRIMITIVE_TRIANGLES, Primitive::COLOR_PER_PRIMITIVE, 1);
    m_view.m_prCursorP->getColorArray()[0] = 0xFF0000;
    // Only colours are set for the cursor's two primitives, not their corners. Of the twelve
    // lines, 4 to 7 are black and the rest white.
    m_view.m_prCursorW = std::make_unique<Primitive>(Primitive::PRIMITIVE_LINES, Primitive::COLOR_PER_FACE, 12);
    for (int i = 0; i < 12; ++i)
        m_view.m_prCursorW->getColorArray()[static_cast<size_t>(i)] = i / 4 == 1 ? 0x000000 : 0xFFFFFF;

    m_view.m_prSelectRegion =
        std::make_unique<Primitive>(Primitive::PRIMITIVE_LINES, Primitive::COLOR_PER_PRIMITIVE, 4);
    // Four separate lines of two ends each around one cell, at z 1 so that they do not coincide
    // with the ground at z 0.
    m_view.m_prSelectRegion->getVertexArray() = {0,  0,  1, 64, 0,  1, 64, 0,  1, 64, 64, 1,
                                                 64, 64, 1, 0,  64, 1, 0,  64, 1, 0,  0,  1};
    m_view.m_prSelectRegion->getColorArray()[0] = 0x666666;

    // Types 7 to 30 map to indices 0 to 23, with two primitive slots for each.
    m_view.m_praBuilding.resize(48);
    m_view.m_graBuilding.resize(24);
    for (int t = 7; t <= 30; ++t) createGroup(t - 7, t);
    // Gathers one box around all building models, lower corner first, then upper. Starting from
    // zeros keeps the origin inside. The present models give (-31, -28, 0) to (31, 28, 288), so a
    // larger model widens it without further change.
    std::array<int32_t, 6> box = {0, 0, 0, 0, 0, 0};
    for (const auto& p : m_view.m_praBuilding) {
        if (!p) continue;
        for (size_t k = 0; k + 2 < p->m_vertex.size(); k += 3)
            for (size_t a = 0; a < 3; ++a) {
                box[a] = std::min(box[a], p->m_vertex[k + a]);
                box[a + 3] = std::max(box[a + 3], p->m_vertex[k + a]);
            }
    }
    m_view.m_buildingBox3D = box;

    setMapTyp3DAll();
}
