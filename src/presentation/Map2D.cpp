// 2D map view: the map layer (ground, track, stop blocks, trains) and the cell size.
#include <algorithm>
#include <array>

#include "flow/Session.h"
#include "presentation/Map2D.h"
#include "presentation/ViewState.h"
#include "support/WkJLib.h"
#include "world/Rail.h"
#include "world/Train.h"
#include "world/WorldState.h"

namespace {
constexpr int32_t kBackground = 0x000066;
constexpr int32_t kGrid = 0xBBAA44;
constexpr int32_t kTrack = 0xFFFFFF;
}  // namespace

Map2D::Map2D(const WorldState& world, const Session& session, ViewState& view, const MapFrame& frame)
    : m_world(world), m_session(session), m_view(view), m_frame(frame) {}

void Map2D::bindSurface(Graphics& g) const {
    m_view.m_wkg.m_g = &g;
    m_view.m_wkg.setFont(m_frame.font);
}

void Map2D::putMap_2D(Graphics& g) const {
    bindSurface(g);
    putMap_tiles(g);
    putMap_track();
    putMap_trains();
}

// The background, then every visible tile, each with its grid lines and then its fill.
// Neighbouring tiles meet or overlap by one pixel (positions are truncated toward the view
// centre) and never leave a gap, so one row of tiles is composed once into a pixel row and
// copied to each of its pixel rows; the picture is the same as drawing tile by tile over a
// background filled first.
void Map2D::putMap_tiles(Graphics& g) const {
    const int32_t h = m_frame.screen.sizeY, w = m_frame.screen.sizeX, bs = m_view.m_iBlockSize;
    int32_t sx[MAP_SIZE];
    int32_t py[MAP_SIZE];
    int32_t x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    while (x0 < MAP_SIZE && m_frame.screen.getSXfromMX(x0) <= -bs) ++x0;
    for (x1 = x0; x1 < MAP_SIZE; ++x1) {
        sx[x1] = m_frame.screen.getSXfromMX(x1);
        if (sx[x1] >= w) break;
    }
    while (y0 < MAP_SIZE && m_frame.screen.getSYfromMY(y0) <= -bs) ++y0;
    for (y1 = y0; y1 < MAP_SIZE; ++y1) {
        if (m_frame.screen.getSYfromMY(y1) >= h) break;
        py[y1] = m_frame.screen.getPYfromMY(y1);
    }
    m_view.m_wkg.setColor(kBackground);
    if (x0 >= x1 || y0 >= y1) {
        g.fillRect(0, 0, w, h);
        return;
    }
    const bool grid = bs > 6;
    // A tile's fill: columns [sx + 1, sx + 1 + fs), rows [py + fy, py + fy + fs).
    const int32_t fy = grid ? -bs + 1 : -bs, fs = grid ? bs - 1 : bs;
    const int32_t top = py[y1 - 1] + fy;
    const int32_t bottom = py[y0] + (grid ? 1 : 0);
    // The columns the tiles cover; left and right of them the background shows.
    const int32_t cl = std::max(0, grid ? sx[x0] : sx[x0] + 1);
    const int32_t cr = std::min(w, sx[x1 - 1] + bs + (grid ? 0 : 1));
    g.fillRect(0, 0, w, top);
    g.fillRect(0, bottom, w, h - bottom);
    g.fillRect(0, top, cl, bottom - top);
    g.fillRect(cr, top, w - cr, bottom - top);

    const uint32_t bg = 0xFF000000u | kBackground;
    const uint32_t gc = 0xFF000000u | kGrid;
    m_view.m_iaMapRow.assign(static_cast<size_t>(w), bg);
    uint32_t* row = m_view.m_iaMapRow.data();
    auto paint = [&](int32_t a, int32_t n, uint32_t c) {
        const int32_t b = std::min(w, a + n);
        const int32_t f = std::max(0, a);
        if (f < b) std::fill(row + f, row + b, c);
    };
    // Surface pixels of the cell types (0 no fill); a track cell is looked at apart.
    static const std::array<uint32_t, 256> kPixel = [] {
        std::array<uint32_t, 256> a{};
        for (int t = -128; t < 128; ++t) {
            const int32_t c = getMapColor2D(t, -1);
            a[static_cast<uint8_t>(t)] = c < 0 ? 0u : 0xFF000000u | static_cast<uint32_t>(c);
        }
        return a;
    }();
    const uint32_t trackPlatform = 0xFF000000u | static_cast<uint32_t>(getMapColor2D(4, 0));
    for (int32_t my = y0; my < y1; ++my) {
        const int32_t p = py[my];
        const int8_t* typ = &m_world.mapTypLayer()[static_cast<size_t>(my) * MAP_SIZE];
        const int8_t* pr2 = &m_world.mapPr2Layer()[static_cast<size_t>(my) * MAP_SIZE];
        std::fill(row + cl, row + cr, bg);
        bool holes = false;  // a tile without fill in this row
        for (int32_t mx = x0; mx < x1; ++mx) {
            if (grid && sx[mx] >= 0 && sx[mx] < w) row[sx[mx]] = gc;
            const int8_t t = typ[mx];
            const uint32_t c = t == 4 && pr2[mx] != -1 ? trackPlatform : kPixel[static_cast<uint8_t>(t)];
            if (c == 0) {
                holes = true;
                continue;
            }
            paint(sx[mx] + 1, fs, c);
        }
        int32_t r0 = p + fy, r1 = p + fy + fs;
        // Without a grid the bottom row of these tiles can be the top row of the tiles below;
        // there a tile without fill leaves what the row below drew.
        if (!grid && holes && my > y0 && py[my - 1] + fy == p - 1) {
            --r1;
            for (int32_t mx = x0; mx < x1; ++mx) {
                const int32_t c = getMapColor2D(typ[mx], pr2[mx]);
                if (c < 0) continue;
                m_view.m_wkg.setColor(c);
                g.fillRect(sx[mx] + 1, p - 1, fs, 1);
            }
        }
        for (int32_t r = std::max(0, r0); r < std::min(h, r1); ++r) g.putRow(cl, r, row + cl, cr - cl);
        // The grid row runs unbroken across the tiles.
        if (grid && p >= 0 && p < h) {
            m_view.m_wkg.setColor(kGrid);
            g.fillRect(cl, p, cr - cl, 1);
        }
    }
}

