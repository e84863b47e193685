#include <gtest/gtest.h>

#include "shell/Options.h"

namespace {

TEST(ShellOptions, DefaultsAreA480SquareCentredAQuarterDown) {
    ShellOptions o = parseOptions({});
    EXPECT_EQ(o.width, 480);
    EXPECT_EQ(o.height, 480);
    EXPECT_FALSE(o.x.has_value());
    EXPECT_FALSE(o.alpha.has_value());
    EXPECT_EQ(defaultWindowX(1920, 480), 720);
    EXPECT_EQ(defaultWindowY(1080, 480), 150);
}

TEST(ShellOptions, LettersWithTheirNumbers) {
    struct Case {
        std::vector<std::string> args;
        int w, h;
        std::optional<int> alpha;
        bool colorKey, popup, tool;
    } cases[] = {
        {{"-w640", "-h360"}, 640, 360, std::nullopt, false, false, false},
        {{"-a"}, 480, 480, 128, false, false, false},
        {{"-a200"}, 480, 480, 200, false, false, false},
        {{"-a999"}, 480, 480, 255, false, false, false},
        {{"-a", "-c"}, 480, 480, 128, true, false, false},
        {{"-t"}, 480, 480, std::nullopt, false, false, true},
        {{"-t", "-c"}, 480, 480, std::nullopt, true, false, false},  // -c overrides -t
        {{"-p", "-q", "-z9"}, 480, 480, std::nullopt, false, true, false},  // unknown letters ignored
        {{"-w"}, 480, 480, std::nullopt, false, false, false},  // no number keeps the default
        {{"-w", "640"}, 480, 480, std::nullopt, false, false, false},  // the number goes right after
        {{"-x-30", "-ac"}, 480, 480, 128, false, false, false},  // "c" is no number for -a
    };
    for (const Case& c : cases) {
        ShellOptions o = parseOptions(c.args);
        SCOPED_TRACE(c.args.front());
        EXPECT_EQ(o.width, c.w);
        EXPECT_EQ(o.height, c.h);
        EXPECT_EQ(o.alpha, c.alpha);
        EXPECT_EQ(o.colorKey, c.colorKey);
        EXPECT_EQ(o.popup, c.popup);
        EXPECT_EQ(o.tool, c.tool);
    }
}

TEST(ShellOptions, LongOptions) {
    ShellOptions o = parseOptions({"--data-dir", "/tmp/d", "--seed=42", "--server", "http://h:1", "-x10", "-y20"});
    EXPECT_EQ(o.settings.dataDir, "/tmp/d");
    EXPECT_EQ(o.settings.seed, 42u);
    EXPECT_EQ(o.settings.serverUrl, "http://h:1");
    EXPECT_EQ(o.x, 10);
    EXPECT_EQ(o.y, 20);
    EXPECT_EQ(o.error, "");
    EXPECT_TRUE(parseOptions({"--help"}).help);
    EXPECT_TRUE(parseOptions({"--version"}).version);
    EXPECT_FALSE(parseOptions({"--help"}).version);
}

// A long option the game does not know, or one without its value, is a mistake the player
// must hear about: the game does not start with half of what was asked.
TEST(ShellOptions, BadLongOptionsAreErrors) {
    const struct {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{"--frobnicate"}, "unknown option --frobnicate"},
        {{"-w640", "--fullscreen=1"}, "unknown option --fullscreen"},
        {{"--seed", "abc"}, "--seed needs a number"},
        {{"--seed", "-1"}, "--seed needs a number"},
        {{"--seed", "4294967296"}, "--seed needs a number"},
        {{"--data-dir"}, "--data-dir needs a value"},
        {{"--version=2"}, "--version takes no value"},
    };
    for (const auto& c : cases) {
        const ShellOptions o = parseOptions(c.args);
        EXPECT_NE(o.error.find(c.error), std::string::npos) << c.args.front() << ": " << o.error;
    }
}

// Whether the player chose the window's place: only then is the remembered place not used.
TEST(ShellOptions, PlacedOnlyByAValidSizeOrPosition) {
    const struct {
        std::vector<std::string> args;
        bool placed;
    } cases[] = {
        {{}, false},
        {{"-a", "-p", "--seed", "3"}, false},
        {{"-w"}, false},
        {{"-w0"}, false},
        {{"-w640"}, true},
        {{"-h300"}, true},
        {{"-x0"}, true},
        {{"-y-20"}, true},
    };
    for (const auto& c : cases) EXPECT_EQ(parseOptions(c.args).placed, c.placed) << ::testing::PrintToString(c.args);
}

}  // namespace
