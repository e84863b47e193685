#include <algorithm>

#include "persistence/History.h"
#include "simulation/Accounts.h"
#include "simulation/SimEvents.h"
#include "simulation/Simulation.h"
#include "support/Lang.h"
#include "support/Text.h"
#include "world/Station.h"
#include "world/Train.h"

namespace {

constexpr int64_t kDayMs = 86400000;

}  // namespace

int32_t Simulation::nextFrame(int32_t ms, const RealTimeBudget& budget, SimEvents& events) {
    const int32_t done = nextFrame_run(ms, budget, events);
    events.endDate = m_world.clock() == WorldState::END_DATE;
    return done;
}

int32_t Simulation::nextFrame_run(int32_t ms, const RealTimeBudget& budget, SimEvents& events) {
    // Nothing to do for an empty request or while any pause bit is set; a negative request
    // (not produced by the tick) is treated as empty rather than simulating time.
    if (ms <= 0 || m_world.pauseBits() > 0) return 0;
    // Play never gets the clock below zero or anywhere near the end of its range; a damaged
    // save can, and running such a clock would overflow it or give a negative timetable slot.
    if (m_world.clock() < 0 || m_world.clock() > WorldState::LAST_CLOCK) return 0;
    constexpr int64_t kHour = 3600000;
    int32_t done = 0;
    for (;;) {
        int32_t step = std::min<int32_t>(ms - done, static_cast<int32_t>(kHour));
        // Never cross an hour: cut the step to end exactly on the boundary.
        if (m_world.getHour(step) != m_world.getHour()) step = static_cast<int32_t>(kHour - m_world.clock() % kHour);
        const int32_t h = m_world.getHour();
        const int32_t got = advanceTrain(step, budget, events);
        done += got;
        if (m_world.getHour() != h) {
            ++events.hoursPassed;
            renewPassenger(h % 24);
            develop();
            putDT(events);
        }
        if (m_world.clock() == WorldState::END_DATE || got < step || done >= ms) break;
    }
    putDT(events);
    return done;
}

void Simulation::putDT(SimEvents& events) {
    Calendar c = Calendar::getInstance();
    c.setTimeInMillis(m_world.clock());
    // The date changes once a game day: it is worked out again only for another day.
    const int64_t dayNo = m_world.clock() / kDayMs - (m_world.clock() % kDayMs < 0 ? 1 : 0);
    if (!m_dayShown.valid || m_dayShown.dayNo != dayNo) {
        DayShown& d = m_dayShown;
        d.valid = true;
        d.dayNo = dayNo;
        d.year = c.get(Calendar::YEAR) - 1969;
        d.month = c.get(Calendar::MONTH) + 1;
        d.day = c.get(Calendar::DATE);
    }
    const int32_t year = m_dayShown.year;
    const int32_t month = m_dayShown.month;
    const int32_t day = m_dayShown.day;
    const int32_t hour = c.get(Calendar::HOUR_OF_DAY);
    events.dateUpdated = true;

    if (hour != m_iBeforeHour) events.newHour = true;
    if (m_iBeforeDay != 0 && m_iBeforeDay != day) {
        m_world.setPreviousSales(WorldState::DAY, m_world.sales(WorldState::DAY));
        m_world.setSales(WorldState::DAY, 0);
        m_world.setPreviousExpenses(WorldState::DAY, m_world.expenses(WorldState::DAY));
        m_world.setExpenses(WorldState::DAY, 0);
        putDT_clearTrainIncome(0);
    }
    if (m_iBeforeMonth != 0 && m_iBeforeMonth != month) {
        m_world.setPreviousSales(WorldState::MONTH, m_world.sales(WorldState::MONTH));
        m_world.setSales(WorldState::MONTH, 0);
        m_world.setPreviousExpenses(WorldState::MONTH, m_world.expenses(WorldState::MONTH));
        m_world.setExpenses(WorldState::MONTH, 0);
        putDT_clearTrainIncome(1);
        events.monthsEnded.push_back(monthEntryOf(m_world));
        // Interest on debt, 1% truncated toward zero, booked as an expense of the new month.
        if (m_world.funds() < 0) m_accounts.addFund(m_world, m_world.funds() / 100);
        putDT_rollStationPassengers();
    }
    if (m_iBeforeYear != 0 && m_iBeforeYear != year) {
        m_world.setPreviousSales(WorldState::YEAR, m_world.sales(WorldState::YEAR));
        m_world.setSales(WorldState::YEAR, 0);
        m_world.setPreviousExpenses(WorldState::YEAR, m_world.expenses(WorldState::YEAR));
        m_world.setExpenses(WorldState::YEAR, 0);
        putDT_clearTrainIncome(2);
    }
    m_iBeforeHour = hour;
    m_iBeforeDay = day;
    m_iBeforeMonth = month;
    m_iBeforeYear = year;
}

// Every train slot's income of the period that has ended starts again from 0.
void Simulation::putDT_clearTrainIncome(int32_t period) {
    std::vector<int64_t>& income = period == 0 ? m_world.trains.m_IncomeD : (period == 1 ? m_world.trains.m_IncomeM : m_world.trains.m_IncomeY);
    std::fill(income.begin(), income.end(), int64_t{0});
}

// Every slot, free or not: this month's passengers become last month's.
void Simulation::putDT_rollStationPassengers() {
    for (int32_t i = 0; i < m_world.stations.size(); ++i) {
        m_world.stations.setPLM(i, m_world.stations.pTM(i));
        m_world.stations.setPTM(i, 0);
    }
}
