#pragma once
// Laying and removing track: the straight run from the start cell toward the cursor, the
// junctions it makes, and the platform marks and route points that follow from stations.
// The estimates read the world; the applies carry an estimate out.
#include <cstdint>

#include "construction/CommandBase.h"
#include "construction/CommandResult.h"
#include "construction/RailPlan.h"

class TrackEstimate : protected CommandBase<const WorldState> {
public:
    explicit TrackEstimate(const WorldState& world) : CommandBase(world) {}

    // The straight run from cell (fy, fx) toward cell (ty, tx) in the nearest of the eight
    // directions: its price, cells and junctions; refused unless funds and assets together
    // exceed the price.
    RailPlan estimateRail(int32_t fy, int32_t fx, int32_t ty, int32_t tx) const;
    // Removing the track of cell (y, x): price 100, refused where there is no track or where
    // cutting it out of its segments would need more track slots than are left.
    CommandResult estimateRemoveRail(int32_t y, int32_t x) const;

    // The bit set of the junction that adding bit a to a track cell with bits b makes, or -1.
    static int32_t checkAddPoint(int32_t a, int32_t b);
    // Whether a junction at cell (y, x) finds a slot in the junction table when a plan has
    // taken `taken` free slots already.
    bool hasPointSlot(int32_t y, int32_t x, int32_t taken) const;
    // Track slots a junction at cell (y, x) uses up by splitting the segments through it.
    int32_t countSplits(int32_t y, int32_t x) const;
    // The station whose platform the track cell (y, x) is, or -1.
    int32_t searchStationNeighbor(int32_t y, int32_t x) const;
    // Price of building over a cell of type t (36 plain, 136 forest, buildings by level),
    // without the land value.
    static int64_t getRailPrice(int32_t t);
    // Compensation for a building of type t (0 for other cells).
    static int64_t getBuildingPrice(int32_t t);
};

class TrackApply : protected ApplyBase {
public:
    TrackApply(WorldState& world, Accounts& accounts) : ApplyBase(world, accounts) {}

    // Lays a run as estimated and charges its price; false (nothing changed) when the
    // estimate refused.
    bool constructRail(const RailPlan& plan);
    // Writes the cells and the tables of a run, without charging it.
    void extendRail(const RailPlan& plan);
    // Removes the track as estimated; false (nothing changed) when the estimate refused.
    bool removeRail(const CommandResult& plan);
    void removeRail_main(int32_t cy, int32_t cx, int32_t p, int32_t w, int32_t v);
    // Creates a junction at cell (y, x), splitting the segments through it; its index in the
    // junction table, or -1 when the table is full.
    int32_t addPoint(int32_t y, int32_t x);
    // Route points of station n on the track beside it.
    void setRailForm(int32_t n);
    void setRailForm_main(int32_t n, int32_t y, int32_t x, int32_t w, int32_t v);
    // Platform marking of track cells.
    void changeRailPr2(int32_t y, int32_t x);
    void renewMapPr2(int32_t y, int32_t x);
};
