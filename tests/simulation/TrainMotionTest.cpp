#include <gtest/gtest.h>

#include <string>

#include "flow/GameFlow.h"
#include "flow/Session.h"
#include "game/Game.h"
#include "simulation/Accounts.h"
#include "simulation/SimEvents.h"
#include "simulation/Simulation.h"
#include "support/Text.h"
#include "world/Bunki.h"
#include "world/Form.h"
#include "world/Rail.h"
#include "world/Station.h"
#include "world/Train.h"

namespace {

constexpr int64_t U = 288000000LL;  // fine units per rail unit
constexpr int64_t HOUR = 3600000;
constexpr int64_t SLOT = 1200000;

int64_t at(int h, int m, int s = 0) { return WorldState::START_DATE + (h * 3600 + m * 60 + s) * 1000LL; }

class TrainMotion : public ::testing::Test {
protected:
    VirtualHost host;
    Game mc{host};

    void SetUp() override {
        mc.worldForTest().rails.resize(0);
        mc.worldForTest().forms.resize(0);
        mc.worldForTest().stations.resize(0);
        mc.worldForTest().resizeTrains(0);
        mc.worldForTest().stations.recordVectors().m_aSS.clear();
        mc.worldForTest().junctions.resize(0);
        mc.worldForTest().junctions.init(128);
        mc.worldForTest().setClock(WorldState::START_DATE);
        mc.worldForTest().setSpeed(9);
        mc.worldForTest().setRefreshSetting(4);
        mc.accountsForTest().setFund(mc.worldForTest(), 100000);
    }

