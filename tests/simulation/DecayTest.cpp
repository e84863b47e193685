/*
 * Calls renewPassenger directly on a map with a few hand-placed cells and checks how building
 * counters shrink. In any hour positive departures and arrivals fall toward zero; in hour 0 an
 * idle building's departures also go below zero as a count of idle days, and a random draw against
 * that count may demolish it. The tests preset the generator so that the draw is known.
 */
#include <gtest/gtest.h>

#include "SimFixture.h"

namespace {

class Decay : public SimTest {
protected:
    void SetUp() override { blankMap(); }
};

TEST_F(Decay, HourlyDecayOfBothCounters) {
    struct Case {
        int typ, departures, arrivals;
        int expDepartures, expArrivals;
    };
    // The rows fit a loss of an eighth plus 8 for departures and a sixty-fourth plus 4 for
    // arrivals, in whole numbers and stopping at 0: 127 departures lose 15 and 8 and leave 104.
    const Case cases[] = {
        {7, 20, 3, 10, 0},     // 20 - 2 - 8; 3 + 0 - 4 floored at 0
        {7, 0, 127, 0, 122},   // 127 - 1 - 4
        {19, 5, 100, 0, 95},   // 5 - 0 - 8 floored at 0
        {30, 100, 64, 80, 59}, // 100 - 12 - 8; 64 - 1 - 4
        {18, 9, 4, 0, 0},
        {7, -3, 10, -3, 6},    // an idle building keeps its count between days
        {25, 127, 0, 104, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.typ << " " << c.departures << " " << c.arrivals);
        put(30, 30, c.typ, c.departures, c.arrivals);
        mc.simForTest().renewPassenger(5);
        EXPECT_EQ(mc.world().getMapPrm(30, 30), c.expDepartures);
        EXPECT_EQ(mc.world().getMapPr2(30, 30), c.expArrivals);
        EXPECT_EQ(mc.world().getMapTyp(30, 30), c.typ);
    }
}

TEST_F(Decay, OnlyBuildingsDecay) {
    put(30, 30, 4, 17, 3);  // a platform keeps its station mark
    put(30, 31, 5, 68, 9);
    put(30, 32, 1, -1, 50);
    put(30, 33, 6, 2, 20);
    const auto prm = mc.world().recordVectors().m_sbaMapPrm;
    const auto pr2 = mc.world().recordVectors().m_sbaMapPr2;
    const int32_t type = mc.sim().RND_type, count = mc.sim().RND_count;
    // Hour 0 is the one in which buildings draw, so the unchanged generator shows that these cells
    // take no draw, even the one whose counter is -1.
    mc.simForTest().renewPassenger(0);
    EXPECT_EQ(mc.world().recordVectors().m_sbaMapPrm, prm);
    EXPECT_EQ(mc.world().recordVectors().m_sbaMapPr2, pr2);
    EXPECT_EQ(mc.sim().RND_type, type);
    EXPECT_EQ(mc.sim().RND_count, count);
}

TEST_F(Decay, DailyDeclineOfIdleBuildings) {
    // The floor depends on the type: 7 and 18 stop at -7, 19 and 30 at -19.
    struct Case {
        int typ, departures, expDepartures;
    };
    // A very large draw: no demolition, only the decline to the floor.
    const Case cases[] = {
        {7, 0, -1}, {7, -6, -7}, {7, -7, -7}, {18, -7, -7},
        {19, -7, -8}, {19, -18, -19}, {30, -19, -19},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.typ << " " << c.departures);
        blankMap();
        put(30, 30, c.typ, c.departures);
        nextDrawGives(30000, 29999);
        mc.simForTest().renewPassenger(0);
        EXPECT_EQ(mc.world().getMapTyp(30, 30), c.typ);
        EXPECT_EQ(mc.world().getMapPrm(30, 30), c.expDepartures);
    }
}

TEST_F(Decay, DeclineHappensOnlyAfterTheFirstHourOfTheDay) {
    put(30, 30, 7, 0);
    // These 23 hours neither count an idle day nor need a prepared draw.
    for (int nt = 1; nt < 24; ++nt) mc.simForTest().renewPassenger(nt);
    EXPECT_EQ(mc.world().getMapPrm(30, 30), 0);
    nextDrawGives(30000, 29999);
    mc.simForTest().renewPassenger(0);
    EXPECT_EQ(mc.world().getMapPrm(30, 30), -1);
}

TEST_F(Decay, DemolitionWhenTheDrawIsBelowTheIdleDays) {
    struct Case {
        int typ, departures, draw;
        bool demolished;
    };
    // The draw is compared with the idle days before the day's own decline: at -7 a draw of 6
    // demolishes and 7 does not, and at 0 even a draw of 0 spares the building.
    const Case cases[] = {
        {7, -7, 6, true}, {7, -7, 7, false}, {19, -19, 18, true},
        {19, -3, 0, true}, {7, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.typ << " " << c.departures << " draw " << c.draw);
        blankMap();
        put(30, 30, c.typ, c.departures, 40);
        nextDrawGives(30000, c.draw);
        mc.simForTest().renewPassenger(0);
        if (c.demolished) {
            EXPECT_EQ(mc.world().getMapTyp(30, 30), 1);
            EXPECT_EQ(mc.world().getMapPrm(30, 30), -1);
        } else {
            EXPECT_EQ(mc.world().getMapTyp(30, 30), c.typ);
        }
        // Holds for demolished cells too: 40 - 0 - 4 = 36 stays on the emptied cell.
        EXPECT_EQ(mc.world().getMapPr2(30, 30), 36);  // the arrival counter decayed first
    }
}

TEST_F(Decay, BuildingsAreVisitedRowByRowWithOneDrawEach) {
    // Two idle buildings: the first in row-major order takes the first draw.
    put(10, 50, 7, -7);
    put(11, 2, 7, -7);
    nextDrawGives(30000, 0);
    VirtualHost h;
    Game probe{h};
    // The probe starts from the same generator state and repeats the two expected draws, which
    // foretells the second building's fate.
    probe.simForTest().RND_type = mc.simForTest().RND_type;
    probe.simForTest().RND_count = mc.simForTest().RND_count;
    probe.simForTest().RND_get(30000);
    const bool secondGoes = probe.simForTest().RND_get(30000) < 7;
    mc.simForTest().renewPassenger(0);
    EXPECT_EQ(mc.world().getMapTyp(10, 50), 1);
    EXPECT_EQ(mc.world().getMapTyp(11, 2), secondGoes ? 1 : 7);
    // Equal states afterwards show that the pass took exactly two draws; one more or fewer would
    // put all later random results out of step.
    EXPECT_EQ(mc.sim().RND_type, probe.sim().RND_type);
    EXPECT_EQ(mc.sim().RND_count, probe.sim().RND_count);
}

}  // namespace
