/*
 * Runs whole scripts against a real game and checks what comes out: exit codes, messages, pictures
 * and dumps. The fixture writes each script into a fresh temporary directory, parses a command
 * line for it and hands that to runHarness, collecting the messages in a string. One test drives a
 * Runner directly, because it needs to look into the game and the clock after the script has
 * ended. The seed is always 1 when a script runs, so that runs can be repeated.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Args.h"
#include "Runner.h"
#include "flow/Session.h"
#include "game/Game.h"
#include "graphics/Png.h"

namespace {

class HarnessRun : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "suisen-runner-XXXXXX").string();
        // mkdtemp replaces the six X characters inside the string itself, so pattern holds the
        // real directory name only after this call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    // Runs a script file through the whole program path; the exit code, messages in m_err.
    int runScript(const std::string& text, std::vector<std::string> extra = {}) {
        const std::string path = m_dir + "/script.txt";
        // The stream is a temporary that closes at the end of this statement, so the script is
        // completely on disk before runHarness opens it.
        std::ofstream(path) << text;
        extra.push_back("--data-dir");
        extra.push_back(m_dir + "/data");
        extra.push_back("--seed");
        extra.push_back("1");
        extra.push_back(path);
        const HarnessArgs a = parseHarnessArgs(extra);
        EXPECT_EQ(a.error, "");
        // Messages of an earlier run are dropped, so a test that runs several scripts searches
        // only those of the latest one.
        m_err.str("");
        return runHarness(a, m_err);
    }

    std::string m_dir;
    std::ostringstream m_err;
};

TEST_F(HarnessRun, ExitCodesAndLineNumbers) {
    EXPECT_EQ(runScript("wait 10\nexpect state == 2\n"), 0) << m_err.str();
    EXPECT_EQ(runScript("wait 10\n\nexpect state == 5\n"), 1);
    EXPECT_NE(m_err.str().find("script.txt:3: expect state == 5 failed: state is 2"), std::string::npos) << m_err.str();
    // A bad script does not run at all: every bad line is named.
    EXPECT_EQ(runScript("wait 10\nfly 3\nkey Nowhere\n"), 2);
    EXPECT_NE(m_err.str().find("script.txt:2: unknown command"), std::string::npos) << m_err.str();
    EXPECT_NE(m_err.str().find("script.txt:3: key: unknown key"), std::string::npos) << m_err.str();
    // A field the dump does not know, or a text compared with a number, is a mistake in the script
    // and gives 2. An element that is merely absent at the moment, as trains[0] before a train is
    // bought, is a failed expectation and gives 1.
    EXPECT_EQ(runScript("wait 10\nexpect nosuchfield == 1\n"), 2);
    EXPECT_NE(m_err.str().find(":2: unknown field nosuchfield"), std::string::npos) << m_err.str();
    EXPECT_EQ(runScript("wait 10\nexpect msg == 3\n"), 2);
    EXPECT_EQ(runScript("wait 10\nexpect trains[0].sp == 3\n"), 1);
    EXPECT_NE(m_err.str().find("trains has 0 elements"), std::string::npos) << m_err.str();
    EXPECT_EQ(runScript("shot " + m_dir + "/no/such/dir/a.png\n"), 2);
    EXPECT_EQ(runScript("wait 10\ntype abc\n"), 1);
    EXPECT_NE(m_err.str().find("no text entry is open"), std::string::npos) << m_err.str();
    // A missing script.
    HarnessArgs missing = parseHarnessArgs({m_dir + "/absent.txt"});
    EXPECT_EQ(runHarness(missing, m_err), 2);
}

TEST_F(HarnessRun, ShotsAndDumpsAreWritten) {
    ASSERT_EQ(runScript("wait 50\nshot " + m_dir + "/t.png\ndump " + m_dir + "/t.json\nresize 200 150\nwait 5\nshot " +
                        m_dir + "/s.png\n"),
              0)
        << m_err.str();
    PngImage img;
    std::string error;
    ASSERT_TRUE(readPng(m_dir + "/t.png", img, error)) << error;
    EXPECT_EQ(img.width, 480);
    EXPECT_EQ(img.height, 480);
    ASSERT_TRUE(readPng(m_dir + "/s.png", img, error)) << error;
    EXPECT_EQ(img.width, 200);
    EXPECT_EQ(img.height, 150);
    std::ifstream in(m_dir + "/t.json");
    std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Searching backwards from position 0 can match only at the start, so this requires "state" to
    // be the first field.
    EXPECT_EQ(json.rfind("{\"state\":2,", 0), 0u) << json.substr(0, 40);
    EXPECT_NE(json.find("\"mapHash\":\""), std::string::npos);
}

TEST(Runner, KeysSharingABitArePressedApart) {
    // F3 right after the keypad's 3 (the same keypad bit) is a second press, not one long one.
    std::ostringstream err;
    Settings s;
    s.seed = 1;
    std::string pattern = (std::filesystem::temp_directory_path() / "suisen-runner-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    s.dataDir = s.configDir = pattern;
    {
        Runner r(480, 480, s, err);
        const Script script = parseScript("wait 50\nkey Enter\nkey Enter\nwait 20\nkey KP3\nkey F3\nkey F3 300\nkey KP3\n");
        ASSERT_TRUE(script.ok());
        ASSERT_EQ(r.run(script, "s"), Runner::OK) << err.str();
        EXPECT_EQ(r.game().session().state(), GameState::Game);
        EXPECT_EQ(r.game().world().speed(), 13);
        // One tick per virtual millisecond, and the clock is the host's.
        EXPECT_EQ(static_cast<int64_t>(r.host().now), r.ticks());
        EXPECT_GT(r.paints(), 0);
    }
    std::filesystem::remove_all(pattern);
}

}  // namespace
