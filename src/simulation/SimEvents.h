#pragma once
// What a step of the simulation reports. The simulation changes the world and says what
// happened; the game flow alone turns that into messages, pauses and repaints.
#include <cstdint>
#include <vector>

#include "persistence/History.h"
#include "support/Host.h"

// The real time a frame may spend simulating: spent once `length` platform milliseconds
// have passed since `since` (unsigned, so across the clock's wrap). The clock is read at
// every check, as the running simulation goes on using real time.
struct RealTimeBudget {
    Host& clock;
    uint32_t since;
    uint32_t length;
    bool spent() const { return clock.timeGetTime() - since >= length; }
};

struct SimEvents {
    // Two trains met: both are off the track and their prices booked as expenses.
    struct Collision {
        int32_t x, y;          // column and row of the head cell of `train`
        int32_t train, other;  // the train slots
    };
    // In the order they happened (one per run of advanceTrain at most).
    std::vector<Collision> collisions;
    // The real-time budget ran out before the span was simulated: a frame is due first.
    bool budgetSpent = false;
    // Hour boundaries the clock crossed, each with the hourly work done.
    int32_t hoursPassed = 0;
    // The date was updated (the date and time shown are to follow the clock).
    bool dateUpdated = false;
    // A date update found the clock in another hour of the day than the one before it.
    bool newHour = false;
    // The clock stands on the end date of a score-attack game after the step.
    bool endDate = false;
    // The entries of the months that ended, as the books stood at each rollover, for the
    // game's history.
    std::vector<MonthEntry> monthsEnded;
};