    int buy(int type) {
        const int n = mc.worldForTest().trains.size();
        mc.worldForTest().resizeTrains(n + 1);
        mc.worldForTest().trains.m_n[n] = static_cast<int16_t>(n);
        mc.worldForTest().trains.m_aRN[2 * n] = -1;
        mc.worldForTest().trains.m_Typ[n] = static_cast<int8_t>(type);
        return n;
    }
    // The train run's loop with a bound on its runs (the game's has none): false when
    // maxRuns runs did not get through ms, which the real loop would never leave.
    bool runsThrough(int32_t ms, int maxRuns) {
        int32_t done = 0;
        for (int i = 0; i < maxRuns && done < ms; ++i) {
            done += mc.simForTest().advanceTrain_nextCount(ms - done)[0];
            mc.simForTest().advanceTrain_eventPass();
        }
        return done == ms;
    }
    // advanceTrain within a budget that never runs out (the host's clock stands still),
    // gathering what it reports in `events`.
    SimEvents events;
    int32_t advance(int32_t ms) { return mc.simForTest().advanceTrain(ms, RealTimeBudget{host, 0, 100}, events); }
    // Runs 1 ms at a time until done() holds; false if it never does within limit ms.
    template <typename F>
    bool runUntil(F done, int limit) {
        for (int i = 0; i < limit; ++i) {
            advance(1);
            if (done()) return true;
        }
        return false;
    }
};

TEST_F(TrainMotion, TypeZeroAccelerationAndRunningCosts) {
    // The whole of row 0; the train starts at cell 1 heading +x, far from the dead end.
    mc.worldForTest().rails.add(32, 32, 32, 12256);
    const int n = buy(0);
    mc.worldForTest().trains.setRail(mc.track(), n, 32, 96, 0, 1);
    const int64_t start = mc.world().trains.m_aRP[0];
    // Off the 10-second marks, so that reaching top speed ends a sub-step of its own.
    mc.worldForTest().setClock(mc.worldForTest().clock() + 3000);
    struct Phase {
        int32_t ms;
        int32_t speed;
        int64_t run;      // total fine units run since the start
        int64_t charged;  // total money charged since the start
        int64_t pending;  // running cost not yet charged (1/300000 units)
        int64_t income;   // the train's income counters (1/300000 units)
    } phases[] = {
        // Top speed after 40 s, having run 16000000000 fine units at 120 units of cost per
        // ms; then 5 s of cruising at 40 per ms.
        {45000, 800000, 16000000000LL + 800000LL * 5000, 16, 200000, -5000000},
        // An hour of cruising in all: 480.
        {3595000, 800000, 16000000000LL + 800000LL * 3600000, 16 + 480, 0, -4800000 - 144000000LL},
    };
    for (const Phase& p : phases) {
        SCOPED_TRACE(p.ms);
        EXPECT_EQ(advance(p.ms), p.ms);
        EXPECT_EQ(mc.world().trains.m_SP[n], p.speed);
        EXPECT_EQ(start - mc.world().trains.m_aRP[0], p.run);
        EXPECT_EQ(mc.world().funds(), 100000 - p.charged);
        EXPECT_EQ(mc.world().expenses(WorldState::DAY), p.charged);
        EXPECT_EQ(mc.world().runningCost(), p.pending);
        EXPECT_EQ(mc.world().trains.m_IncomeD[n], p.income);
        EXPECT_EQ(mc.world().trains.m_IncomeY[n], p.income);
    }
}

TEST_F(TrainMotion, PartialCostsStayAccumulated) {
    mc.worldForTest().rails.add(32, 32, 32, 12256);
    const int n = buy(0);
    mc.worldForTest().trains.setRail(mc.track(), n, 32, 96, 0, 1);
    // 2500 ms accelerating cost 300000 units: exactly one money unit.
    struct Phase {
        int32_t ms;
        int64_t acc, funds;
    } phases[] = {{1000, 120000, 100000}, {1499, 299880, 100000}, {1, 0, 99999}};
    for (const Phase& p : phases) {
        advance(p.ms);
        EXPECT_EQ(mc.world().runningCost(), p.acc);
        EXPECT_EQ(mc.world().funds(), p.funds);
    }
}

// A train whose centre is over a route point of station 0 in cell (0, 4).
class RoutePoint : public TrainMotion {
protected:
    int seg = -1, f = -1, n = -1;
    void SetUp() override {
        TrainMotion::SetUp();
        seg = mc.worldForTest().rails.add(32, 32, 32, 672);
        mc.worldForTest().stations.add(1, 4);
        mc.worldForTest().setMapTyp(1, 4, 6, 0);
        f = mc.worldForTest().forms.add(0, seg, 256 * U, 0, 4);
        n = buy(0);
        mc.worldForTest().trains.setRail(mc.track(), n, 32, 352, 0, -1);
        mc.worldForTest().trains.m_SP[n] = 50000;
        EXPECT_TRUE(mc.worldForTest().trains.advance(mc.track(), n, 64 * U));
        EXPECT_EQ(mc.world().trains.m_NF[n], f);
        EXPECT_EQ(mc.world().trains.m_NP[n], 0);
    }
    void code(int slot, int c) { mc.worldForTest().forms.setDD(f, slot, c); }
};

TEST_F(RoutePoint, DepartureTimes) {
    struct Case {
        const char* name;
        int64_t now;
        std::vector<std::pair<int, int>> codes;  // slot, code; every other slot keeps 2
        int32_t sp;
        bool reversed;
    } cases[] = {
        {"stop until the end of a departure-marked slot", at(6, 5), {{18, 0}, {19, 0}, {20, 8}}, -3300000, false},
        {"stop until 30 s into a 30-second slot", at(6, 5), {{18, 0}, {19, 0}, {20, 2}}, -2130000, false},
        {"a 10-minute slot of the next day", at(23, 50), {{71, 0}, {0, 0}, {1, 3}}, -2400000, false},
        {"30-second stop", at(7, 19, 50), {{21, 2}}, -30000, false},
        {"10-minute stop", at(7, 19, 50), {{21, 3}}, -600000, false},
        {"never less than 30 s", at(7, 19, 50), {{21, 8}}, -30000, false},
        {"a pass slot departs at its start", at(6, 5), {{18, 0}, {19, 4}}, -15 * 60000 + 0, false},
        {"turn back, then wait like a stop", at(6, 5), {{18, 1}, {19, 1}, {20, 9}}, -3300000, true},
    };
    const int16_t rn = mc.world().trains.m_aRN[0];
    const int64_t head = mc.world().trains.m_aRP[0];
    const int64_t tail = mc.world().trains.m_aRP[1];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int s = 0; s < 72; ++s) code(s, 2);
        for (auto [slot, value] : c.codes) code(slot, value);
        mc.worldForTest().trains.m_aRN[0] = mc.worldForTest().trains.m_aRN[1] = rn;
        mc.worldForTest().trains.m_aRP[0] = head;
        mc.worldForTest().trains.m_aRP[1] = tail;
        mc.worldForTest().trains.m_NF[n] = static_cast<int16_t>(f);
        mc.worldForTest().trains.m_NP[n] = 0;
        mc.worldForTest().trains.m_SP[n] = 50000;
        mc.worldForTest().setClock(c.now);
        mc.simForTest().advanceTrain_eventPass();
        EXPECT_EQ(mc.world().trains.m_SP[n], c.sp);
        EXPECT_EQ(mc.world().trains.m_aRN[0] != rn, c.reversed);
        if (!c.reversed) {
            EXPECT_EQ(mc.world().trains.m_NF[n], -2);
        }
    }
}

