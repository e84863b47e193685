// The 3D view within a frame: the map layer from the game state and the choice of view per
// surface.
#include <algorithm>

#include "graphics/Graphics_GL.h"
#include "world/MainCanvas.h"

void MainCanvas::putMap3D() {
    Map3DMarks k;
    k.iFY = m_iFY;
    k.iFT = m_iFT;
    if (m_iFY != -1 && m_iFT == 0 && m_railPlan.segment) {
        k.iPutRailFY = getRYfromMYC(m_railPlan.fromY);
        k.iPutRailFX = getRXfromMXC(m_railPlan.fromX);
        k.iPutRailTY = getRYfromMYC(m_railPlan.toY);
        k.iPutRailTX = getRXfromMXC(m_railPlan.toX);
    }
    // The land rectangle's cells, marked for the pass (a cache of this view).
    if (m_iFY != -1 && m_iFT != 0) {
        std::fill(m_view.m_sbaSelectRegion.begin(), m_view.m_sbaSelectRegion.end(), int8_t{0});
        for (const CommandCell& c : m_landPlan.cells)
            m_view.m_sbaSelectRegion[static_cast<size_t>(c.y * MAP_SIZE + c.x)] = 1;
    }
    k.iArrow = m_session.arrow();
    k.bTrainLock = m_session.trainLock();
    drawMap3D(k);
}

bool MainCanvas::isMap3D(const Graphics& g) const {
    return m_world.view3D() != 0 && dynamic_cast<const Graphics_GL*>(&g) != nullptr;
}
