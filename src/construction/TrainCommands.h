#pragma once
// Buying, placing, selling and turning trains, taking them off the track, and writing the
// timetables of junctions and route points. The estimates read the world; the applies carry
// an estimate out.
#include <cstdint>

#include "construction/CommandBase.h"
#include "construction/CommandResult.h"
#include "construction/DiaPlan.h"

struct TrainTrack;

class TrainEstimate : protected CommandBase<const WorldState> {
public:
    explicit TrainEstimate(const WorldState& world) : CommandBase(world) {}

    // The junction and the route point at the cursor cell, or -1: what the timetables edit.
    int32_t searchPointIndex() const;
    int32_t searchFormIndex() const;
    // The first placed train, in table order, whose head's snapshot cell is (y, x); -1 when
    // there is none.
    int32_t getMapTrain(int32_t y, int32_t x) const;

    // Buying a train of type `type`: its price, refused when funds plus assets are below it.
    CommandResult estimateBuyTrain(int32_t type) const;
    // Placing a train on cell (y, x) heading in direction d: 500, refused where no segment
    // runs through the cell centre that way.
    CommandResult estimatePlaceTrain(int32_t y, int32_t x, int32_t d) const;
    // Selling the train in slot index: its price as the value, refused for an empty slot;
    // the sale books 70 % of the price and takes its 80 % out of the assets.
    CommandResult estimateSellTrain(int32_t index) const;
    // Taking the train in slot index off the track: 500, refused when it is not placed.
    CommandResult estimateRemoveTrain(int32_t index) const;
    // Turning the placed train in slot index onto the segment through its centre in
    // direction d (the arrow): free, refused where no segment runs that way.
    CommandResult estimateTrainArrow(int32_t index, int32_t d) const;
    // Writing item into the slots from..to (to past 71 wraps to the next day) of junction n
    // (1 straight, 2 curve) or of route point n (1 to 5: stop, turn back, 30 s, 10 min,
    // pass; a stop or a turn marks the last slot of every block of `block` slots): free,
    // refused where there is no such entry.
    DiaPlan estimatePointDia(int32_t n, int32_t from, int32_t to, int32_t item) const;
    DiaPlan estimateFormDia(int32_t n, int32_t from, int32_t to, int32_t block, int32_t item) const;
};

// Each apply returns false (nothing changed) when its estimate refused.
class TrainApply : protected ApplyBase {
public:
    TrainApply(WorldState& world, Accounts& accounts) : ApplyBase(world, accounts) {}

    // Buys a train of type `type` as estimated, under train number `number`.
    bool buyTrain(const CommandResult& plan, int32_t type, int32_t number);
    // Places the train in slot index as estimated and charges it; false also when the train
    // found no track.
    bool placeTrain(const TrainTrack& track, int32_t index, const CommandResult& plan);
    bool sellTrain(const CommandResult& plan);
    bool removeTrain(const CommandResult& plan);
    bool setTrainArrow(const TrainTrack& track, const CommandResult& plan);
    bool writePointDia(const DiaPlan& plan);
    bool writeFormDia(const DiaPlan& plan);
};
