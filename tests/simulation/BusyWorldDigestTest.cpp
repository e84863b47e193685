// The busy world of the simulation benchmark, run for two game days: every field the
// simulation touches must come out exactly as it did before the train movement was made
// faster. The digests below were taken from the straightforward code; a change of any rule,
// of the order of iterations or of random draws shows up as a different digest.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "NetworkFixture.h"
#include "WorldDigest.h"
#include "flow/GameFlow.h"

namespace {

using namespace netfix;
using worlddigest::digest;

// Frames of odd lengths, so that runs of sub-steps end at every kind of moment; the digest
// after each game day.
std::vector<uint64_t> run(bool plain) {
    VirtualHost host;
    Game mc(host, Settings{{}, {}, {}, 20240601u});
    loopWorld(mc, 5);
    mc.simForTest().m_bTrainRunPlain = plain;
    std::vector<uint64_t> days;
    const int64_t start = mc.world().clock();
    for (int i = 0; days.size() < 2; ++i) {
        mc.flowForTest().runFrame(170000 + 7919 * (i % 13));
        EXPECT_EQ(mc.world().pauseBits(), 0) << "no collision in the busy world";
        if (mc.world().clock() - start >= static_cast<int64_t>(days.size() + 1) * 86400000) days.push_back(digest(mc));
    }
    clearTables(mc);
    return days;
}

TEST(BusyWorld, TwoDaysComeOutAsBefore) {
    const std::vector<uint64_t> expected = {0xcc141477276ce9daull, 0x2ff8c33af313b02bull};
    for (bool plain : {false, true}) {
        const std::vector<uint64_t> got = run(plain);
        for (size_t d = 0; d < got.size(); ++d)
            EXPECT_EQ(got[d], expected[d]) << "day " << d + 1 << (plain ? " stepping every train" : "") << ": 0x" << std::hex << got[d];
    }
}

}  // namespace
