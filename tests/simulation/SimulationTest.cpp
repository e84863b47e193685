// The simulation works on the world and the accounts it is given, with no game object: a
// bare one plays exactly as the one inside a game does.
#include <gtest/gtest.h>

#include "game/Game.h"
#include "persistence/History.h"
#include "simulation/Accounts.h"
#include "simulation/SimEvents.h"
#include "simulation/Simulation.h"
#include "support/Host.h"
#include "support/Settings.h"

namespace {

constexpr int64_t kHour = 3600000;

TEST(Simulation, ABareOneMakesTheSameMapAndRunsTheSameDaysAsAGamesOwn) {
    Settings s;
    s.seed = 4711;
    VirtualHost host;
    Game mc(host, s);
    WorldState world;
    Accounts accounts;
    Simulation sim(world, accounts);
    sim.initRandom(s, host);
    // The same draws in the same order: the same map and growth order.
    mc.simForTest().createMap();
    sim.createMap();
    EXPECT_TRUE(world.recordVectors().m_sbaMapTyp == mc.world().recordVectors().m_sbaMapTyp);
    EXPECT_TRUE(world.recordVectors().RndMap == mc.world().recordVectors().RndMap);

    // Twenty days from 30 April 23:00, booking the interest on a debt at the month's end.
    for (WorldState* w : {&world, &mc.worldForTest()}) {
        w->setClock(WorldState::START_DATE + 29 * 24 * kHour + 23 * kHour);
        w->setSpeed(9);
    }
    accounts.setFund(world, -1000);
    mc.accountsForTest().setFund(mc.worldForTest(), -1000);
    SimEvents bare, own;
    for (Simulation* m : {&sim, &mc.simForTest()}) {
        SimEvents& events = m == &sim ? bare : own;
        m->putDT(events);
        for (int h = 0; h < 20 * 24; ++h)
            m->nextFrame(static_cast<int32_t>(kHour), RealTimeBudget{host, 0, 1000}, events);
    }
    EXPECT_EQ(bare.hoursPassed, 20 * 24);
    EXPECT_EQ(own.hoursPassed, bare.hoursPassed);
    EXPECT_EQ(world.clock(), mc.world().clock());
    EXPECT_EQ(world.funds(), mc.world().funds());
    EXPECT_EQ(world.funds(), -1000 + (-1000 / 100));
    EXPECT_TRUE(world.recordVectors().m_sdwa == mc.world().recordVectors().m_sdwa);
    EXPECT_TRUE(world.recordVectors().m_sbaMapTyp == mc.world().recordVectors().m_sbaMapTyp);
    EXPECT_EQ(sim.RND_type, mc.sim().RND_type);
    EXPECT_EQ(sim.RND_count, mc.sim().RND_count);

    // One month ended (May 1st); its entry was taken at the rollover, before the new
    // month's interest was booked.
    ASSERT_EQ(bare.monthsEnded.size(), 1u);
    EXPECT_TRUE(bare.monthsEnded == own.monthsEnded);
    const MonthEntry& e = bare.monthsEnded[0];
    EXPECT_EQ(e.clock, WorldState::START_DATE + 30 * 24 * kHour);
    EXPECT_EQ(e.funds, -1000);
    EXPECT_EQ(accounts.shown().value[0], world.funds());
}

}  // namespace