TEST_F(RoutePoint, APassPointKeepsSpeedAndPassengers) {
    code(0, 4);
    mc.worldForTest().trains.m_aPaH[0] = 7;
    mc.worldForTest().stations.setASS(0, 0);
    mc.simForTest().advanceTrain_eventPass();
    EXPECT_EQ(mc.world().trains.m_SP[n], 50000);
    EXPECT_EQ(mc.world().trains.m_aPaH[0], 7);
    EXPECT_EQ(mc.world().trains.m_NF[n], -2);
    // The next pass looks up what lies ahead: nothing on this rail but the dead end.
    mc.simForTest().advanceTrain_eventPass();
    EXPECT_EQ(mc.world().trains.m_NF[n], -1);
    EXPECT_EQ(mc.world().trains.m_NP[n], mc.world().trains.m_aRP[0] - 9331200000LL);
}

TEST_F(RoutePoint, AllStopSlotsStillDepart) {
    // A point with no departure slot at all (not something the editor writes) must not hang.
    for (int s = 0; s < 72; ++s) code(s, 0);
    mc.simForTest().advanceTrain_eventPass();
    EXPECT_EQ(mc.world().trains.m_SP[n], -30000);
}

TEST_F(RoutePoint, APointRemovedWithItsStationIsPassedOver) {
    mc.worldForTest().forms.setStation(f, -1);
    mc.simForTest().advanceTrain_eventPass();
    EXPECT_EQ(mc.world().trains.m_SP[n], 50000);
    EXPECT_EQ(mc.world().trains.m_NF[n], -2);
}

TEST_F(TrainMotion, ThirtySecondStopThenLeaveFromRest) {
    const int seg = mc.worldForTest().rails.add(32, 32, 32, 672);
    mc.worldForTest().stations.add(1, 4);
    mc.worldForTest().setMapTyp(1, 4, 6, 0);
    const int f = mc.worldForTest().forms.add(0, seg, 256 * U, 0, 4);
    const int n = buy(0);
    mc.worldForTest().trains.setRail(mc.track(), n, 32, 352, 0, -1);
    ASSERT_TRUE(runUntil([&] { return mc.world().trains.m_SP[n] < 0; }, 200000));
    // Stopped with its centre exactly over the point.
    EXPECT_EQ(mc.world().trains.m_aRP[0], 256 * U - 9100800000LL);
    EXPECT_EQ(mc.world().trains.m_SP[n], -30000);
    EXPECT_EQ(mc.world().trains.m_NF[n], -2);
    const int64_t stoppedAt = mc.world().clock();
    const int64_t head = mc.world().trains.m_aRP[0];
    advance(29999);
    EXPECT_EQ(mc.world().trains.m_SP[n], -1);
    EXPECT_EQ(mc.world().trains.m_aRP[0], head);
    advance(1);
    EXPECT_EQ(mc.world().clock() - stoppedAt, 30000);
    EXPECT_EQ(mc.world().trains.m_SP[n], 0);
    // Nothing ahead but the dead end at (32, 32).
    EXPECT_EQ(mc.world().trains.m_NF[n], -1);
    advance(1000);
    EXPECT_EQ(mc.world().trains.m_SP[n], 20000);
    (void)f;
}

