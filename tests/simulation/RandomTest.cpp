/*
 * Pins down the random generator by exact numbers. Its state is a type and a counter: a draw
 * subtracts the type from a constant, divides by the counter and reduces the quotient modulo n,
 * then raises the counter. The first tests set that state by hand on one game object; the seed
 * tests build new games and check the state they start with.
 */
#include <gtest/gtest.h>

#include <climits>

#include "SimFixture.h"

namespace {

using Random = SimTest;

TEST_F(Random, FirstDrawsFromTypeOne) {
    struct Case {
        int32_t n;
        int32_t first, second;
    };
    // (1561650090 - 2) / 1 and / 2, taken modulo n.
    const Case cases[] = {
        {64, 40, 20},
        {INT32_MAX, 1561650088, 780825044},
        {1, 0, 0},
        {1000, 88, 44},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        // The cases share one game and draws change its state, so both fields are set again.
        // Counter 0 makes the first draw move to type 2 and divide by 1.
        mc.simForTest().RND_type = 1;
        mc.simForTest().RND_count = 0;
        EXPECT_EQ(mc.simForTest().RND_get(c.n), c.first);
        EXPECT_EQ(mc.sim().RND_type, 2);
        EXPECT_EQ(mc.sim().RND_count, 2);
        EXPECT_EQ(mc.simForTest().RND_get(c.n), c.second);
        EXPECT_EQ(mc.sim().RND_count, 3);
    }
}

TEST_F(Random, CounterRunsOutAfter2047DrawsAndTheTypeMovesOn) {
    mc.simForTest().RND_type = 5;
    mc.simForTest().RND_count = 0;
    int32_t last = 0;
    // INT32_MAX exceeds the constant, so the modulo leaves the quotients whole.
    for (int i = 0; i < 2047; ++i) last = mc.simForTest().RND_get(INT32_MAX);
    EXPECT_EQ(last, (1561650090 - 6) / 2047);
    EXPECT_EQ(mc.sim().RND_type, 6);
    EXPECT_EQ(mc.sim().RND_count, 2048);
    EXPECT_EQ(mc.simForTest().RND_get(INT32_MAX), 1561650090 - 7);
    EXPECT_EQ(mc.sim().RND_type, 7);
    EXPECT_EQ(mc.sim().RND_count, 2);
}

TEST_F(Random, StatesOutsideTheirRangesAreFolded) {
    struct Case {
        int32_t type, count;
        int32_t value, typeAfter, countAfter;
    };
    // The type steps on before it is folded: -40 with a spent counter becomes -39, then 1, not 2.
    const Case cases[] = {
        {1048575, 2048, 1561650089, 1, 2},  // the type after 1048575 is 1
        {1048574, 2048, 1561650090 - 1048575, 1048575, 2},
        {0, 7, 1561650089 / 7, 1, 8},       // type out of range, counter kept
        {-40, -3, 1561650089, 1, 2},
        {2000000, 100, 1561650089 / 100, 1, 101},
        {9, 2047, (1561650090 - 9) / 2047, 9, 2048},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.type << "," << c.count);
        mc.simForTest().RND_type = c.type;
        mc.simForTest().RND_count = c.count;
        EXPECT_EQ(mc.simForTest().RND_get(INT32_MAX), c.value);
        EXPECT_EQ(mc.sim().RND_type, c.typeAfter);
        EXPECT_EQ(mc.sim().RND_count, c.countAfter);
    }
}

TEST(RandomSeed, ClockOrSetting) {
    struct Case {
        uint32_t clock;
        std::optional<uint32_t> seed;
        int32_t type;
    };
    // Without a seed the type is the clock's low 15 bits plus 1; a seed is taken modulo 1048576.
    const Case cases[] = {
        {0, std::nullopt, 1},
        {0x12345, std::nullopt, 0x2345 + 1},
        {0xFFFFFFFFu, std::nullopt, 32768},
        {0x12345, 1u, 1},
        {0x12345, 777u, 777},
        {0, 1048575u, 1048575},
        {0, 1048576u + 9, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clock);
        VirtualHost host;
        // The clock must be set before the game is built, which is when the type is chosen.
        host.now = c.clock;
        Settings s;
        s.seed = c.seed;
        Game mc{host, s};
        EXPECT_EQ(mc.sim().RND_type, c.type);
        EXPECT_EQ(mc.sim().RND_count, 0);
    }
}

TEST(RandomSeed, SeedOneGivesTheSequenceOfTypeOne) {
    VirtualHost host;
    // Taken from this clock, the type would be 1000, so 40 and 20 show that the seed wins.
    host.now = 999;
    Settings s;
    s.seed = 1;
    Game mc{host, s};
    EXPECT_EQ(mc.simForTest().RND_get(64), 40);
    EXPECT_EQ(mc.simForTest().RND_get(64), 20);
}

}  // namespace
