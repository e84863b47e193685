// The tick's time: the real time owed to the simulation comes due in whole refresh intervals
// and never piles up past 1023 ms; a frame holds off other frames while it is drawn and
// answers the requests it met.
#include <gtest/gtest.h>

#include "flow/Session.h"
#include "flow/TickClock.h"

namespace {

TEST(TickClock, OwedTimeComesDueInWholeIntervals) {
    struct Case {
        const char* what;
        int32_t owedBefore;  // built up with ticks of the same rate
        int32_t e;
        int32_t rate;
        int32_t due;
        int32_t owedAfter;
    } cases[] = {
        {"less than one interval", 0, 16, 20, 0, 16},
        {"one interval and some", 16, 16, 20, 20, 32},
        {"two intervals exactly", 24, 16, 20, 40, 40},
        {"over the limit: capped, nothing left owed", 1020, 16, 1, 1023, 0},
        {"after an over-repaid frame: nothing due", -30, 16, 10, -10, -14},
    };
    for (const Case& c : cases) {
        TickClock t;
        t.startPlay(0);
        t.repay(-c.owedBefore);
        EXPECT_EQ(t.owe(c.e, c.rate), c.due) << c.what;
        EXPECT_EQ(t.nextCount(), c.owedAfter) << c.what;
    }
    TickClock t;
    t.owe(50, 20);
    t.repay(40);
    EXPECT_EQ(t.nextCount(), 10);
    t.dropOwed();
    EXPECT_EQ(t.nextCount(), 0);
}

TEST(TickClock, TicksCountAtMostSixteenMs) {
    TickClock t;
    t.boot(0xFFFFFFF0u);
    EXPECT_EQ(t.elapse(0xFFFFFFF5u), 5);
    EXPECT_EQ(t.elapse(3u), 14) << "across the clock's wrap";
    EXPECT_EQ(t.elapse(1003u), 16);
    EXPECT_EQ(t.tickMs(), 16);
    EXPECT_EQ(t.elapse(1003u), 0);
}

TEST(TickClock, AFrameAnswersTheRequestsItMet) {
    for (bool mapDrawn : {false, true}) {
        Session s;
        s.requestRepaint();
        s.wantMap();
        s.frameStarted(500, 50);
        EXPECT_EQ(s.tick().paint(), 1) << "no other frame is asked for meanwhile";
        s.frameEnded(mapDrawn);
        EXPECT_EQ(s.tick().paint(), 0);
        EXPECT_EQ(s.repaintWanted(), 0);
        EXPECT_EQ(s.tick().putMap(), mapDrawn ? 0 : 1) << "only a frame that drew the map answers for it";
    }
}

}  // namespace
