// Limits reached through the keys, with money the keys alone could not raise: the 41st
// station is refused after its confirmation, and a freed station index is used again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "../golden/ScriptedGame.h"
#include "Runner.h"
#include "Script.h"
#include "game/Game.h"
#include "simulation/Accounts.h"
#include "world/Station.h"

namespace {

class BuildLimits : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_game.ok());
        m_runner = std::make_unique<Runner>(480, 480, m_game.settings, std::cerr);
    }
    void TearDown() override { m_runner.reset(); }
    void run(const std::string& lines) { runScriptLines(*m_runner, lines, "limits"); }

    ScriptedGameDir m_game;
    std::unique_ptr<Runner> m_runner;
};

TEST_F(BuildLimits, TheFortyFirstStation) {
    run("wait 100\nkey Enter\nkey Enter\nwait 20\nexpect state == 11\n");
    m_runner->game().accountsForTest().setFund(m_runner->game().worldForTest(), 100000000);
    // " 駅 ", "建設"; stations along row 30 from column 8, two columns apart.
    run("key Cancel\nkey Down\nkey Enter\nkey Enter\nexpect cmdNow == 200\nkey Up 864\nexpect swa[1] == 30\n");
    std::string build;
    for (int i = 0; i < 40; ++i) build += "key Enter\nkey Enter\nkey Right\nkey Right\n";
    run(build + "expect stations.length == 40\nexpect swa[2] == 88\n");
    const int64_t funds = m_runner->game().world().funds(), assets = m_runner->game().world().assets();
    run("key Enter\nexpect cmdNow == 201\nkey Enter\nexpect cmdNow == 200\n"
        "expect msg == \"駅数の上限です\"\nexpect msgWait > 1900\nexpect stations.length == 40\n"
        "expect mapTyp[5848] == 2\nexpect FY == -1\n");
    EXPECT_EQ(m_runner->game().world().funds(), funds);
    EXPECT_EQ(m_runner->game().world().assets(), assets);
    // The station at (30, 12), index 2, removed; the next station takes index 2 again.
    run("key Cancel\nkey Enter\nkey Down\nkey Enter\nexpect cmdNow == 210\nkey Left 2592\nexpect swa[2] == 12\n"
        "key Enter\nexpect msg == \" 撤去費用:1,000\"\nkey Enter\nexpect stations.length == 39\n"
        "key Cancel\nkey Enter\nkey Up\nkey Enter\nexpect cmdNow == 200\nkey Right 2592\nexpect swa[2] == 88\n"
        "key Enter\nkey Enter\nexpect stations.length == 40\n");
    EXPECT_EQ(m_runner->game().world().stations.y(2), 30);
    EXPECT_EQ(m_runner->game().world().stations.x(2), 88);
}

}  // namespace
