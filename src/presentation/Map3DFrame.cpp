// The 3D view within a frame: the map layer from the game state and the choice of view per
// surface.
#include <algorithm>

#include "construction/RailPlan.h"
#include "flow/Session.h"
#include "graphics/Graphics_GL.h"
#include "presentation/GameView.h"
#include "world/WorldState.h"

void GameView::putMap3D() {
    Map3DMarks k;
    const PendingCommand& command = m_session.command();
    const RailPlan& railPlan = command.railPlan();
    k.iFY = command.fy();
    k.iFT = command.ft();
    if (command.pending() && command.plansTrack() && railPlan.segment) {
        k.iPutRailFY = getRYfromMYC(railPlan.fromY);
        k.iPutRailFX = getRXfromMXC(railPlan.fromX);
        k.iPutRailTY = getRYfromMYC(railPlan.toY);
        k.iPutRailTX = getRXfromMXC(railPlan.toX);
    }
    // The land rectangle's cells, marked for the pass (a cache of this view).
    if (command.pending() && !command.plansTrack()) {
        std::fill(m_view.m_sbaSelectRegion.begin(), m_view.m_sbaSelectRegion.end(), int8_t{0});
        for (const CommandCell& c : command.landPlan().cells)
            m_view.m_sbaSelectRegion[static_cast<size_t>(c.y * MAP_SIZE + c.x)] = 1;
    }
    k.iArrow = m_session.arrow();
    k.bTrainLock = m_session.trainLock();
    drawMap3D(k);
}

bool GameView::isMap3D(const Graphics& g) const {
    return m_world.view3D() != 0 && dynamic_cast<const Graphics_GL*>(&g) != nullptr;
}
