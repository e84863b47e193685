// Crowded loops, where trains meet head on and from behind: the runs that work out only the
// trains something happens to must leave every field exactly as stepping every train does,
// after every frame, collisions included, for frames of the lengths every speed gives, with
// trains moved and track laid between frames, whether or not the snapshots were read since.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "NetworkFixture.h"
#include "WorldDigest.h"
#include "flow/GameFlow.h"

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
void crowd(Game& mc, int rows) {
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
    Game mc(host, Settings{{}, {}, {}, p.mapSeed});
    loopWorld(mc, p.rows);
    crowd(mc, p.rows);
    mc.simForTest().m_bTrainRunPlain = plain;
    uint32_t frames = p.frameSeed;
    std::vector<uint64_t> digests;
    const int64_t end = mc.world().clock() + p.days * kDayMs;
    for (int frame = 0; mc.world().clock() < end; ++frame) {
        // Between frames, as the player would: a train taken off the track, another set
        // back at the start point of its loop, a third sent the other way round.
        const int n = frame % mc.world().trains.size();
        if (frame % 37 == 5) mc.worldForTest().trains.setNonPlacement(n);
        const int loop = n % (8 * p.rows);
        if (frame % 53 == 7 && mc.worldForTest().trains.isNonPlacement(n))
            mc.worldForTest().trains.setRail(mc.track(), n, c(38 * (loop / 8) + 31), c(3 + 23 * (loop % 8) + 4), 0, 1);
        if (frame % 29 == 11 && mc.worldForTest().trains.isArrange(n))
            mc.worldForTest().trains.setArrow(mc.track(), n, 0, -1);
        // A rail far from the loops: the track tables change under the trains.
        if (frame % 61 == 23) mc.worldForTest().rails.add(c(185), c(10 + frame % 50), c(185), c(20 + frame % 50));
        mc.flowForTest().runFrame(frameLength(frames));
        // A collision pauses the game; play on as the player would.
        if (mc.world().pauseBits() != 0) {
            ++collisions;
            mc.worldForTest().setPauseBits(0);
        }
        // Two frames in three leave the snapshots unread: they are compared a frame later.
        digests.push_back(worlddigest::digest(mc, frame % 3 == 0));
    }
    clearTables(mc);
    return digests;
}

