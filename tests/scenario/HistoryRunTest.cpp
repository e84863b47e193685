// A railway of fixed seed run for a game year through the harness: the month history holds
// what the money books gave at every rollover, goes to disk with the save and comes back
// with the game.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <string>

#include "../golden/ScriptedGame.h"
#include "Runner.h"
#include "Script.h"
#include "game/Game.h"
#include "persistence/GameHistory.h"
#include "world/Station.h"

namespace {

// A new free game on map seed 1: track, two stations, a train between them with its
// default stop pattern, back on the map at the highest speed.
const char* const kRailwayAtFullSpeed =
    "wait 100\nkey Enter\nkey Enter\nwait 20\nexpect state == 11\nkey Cancel\n"
    "key Enter\nkey Enter\nkey Up 3872\nkey Right 1888\nkey Enter\nkey Right 1056\nkey Enter\nkey Enter\n"
    "expect rails.length == 1\nkey Cancel\nkey Cancel\nkey Down\nkey Enter\nkey Enter\n"
    "key Up\nkey Left 992\nkey Enter\nkey Enter\nkey Right 928\nkey Enter\nkey Enter\nexpect stations.length == 2\n"
    "key Cancel\nkey Down\nkey Enter\nkey Enter\nkey Enter\nkey Enter\nkey Enter\n"
    "key Down\nkey Left 544\nkey Enter\nkey Right\nkey Enter\nexpect trains[0].rn[0] >= 0\n"
    "key Cancel\nkey Cancel\nexpect modes.cursor == 1\n"
    "key F3\nkey F3\nkey F3\nkey F3\nkey F3\nkey F3\nkey F3\nkey F3\nkey F3\nkey F3\nkey F3\nkey F3\nkey F3\n"
    "expect sba[3] == 22\n";

constexpr int64_t kStartFunds = 100000;
constexpr size_t kYear = 12;

TEST(HistoryRun, AYearOfMonthsAsTheBooksGaveThemSavedAndLoadedWithTheGame) {
    ScriptedGameDir dir;
    ASSERT_TRUE(dir.ok());
    MonthHistory seen;
    {
        Runner r(480, 480, dir.settings, std::cerr);
        runScriptLines(r, kRailwayAtFullSpeed, "history");
        Game& mc = r.game();
        ASSERT_TRUE(mc.gameHistory().m_history.empty());
        int64_t funds = kStartFunds;
        // Short steps: each month's books stay in the previous-month counters until the next
        // rollover, which is weeks of game time away.
        for (int step = 0; mc.gameHistory().m_history.size() < kYear && step < 20000; ++step) {
            const size_t before = mc.gameHistory().m_history.size();
            r.advance(50);
            ASSERT_LE(mc.gameHistory().m_history.size(), before + 1) << "two rollovers in one step";
            if (mc.gameHistory().m_history.size() == before) continue;
            const MonthEntry& e = mc.gameHistory().m_history.back();
            SCOPED_TRACE("month " + std::to_string(mc.gameHistory().m_history.size()));
            EXPECT_EQ(e.sales, mc.world().previousSales(WorldState::MONTH));
            EXPECT_EQ(e.expenses, mc.world().previousExpenses(WorldState::MONTH));
            // Every movement of money is booked, so the funds move by the month's balance.
            EXPECT_EQ(e.funds, funds + e.sales - e.expenses);
            funds = e.funds;
            int64_t both = 0;
            size_t k = 0;
            for (int32_t s = 0; s < mc.world().stations.size(); ++s) {
                both += mc.world().stations.pLM(s);
                if (mc.world().stations.y(s) == -1) continue;
                ASSERT_LT(k, e.stations.size());
                EXPECT_EQ(e.stations[k].y, mc.world().stations.y(s));
                EXPECT_EQ(e.stations[k].passengers, mc.world().stations.pLM(s));
                ++k;
            }
            EXPECT_EQ(k, e.stations.size());
            EXPECT_EQ(e.passengers, both / 2);
            EXPECT_EQ(e.score(), e.funds + e.assets);
            if (before > 0) {
                EXPECT_GT(e.clock, mc.gameHistory().m_history[before - 1].clock);
            }
        }
        ASSERT_EQ(mc.gameHistory().m_history.size(), kYear);
        EXPECT_GT(mc.gameHistory().m_history.back().passengers, 0) << "the train carried people";
        EXPECT_GT(mc.gameHistory().m_history.back().sales, 0);
        // Saved with the game, from the function menu.
        runScriptLines(r,
                       "key Cancel\nkey Down\nkey Down\nexpect menuPos.cmd == 4\nkey Enter\nexpect modes.cFunc == 1\nkey Down\nkey Enter\n"
                       "expect cmdNow == 710\nkey Enter\nexpect cmdNow == 0\n",
                       "history");
        seen = mc.gameHistory().m_history;
        EXPECT_TRUE(std::filesystem::exists(dir.dir() + "/" + HISTORY_FILE));
    }
    Runner r(480, 480, dir.settings, std::cerr);
    runScriptLines(r, "wait 100\nkey Down\nkey Enter\nwait 20\nexpect state == 11\n", "history");
    EXPECT_TRUE(r.game().gameHistory().m_history == seen);
}

}  // namespace