TEST_F(TrainMotion, DeadEndTurnsOneCellBeforeTheEnd) {
    const int seg = mc.worldForTest().rails.add(32, 32, 32, 672);
    const int n = buy(3);
    mc.worldForTest().trains.setRail(mc.track(), n, 32, 416, 0, 1);  // heading for the end at (32, 672)
    ASSERT_EQ(mc.world().trains.m_aRN[0], seg + 16384);
    ASSERT_TRUE(runUntil([&] { return mc.world().trains.m_aRN[0] == seg; }, 400000));
    // The old head stood 9331200000 from the end: the centre one cell short of it.
    EXPECT_EQ(mc.world().trains.m_aRP[1], 640 * U - 9331200000LL);
    EXPECT_EQ(mc.world().trains.m_aRP[0], 640 * U - 9331200000LL - 18201600000LL);
    EXPECT_EQ(mc.world().trains.m_SP[n], 0);
    // It sets off at once, without a timetable.
    advance(100);
    EXPECT_GT(mc.world().trains.m_SP[n], 0);
}

TEST_F(TrainMotion, ASpeedOffTheAccelerationStepsStillReachesTopSpeed) {
    // Play only makes speeds in steps of 20 (a damaged save can hold any): one that falls
    // short of the top speed by less than a step ended no sub-step, and the run stood still.
    const int32_t speeds[] = {799999, 799981, 799970, 13};
    for (int32_t v : speeds) {
        for (int32_t plain : {0, 1}) {
            SCOPED_TRACE(testing::Message() << v << (plain ? " plain" : " lazy"));
            mc.worldForTest().rails.resize(0);
            mc.worldForTest().resizeTrains(0);
            mc.worldForTest().rails.add(32, 32, 32, 12256);
            const int n = buy(0);
            mc.worldForTest().trains.setRail(mc.track(), n, 32, 96, 0, 1);
            mc.worldForTest().trains.m_SP[n] = v;
            mc.simForTest().m_bTrainRunPlain = plain;
            ASSERT_TRUE(runsThrough(60000, 1000));
            EXPECT_EQ(mc.worldForTest().trains.m_SP[n], mc.worldForTest().trains.getMaxSP_um(n));
            mc.worldForTest().trains.m_SP[n] = v;
            EXPECT_EQ(advance(60000), 60000);
            EXPECT_EQ(mc.world().trains.m_SP[n], mc.world().trains.getMaxSP_um(n));
        }
    }
}

TEST_F(TrainMotion, ATrainWithNoRoomToRunBetweenDeadEndsStandsAndTurns) {
    // On a siding of two or three cells the turning places one cell before each end meet or
    // cross: the train turned back at once, for ever, and the clock stood still.
    struct Case {
        int cells, at, dir;
    } cases[] = {{2, 0, 1}, {2, 1, 1}, {2, 1, -1}, {3, 0, 1}, {3, 1, 1}, {3, 2, -1}};
    for (const Case& c : cases) {
        for (int32_t plain : {0, 1}) {
            SCOPED_TRACE(testing::Message() << c.cells << " cells, at " << c.at << (plain ? " plain" : " lazy"));
            mc.worldForTest().rails.resize(0);
            mc.worldForTest().resizeTrains(0);
            mc.worldForTest().setClock(WorldState::START_DATE);
            mc.worldForTest().rails.add(32, 32, 32, 32 + 64 * (c.cells - 1));
            const int n = buy(0);
            mc.worldForTest().trains.setRail(mc.track(), n, 32, 32 + 64 * c.at, 0, c.dir);
            ASSERT_TRUE(mc.worldForTest().trains.isArrange(n));
            mc.simForTest().m_bTrainRunPlain = plain;
            ASSERT_TRUE(runsThrough(600000, 1000));
            // It stands (as long as the shortest stop), then turns and stands again.
            EXPECT_LT(mc.world().trains.m_SP[n], 0);
            EXPECT_GE(mc.world().trains.m_SP[n], -30000);
            EXPECT_EQ(mc.flowForTest().runFrame(600000), 600000);
            EXPECT_TRUE(mc.world().trains.isArrange(n));
            EXPECT_EQ(mc.world().clock(), WorldState::START_DATE + 1200000);
        }
    }
    // Four cells leave room: the train runs to and fro.
    mc.worldForTest().rails.resize(0);
    mc.worldForTest().resizeTrains(0);
    mc.worldForTest().rails.add(32, 32, 32, 224);
    const int n = buy(0);
    mc.worldForTest().trains.setRail(mc.track(), n, 32, 96, 0, 1);
    ASSERT_TRUE(runsThrough(10000, 1000));
    EXPECT_GT(mc.world().trains.m_SP[n], 0);
}

