// 2D map view: track segments and the colours of cells and labels.
#include <algorithm>

#include "flow/Session.h"
#include "presentation/Map2D.h"
#include "presentation/ViewState.h"
#include "world/WorldState.h"

// Draws nothing in the 3D view. putMap_track calls putRail2D directly, so the map layer has its
// track in either view.
void Map2D::putRail(int32_t fy, int32_t fx, int32_t ty, int32_t tx, int32_t c) const {
    if (m_world.view3D() == 0) putRail2D(fy, fx, ty, tx, c);
}

void Map2D::putRail2D(int32_t fy, int32_t fx, int32_t ty, int32_t tx, int32_t c) const {
    if (!m_view.m_wkg.m_g) return;  // outside a frame there is nothing to draw on
    const int32_t y1 = m_frame.screen.getPYfromRY(fy), x1 = m_frame.screen.getSXfromRX(fx);
    const int32_t y2 = m_frame.screen.getPYfromRY(ty), x2 = m_frame.screen.getSXfromRX(tx);
    const int32_t d = m_view.m_iBlockSize / 3;
    m_view.m_wkg.setColor(c);
    // The black core must follow the band, which would cover it. A cell size of 24 gives a band of
    // 8 and a core of 4; the minimums of 5 and 2 keep a coloured edge on small cells.
    m_view.m_wkg.drawLineD(x1, y1, x2, y2, std::max(5, d));
    m_view.m_wkg.setColor(0x000000);
    m_view.m_wkg.drawLineD(x1, y1, x2, y2, std::max(2, d / 2));
}

int32_t Map2D::getMapColor2D(int32_t t, int32_t pr2) {
    switch (t) {
    case 0: return 0xDDCC66;
    case 1: return 0xAA9933;
    case 2: return 0x66EE33;
    case 3: return 0x449955;
    case 4: return pr2 != -1 ? 0xCCCCCC : 0xDDCC66;
    case 5: return 0xAAAAAA;
    case 6: return 0xFFFFFF;
    default: break;
    }
    // Each step takes 0x11 from two channels: 7 is pale blue and 18 is 0x0000FF. The next range
    // runs to 0xFF0000 at 30 in the same way.
    if (t >= 7 && t <= 18) return 0xBBBBFF - (t - 7) * 0x111100;
    if (t >= 19 && t <= 30) return 0xFFBBBB - (t - 19) * 0x001111;
    return -1;
}

// Runs from blue at 0 through white at 64 and near yellow at 128 (0xFFFE00) to red at 255. Values
// outside 0 to 255 would spill into neighbouring channels.
int32_t Map2D::getTakeRateColor(int32_t p) {
    if (p < 64) return 0x0000FF + p * 0x040400;
    if (p < 128) return 0xFFFFFF - (p - 64) * 4;
    return 0xFF0000 + (255 - p) * 512;
}
