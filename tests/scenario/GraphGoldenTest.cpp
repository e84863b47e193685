// Golden pictures of the graphs window after a railway's first year, at the start-up size and
// at 1024 x 768, and of the help screen; the clock stands while they are open, and F8 or
// Cancel closes them.
#include <gtest/gtest.h>

#include <iostream>
#include <string>

#include "../golden/Golden.h"
#include "../golden/ScriptedGame.h"
#include "Runner.h"
#include "Script.h"
#include "flow/Session.h"
#include "game/Game.h"
#include "persistence/GameHistory.h"

namespace {

// The railway of the history run: two stations, one train, at the highest speed.
const char* const kRailway =
    "wait 100\nkey Enter\nkey Enter\nwait 20\nexpect state == 11\nkey Cancel\n"
    "key Enter\nkey Enter\nkey Up 3872\nkey Right 1888\nkey Enter\nkey Right 1056\nkey Enter\nkey Enter\n"
    "expect rails.length == 1\nkey Cancel\nkey Cancel\nkey Down\nkey Enter\nkey Enter\n"
    "key Up\nkey Left 992\nkey Enter\nkey Enter\nkey Right 928\nkey Enter\nkey Enter\nexpect stations.length == 2\n"
    "key Cancel\nkey Down\nkey Enter\nkey Enter\nkey Enter\nkey Enter\nkey Enter\n"
    "key Down\nkey Left 544\nkey Enter\nkey Right\nkey Enter\nexpect trains[0].rn[0] >= 0\n"
    "key Cancel\nkey Cancel\nexpect modes.cursor == 1\n"
    "key F3\nkey F3\nkey F3\nkey F3\nkey F3\nkey F3\nkey F3\nkey F3\nkey F3\nkey F3\nkey F3\nkey F3\nkey F3\n";

// Both tests drive one Runner built on the settings of m_game. m_runner is declared after m_game,
// so it is destroyed first, while the object its settings came from still exists.
class GraphGolden : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here makes gtest skip the test body, so m_runner is never used while
        // null.
        ASSERT_TRUE(m_game.ok());
        m_runner = std::make_unique<Runner>(480, 480, m_game.settings, std::cerr);
    }
    void run(const std::string& lines) { runScriptLines(*m_runner, lines, "graphs"); }
    ::testing::AssertionResult shot(const std::string& name) {
        // The picture is compared as last painted, so painting has to come first.
        m_runner->paint();
        return matchesGolden(m_runner->picture(), name);
    }
    Game& game() { return m_runner->game(); }

    ScriptedGameDir m_game;
    std::unique_ptr<Runner> m_runner;
};

TEST_F(GraphGolden, AYearOfGraphsAtTwoSizesAndTheHelp) {
    run(kRailway);
    while (game().gameHistory().m_history.size() < 12) m_runner->advance(50);
    const int64_t clock = game().world().clock();
    run("key F8\n");
    ASSERT_EQ(game().session().windows().info(), WindowCursors::INFO_GRAPH);
    EXPECT_TRUE(shot("graphs_funds_480x480"));
    // Three steps right lead from the funds page to the stations page. The two steps left below
    // then land on page 3 - 2 = 1, sales. The wait gives a running clock time to show itself.
    run("key Right\nkey Right\nkey Right\nwait 500\n");
    EXPECT_EQ(game().world().clock(), clock) << "the clock stands while the window is open";
    EXPECT_TRUE(shot("graphs_stations_480x480"));
    run("key Left\nkey Left\nresize 1024 768\nwait 100\n");
    EXPECT_TRUE(shot("graphs_sales_1024x768"));
    run("key F8\n");
    EXPECT_EQ(game().session().windows().info(), WindowCursors::INFO_NONE);
    // Only the bit of value 2 is tested, so other reasons to pause may still be set.
    EXPECT_EQ(game().world().pauseBits() & 2, 0) << "closing lets the clock run again";
    run("resize 480 480\nwait 100\nkey F9\n");
    ASSERT_EQ(game().session().windows().info(), WindowCursors::INFO_HELP);
    EXPECT_TRUE(shot("help_480x480"));
    run("key Down\nkey Down\nkey Down\nkey Cancel\n");
    EXPECT_EQ(game().session().windows().info(), WindowCursors::INFO_NONE);
}

}  // namespace
