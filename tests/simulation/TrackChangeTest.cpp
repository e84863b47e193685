// The simulation keeps what it works out from the track and the route points across frames
// for as long as their tables count no write. Whatever writes them between frames (a
// command's table operation, a setter, a whole-table view), the next frame must play as a
// simulation that never saw the old tables does.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "NetworkFixture.h"
#include "WorldDigest.h"
#include "support/Host.h"
#include "support/Settings.h"

namespace {

using namespace netfix;

constexpr int kWarmFrames = 20;   // frames before the change: the caches are built and kept
constexpr int kAfterFrames = 60;  // frames compared after it
constexpr int32_t kFrameMs = 170000;

// Loop 0 of the world: its right side runs down column 24 from row 7 (where the corner
// segment ends) to row 30.
constexpr int kRightColumn = 24, kCornerRow = 7, kCutRow = 18;

struct Change {
    const char* what;
    std::function<void(Game&)> apply;
};

int rightSide(Game& mc) {
    const std::vector<int32_t> segs = mc.world().rails.searchMP(kCutRow, kRightColumn);
    return segs.empty() ? -1 : segs[0];
}

const Change kChanges[] = {
    {"a cell cut out of a segment (remove)",
     [](Game& mc) { mc.worldForTest().rails.remove(mc.worldForTest().forms, kCutRow, kRightColumn); }},
    {"a cell cut where two segments end (remove, no split)",
     [](Game& mc) { mc.worldForTest().rails.remove(mc.worldForTest().forms, kCornerRow, kRightColumn); }},
    {"an end moved by its setter", [](Game& mc) { mc.worldForTest().rails.setITY(rightSide(mc), c(kCutRow)); }},
    {"the other coordinate of an end moved by its setter",
     [](Game& mc) {
         const int r = rightSide(mc);
         mc.worldForTest().rails.setITY(r, c(kCutRow));
         mc.worldForTest().rails.setITX(r, c(kRightColumn - 1));
     }},
    {"a route point freed by its setter", [](Game& mc) { mc.worldForTest().forms.setStation(0, -1); }},
    {"a route point moved along its segment",
     [](Game& mc) { mc.worldForTest().forms.setRp(0, mc.worldForTest().forms.rp(0) - 2 * 64 * U); }},
    {"a route point put on another segment", [](Game& mc) { mc.worldForTest().forms.setRail(2, rightSide(mc)); }},
    {"every route point freed", [](Game& mc) { mc.worldForTest().forms.freeAll(); }},
    {"the track written whole through its row view",
     [](Game& mc) {
         const Rail::RecordVectors v = mc.worldForTest().rails.recordVectors();
         v.m_iTY[static_cast<size_t>(rightSide(mc))] = static_cast<int16_t>(c(kCutRow));
     }},
};

// ChangedFresh: the simulation drops what it kept right after the change.
enum class After { Unchanged, Changed, ChangedFresh };

// The trains alone: where they are, how fast, what is next.
uint64_t trainsDigest(const Game& mc) {
    worlddigest::Digest d;
    const Train& t = mc.world().trains;
    d.add(t.m_aRN), d.add(t.m_aRP), d.add(t.m_NF), d.add(t.m_NP), d.add(t.m_SP);
    return d.h;
}

struct Played {
    std::vector<uint64_t> digests;  // the whole world's, after every frame that follows the change
    uint64_t trains = 0;            // the trains' at the end
};

Played play(const Change& change, After after, bool plain) {
    VirtualHost host;
    Game mc(host, Settings{{}, {}, {}, 515u});
    loopWorld(mc, 1);
    mc.simForTest().m_bTrainRunPlain = plain;
    for (int i = 0; i < kWarmFrames; ++i) mc.flowForTest().runFrame(kFrameMs);
    if (after != After::Unchanged) change.apply(mc);
    if (after == After::ChangedFresh) mc.simForTest().forgetCaches();
    Played p;
    for (int i = 0; i < kAfterFrames; ++i) {
        mc.flowForTest().runFrame(kFrameMs);
        p.digests.push_back(worlddigest::digest(mc));
    }
    p.trains = trainsDigest(mc);
    clearTables(mc);
    return p;
}

TEST(TrackChange, BetweenFramesItIsSeenByTheNextFrame) {
    for (const Change& change : kChanges) {
        for (const bool plain : {false, true}) {
            const Played kept = play(change, After::Changed, plain);
            const Played fresh = play(change, After::ChangedFresh, plain);
            ASSERT_EQ(kept.digests.size(), fresh.digests.size());
            for (size_t i = 0; i < kept.digests.size(); ++i)
                ASSERT_EQ(kept.digests[i], fresh.digests[i])
                    << change.what << (plain ? " (plain run)" : "") << ", frame " << i;
            // The change matters to the trains: without it they run otherwise.
            EXPECT_NE(play(change, After::Unchanged, plain).trains, kept.trains) << change.what;
        }
    }
}

}  // namespace
