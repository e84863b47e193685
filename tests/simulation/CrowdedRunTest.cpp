// Crowded loops, where trains meet head on and from behind: the runs that work out only the
// trains something happens to must leave every field exactly as stepping every train does,
// after every frame, collisions included, for frames of the lengths every speed gives, with
// trains moved between frames.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "NetworkFixture.h"
#include "WorldDigest.h"

namespace {

using namespace netfix;

constexpr int64_t kDayMs = 86400000;

// Next frame length: mostly those of the speeds 1 to 16 at the 100 ms refresh, some odd
// ones, now and then one of the top speeds (a game day and more).
int32_t frameLength(uint32_t& state) {
    state = state * 1664525u + 1013904223u;
    const uint32_t r = state >> 8;
    if (r % 4 == 0) return static_cast<int32_t>(1 + (r >> 2) % 200000);
    const int speed = r % 16 == 1 ? 17 + static_cast<int>((r >> 4) % 6) : 1 + static_cast<int>((r >> 4) % 16);
    return 100 << (speed - 1);
}

// A second train on every loop, on its top side, heading east: against the loop's own
// train on some loops, behind it on others once either has turned at the siding.
void crowd(MainCanvas& mc, int rows) {
    for (int row = 0; row < rows; ++row) {
        const int r0 = 38 * row + 6;
        for (int k = 0; k < 8; ++k) train(mc, (row * 8 + k) * 11 % 25, r0, 3 + 23 * k + 12, 0, 1, 0xFF6633);
    }
}

struct Pattern {
    uint32_t mapSeed, frameSeed;
    int rows, days;
};

std::vector<uint64_t> play(const Pattern& p, bool plain, int& collisions) {
    VirtualHost host;
    MainCanvas mc(host, Settings{{}, {}, {}, p.mapSeed});
    loopWorld(mc, p.rows);
    crowd(mc, p.rows);
    mc.m_bTrainRunPlain = plain;
    uint32_t frames = p.frameSeed;
    std::vector<uint64_t> digests;
    const int64_t end = mc.m_world.clock() + p.days * kDayMs;
    for (int frame = 0; mc.m_world.clock() < end; ++frame) {
        // Between frames, as the player would: a train taken off the track, another set
        // back at the start point of its loop, a third sent the other way round.
        const int n = frame % mc.m_world.trains.size();
        if (frame % 37 == 5) mc.m_world.trains.setNonPlacement(n);
        const int loop = n % (8 * p.rows);
        if (frame % 53 == 7 && mc.m_world.trains.isNonPlacement(n)) mc.m_world.trains.setRail(mc.track(), n, c(38 * (loop / 8) + 31), c(3 + 23 * (loop % 8) + 4), 0, 1);
        if (frame % 29 == 11 && mc.m_world.trains.isArrange(n)) mc.m_world.trains.setArrow(mc.track(), n, 0, -1);
        mc.runFrame(frameLength(frames));
        // A collision pauses the game; play on as the player would.
        if (mc.m_world.pauseBits() != 0) {
            ++collisions;
            mc.m_world.setPauseBits(0);
        }
        digests.push_back(worlddigest::digest(mc));
    }
    clearTables(mc);
    return digests;
}

TEST(CrowdedRun, EveryFrameComesOutAsSteppingEveryTrain) {
    const Pattern patterns[] = {{20240601u, 1u, 2, 2}, {777u, 99u, 1, 3}, {4242u, 12345u, 2, 2}};
    for (const Pattern& p : patterns) {
        SCOPED_TRACE(::testing::Message() << "map " << p.mapSeed << ", frames " << p.frameSeed);
        int collisions[2] = {0, 0};
        const std::vector<uint64_t> fast = play(p, false, collisions[0]);
        const std::vector<uint64_t> plain = play(p, true, collisions[1]);
        ASSERT_EQ(fast.size(), plain.size());
        for (size_t i = 0; i < fast.size(); ++i) {
            if (fast[i] == plain[i]) continue;
            ADD_FAILURE() << "frame " << i << " differs";
            break;
        }
        EXPECT_EQ(collisions[0], collisions[1]);
        // Otherwise the trains never came close and the test would show little.
        EXPECT_GT(collisions[1], 0);
    }
}

}  // namespace
