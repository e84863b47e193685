// The desktop entry, the AppStream metadata, the icons and the manual pages, checked with the
// tools a distribution checks them with.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "Desktop.h"
#include "graphics/Png.h"

namespace {

// The desktop entry is read from the source tree, while the metainfo, screenshots, icons and
// manual pages come from the build tree, so the build must have made them before these tests run.
const std::string kSrc = SUISEN_SOURCE_DIR;
const std::string kData = std::string(SUISEN_BINARY_DIR) + "/data";

// A file that cannot be opened gives an empty string, so it shows up as a failed content check in
// the caller.
std::string readText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs a shell command line made only of our own fixed paths; its stdout and stderr together.
int runShell(const std::string& line, std::string& out) { return runProgram({"sh", "-c", line + " 2>&1"}, {}, out); }

TEST(DataFiles, DesktopEntryValidatesAndNamesTheGamesWindowClass) {
    const std::string path = kSrc + "/data/suisen.desktop";
    std::string out;
    EXPECT_EQ(runShell("desktop-file-validate '" + path + "'", out), 0) << out;
    // The validator can print remarks and still exit with 0, so any output at all fails the test
    // too.
    EXPECT_EQ(out, "");
    const std::string text = readText(path);
    // The newline at the end of each string pins the whole value: "Exec=suisen-server" would not
    // match.
    for (const char* line : {"Name=翠線街路図5\n", "Exec=suisen\n", "Icon=suisen\n", "StartupWMClass=suisen\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    // Game must come before Simulation, each as a whole item ended by a semicolon; other items may
    // stand before or between them, as in "Categories=Qt;Game;StrategyGame;Simulation;".
    EXPECT_TRUE(std::regex_search(text, std::regex("\nCategories=([^\n]*;)?Game;([^\n]*;)?Simulation;")));
    EXPECT_TRUE(std::regex_search(text, std::regex("\nComment=[A-Za-z][ -~]+\n"))) << "an English comment";
}

TEST(DataFiles, MetainfoValidatesAndItsScreenshotsAreBuiltAtTheirSizes) {
    const std::string path = kData + "/" SUISEN_APPSTREAM_ID ".metainfo.xml";
    std::string out;
    EXPECT_EQ(runShell("appstreamcli validate --no-net --pedantic '" + path + "'", out), 0) << out;
    const std::string text = readText(path);
    // Captures the declared width, the height and the bare file name. The address before
    // /screenshots/ is skipped, since the loop looks for the picture of that name in the build
    // tree.
    std::regex image("<image type=\"source\" width=\"([0-9]+)\" height=\"([0-9]+)\">[^<]*/screenshots/([a-z0-9-]+\\.png)</image>");
    int shots = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), image); it != std::sregex_iterator(); ++it) {
        ++shots;
        const std::string file = kData + "/screenshots/" + (*it)[3].str();
        PngImage png;
        std::string error;
        ASSERT_TRUE(readPng(file, png, error)) << error;
        EXPECT_EQ(png.width, std::stoi((*it)[1].str())) << file;
        EXPECT_EQ(png.height, std::stoi((*it)[2].str())) << file;
    }
    // Without this, metainfo whose image tags the pattern does not match would pass with nothing
    // compared.
    EXPECT_GT(shots, 0) << "no screenshot in " << path;
}

TEST(DataFiles, EachHicolorIconHasTheSizeOfItsFolder) {
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const std::string dim = std::to_string(size) + "x" + std::to_string(size);
        PngImage png;
        std::string error;
        ASSERT_TRUE(readPng(kData + "/icons/hicolor/" + dim + "/apps/suisen.png", png, error)) << error;
        EXPECT_EQ(png.width, size);
        EXPECT_EQ(png.height, size);
        // Drawn, not blank: the background, the town and the line each bring their colours.
        std::set<uint32_t> colours(png.pixels.begin(), png.pixels.end());
        // A picture of one flat colour would leave a single value in the set.
        EXPECT_GE(colours.size(), 4u) << dim;
    }
}

TEST(DataFiles, ManualPagesFormatWithoutWarnings) {
    for (const char* page : {"suisen.6", "suisen-server.8"}) {
        std::string out;
        const std::string line = "MANWIDTH=80 man --warnings -E UTF-8 -l '" + kData + "/man/" + page + "' >/dev/null";
        EXPECT_EQ(runShell(line, out), 0) << page;
        EXPECT_EQ(out, "") << page;
    }
}

// What --help lists is what the manual page describes.
TEST(DataFiles, ManualPagesDescribeEveryLongOptionOfTheirProgram) {
    const std::string bin = SUISEN_BINARY_DIR;
    for (const auto& [program, page] : {std::pair{"suisen", "suisen.6"}, {"suisen-server", "suisen-server.8"}}) {
        std::string help;
        ASSERT_EQ(runProgram({bin + "/" + program, "--help"}, {}, help), 0) << program;
        // Manual pages escape the hyphens of option names.
        std::string manual = readText(kData + "/man/" + page);
        // The pattern matches a backslash followed by a hyphen, so "\-\-seed" becomes "--seed" and
        // compares with the help text.
        manual = std::regex_replace(manual, std::regex("\\\\-"), "-");
        std::set<std::string> options;
        const std::regex longOption("--[a-z][a-z-]+");
        for (auto it = std::sregex_iterator(help.begin(), help.end(), longOption);
             it != std::sregex_iterator(); ++it)
            options.insert(it->str());
        // An empty or unrecognised help text would leave the loop below nothing to check, so at
        // least three options are demanded.
        EXPECT_GT(options.size(), 2u) << help;
        for (const std::string& o : options) EXPECT_NE(manual.find(o), std::string::npos) << o << " in " << page;
    }
}

}  // namespace