TEST(CrowdedRun, EveryFrameComesOutAsSteppingEveryTrain) {
    // The last with more trains than one word of bits.
    const Pattern patterns[] = {{20240601u, 1u, 2, 2}, {777u, 99u, 1, 3}, {4242u, 12345u, 2, 2}, {31337u, 7u, 5, 1}};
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

// Frames cut to end at the trains' events: a train that passes a route point without
// stopping is left an event at the same millisecond, which the next run deals with, as the
// plain run's empty sub-step does: after the frame's end when the frame ends there.
struct Pending {
    std::vector<uint64_t> digests;
    int framesEndingPending = 0;
};

Pending passEveryPoint(bool plain) {
    VirtualHost host;
    Game mc(host, Settings{{}, {}, {}, 4242u});
    loopWorld(mc, 1);
    for (int f = 0; f < mc.world().forms.size(); ++f)
        for (int s = 0; s < 72; ++s) code(mc, f, s, 4);
    mc.simForTest().m_bTrainRunPlain = plain;
    const Train& trains = mc.world().trains;
    Pending out;
    const int64_t end = mc.world().clock() + 3600000;
    while (mc.world().clock() < end) {
        // Half the time until the first event at most, so that frames of 1 ms end at most.
        int64_t next = 20000;
        for (int n = 0; n < trains.size(); ++n) {
            if (!trains.isArrange(n)) continue;
            const int64_t v = trains.m_SP[n];
            const int64_t d = std::min(trains.m_aRP[2 * n], trains.m_NP[n]);
            next = std::min(next, v < 0 ? -v / 2 : d / (2 * int64_t{trains.getMaxSP_um(n)}));
        }
        mc.flowForTest().runFrame(static_cast<int32_t>(std::max<int64_t>(1, next)));
        worlddigest::Digest d;
        d.add(trains.m_aRN), d.add(trains.m_aRP), d.add(trains.m_NF), d.add(trains.m_NP), d.add(trains.m_SP);
        d.add(mc.world().clock());
        out.digests.push_back(d.h);
        for (int n = 0; n < trains.size(); ++n)
            if (trains.isArrange(n) && trains.m_SP[n] >= 0 && std::min(trains.m_aRP[2 * n], trains.m_NP[n]) <= 0) {
                ++out.framesEndingPending;
                break;
            }
    }
    clearTables(mc);
    return out;
}

TEST(CrowdedRun, AnEventLeftPendingAtAFrameEndComesOutAsSteppingEveryTrain) {
    const Pending fast = passEveryPoint(false);
    const Pending plain = passEveryPoint(true);
    ASSERT_EQ(fast.digests.size(), plain.digests.size());
    for (size_t i = 0; i < fast.digests.size(); ++i) {
        if (fast.digests[i] == plain.digests[i]) continue;
        ADD_FAILURE() << "frame " << i << " differs";
        break;
    }
    EXPECT_EQ(fast.framesEndingPending, plain.framesEndingPending);
    // Otherwise no frame ended on a passed point and the test would show nothing.
    EXPECT_GT(plain.framesEndingPending, 0);
}

// The snapshots a frame leaves to be worked out at their first use come out as at the end of
// that frame, whatever happens to the world before they are first read.
struct Between {
    const char* what;
    // Done between a frame that passes 10-second marks and a short one; reads no snapshot
    // of the world's table, and returns a digest of what it looked at (0: nothing).
    uint64_t (*act)(Game& mc, int frame);
};

std::vector<uint64_t> leftThenRead(const Between& b, bool plain) {
    VirtualHost host;
    Game mc(host, Settings{{}, {}, {}, 4242u});
    loopWorld(mc, 2);
    mc.simForTest().m_bTrainRunPlain = plain;
    std::vector<uint64_t> digests;
    for (int frame = 0; frame < 120; ++frame) {
        mc.flowForTest().runFrame(25600);  // the start-up speed's frame
        digests.push_back(b.act(mc, frame));
        mc.flowForTest().runFrame(100);  // most end before the next mark
        digests.push_back(worlddigest::digest(mc));
    }
    clearTables(mc);
    return digests;
}

TEST(CrowdedRun, SnapshotsLeftForLaterComeOutAsAtTheFrameEnd) {
    const Between cases[] = {
        {"nothing", [](Game&, int) -> uint64_t { return 0; }},
        {"a train taken off the track",
         [](Game& mc, int frame) -> uint64_t {
             if (frame % 4 == 1) mc.worldForTest().trains.setNonPlacement(frame % mc.worldForTest().trains.size());
             return 0;
         }},
        {"a rail laid far from the loops",
         [](Game& mc, int frame) -> uint64_t {
             mc.worldForTest().rails.add(c(185), c(10 + frame % 50), c(185), c(12 + frame % 50));
             return 0;
         }},
        {"the snapshot points written",
         [](Game& mc, int frame) -> uint64_t {
             if (frame % 5 == 2)
                 for (int32_t& y : mc.worldForTest().trains.aRY()) y = 0;
             return 0;
         }},
        {"the train table copied",
         [](Game& mc, int) -> uint64_t {
             const Train copy = mc.world().trains;
             worlddigest::Digest d;
             d.add(copy.aMY()), d.add(copy.aMX()), d.add(copy.aRY()), d.add(copy.aRX());
             return d.h;
         }},
        {"the train table written over",
         [](Game& mc, int frame) -> uint64_t {
             Train other = mc.world().trains;
             if (frame % 3 == 0) other.setNonPlacement(0);
             mc.worldForTest().trains = other;
             return 0;
         }},
    };
    for (const Between& b : cases) {
        SCOPED_TRACE(b.what);
        const std::vector<uint64_t> fast = leftThenRead(b, false);
        const std::vector<uint64_t> plain = leftThenRead(b, true);
        ASSERT_EQ(fast.size(), plain.size());
        for (size_t i = 0; i < fast.size(); ++i) {
            if (fast[i] == plain[i]) continue;
            ADD_FAILURE() << "frame " << i / 2 << (i % 2 ? " differs" : " differs between frames");
            break;
        }
    }
}

}  // namespace