void Map2D::putMap_track() const {
    const int32_t bs = m_view.m_iBlockSize;
    const int32_t n = m_world.rails.size();
    for (int32_t i = 0; i < n; ++i) {
        if (!m_world.rails.isValid(i)) continue;
        const int32_t fy = m_world.rails.iFY(i), fx = m_world.rails.iFX(i);
        const int32_t ty = m_world.rails.iTY(i), tx = m_world.rails.iTX(i);
        putRail2D(fy, fx, ty, tx, kTrack);
        const int32_t ends[2][2] = {{getMYfromRY(fy), getMXfromRX(fx)}, {getMYfromRY(ty), getMXfromRX(tx)}};
        m_view.m_wkg.setColor(0x000000);
        for (const auto& e : ends) {
            if (countBitByte(m_world.getMapPrm(e[0], e[1]) & 0xFF) != 1) continue;
            m_view.m_wkg.fillRect(m_frame.screen.getSXfromMX(e[1]) + bs / 4,
                                  m_frame.screen.getPYfromMY(e[0]) - 3 * bs / 4, bs / 2 + 1, bs / 2 + 1);
        }
    }
}

void Map2D::putMap_trains() const {
    const int32_t h = m_frame.screen.sizeY, w = m_frame.screen.sizeX, bs = m_view.m_iBlockSize;
    const int32_t n = m_world.trains.size();
    for (int32_t i = 0; i < n; ++i) {
        if (!m_world.trains.isArrange(i)) continue;
        const std::vector<int32_t> c = m_world.trains.getRCYX(m_frame.track, i);
        const int32_t cy = m_frame.screen.getPYfromRY(c[0]) + 1;
        const int32_t cx = m_frame.screen.getSXfromRX(c[1]) + 1;
        if (cy < 0 || cy >= h || cx < 0 || cx >= w) continue;
        m_view.m_wkg.setColor(m_world.trains.m_Clr[static_cast<size_t>(i)]);
        m_view.m_wkg.fillPolygon(WkJLib::getPolygon_CenterVectorLenD(cy, cx, -m_world.trains.getVY(m_frame.track, i),
                                                                     m_world.trains.getVX(m_frame.track, i), bs / 2 + 1,
                                                                     bs / 2 + 1));
        if (m_world.trainLabels() == 1) {
            m_view.m_wkg.drawStringEx(IntToString(i + 1, 2, '0'), cx, cy, 0xFFFF, 0xFFFF, 0x000000, 0x1FFFFFF);
        } else if (m_world.boardingLabels() == 1) {
            const int32_t p = m_world.trains.getTakeRate(i);
            m_view.m_wkg.drawStringEx(IntToString(p, 0, ' '), cx, cy, 0xFFFF, 0xFFFF, getTakeRateColor(p), 0x1000000);
        }
    }
}