TEST_F(TrainMotion, HeadOnAFreedSlotLeavesTheTrack) {
    // Only a damaged save can hold this: a train whose head segment's slot is free. The
    // train leaves the track, as it does when its track is removed.
    const int seg = mc.worldForTest().rails.add(32, 32, 32, 672);
    const int n = buy(3);
    mc.worldForTest().trains.setRail(mc.track(), n, 32, 416, 0, 1);
    ASSERT_TRUE(mc.worldForTest().trains.isArrange(n));
    mc.worldForTest().rails.setITY(seg, mc.worldForTest().rails.iFY(seg));
    mc.worldForTest().rails.setITX(seg, mc.worldForTest().rails.iFX(seg));
    ASSERT_FALSE(mc.world().rails.isValid(seg));
    EXPECT_TRUE(runUntil([&] { return !mc.world().trains.isArrange(n); }, 400000));
    advance(1000);
    EXPECT_FALSE(mc.world().trains.isArrange(n));
}

TEST_F(TrainMotion, TrainsOnMissingTrackLeaveItAndOthersRunOn) {
    // Damaged saves again: rail numbers past the end of the track table. A tail on a freed
    // slot is normal (track removed right behind a train) and keeps its train on the track.
    const int seg = mc.worldForTest().rails.add(32, 32, 32, 672);
    const int spare = mc.worldForTest().rails.add(64, 32, 64, 672);
    struct Case {
        const char* what;
        int16_t head, tail;
        bool stays;
    } cases[] = {
        {"head past the table", static_cast<int16_t>(mc.world().rails.size() + 3), static_cast<int16_t>(seg), false},
        {"tail past the table", static_cast<int16_t>(seg),
         static_cast<int16_t>(mc.world().rails.size() + 3 + Rail::REVERSE), false},
        {"tail on a freed slot", static_cast<int16_t>(seg), static_cast<int16_t>(spare), true},
    };
    for (const Case& c : cases) {
        mc.worldForTest().rails.setITX(spare, 672);  // in use again for each case
        const int n = buy(3);
        mc.worldForTest().trains.setRail(mc.track(), n, 32, 416, 0, 1);
        ASSERT_TRUE(mc.worldForTest().trains.isArrange(n)) << c.what;
        mc.worldForTest().trains.m_aRN[2 * n] = c.head;
        mc.worldForTest().trains.m_aRN[2 * n + 1] = c.tail;
        mc.worldForTest().rails.setITX(spare, mc.worldForTest().rails.iFX(spare));  // both ends equal: freed
        ASSERT_FALSE(mc.world().rails.isValid(spare));
        advance(1000);
        EXPECT_EQ(mc.worldForTest().trains.isArrange(n), c.stays) << c.what;
        mc.worldForTest().resizeTrains(0);
    }
}

