// 2D map view: the cursor frames and the coordinate read-out (as the frame flow filled it).
#include "flow/GameWindows.h"
#include "graphics/Graphics.h"
#include "presentation/Map2D.h"
#include "presentation/ViewState.h"
#include "toolkit/WkWnd.h"
#include "world/WorldState.h"

// The frames belong to the 2D view alone; the read-out and the command's preview are handled in
// either view.
void Map2D::putCursor(Graphics& g) const {
    bindSurface(g);
    const int32_t bs = m_view.m_iBlockSize;
    if (m_world.view3D() == 0) {
        // getPYfromMY gives the tile's bottom edge, so one cell size is taken off to reach its
        // top.
        const int32_t v = m_frame.screen.getPYfromMY(m_world.cursorY()) - bs;
        const int32_t u = m_frame.screen.getSXfromMX(m_world.cursorX());
        m_view.m_wkg.setColor(0x000000);
        // Black frames on both sides of the white one keep it visible on light and dark tiles.
        g.drawRect(u - 2, v - 2, bs + 4, bs + 4);
        g.drawRect(u, v, bs, bs);
        m_view.m_wkg.setColor(0xFFFFFF);
        g.drawRect(u - 1, v - 1, bs + 2, bs + 2);
    }
    const int32_t coordinate = m_frame.windows.slots().m_iWndCoordinate;
    if (m_frame.windows.isWnd(coordinate)) m_frame.windows.table().put(coordinate, m_view.m_wkg);
    putCursorPlan();
}
