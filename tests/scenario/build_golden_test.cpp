// Golden pictures of building and running a railway at 480 x 480: the track plan, a land
// rectangle, the purchase window, the train list, both timetable strips, and running trains
// with their number and rider labels; and the money of a railway run for a few days.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "../golden/Golden.h"
#include "../golden/ScriptedGame.h"
#include "Runner.h"
#include "Script.h"
#include "flow/GameFlow.h"
#include "flow/Session.h"
#include "game/Game.h"
#include "support/Numbers.h"
#include "support/Text.h"
#include "toolkit/WkWnd.h"
#include "world/Station.h"

namespace {

// A new free game on map seed 1, the command menu open, "線路" highlighted.
const char* const kNewGameMenu =
    "wait 100\nkey Enter\nkey Enter\nwait 20\nexpect state == 11\nkey Cancel\nexpect modes.cmd == 1\n";

// Track along row 8 from (8, 8) to (8, 16), the menu open again.
const char* const kLine =
    "key Enter\nkey Enter\nkey Enter\n"
    "key Right\nkey Right\nkey Right\nkey Right\nkey Right\nkey Right\nkey Right\nkey Right\n"
    "key Enter\nkey Enter\nexpect rails.length == 1\nkey Cancel\nkey Cancel\nexpect modes.cmd == 1\n";

class BuildGolden : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_game.ok());
        m_runner = std::make_unique<Runner>(480, 480, m_game.settings, std::cerr);
    }
    void TearDown() override { m_runner.reset(); }
    void run(const std::string& lines) { runScriptLines(*m_runner, lines, "build"); }
    ::testing::AssertionResult shot(const char* name) {
        m_runner->paint();
        return matchesGolden(m_runner->picture(), std::string("build_") + name);
    }
    Game& game() { return m_runner->game(); }

    ScriptedGameDir m_game;
    std::unique_ptr<Runner> m_runner;
};

TEST_F(BuildGolden, PlanPreviewAndLandRectangle) {
    run(kNewGameMenu);
    // Laying from (8, 8) with the cursor at (10, 13), 22 degrees up: the plan takes the
    // diagonal, the nearest of the eight directions, and stops at (11, 11), where it comes
    // no closer.
    run("key Enter\nkey Enter\nkey Enter\nkey Right\nkey Right\nkey Right\nkey Right\nkey Right\nkey Up\nkey Up\n"
        "expect cmdNow == 101\n");
    EXPECT_TRUE(shot("plan"));
    EXPECT_EQ(game().session().command().cost(), 4 * 100);
    // Laid, then a purchase rectangle from (9, 7) to (7, 12) over the track and two houses.
    run("key Down\nkey Down\nkey Enter\nkey Enter\nkey Cancel\nkey Cancel\n"
        "key Down\nkey Down\nkey Down\nkey Enter\nkey Enter\nexpect cmdNow == 50\n"
        "key Left\nkey Left\nkey Left\nkey Left\nkey Left\nkey Left\nkey Up\n"
        "expect swa[1] == 9\nexpect swa[2] == 7\nkey Enter\n"
        "key Right\nkey Right\nkey Right\nkey Right\nkey Right\nkey Down\nkey Down\nexpect cmdNow == 51\n");
    EXPECT_TRUE(shot("land"));
    EXPECT_EQ(game().session().command().cost(), 13 * 64 + 2 * 400);
}

TEST_F(BuildGolden, PurchaseWindowAndTrainList) {
    run(kNewGameMenu);
    run(kLine);
    // "車両", number 0: the purchase window on type 3 with the green channel being edited.
    run("key Down\nkey Down\nkey Enter\nexpect modes.train == 1\nkey Enter\nexpect cmdNow == 300\n"
        "key Up\nkey Up\nkey Right\nkey Right\nkey Right\nkey Down\nkey Right\nkey Right\n"
        "key Up\nkey Up\nkey Up\nexpect modes.yesNoY == -1\n");
    EXPECT_EQ(game().session().trainCursors().buyTrain(), 3);
    EXPECT_EQ(game().session().trainCursors().buyTrainClr(), 2);
    EXPECT_TRUE(shot("purchase"));
    // Bought; number 2 bought and placed at (8, 12) heading west; the list shows both.
    run("key Down\nkey Down\nkey Enter\nexpect trains.length == 1\n"
        "key Down\nkey Down\nkey Enter\nkey Left\nkey Left\nkey Left\nkey Left\nkey Left\nkey Left\nkey Left\n"
        "key Left\nkey Left\nkey Left\nkey Left\nkey Left\nkey Enter\nkey Enter\nkey Enter\nexpect cmdNow == 310\n"
        "key Left\nkey Left\nkey Left\nkey Left\nexpect swa[2] == 12\nkey Enter\nkey Enter\n"
        "expect modes.train == 1\nexpect trains.length == 2\n");
    EXPECT_TRUE(shot("trainlist"));
}

