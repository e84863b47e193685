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
    EXPECT_TRUE(o.warnings.empty());

    ShellOptions bad = parseOptions({"--seed", "abc", "--frobnicate", "--data-dir"});
    EXPECT_FALSE(bad.settings.seed.has_value());
    EXPECT_EQ(bad.warnings.size(), 3u);
    EXPECT_TRUE(parseOptions({"--help"}).help);
}

}  // namespace
