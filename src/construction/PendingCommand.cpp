// The estimate of the pending command for the cursor cell.
#include "construction/PendingCommand.h"

#include "construction/LandCommands.h"
#include "construction/TrackCommands.h"
#include "world/WorldState.h"

// Keeps the estimate of a pending track run or land rectangle in step with the cursor. renew
// stores the start cell, command and cursor cell as a key, then fills the plan that fits the
// command; plannedFor compares that key with the present one. The key ignores changes to the map
// or funds, so after those renew must be called directly.
std::array<int32_t, 5> PendingCommand::key(const WorldState& world) const {
    return {m_iFY, m_iFX, m_iFT, world.cursorY(), world.cursorX()};
}

bool PendingCommand::renew(const WorldState& world) {
    if (!pending()) return false;
    m_planFor = key(world);
    const int32_t cy = world.cursorY(), cx = world.cursorX();
    if (m_iFT == TRACK) {
        m_railPlan = TrackEstimate(world).estimateRail(m_iFY, m_iFX, cy, cx);
    } else {
        m_landPlan =
            LandEstimate(world).selectRegion(m_iFY, m_iFX, cy, cx, m_iFT == LAND_BUY ? LandDeal::Buy : LandDeal::Sell);
    }
    m_sqwCost = pendingPlan().cost;
    return true;
}

bool PendingCommand::plannedFor(const WorldState& world) const { return key(world) == m_planFor; }
