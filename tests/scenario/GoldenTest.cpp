// Golden pictures of the screens a player sees first: the title, the game just started and
// the open command menu, at the start-up size and at 1024 x 768, drawn by the harness as the
// desktop program would draw them.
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

struct Size {
    int w, h;
};

class ScenarioGolden : public ::testing::TestWithParam<Size> {
protected:
    void SetUp() override { ASSERT_TRUE(m_game.ok()); }
    void run(Runner& r, const std::string& lines) { runScriptLines(r, lines, "golden"); }
    std::string name(const char* screen) const {
        return std::string("scenario_") + screen + "_" + std::to_string(GetParam().w) + "x" + std::to_string(GetParam().h);
    }

    ScriptedGameDir m_game;
};

TEST_P(ScenarioGolden, TitleGameAndCommandMenu) {
    Runner r(GetParam().w, GetParam().h, m_game.settings, std::cerr);
    run(r, "wait 100\nexpect state == 2\n");
    r.paint();
    EXPECT_TRUE(matchesGolden(r.picture(), name("title")));
    // A new free game, one real second in.
    run(r, "key Enter\nkey Enter\nwait 1000\nexpect state == 11\n");
    r.paint();
    EXPECT_TRUE(matchesGolden(r.picture(), name("game")));
    run(r, "key Cancel\nwait 100\nexpect modes.cmd == 1\n");
    r.paint();
    EXPECT_TRUE(matchesGolden(r.picture(), name("menu")));
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScenarioGolden, ::testing::Values(Size{480, 480}, Size{1024, 768}),
                         [](const ::testing::TestParamInfo<Size>& i) {
                             return std::to_string(i.param.w) + "x" + std::to_string(i.param.h);
                         });

}  // namespace
