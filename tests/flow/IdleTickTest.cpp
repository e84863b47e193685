// The game ticks a thousand times a second: a tick with nothing to do allocates nothing.
#include <atomic>
#include <cstdlib>
#include <new>

#include "FlowFixture.h"
#include "flow/TickClock.h"

// The replaced global allocation functions are paired malloc / free; GCC cannot see that
// through inlining.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
}  // namespace

void* operator new(std::size_t n) {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace flowtest {
namespace {

class IdleTickTest : public FlowTest {
protected:
    // Ticks of 1 ms with only the ticks counted, not the frames they ask for.
    long allocationsOver(int ticks) {
        long total = 0;
        for (int i = 0; i < ticks; ++i) {
            host.now += 1;
            const int before = host.repaints;
            g_allocations = 0;
            g_counting = true;
            mc->wm_timer();
            g_counting = false;
            total += g_allocations;
            if (host.repaints != before) frame();
        }
        return total;
    }
};

TEST_F(IdleTickTest, TitleScreen) {
    EXPECT_EQ(allocationsOver(2000), 0);
}

TEST_F(IdleTickTest, PausedGameOnTheMapCursor) {
    newGame(0);
    mc->worldForTest().setPauseBits(1);
    run(10);
    EXPECT_EQ(allocationsOver(2000), 0);
}

TEST_F(IdleTickTest, RunningGameBetweenRefreshes) {
    newGame(0);
    mc->worldForTest().setRefreshSetting(6);  // refresh once a second
    run(1001);
    // From just after one refresh to just before the next.
    while (mc->session().tick().nextCount() != 0) tick();
    EXPECT_EQ(allocationsOver(900), 0);
}

TEST_F(IdleTickTest, CommandMenuOpenInAFreeGame) {
    newGame(0);
    press(SC_KP0);
    ASSERT_EQ(mc->session().cmdMenu(), 1);
    run(10);
    EXPECT_EQ(allocationsOver(2000), 0);
}

}  // namespace
}  // namespace flowtest
