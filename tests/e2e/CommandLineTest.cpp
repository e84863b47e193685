// The three programs' command lines as a user meets them: --version, --help, and a mistake.
#include <gtest/gtest.h>

#include <regex>

#include "Desktop.h"

namespace {

const std::string kBin = SUISEN_BINARY_DIR;

// The program's exit status and what it wrote to stdout and stderr together. No display and
// no server are given: a program that started anyway would say so and fail another way.
int run(const std::vector<std::string>& argv, std::string& out) {
    std::vector<std::string> line = {"sh", "-c", "exec \"$@\" 2>&1", "sh"};
    line.insert(line.end(), argv.begin(), argv.end());
    return runProgram(line, {"DISPLAY=", "SDL_VIDEODRIVER=x11", "XDG_DATA_HOME=/nonexistent/data"}, out, 20000);
}

TEST(CommandLine, EveryProgramAnswersVersionAndHelpAndRefusesAnUnknownLongOption) {
    for (const char* program : {"suisen", "suisen-server", "suisen-harness"}) {
        SCOPED_TRACE(program);
        const std::string path = kBin + "/" + program;
        std::string out;
        EXPECT_EQ(run({path, "--version"}, out), 0);
        EXPECT_EQ(out, std::string(program) + " 1.0.0\n");
        EXPECT_EQ(run({path, "--help"}, out), 0);
        EXPECT_NE(out.find(std::string("usage: ") + program), std::string::npos) << out;
        EXPECT_EQ(run({path, "--frobnicate"}, out), 2);
        EXPECT_NE(out.find("unknown option --frobnicate"), std::string::npos) << out;
        EXPECT_EQ(run({path, "--version=1"}, out), 2);
        EXPECT_NE(out.find("--version takes no value"), std::string::npos) << out;
    }
}

TEST(CommandLine, TheGameDoesNotStartWithABadLongOptionAmongGoodOnes) {
    std::string out;
    EXPECT_EQ(run({kBin + "/suisen", "-w640", "-h400", "--seed", "7", "--fulscreen"}, out), 2);
    EXPECT_NE(out.find("unknown option --fulscreen"), std::string::npos) << out;
    EXPECT_EQ(out.find("cannot"), std::string::npos) << "it tried to open a window: " << out;
    EXPECT_EQ(run({kBin + "/suisen", "--seed"}, out), 2);
    EXPECT_NE(out.find("--seed needs a value"), std::string::npos) << out;
}

}  // namespace