TEST_F(TrainMotion, JunctionFollowsItsTimetable) {
    // Straight line along row 0 through the junction J = (32, 352), with a branch leaving
    // it toward +y+x.
    const int s1 = mc.worldForTest().rails.add(32, 32, 32, 352);
    const int s2 = mc.worldForTest().rails.add(32, 352, 32, 672);
    const int br = mc.worldForTest().rails.add(32, 352, 352, 672);
    const int j = mc.worldForTest().junctions.add(32, 352);
    struct Case {
        const char* name;
        int y, x, w, v;  // placement
        bool curve;      // junction setting in the current slot
        int rail;        // segment the head goes on to
    } cases[] = {
        {"straight side, straight", 32, 224, 0, 1, false, s2},
        {"straight side, curve", 32, 224, 0, 1, true, br},
        {"branch side, straight", 224, 544, -1, -1, false, s1},
        {"branch side, curve", 224, 544, -1, -1, true, s1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mc.worldForTest().resizeTrains(0);
        const int n = buy(0);
        mc.worldForTest().setClock(WorldState::START_DATE);
        for (int i = 0; i < 9; ++i) mc.worldForTest().junctions.setSbaDia(9 * j + i, 0);
        if (c.curve) mc.worldForTest().junctions.setSbaDia(9 * j, 1);  // slot 0
        mc.worldForTest().trains.setRail(mc.track(), n, c.y, c.x, c.w, c.v);
        const int from = mc.world().trains.m_aRN[0] & 4095;
        ASSERT_TRUE(runUntil([&] { return (mc.world().trains.m_aRN[0] & 4095) != from; }, 300000));
        EXPECT_EQ(mc.world().trains.m_aRN[0] & 4095, c.rail);
        EXPECT_LT(mc.world().clock(), WorldState::START_DATE + SLOT);
    }
}

TEST_F(TrainMotion, HeadOnTrainsCollideAtATenSecondMark) {
    mc.worldForTest().rails.add(224, 32, 224, 12256);  // row 3
    const int a = buy(0);
    const int b = buy(2);
    mc.worldForTest().trains.setRail(mc.track(), a, 224, 288, 0, 1);
    mc.worldForTest().trains.setRail(mc.track(), b, 224, 800, 0, -1);
    const int32_t done = advance(600000);
    EXPECT_LT(done, 600000);
    EXPECT_EQ(mc.world().clock() % 10000, 0);
    EXPECT_TRUE(mc.world().trains.isNonPlacement(a));
    EXPECT_TRUE(mc.world().trains.isNonPlacement(b));
    // Both prices are expenses, on top of the running costs charged at the end.
    const int64_t running = mc.world().expenses(WorldState::DAY) - 20000 - 40000;
    EXPECT_GT(running, 0);
    EXPECT_EQ(mc.world().funds(), 100000 - 60000 - running);
    // One collision is reported, at the head cell of the train found first; the simulation
    // itself shows nothing, pauses nothing and asks for no frame.
    ASSERT_EQ(events.collisions.size(), 1u);
    const SimEvents::Collision& c = events.collisions[0];
    EXPECT_EQ(c.train, a);
    EXPECT_EQ(c.other, b);
    EXPECT_EQ(c.x, mc.world().trains.aMX()[2 * a]);
    EXPECT_EQ(c.y, mc.world().trains.aMY()[2 * a]);
    EXPECT_EQ(c.y, 3);
    EXPECT_GT(c.x, 4);
    EXPECT_LT(c.x, 12);
    EXPECT_FALSE(events.budgetSpent);
    EXPECT_EQ(mc.world().pauseBits(), 0);
    EXPECT_EQ(mc.session().repaintWanted(), 0);
    EXPECT_EQ(mc.session().msgWait(), 0);
    // The game flow shows it until dismissed, pauses the game and asks for a frame; the
    // message names the cell, column first.
    mc.flowForTest().takeSimEvents(events);
    EXPECT_EQ(mc.world().pauseBits(), 1);
    EXPECT_EQ(mc.session().repaintWanted(), 1);
    EXPECT_EQ(mc.session().msgWait(), -1);
    EXPECT_EQ(cp932ToUtf8(mc.session().msgText()), "衝突事故(" + std::to_string(c.x) + ",3)");
    EXPECT_EQ(cp932ToUtf8(GameFlow::collisionMessage(40, 12)), "衝突事故(40,12)");
    // Both are off the track now: the rest of the frame moves nothing.
    EXPECT_EQ(mc.world().trains.checkCollision(a), -1);
}

TEST_F(TrainMotion, TrainsApartDoNotCollide) {
    mc.worldForTest().rails.add(224, 32, 224, 12256);
    const int a = buy(0);
    const int b = buy(0);
    mc.worldForTest().trains.setRail(mc.track(), a, 224, 288, 0, 1);
    mc.worldForTest().trains.setRail(mc.track(), b, 224, 800, 0, 1);  // same way, same speed, eight cells ahead
    EXPECT_EQ(advance(600000), 600000);
    EXPECT_TRUE(mc.world().trains.isArrange(a));
    EXPECT_TRUE(mc.world().trains.isArrange(b));
    EXPECT_TRUE(events.collisions.empty());
    EXPECT_EQ(mc.world().pauseBits(), 0);
}

}  // namespace