TEST_F(BuildGolden, TimetableStrips) {
    run(kNewGameMenu);
    run(kLine);
    // A branch joining at (8, 14), a station at (9, 10); back on the map, paused.
    run("key Enter\nkey Enter\nkey Left\nkey Left\nkey Left\nkey Left\nkey Left\nkey Up\nkey Up\nkey Up\n"
        "key Enter\nkey Right\nkey Right\nkey Right\nkey Down\nkey Down\nkey Down\nkey Enter\nkey Enter\n"
        "expect bunki.length == 1\nkey Cancel\nkey Cancel\nkey Down\nkey Enter\nkey Enter\n"
        "key Left\nkey Left\nkey Left\nkey Left\nkey Up\nkey Enter\nkey Enter\nexpect forms.length == 1\n"
        "key Cancel\nkey Cancel\nkey F1\nexpect sba[2] == 1\n");
    // The junction: slots 70 to 2 set to curve, then a range from 9 to 12 marked.
    run("key Right\nkey Right\nkey Right\nkey Right\nkey Down\nkey Enter\nexpect modes.pointDia == 1\n"
        "key Left\nkey Left\nkey Down\nkey Enter\nkey Right\nkey Right\nkey Right\nkey Right\nkey Enter\n"
        "key Right\nkey Right\nkey Right\nkey Right\nkey Right\nkey Right\nkey Right\nkey Enter\n"
        "key Right\nkey Right\nkey Right\n");
    EXPECT_TRUE(shot("point_dia"));
    // The route point: a stop block at 9 to 11, turn back at 12 to 14, pass at 31 to 36, and
    // the next block of six preselected.
    run("key Cancel\nkey Cancel\nexpect modes.pointDia == 0\nkey Left\nkey Left\nkey Left\nkey Left\nkey Enter\n"
        "expect modes.formDia == 1\n"
        "key Right\nkey Right\nkey Right\nkey Right\nkey Right\nkey Right\nkey Right\nkey Right\nkey Right\n"
        "key Enter\nkey Right\nkey Right\nkey Enter\nkey Down\nkey Enter\nkey Cancel\nkey Cancel\n"
        "key Right\nkey Right\nkey Right\nkey Right\nkey Right\nkey Right\nkey Right\nkey Right\nkey Right\n"
        "key Right\nkey Right\nkey Right\nkey Right\nkey Right\nkey Right\nkey Right\n"
        "key Down\nkey Down\nkey Down\nkey Enter\nkey Right\nkey Right\nkey Right\nkey Right\nkey Right\nkey Enter\n");
    EXPECT_TRUE(shot("form_dia"));
}

}  // namespace

namespace {

// The railway of the build_railway scenario, run for three game days at speed 15.
const char* const kRailway =
    "key Enter\nkey Enter\nkey Up 3872\nkey Right 1888\nkey Enter\nkey Right 1056\nkey Enter\nkey Enter\n"
    "expect rails.length == 1\nkey Cancel\nkey Cancel\nkey Down\nkey Enter\nkey Enter\n"
    "key Up\nkey Left 992\nkey Enter\nkey Enter\nkey Right 928\nkey Enter\nkey Enter\nexpect stations.length == 2\n"
    "key Cancel\nkey Down\nkey Enter\nkey Enter\nkey Enter\nkey Enter\nkey Enter\n"
    "key Down\nkey Left 544\nkey Enter\nkey Right\nkey Enter\nexpect trains[0].rn[0] >= 0\n"
    "key Cancel\nkey Cancel\nexpect modes.cursor == 1\n"
    "key F3\nkey F3\nkey F3\nkey F3\nkey F3\nkey F3\nexpect sba[3] == 15\nwait 20000\n";

TEST_F(BuildGolden, RunningRailwayLabelsAndMoney) {
    run(kNewGameMenu);
    run(kRailway);
    Game& mc = game();
    // Fares were booked and every amount went through the month's books: still April, the
    // funds are the starting 100000 plus this month's sales less its expenses.
    ASSERT_EQ(mc.world().sales(WorldState::MONTH), mc.world().sales(WorldState::YEAR));
    EXPECT_GT(mc.world().sales(WorldState::MONTH), 0);
    EXPECT_GT(mc.world().stations.pTM(0), 0);
    EXPECT_EQ(mc.world().funds(),
              100000 + mc.world().sales(WorldState::MONTH) - mc.world().expenses(WorldState::MONTH));
    // The fund panel's figures follow them.
    EXPECT_EQ(cp932ToUtf8(mc.flowForTest().fundText(1)),
              cp932ToUtf8(Numbers::LongToFundString(mc.world().funds(), 14)));
    EXPECT_EQ(cp932ToUtf8(mc.flowForTest().fundText(3)),
              cp932ToUtf8(Numbers::LongToFundString(mc.world().assets(), 14)));
    EXPECT_EQ(cp932ToUtf8(mc.flowForTest().fundText(9)),
              cp932ToUtf8(Numbers::LongToFundString(mc.world().sales(WorldState::MONTH), 14)));
    EXPECT_EQ(cp932ToUtf8(mc.flowForTest().fundText(11)),
              cp932ToUtf8(Numbers::LongToFundString(mc.world().expenses(WorldState::MONTH), 14)));
    // Paused; the function menu's "列車番号表示" labels the train with its number, then
    // "乗車率表示" alone with the riders aboard.
    run("key F1\nexpect sba[2] == 1\nkey Cancel\nexpect menuPos.cmd == 2\nkey Down\nkey Down\nkey Enter\n"
        "expect modes.cFunc == 1\nkey Down\nkey Down\nexpect menuPos.cFunc == 2\nkey Enter\nexpect sba[7] == 1\n"
        "key Cancel\nexpect modes.cursor == 1\n");
    EXPECT_TRUE(shot("labels_number"));
    run("key Cancel\nkey Enter\nexpect menuPos.cFunc == 2\nkey Enter\nexpect sba[7] == 0\n"
        "key Enter\nkey Down\nexpect menuPos.cFunc == 3\nkey Enter\nexpect sba[8] == 1\nkey Cancel\n"
        "expect modes.cursor == 1\n");
    EXPECT_TRUE(shot("labels_riders"));
}

}  // namespace
