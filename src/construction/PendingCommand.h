#pragma once
// The pending command of the map cursor: the start cell of a track run or a land rectangle,
// what it plans, and its estimate for the cursor cell, which the preview draws and the
// confirmation offers; and the estimate of the one-cell command being confirmed. The game
// flow changes it only through the operations below; drawing reads it.
#include <array>
#include <cstdint>
#include <utility>

#include "construction/CommandResult.h"
#include "construction/RailPlan.h"

class WorldState;

class PendingCommand {
public:
    // What a command plans (m_iFT).
    static constexpr int32_t TRACK = 0, LAND_BUY = 1, LAND_SELL = 2;

    // The start cell (m_iFY = -1: none pending) and what it plans.
    bool pending() const { return m_iFY != -1; }
    int32_t fy() const { return m_iFY; }
    int32_t fx() const { return m_iFX; }
    int32_t ft() const { return m_iFT; }
    bool plansTrack() const { return m_iFT == TRACK; }
    // The estimates as last made: the track run, the land rectangle, the price of the one
    // the command plans (m_sqwCost), and that one itself.
    const RailPlan& railPlan() const { return m_railPlan; }
    const CommandResult& landPlan() const { return m_landPlan; }
    int64_t cost() const { return m_sqwCost; }
    const CommandResult& pendingPlan() const {
        return m_iFT == TRACK ? static_cast<const CommandResult&>(m_railPlan) : m_landPlan;
    }
    // The estimate of the one-cell command being confirmed: track or station removal, or a
    // station.
    const CommandResult& cellPlan() const { return m_cellPlan; }

    // A command started at cell (y, x), planning ft; its estimate is made by renew.
    void start(int32_t y, int32_t x, int32_t ft) {
        m_iFY = y;
        m_iFX = x;
        m_iFT = ft;
    }
    // The start cell moved: the next run goes on from the end of the one laid.
    void moveStart(int32_t y, int32_t x) {
        m_iFY = y;
        m_iFX = x;
    }
    // No command pending any more; the last estimates stay readable.
    void clear() { m_iFY = -1; }
    // Estimates the pending command for the world's cursor cell afresh (renewCost); false
    // when none is pending.
    bool renew(const WorldState& world);
    // Whether the last estimate was made for this start cell, command and cursor cell.
    bool plannedFor(const WorldState& world) const;
    // The one-cell command to confirm.
    void planCell(CommandResult plan) { m_cellPlan = std::move(plan); }

private:
    std::array<int32_t, 5> key(const WorldState& world) const;

    int32_t m_iFY = -1;
    int32_t m_iFX = -1;
    int32_t m_iFT = TRACK;
    RailPlan m_railPlan;
    CommandResult m_landPlan;
    int64_t m_sqwCost = 0;
    CommandResult m_cellPlan;
    // The start cell, command and cursor cell of the last estimate.
    std::array<int32_t, 5> m_planFor{};
};
