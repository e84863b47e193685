#pragma once
// The estimate of a straight run of track from the start cell toward the cursor: the cells
// laid (with the bits each gets, junction cells included) and the junctions it makes.
#include "construction/CommandResult.h"

struct RailPlan : CommandResult {
    // A junction made in the start cell before the run, and one in the cell where the run
    // ends (y = -1: none), each with the bits its cell gets.
    CommandCell startPoint;
    CommandCell endPoint;
    // The segment between the centres of the start cell and the last cell; false when the
    // run lays no segment (then it is not drawn either).
    bool segment = false;
    int32_t fromY = -1, fromX = -1, toY = -1, toX = -1;
};
