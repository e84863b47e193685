#pragma once
// The estimate of a timetable edit: the slots of one junction's or route point's day (72
// slots of 20 minutes) it writes and the value each gets.
#include <vector>

#include "construction/CommandResult.h"

struct DiaPlan : CommandResult {
    // The slots from `from` on, in order, wrapping past midnight (slot 71) to slot 0; a later
    // value for the same slot wins, as when the range spans a whole day.
    int32_t from = 0;
    std::vector<int8_t> values;
};
