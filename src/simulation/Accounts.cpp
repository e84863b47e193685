/*
 * Books money into a world's day, month and year counters and keeps a snapshot for display.
 * addFund updates the counters, then the funds, and ends in the setFund that takes the snapshot;
 * that order makes the figures include the booking just made.
 */
#include "simulation/Accounts.h"

#include "support/Numbers.h"
#include "world/WorldState.h"

namespace {

// The counters are 32 bits wide; sums beyond that keep their low 32 bits.
int32_t wrap32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

// Subtracts as unsigned so that an overflow wraps round instead of being undefined.
int32_t diff32(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

// The balance period shown: 0 day, 1 month, anything else year.
WorldState::Period period(int8_t shown) {
    return shown == 0 ? WorldState::DAY : (shown == 1 ? WorldState::MONTH : WorldState::YEAR);
}

constexpr WorldState::Period kPeriods[] = {WorldState::DAY, WorldState::MONTH, WorldState::YEAR};

}  // namespace

void Accounts::addFund(WorldState& world, int64_t l) {
    if (l < 0) {
        // Here l is negative, so subtracting it raises the expenses: -300 adds 300 in all three
        // periods.
        for (WorldState::Period p : kPeriods) world.setExpenses(p, wrap32(static_cast<int64_t>(world.expenses(p)) - l));
    } else {
        for (WorldState::Period p : kPeriods) world.setSales(p, wrap32(static_cast<int64_t>(world.sales(p)) + l));
    }
    setFund(world, world.funds() + l);
}

void Accounts::setFund(WorldState& world, int64_t l) {
    world.setFunds(l);
    setFund(static_cast<const WorldState&>(world));
}

void Accounts::setFund(const WorldState& world) {
    const WorldState::Period p = period(world.balancePeriod());
    const int32_t previous = diff32(world.previousSales(p), world.previousExpenses(p));
    const int32_t current = diff32(world.sales(p), world.expenses(p));
    m_shown = Figures{true, {world.funds(), world.assets(), previous, current, world.sales(p), world.expenses(p)}};
}

int32_t Accounts::getCostTrain(int32_t n) {
    // Dividing before multiplying by 1000 cuts the price to whole thousands: a power value of 300
    // gives 6000000 / 256000 = 23, so 23000.
    return static_cast<int32_t>(static_cast<int64_t>(Numbers::pow_2_8(4 * n)) * 20000 / 256000 * 1000);
}
