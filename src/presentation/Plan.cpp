// Drawing of the pending command: the start tile, the planned track or the land rectangle,
// and the direction arrow of a train.
#include "flow/Session.h"
#include "presentation/Map2D.h"
#include "presentation/ViewState.h"
#include "support/WkJLib.h"
#include "world/WorldState.h"

void Map2D::putPlan() const {
    const PendingCommand& command = m_session.command();
    if (!command.pending() || m_world.view3D() != 0) return;  // the 3D pass draws the plan in the scene
    // Under a land confirmation the rectangle stays on the map, not a track plan from its
    // corner.
    if (command.ft() == PendingCommand::LAND_BUY || command.ft() == PendingCommand::LAND_SELL) {
        for (const CommandCell& c : command.landPlan().cells) putRegionCell(c.y, c.x);
        return;
    }
    const RailPlan& plan = command.railPlan();
    if (plan.segment)
        putRail2D(64 * plan.fromY + 32, 64 * plan.fromX + 32, 64 * plan.toY + 32, 64 * plan.toX + 32, 0xFFFF00);
}

void Map2D::putCursorPlan() const {
    const PendingCommand& command = m_session.command();
    if (!command.pending()) return;
    const int32_t bs = m_view.m_iBlockSize;
    if (m_world.view3D() == 0) {
        const int32_t p = m_frame.screen.getPYfromMY(command.fy()) - bs, q = m_frame.screen.getSXfromMX(command.fx());
        m_view.m_wkg.setColor(0x000000);
        m_view.m_wkg.drawRect(q - 1, p - 1, bs + 2, bs + 2);
        m_view.m_wkg.setColor(0xFFFF00);
        m_view.m_wkg.drawRect(q, p, bs, bs);
    }
    putPlan();
}

void Map2D::putRegionCell(int32_t y, int32_t x) const {
    const int32_t bs = m_view.m_iBlockSize;
    m_view.m_wkg.setColor(0x666666);
    m_view.m_wkg.drawRect(m_frame.screen.getSXfromMX(x), m_frame.screen.getPYfromMY(y) - bs, bs, bs);
}

void Map2D::drawArrow() const {
    if (m_world.view3D() != 0 || m_session.arrow() < 0) return;
    int32_t r = (m_view.m_iBlockSize + 1) / 2;
    const int32_t vy = getVY(m_session.arrow()), vx = getVX(m_session.arrow());
    const int32_t cy = m_frame.screen.getPYfromMY(m_world.cursorY()) - r,
                  cx = m_frame.screen.getSXfromMX(m_world.cursorX()) + r;
    if (abs(vy) + abs(vx) == 2) r = 2 * r / 3;
    const int32_t ty = cy - 2 * vy * r, tx = cx + 2 * vx * r;
    const int32_t by = cy + vy * r / 4, bx = cx - vx * r / 4;
    m_view.m_wkg.setColor(0xFF0000);
    m_view.m_wkg.fillPolygon({ty, tx, by + vx * r / 2, bx + vy * r / 2, by - vx * r / 2, bx - vy * r / 2});
}
