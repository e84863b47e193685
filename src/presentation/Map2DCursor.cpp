// 2D map view: the cursor frames and the coordinate read-out (as the frame flow filled it).
#include "presentation/Map2D.h"
#include "presentation/ViewState.h"
#include "toolkit/WkWnd.h"
#include "world/MainCanvas.h"

void Map2D::putCursor(Graphics& g) const {
    bindSurface(g);
    const int32_t bs = m_view.m_iBlockSize;
    if (m_world.view3D() == 0) {
        const int32_t v = m_game.getPYfromMY(m_world.cursorY()) - bs;
        const int32_t u = m_game.getSXfromMX(m_world.cursorX());
        m_view.m_wkg.setColor(0x000000);
        g.drawRect(u - 2, v - 2, bs + 4, bs + 4);
        g.drawRect(u, v, bs, bs);
        m_view.m_wkg.setColor(0xFFFFFF);
        g.drawRect(u - 1, v - 1, bs + 2, bs + 2);
    }
    if (m_game.isWnd(m_game.m_iWndCoordinate)) m_game.m_wkw.put(m_game.m_iWndCoordinate, m_view.m_wkg);
    putCursorPlan();
}
