// Two games in one process keep apart: each one's world, and what its simulation keeps
// worked out between frames, belong to it alone, so each plays exactly as it does by itself
// however their frames interleave.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "NetworkFixture.h"
#include "WorldDigest.h"
#include "flow/GameFlow.h"
#include "support/Host.h"
#include "support/Settings.h"

namespace {

using namespace netfix;

struct Layout {
    uint32_t seed;
    int rows;    // rows of eight loops, each with its train
    int frames;  // frames to play
};

// Frames of odd lengths, so that the runs end at every kind of moment.
int64_t frameLength(int i) { return 170000 + 7919 * (i % 13); }

struct SideGame {
    VirtualHost host;
    std::unique_ptr<Game> mc;
    std::vector<uint64_t> digests;  // after every frame
    int frame = 0;

    explicit SideGame(const Layout& l) {
        mc = std::make_unique<Game>(host, Settings{{}, {}, {}, l.seed});
        loopWorld(*mc, l.rows);
    }
    void play() {
        mc->flowForTest().runFrame(static_cast<int32_t>(frameLength(frame++)));
        digests.push_back(worlddigest::digest(*mc));
    }
};

std::vector<uint64_t> alone(const Layout& l) {
    SideGame g(l);
    while (g.frame < l.frames) g.play();
    return g.digests;
}

TEST(TwoGames, EachPlaysAsItDoesAloneWhenTheirFramesInterleave) {
    const Layout layoutA{777u, 2, 300}, layoutB{4242u, 3, 240};
    const std::vector<uint64_t> wantA = alone(layoutA), wantB = alone(layoutB);
    ASSERT_NE(wantA.back(), wantB.back());

    // B is built while A is half way: building a world must not touch another game's.
    SideGame a(layoutA);
    while (a.frame < layoutA.frames / 2) a.play();
    SideGame b(layoutB);
    // Then both play, A one frame, B one or two, so neither finds the other's last frame
    // behind its own.
    while (a.frame < layoutA.frames || b.frame < layoutB.frames) {
        if (a.frame < layoutA.frames) a.play();
        for (int k = 0; k < 1 + a.frame % 2 && b.frame < layoutB.frames; ++k) b.play();
    }
    EXPECT_TRUE(a.digests == wantA);
    EXPECT_TRUE(b.digests == wantB);
    // The trains really ran: the worlds moved on from frame to frame.
    EXPECT_NE(wantA.front(), wantA.back());
    EXPECT_NE(wantB.front(), wantB.back());
}

// A copy of a world is a world of its own: playing the copy leaves the original as it was.
TEST(TwoGames, ACopiedWorldPlaysOnItsOwn) {
    const Layout layout{777u, 2, 60};
    const std::vector<uint64_t> want = alone(layout);
    SideGame a(layout);
    while (a.frame < layout.frames / 2) a.play();
    SideGame b(Layout{4242u, 1, 0});
    b.mc->worldForTest() = a.mc->worldForTest();
    const uint64_t before = worlddigest::digest(*a.mc);
    b.play();
    EXPECT_EQ(worlddigest::digest(*a.mc), before);
    while (a.frame < layout.frames) a.play();
    EXPECT_TRUE(a.digests == want);
}

}  // namespace
