/*
 * Checks how a span of game time is played in runs and how running costs are paid from the funds.
 * A run ends at the next ten-second mark of the clock, or sooner when the span is used up, and
 * another follows only while the refresh budget lasts. The fixture sets the clock, the fund and
 * the host's time; a test changes what it needs and calls advance, which keeps that call's events
 * for checking.
 */
#include <gtest/gtest.h>

#include "flow/Session.h"
#include "game/Game.h"
#include "simulation/Accounts.h"
#include "simulation/SimEvents.h"
#include "simulation/Simulation.h"

namespace {

class TrainRun : public ::testing::Test {
protected:
    VirtualHost host;
    Game mc{host};
    void SetUp() override {
        mc.worldForTest().setRefreshSetting(4);  // 100 ms refresh interval
        mc.worldForTest().setClock(WorldState::START_DATE);
        mc.accountsForTest().setFund(mc.worldForTest(), 100000);
        // The host's time equals lastRefresh, so the full 100 ms are left unless a test moves one
        // of the two.
        host.now = 5000;
        lastRefresh = 5000;
    }
    // advanceTrain within the budget of a refresh at lastRefresh, gathering its events.
    uint32_t lastRefresh = 0;
    SimEvents events;
    int32_t advance(int32_t ms) {
        events = SimEvents{};
        return mc.simForTest().advanceTrain(
            ms, RealTimeBudget{host, lastRefresh, static_cast<uint32_t>(mc.world().getRRate())}, events);
    }
};

TEST_F(TrainRun, SubStepRunsEndAtTheNextTenSecondMark) {
    struct Case {
        int64_t clock;
        // At clock 3000 the mark is 7000 ms away, so a span of 25000 is cut to 7000 while one of
        // 4000 fits.
        int32_t ms, simulated;
    } cases[] = {{0, 25000, 10000}, {3000, 25000, 7000}, {3000, 4000, 4000}, {9999, 5, 1}, {10000, 10000, 10000}};
    for (const Case& c : cases) {
        mc.worldForTest().setClock(c.clock);
        std::vector<int32_t> r = mc.simForTest().advanceTrain_nextCount(c.ms);
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(r[0], c.simulated) << c.clock;
        EXPECT_EQ(mc.world().clock(), c.clock + c.simulated);
    }
}

TEST_F(TrainRun, WithinTheBudgetTheWholeSpanIsSimulated) {
    mc.worldForTest().setClock(WorldState::START_DATE + 3000);
    host.now = 5099;  // 99 ms since the refresh, the interval is 100
    EXPECT_EQ(advance(3600000), 3600000);
    EXPECT_EQ(mc.world().clock(), WorldState::START_DATE + 3603000);
    EXPECT_FALSE(events.budgetSpent);
}

TEST_F(TrainRun, SpentBudgetStopsAfterTheFirstRun) {
    struct Case {
        // Elapsed time is an unsigned difference: 0x60 - 0xFFFFFFF0 gives 0x70, or 112 ms, past
        // the interval of 100.
        uint32_t lastRefresh, now;
    } cases[] = {{5000, 5100}, {5000, 9000}, {0xFFFFFFF0u, 0x60u}};  // the last wraps round
    for (const Case& c : cases) {
        mc.worldForTest().setClock(WorldState::START_DATE + 3000);
        lastRefresh = c.lastRefresh;
        host.now = c.now;
        // The budget is spent before the call, yet the run to the next mark is still played: 10000
        // - 3000 = 7000.
        EXPECT_EQ(advance(60000), 7000) << c.now;
        EXPECT_EQ(mc.world().clock(), WorldState::START_DATE + 10000);
        // Reported, for the game flow to ask for the frame; the simulation asks for none.
        EXPECT_TRUE(events.budgetSpent) << c.now;
        EXPECT_EQ(mc.session().repaintWanted(), 0);
    }
}

TEST_F(TrainRun, ZeroSpanDoesNothingButChargeTheRunningCosts) {
    // Two units of 300000 and 1 over: the funds lose 2 and the 1 is kept, though no time passes.
    mc.worldForTest().setRunningCost(600001);
    EXPECT_EQ(advance(0), 0);
    EXPECT_EQ(mc.world().clock(), WorldState::START_DATE);
    EXPECT_EQ(mc.world().funds(), 99998);
    EXPECT_EQ(mc.world().runningCost(), 1);
}

TEST_F(TrainRun, RunningCostsAreChargedInWholeUnits) {
    struct Case {
        int64_t accumulated, charged, kept;
    } cases[] = {{0, 0, 0}, {299999, 0, 299999}, {300000, 1, 0}, {650000, 2, 50000}, {300000LL * 480, 480, 0}};
    for (const Case& c : cases) {
        mc.accountsForTest().setFund(mc.worldForTest(), 100000);
        mc.worldForTest().setExpenses(WorldState::DAY, 0);
        mc.worldForTest().setRunningCost(c.accumulated);
        advance(1000);
        EXPECT_EQ(mc.world().funds(), 100000 - c.charged) << c.accumulated;
        EXPECT_EQ(mc.world().expenses(WorldState::DAY), c.charged) << c.accumulated;
        EXPECT_EQ(mc.world().runningCost(), c.kept) << c.accumulated;
    }
}

}  // namespace
