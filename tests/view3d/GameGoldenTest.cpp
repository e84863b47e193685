// Golden pictures of the game played in the 3D view, drawn by the harness as the desktop
// program draws them: the in-game windows, the cursor read-out, a planned track with its
// price question and the command menu in front of the scene, and the 2D map on the result
// screen of a score-attack game.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "../golden/Golden.h"
#include "../golden/ScriptedGame.h"
#include "Runner.h"
#include "Script.h"
#include "game/Game.h"

namespace {

class GameGolden3D : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_game.ok()); }
    void run(Runner& r, const std::string& lines) { runScriptLines(r, lines, "golden3d"); }
    ScriptedGameDir m_game;
};

TEST_F(GameGolden3D, PlayingInThe3DView) {
    Runner r(480, 480, m_game.settings, std::cerr);
    run(r, "wait 100\nkey Enter\nkey Enter\nwait 20\nexpect state == 11\n");
    // F6: the scene around the cursor tile, with the date, time and coordinate windows.
    run(r, "key F6\nwait 20\nexpect sba[6] == 1\n");
    r.paint();
    EXPECT_TRUE(matchesGolden(r.picture(), "view3d_game"));
    // Track laying: the start cell, then the cursor held to the right (north-east on the
    // screen's diagonal) until four cells on; the plan and its price wait for an answer.
    run(r, "key Cancel\nkey Enter\nkey Enter\nexpect cmdNow == 100\nkey Enter\nexpect cmdNow == 101\n"
           "key Up 460\nwait 20\nkey Enter\nexpect cmdNow == 102\nexpect modes.yesNo == 1\n");
    r.paint();
    EXPECT_TRUE(matchesGolden(r.picture(), "view3d_game_plan"));
    // Built: yes, then the command menu with the track sub-menu over the new line.
    run(r, "key Enter\nexpect rails.length == 1\nkey Cancel\nkey Cancel\nwait 20\nexpect modes.cmd == 1\n"
           "key Enter\nexpect modes.cRail == 1\n");
    r.paint();
    EXPECT_TRUE(matchesGolden(r.picture(), "view3d_game_menu"));
}

}  // namespace
