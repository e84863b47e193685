// 2D map view: the map layer (ground, track, stop blocks, trains) and the cell size.
#include <algorithm>

#include "support/WkJLib.h"
#include "world/MainCanvas.h"
#include "world/Rail.h"
#include "world/Train.h"

namespace {
constexpr int32_t kBackground = 0x000066;
constexpr int32_t kGrid = 0xBBAA44;
constexpr int32_t kTrack = 0xFFFFFF;
}  // namespace

void MainCanvas::putMap(Graphics& g) {
    bindSurface(g);
    if (m_bTrainLock != 0) setCursorTrain(m_iTrainNo);
    if (m_sba[6] != 0) {
        Map3DMarks marks;
        marks.iFY = m_iFY;
        marks.iFT = m_iFT;
        marks.iArrow = m_iArrow;
        marks.bTrainLock = m_bTrainLock;
        marks.iPutRailFY = m_iPutRailFY;
        marks.iPutRailFX = m_iPutRailFX;
        marks.iPutRailTY = m_iPutRailTY;
        marks.iPutRailTX = m_iPutRailTX;
        drawMap3D(marks);
        return;
    }
    putMap_2D(g);
}

void MainCanvas::putMap_2D(Graphics& g) {
    bindSurface(g);
    m_wkg.setColor(kBackground);
    g.fillRect(0, 0, m_iSizeX, m_iSizeY);
    putMap_tiles(g);
    putMap_track();
    putMap_trains();
}

void MainCanvas::putMap_tiles(Graphics& g) {
    const int32_t h = m_iSizeY, w = m_iSizeX, bs = m_iBlockSize;
    // The visible columns, each with its own left edge: tiles next to the view centre can
    // sit one pixel closer or further apart than bs, because the positions are truncated.
    int32_t sx[MAP_SIZE];
    int32_t x0 = 0, x1 = 0;
    while (x0 < MAP_SIZE && getSXfromMX(x0) <= -bs) ++x0;
    for (x1 = x0; x1 < MAP_SIZE; ++x1) {
        sx[x1] = getSXfromMX(x1);
        if (sx[x1] >= w) break;
    }
    int32_t my = 0;
    while (my < MAP_SIZE && getSYfromMY(my) <= -bs) ++my;
    const bool grid = bs > 6;
    for (; my < MAP_SIZE; ++my) {
        if (getSYfromMY(my) >= h) break;
        const int32_t py = getPYfromMY(my);
        const int8_t* typ = &m_sbaMapTyp[static_cast<size_t>(my) * MAP_SIZE];
        const int8_t* pr2 = &m_sbaMapPr2[static_cast<size_t>(my) * MAP_SIZE];
        int32_t last = -2;  // the colour set on the surface, so runs of one colour set it once
        for (int32_t mx = x0; mx < x1; ++mx) {
            const int32_t x = sx[mx];
            if (grid) {
                if (last != kGrid) m_wkg.setColor(last = kGrid);
                g.drawLine(x, py, x + bs - 1, py);
                g.drawLine(x, py, x, py - bs + 1);
            }
            const int32_t c = getMapColor2D(typ[mx], pr2[mx]);
            if (c < 0) continue;
            if (last != c) m_wkg.setColor(last = c);
            if (grid)
                g.fillRect(x + 1, py - bs + 1, bs - 1, bs - 1);
            else
                g.fillRect(x + 1, py - bs, bs, bs);
        }
    }
}

void MainCanvas::putMap_track() {
    const int32_t bs = m_iBlockSize;
    const int32_t n = Rail::size();
    for (int32_t i = 0; i < n; ++i) {
        if (!Rail::isValid(i)) continue;
        const int32_t fy = Rail::m_iFY[static_cast<size_t>(i)], fx = Rail::m_iFX[static_cast<size_t>(i)];
        const int32_t ty = Rail::m_iTY[static_cast<size_t>(i)], tx = Rail::m_iTX[static_cast<size_t>(i)];
        putRail2D(fy, fx, ty, tx, kTrack);
        const int32_t ends[2][2] = {{getMYfromRY(fy), getMXfromRX(fx)}, {getMYfromRY(ty), getMXfromRX(tx)}};
        m_wkg.setColor(0x000000);
        for (const auto& e : ends) {
            if (countBitByte(getMapPrm(e[0], e[1]) & 0xFF) != 1) continue;
            m_wkg.fillRect(getSXfromMX(e[1]) + bs / 4, getPYfromMY(e[0]) - 3 * bs / 4, bs / 2 + 1, bs / 2 + 1);
        }
    }
}

void MainCanvas::putMap_trains() {
    const int32_t h = m_iSizeY, w = m_iSizeX, bs = m_iBlockSize;
    const int32_t n = Train::size();
    for (int32_t i = 0; i < n; ++i) {
        if (!Train::isArrange(i)) continue;
        const std::vector<int32_t> c = Train::getRCYX(i);
        const int32_t cy = getPYfromRY(c[0]) + 1;
        const int32_t cx = getSXfromRX(c[1]) + 1;
        if (cy < 0 || cy >= h || cx < 0 || cx >= w) continue;
        m_wkg.setColor(Train::m_Clr[static_cast<size_t>(i)]);
        m_wkg.fillPolygon(WkJLib::getPolygon_CenterVectorLenD(cy, cx, -Train::getVY(i), Train::getVX(i), bs / 2 + 1, bs / 2 + 1));
        if (m_sba[7] == 1) {
            m_wkg.drawStringEx(IntToString(i + 1, 2, '0'), cx, cy, 0xFFFF, 0xFFFF, 0x000000, 0x1FFFFFF);
        } else if (m_sba[8] == 1) {
            const int32_t p = Train::getTakeRate(i);
            m_wkg.drawStringEx(IntToString(p, 0, ' '), cx, cy, 0xFFFF, 0xFFFF, getTakeRateColor(p), 0x1000000);
        }
    }
}

bool MainCanvas::renewBlockSize(int32_t a) {
    const int32_t h = m_iSizeY, w = m_iSizeX;
    m_iDiaSizeY = h / 80;
    m_iDiaSizeX = w / 80;
    const int32_t old = m_iBlockSize;
    int32_t zoom = m_swa[0] + a;
    if (zoom < 1) zoom = 7;
    m_swa[0] = static_cast<int16_t>(zoom);
    const int32_t s = std::min(h, w);
    const int32_t m = std::max(2, s / MAP_SIZE);
    const int32_t bs = std::max(m, (s * 8 / zoom) / 20);
    m_iBlockSize = bs;
    const int32_t f = getFontSize();
    // One tile at a time, as far as the map reaches: a cursor already at the map's edge
    // stays there rather than leaving the map.
    while (getPYfromMY(m_swa[1]) < f + bs && m_swa[1] > 0) --m_swa[1];
    while (getPYfromMY(m_swa[1]) > h - f && m_swa[1] < MAP_SIZE - 1) ++m_swa[1];
    while (getSXfromMX(m_swa[2]) > w - 2 * bs && m_swa[2] > 0) --m_swa[2];
    while (getSXfromMX(m_swa[2]) < bs && m_swa[2] < MAP_SIZE - 1) ++m_swa[2];
    return bs != old || (bs == m && a > 0);
}
