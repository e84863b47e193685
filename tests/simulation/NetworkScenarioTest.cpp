// Whole days on a small network: two lines with a junction and a siding each, two stations
// between them, one train per line, timetables on points and junctions, and houses and
// shops around the stations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NetworkFixture.h"
#include "flow/GameFlow.h"
#include "simulation/Accounts.h"
#include "world/Grid.h"

namespace {

using namespace netfix;

constexpr int64_t HOUR = 3600000;

struct World {
    std::vector<int> pointsA, pointsB;
    int stationA = -1, stationB = -1;
    int junction1 = -1, junction2 = -1;
};

World build(Game& mc) {
    clearTables(mc);
    for (int i = 0; i < Grid::MAP_CELLS; ++i) {
        mc.worldForTest().recordVectors().m_sbaMapTyp[i] = 2;
        mc.worldForTest().recordVectors().m_sbaMapPrm[i] = 0;
        mc.worldForTest().recordVectors().m_sbaMapPr2[i] = 0;
        mc.worldForTest().recordVectors().m_sbaMapVal[i] = 0;
    }
    // Houses around A (rows 14..20, columns 6..17) and shops around B (columns 26..36).
    for (int y = 14; y <= 20; ++y) {
        for (int x = 6; x <= 17; ++x)
            if ((x + y) % 3 != 0) mc.worldForTest().setMapTyp(y, x, 7 + (x * 7 + y) % 3, 0);
        for (int x = 26; x <= 36; ++x)
            if ((x + 2 * y) % 3 != 0) mc.worldForTest().setMapTyp(y, x, 19 + (x + y * 5) % 3, 0);
    }
    for (int x = 5; x <= 40; ++x) mc.worldForTest().setMapTyp(13, x, 5, 17);  // a road along row 13

    World w;
    // Line 1 along row 10 with a siding up from (10, 20); line 2 along row 12 with a siding
    // down from (12, 22).
    lay(mc, 10, 5, 10, 20);
    lay(mc, 10, 20, 10, 40);
    lay(mc, 10, 20, 6, 24);
    w.junction1 = junction(mc, 10, 20);
    lay(mc, 12, 5, 12, 22);
    lay(mc, 12, 22, 12, 40);
    lay(mc, 12, 22, 16, 26);
    w.junction2 = junction(mc, 12, 22);
    // The stations stand between the lines: a point on each.
    w.stationA = station(mc, 11, 12, &w.pointsA);
    w.stationB = station(mc, 11, 30, &w.pointsB);

    // Timetables: A stops until the hour in the morning, B turns trains back for part of
    // the day and stands ten minutes at noon; each junction sends trains into its siding in
    // every third slot.
    for (int f : w.pointsA)
        for (int s = 18; s < 27; ++s) code(mc, f, s, s % 3 == 2 ? 8 : 0);
    for (int f : w.pointsB) {
        for (int s = 30; s < 42; ++s) code(mc, f, s, s % 4 == 3 ? 9 : 1);
        code(mc, f, 36, 3);
        code(mc, f, 50, 4);
    }
    for (int s = 0; s < 72; s += 3) {
        curve(mc, w.junction1, s, true);
        curve(mc, w.junction2, s + 1, true);
    }
    train(mc, 0, 10, 8, 0, 1, 0xFF0000);
    train(mc, 6, 12, 36, 0, -1, 0x00FF00);
    return w;
}

void start(Game& mc) {
    mc.worldForTest().setSpeed(22);
    mc.worldForTest().setRefreshSetting(4);
    mc.worldForTest().setClock(WorldState::START_DATE);
    mc.accountsForTest().setFund(mc.worldForTest(), 100000);
    mc.flowForTest().updateDate();
}

int64_t trainIncome(const std::vector<int64_t>& counters) {
    int64_t s = 0;
    for (int64_t v : counters) s += v;
    return s;
}

TEST(NetworkScenario, FundsMoveExactlyBySalesLessExpenses) {
    VirtualHost host;
    Game mc(host, Settings{{}, {}, {}, 12345u});
    const World w = build(mc);
    ASSERT_EQ(w.pointsA.size(), 2u);
    ASSERT_EQ(w.pointsB.size(), 2u);
    start(mc);

    int64_t dayStart = mc.world().funds(), monthStart = mc.world().funds();
    int64_t pendingAtDayStart = mc.world().runningCost();
    int64_t interestToday = 0;
    int32_t day = mc.sim().m_iBeforeDay, month = mc.sim().m_iBeforeMonth;
    int64_t sales = 0;
    for (int h = 0; h < 24 * 40; ++h) {
        SCOPED_TRACE(h);
        ASSERT_EQ(mc.flowForTest().runFrame(HOUR), HOUR);
        ASSERT_EQ(mc.world().pauseBits(), 0) << "no collision on this network";
        ASSERT_EQ(mc.world().trains.isArrange(0) && mc.world().trains.isArrange(1), true);
        // A rollover happened at the end of this frame; anything booked after it (the
        // interest on debt at a new month) already counts for the new period.
        if (mc.sim().m_iBeforeDay != day) {
            const int64_t atRollover = mc.world().funds() - (static_cast<int64_t>(mc.world().sales(WorldState::DAY)) -
                                                             mc.world().expenses(WorldState::DAY));
            // The day that has just ended: its balance is exactly the change of the funds.
            EXPECT_EQ(atRollover - dayStart, static_cast<int64_t>(mc.world().previousSales(WorldState::DAY)) -
                                                 mc.world().previousExpenses(WorldState::DAY));
            sales += mc.world().previousSales(WorldState::DAY);
            dayStart = atRollover;
            interestToday = mc.world().expenses(WorldState::DAY);
            pendingAtDayStart = mc.world().runningCost();
            day = mc.sim().m_iBeforeDay;
            EXPECT_EQ(trainIncome(mc.world().trains.m_IncomeD), 0);
        }
        if (mc.sim().m_iBeforeMonth != month) {
            const int64_t atRollover = mc.world().funds() - (static_cast<int64_t>(mc.world().sales(WorldState::MONTH)) -
                                                             mc.world().expenses(WorldState::MONTH));
            EXPECT_EQ(atRollover - monthStart, static_cast<int64_t>(mc.world().previousSales(WorldState::MONTH)) -
                                                   mc.world().previousExpenses(WorldState::MONTH));
            EXPECT_EQ(interestToday > 0, atRollover < 0);
            EXPECT_EQ(-interestToday, atRollover / 100);
            monthStart = atRollover;
            month = mc.sim().m_iBeforeMonth;
        }
        // Within the day and the month as well.
        EXPECT_EQ(mc.world().funds() - dayStart,
                  static_cast<int64_t>(mc.world().sales(WorldState::DAY)) - mc.world().expenses(WorldState::DAY));
        EXPECT_EQ(mc.world().funds() - monthStart,
                  static_cast<int64_t>(mc.world().sales(WorldState::MONTH)) - mc.world().expenses(WorldState::MONTH));
        // The trains' takings less their running costs, in 1/300000 units: the fares booked
        // today, less today's charged running costs and what is still pending.
        EXPECT_EQ(trainIncome(mc.world().trains.m_IncomeD),
                  300000 * static_cast<int64_t>(mc.world().sales(WorldState::DAY)) -
                      (300000 * (static_cast<int64_t>(mc.world().expenses(WorldState::DAY)) - interestToday) +
                       mc.world().runningCost() - pendingAtDayStart));
    }
    // People rode, and the running costs were charged.
    EXPECT_GT(sales, 0);
    EXPECT_GT(mc.world().previousExpenses(WorldState::MONTH), 0);
    EXPECT_GT(mc.world().stations.pTM(w.stationA) + mc.world().stations.pLM(w.stationA), 0);
}

// Everything a game carries from one moment to the next, as bytes.
std::string state(const Game& mc) {
    std::string s;
    auto add = [&s](const auto& v) {
        s.append(reinterpret_cast<const char*>(v.data()), v.size() * sizeof(v[0]));
        s.push_back('|');
    };
    add(mc.world().recordVectors().m_sba), add(mc.world().recordVectors().m_swa),
        add(mc.world().recordVectors().m_sdwa), add(mc.world().recordVectors().m_la);
    add(mc.world().recordVectors().m_sbaMapTyp), add(mc.world().recordVectors().m_sbaMapPrm),
        add(mc.world().recordVectors().m_sbaMapPr2), add(mc.world().recordVectors().m_sbaMapVal);
    add(mc.world().trains.m_aRN), add(mc.world().trains.m_aRP), add(mc.world().trains.m_NF),
        add(mc.world().trains.m_NP), add(mc.world().trains.m_SP);
    add(mc.world().trains.m_aPaH), add(mc.world().trains.m_aPaO), add(mc.world().stations.recordVectors().m_aSS),
        add(mc.world().trains.aMY()), add(mc.world().trains.aMX());
    add(mc.world().trains.m_IncomeD), add(mc.world().trains.m_IncomeM), add(mc.world().trains.m_IncomeY);
    add(mc.world().stations.recordVectors().m_PDH), add(mc.world().stations.recordVectors().m_PDO),
        add(mc.world().stations.recordVectors().m_PTM), add(mc.world().stations.recordVectors().m_PLM);
    s += std::to_string(mc.sim().RND_type) + "," + std::to_string(mc.sim().RND_count);
    return s;
}

TEST(NetworkScenario, OneSeedGivesTheSameWorldTwice) {
    std::string runs[2];
    for (std::string& run : runs) {
        VirtualHost host;
        Game mc(host, Settings{{}, {}, {}, 777u});
        build(mc);
        start(mc);
        for (int h = 0; h < 24 * 3; ++h) mc.flowForTest().runFrame(HOUR);
        run = state(mc);
    }
    EXPECT_TRUE(runs[0] == runs[1]);
}

}  // namespace

namespace {

// The fast run of sub-steps must leave the world exactly as stepping every train does.
TEST(NetworkScenario, FastRunsMatchPlainSteps) {
    std::string runs[2];
    for (int plain = 0; plain < 2; ++plain) {
        VirtualHost host;
        Game mc(host, Settings{{}, {}, {}, 4242u});
        loopWorld(mc, 2);
        mc.simForTest().m_bTrainRunPlain = plain;
        // Frames of odd lengths, so runs end at every kind of moment.
        for (int i = 0; i < 800; ++i) mc.flowForTest().runFrame(170000 + 7919 * (i % 13));
        runs[plain] = state(mc);
        EXPECT_EQ(mc.world().pauseBits(), 0);
    }
    EXPECT_TRUE(runs[0] == runs[1]);
}

}  // namespace
