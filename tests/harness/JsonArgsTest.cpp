/*
 * Checks the JSON values, the paths that reach into them and the command line parser of the
 * harness. A small sample tree serves both the writer and the path lookup, while the argument
 * tests pass word lists to parseHarnessArgs and read the fields it fills. Failures come back as
 * text in an error field, so the tables of bad input compare a piece of the message and not an
 * exception or a code.
 */
#include <gtest/gtest.h>

#include "Args.h"
#include "Json.h"

namespace {

// Builds a tree with a number, a text, a plain array and an array of objects, so that paths can
// step through each kind.
Json sample() {
    Json root = Json::object();
    root.set("state", 11);
    root.set("msg", "駅数の上限です");
    root.set("la", Json::ints({1, -2, 3}));
    Json trains = Json::array();
    Json t = Json::object();
    t.set("sp", -500);
    t.set("rn", Json::ints({4, 5}));
    trains.push(std::move(t));
    root.set("trains", std::move(trains));
    return root;
}

TEST(Json, WritesCompactTextWithEscapes) {
    Json o = Json::object();
    o.set("a", "q\"b\\s\n\x01");
    o.set("b", true);
    o.set("c", Json());
    o.set("d", Json::ints({}));
    o.set("a", "again");  // a key set twice keeps its place
    EXPECT_EQ(o.dump(), "{\"a\":\"again\",\"b\":true,\"c\":null,\"d\":[]}");
    EXPECT_EQ(Json("q\"b\\s\n\x01").dump(), "\"q\\\"b\\\\s\\n\\u0001\"");
    EXPECT_EQ(sample().dump(),
              "{\"state\":11,\"msg\":\"駅数の上限です\",\"la\":[1,-2,3],\"trains\":[{\"sp\":-500,\"rn\":[4,5]}]}");
}

TEST(Json, PathsReachFieldsElementsAndLengths) {
    const Json root = sample();
    // An element can be reached as [1] or as .1. The length of a text counts characters, not
    // bytes: "msg" has 7 characters but takes 21 bytes in UTF-8.
    const struct {
        const char* path;
        int64_t want;
    } numbers[] = {
        {"state", 11}, {"la[1]", -2}, {"la.2", 3}, {"la.length", 3}, {"trains.length", 1},
        {"trains[0].sp", -500}, {"trains.0.rn[1]", 5}, {"trains[0].rn.length", 2}, {"msg.length", 7},
    };
    for (const auto& n : numbers) {
        const JsonPathResult r = jsonPath(root, n.path);
        ASSERT_TRUE(r.ok) << n.path << ": " << r.error;
        EXPECT_EQ(r.value.number(), n.want) << n.path;
    }
    EXPECT_EQ(jsonPath(root, "msg").value.string(), "駅数の上限です");
    // Messages name the place reached so far with dots, so a fault below trains[0] is reported at
    // trains.0 whichever way the path was written.
    const struct {
        const char* path;
        const char* error;
    } bad[] = {
        {"nothing", "the dump has no field nothing"},
        {"la[3]", "la has 3 elements, no [3]"},
        {"trains[0].speed", "trains.0 has no field speed"},
        {"la[0].x", "la.0 is a number"},
        {"la[", "unclosed"},
        {"", "empty field"},
        {"a..b", "empty step"},
    };
    for (const auto& b : bad) {
        const JsonPathResult r = jsonPath(root, b.path);
        EXPECT_FALSE(r.ok) << b.path;
        EXPECT_NE(r.error.find(b.error), std::string::npos) << b.path << ": " << r.error;
    }
    EXPECT_EQ(jsonPathHead("trains[0].sp"), "trains");
    EXPECT_EQ(jsonPathHead("mapTyp.5"), "mapTyp");
}

TEST(HarnessArgs, OptionsAndScript) {
    HarnessArgs a = parseHarnessArgs({"--data-dir", "/tmp/d", "--size", "1024x768", "--seed=77",
                                      "--server", "http://127.0.0.1:9", "s.txt"});
    EXPECT_EQ(a.error, "");
    EXPECT_EQ(a.dataDir, "/tmp/d");
    EXPECT_EQ(a.width, 1024);
    EXPECT_EQ(a.height, 768);
    // The seed is optional, so its presence has to be asserted before it is read.
    ASSERT_TRUE(a.settings.seed);
    EXPECT_EQ(*a.settings.seed, 77u);
    EXPECT_TRUE(a.server);
    EXPECT_EQ(a.settings.serverUrl, "http://127.0.0.1:9");
    EXPECT_EQ(a.script, "s.txt");

    HarnessArgs d = parseHarnessArgs({"s.txt"});
    EXPECT_EQ(d.error, "");
    EXPECT_EQ(d.width, 480);
    EXPECT_EQ(d.height, 480);
    EXPECT_FALSE(d.server);
    EXPECT_FALSE(d.settings.seed);
    EXPECT_TRUE(parseHarnessArgs({"--help"}).help);
    EXPECT_TRUE(parseHarnessArgs({"--version"}).version);
    EXPECT_EQ(parseHarnessArgs({"s.txt", "--seed", "5"}).settings.seed, 5u) << "options after the script";
    EXPECT_EQ(parseHarnessArgs({"--", "--size"}).script, "--size") << "after -- every word is a script";

    // A dash does not make the word after --seed an option: "-3" is taken as its value and refused
    // as a number. 99999999999 is refused too, being above 4294967295, the largest unsigned 32-bit
    // value. In "0x10" the width is 0, which is not a usable size.
    const struct {
        std::vector<std::string> args;
        const char* error;
    } bad[] = {
        {{}, "no script"},
        {{"--size", "640", "s"}, "--size needs WxH"},
        {{"--size", "0x10", "s"}, "--size needs WxH"},
        {{"--size", "10x", "s"}, "--size needs WxH"},
        {{"--seed", "-3", "s"}, "--seed needs a number"},
        {{"--seed", "99999999999", "s"}, "--seed needs a number"},
        {{"--seed"}, "--seed needs a value"},
        {{"--frobnicate", "s"}, "unknown option --frobnicate"},
        {{"a", "b"}, "only one script"},
        {{"-x", "s"}, "unknown option -x"},
        {{"--help=yes"}, "--help takes no value"},
    };
    for (const auto& b : bad) {
        const HarnessArgs r = parseHarnessArgs(b.args);
        EXPECT_NE(r.error.find(b.error), std::string::npos) << r.error;
    }
}

}  // namespace
