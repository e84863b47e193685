/*
 * Places the game clock at chosen moments, runs frames or date updates from there, and checks how
 * far time moves, what rolls over and what reaches the screen. A frame advances in steps that end
 * on hour marks and asks a real-time budget between runs; the test host derives that budget from
 * the game clock, so stopping points are exact. Rollovers come from comparing the clock's date
 * with a remembered one, so tests usually call updateDate to load that memory before crossing a
 * boundary. The simulation reports through SimEvents, which the flow turns into texts and repaint
 * requests.
 */
#include <gtest/gtest.h>

#include "flow/GameFlow.h"
#include "flow/PanelTexts.h"
#include "flow/Session.h"
#include "game/Game.h"
#include "simulation/Accounts.h"
#include "simulation/SimEvents.h"
#include "simulation/Simulation.h"
#include "support/Text.h"
#include "world/Station.h"
#include "world/Train.h"

namespace {

// These are 64-bit because clocks count milliseconds and a year, 31536000000, does not fit in 32
// bits. Frame lengths are int32_t, so products such as 10 * kHour, 36000000, are cast back down
// where they are requested.
constexpr int64_t kHour = 3600000;
constexpr int64_t kDay = 86400000;
constexpr int64_t kYear2 = 365 * kDay;  // 1971-01-01 00:00, year 2

// A host whose real-time clock follows the game: the refresh budget counts as spent once the
// game clock has reached `spendAt`. It records the game clock at every budget check.
class GameTimedHost : public VirtualHost {
public:
    const Game* mc = nullptr;
    int64_t spendAt = INT64_MAX;
    std::vector<int64_t> checks;
    uint32_t timeGetTime() override {
        if (!mc) return 0;  // asked while the game object is being built
        checks.push_back(mc->world().clock());
        // The reading jumps from 0 straight to 1000000, so where a frame stops depends on the game
        // clock and not on the speed of the machine running the test.
        return mc->world().clock() >= spendAt ? 1000000u : 0u;
    }
};

class Clock : public ::testing::Test {
protected:
    // The host must be declared before the game: members are built in this order, and the game is
    // given the host and already asks it for the time while being built.
    GameTimedHost host;
    Game mc{host};
    void SetUp() override {
        host.mc = &mc;
        mc.worldForTest().setSpeed(9);
        // Setting 4 is the 100 ms refresh interval, as RefreshIntervals shows.
        mc.worldForTest().setRefreshSetting(4);
        mc.sessionForTest().restartPacer(0);
        mc.worldForTest().setClock(WorldState::START_DATE);
        mc.accountsForTest().setFund(mc.worldForTest(), 100000);
    }
    // Day 0 is 1 April of year 1, so day 29 is 30 April, the last day before a month rollover.
    static int64_t at(int64_t day, int h, int m, int s, int ms = 0) {
        return WorldState::START_DATE + day * kDay + h * kHour + m * 60000 + s * 1000 + ms;
    }
};

TEST_F(Clock, QueriesOfTheClock) {
    // Hours count from the epoch and START_DATE lies 90 days after it, hence 90 * 24 = 2160. Slots
    // are 20 minutes long and restart at midnight, 72 to a day: 06:40 is 400 minutes, slot 20, and
    // the last millisecond of the day is still in slot 71.
    struct Case {
        int64_t clock;
        int32_t hour, slot;
    } cases[] = {{at(0, 0, 0, 0), 2160, 0},        {at(0, 6, 40, 0), 2166, 20}, {at(0, 23, 59, 59, 999), 2183, 71},
                 {at(0, 0, 19, 59, 999), 2160, 0}, {at(0, 0, 20, 0), 2160, 1},  {WorldState::END_DATE, 45984, 0}};
    for (const Case& c : cases) {
        mc.worldForTest().setClock(c.clock);
        EXPECT_EQ(mc.world().getHour(), c.hour) << c.clock;
        EXPECT_EQ(mc.world().getDiaTime(), c.slot) << c.clock;
    }
    mc.worldForTest().setClock(at(0, 7, 59, 30));
    // The argument is an offset in milliseconds added before rounding down to the hour: 07:59:30
    // plus 29999 is 07:59:59.999, still hour 7, and one millisecond more is 08:00.
    EXPECT_EQ(mc.world().getHour(29999), mc.world().getHour());
    EXPECT_EQ(mc.world().getHour(30000), mc.world().getHour() + 1);
}

TEST_F(Clock, RefreshIntervals) {
    const int expect[] = {16, 20, 40, 50, 100, 200, 1000, 1000};
    for (int i = 0; i < 8; ++i) {
        mc.worldForTest().setRefreshSetting(static_cast<int8_t>(i));
        EXPECT_EQ(mc.world().getRRate(), expect[i]) << i;
    }
    // A setting below the table must give the slowest interval and not index outside it.
    mc.worldForTest().setRefreshSetting(-1);
    EXPECT_EQ(mc.world().getRRate(), 1000);
}

TEST_F(Clock, EmptyOrPausedRequestsDoNothing) {
    struct Case {
        int8_t pause;
        int32_t ms;
    } cases[] = {{0, 0}, {1, 60000}, {2, 60000}, {3, 60000}, {0, -5}};
    for (const Case& c : cases) {
        mc.worldForTest().setPauseBits(c.pause);
        EXPECT_EQ(mc.flowForTest().runFrame(c.ms), 0);
        EXPECT_EQ(mc.world().clock(), WorldState::START_DATE);
        EXPECT_EQ(mc.panelTexts().date().byteLength(), 0);  // putDT did not run
        // Zero means that no date has been remembered yet, so even the first date update was
        // skipped.
        EXPECT_EQ(mc.sim().m_iBeforeDay, 0);
    }
}

TEST_F(Clock, AClockOutOfItsRangeStandsStill) {
    // Only damaged saves hold these clocks; running them would overflow or index timetables
    // with a negative slot.
    for (int64_t clock : {int64_t{-1}, int64_t{-7776000000LL}, WorldState::LAST_CLOCK + 1, INT64_MAX - 5}) {
        mc.worldForTest().setClock(clock);
        EXPECT_EQ(mc.flowForTest().runFrame(600000), 0) << clock;
        EXPECT_EQ(mc.world().clock(), clock);
    }
    // The last clock itself may still be reached: a frame that ends exactly on it runs in full.
    mc.worldForTest().setClock(WorldState::LAST_CLOCK - 600000);
    EXPECT_EQ(mc.flowForTest().runFrame(600000), 600000);
}

TEST_F(Clock, StepsEndOnTheHour) {
    // At 07:59:30 the first step ends at 08:00; the budget, spent from 08:00 on, stops the
    // second step after its first run, at 08:00:10. One step across the hour would have
    // stopped at 08:00 itself.
    mc.worldForTest().setClock(at(0, 7, 59, 30));
    host.spendAt = at(0, 8, 0, 0);
    // The checks at 07:59:40 and 07:59:50 still find budget left, the one at 08:00:10 does not:
    // 30000 ms in the first step plus 10000 in the second.
    EXPECT_EQ(mc.flowForTest().runFrame(60000), 40000);
    EXPECT_EQ(mc.world().clock(), at(0, 8, 0, 10));
    EXPECT_EQ(mc.sim().m_iBeforeHour, 8);
    EXPECT_EQ(mc.session().repaintWanted(), 1);
}

TEST_F(Clock, TenHoursAreTenOneHourSteps) {
    mc.flowForTest().runFrame(1);  // sets the memory
    mc.worldForTest().setClock(at(0, 0, 0, 0));
    host.checks.clear();
    EXPECT_EQ(mc.flowForTest().runFrame(static_cast<int32_t>(10 * kHour)), 10 * kHour);
    EXPECT_EQ(mc.world().clock(), at(0, 10, 0, 0));
    // The budget is checked between the runs of a step, at every 10-second mark except the
    // step's end: 359 per hour, and never on an hour mark.
    EXPECT_EQ(host.checks.size(), 10u * 359u);
    for (int64_t t : host.checks) ASSERT_NE(t % kHour, 0) << t;
}

TEST_F(Clock, TheFrameEndsExactlyAtTheEndDate) {
    // runFrame returns the time simulated, not the time requested. Two hours asked for one hour
    // before the end date give one hour, so a caller must not assume that the request was used up.
    // A frame that starts on the end date is not cut.
    struct Case {
        int64_t clock;
        int32_t request, simulated;
        int64_t after;
    } cases[] = {
        {WorldState::END_DATE - kHour, static_cast<int32_t>(2 * kHour), static_cast<int32_t>(kHour),
         WorldState::END_DATE},
        {WorldState::END_DATE - 1000, 60000, 1000, WorldState::END_DATE},
        // Past the end date (free mode) the clock runs on.
        {WorldState::END_DATE, static_cast<int32_t>(2 * kHour), static_cast<int32_t>(2 * kHour),
         WorldState::END_DATE + 2 * kHour},
    };
    for (const Case& c : cases) {
        mc.worldForTest().setClock(c.clock);
        EXPECT_EQ(mc.flowForTest().runFrame(c.request), c.simulated) << c.clock;
        EXPECT_EQ(mc.world().clock(), c.after);
    }
}

TEST_F(Clock, TheStepReportsItsEventsAndWritesNoScreenState) {
    // The simulation's own form: what happened comes back as events; the pause bits, the
    // repaint flag and the message stay as they were.
    struct Case {
        const char* what;
        int64_t clock;
        int32_t request;
        int8_t pause;
        int64_t spendAt;
        int32_t simulated, hours;
        // newHour is one flag however many hours went by, while hours counts them: ten hours give
        // true and 10. endDate is reported on arrival and also by a paused frame standing on the
        // date, but not by a frame that starts there and runs on.
        bool newHour, budgetSpent, endDate;
    } cases[] = {
        {"within an hour", at(0, 7, 0, 0), 60000, 0, INT64_MAX, 60000, 0, false, false, false},
        {"onto the hour", at(0, 7, 59, 0), 60000, 0, INT64_MAX, 60000, 1, true, false, false},
        {"across an hour", at(0, 7, 59, 30), 60000, 0, INT64_MAX, 60000, 1, true, false, false},
        {"ten hours", at(0, 0, 0, 0), static_cast<int32_t>(10 * kHour), 0, INT64_MAX, static_cast<int32_t>(10 * kHour),
         10, true, false, false},
        {"budget spent", at(0, 7, 0, 0), 60000, 0, at(0, 7, 0, 10), 10000, 0, false, true, false},
        {"to the end date", WorldState::END_DATE - 1000, 60000, 0, INT64_MAX, 1000, 1, true, false, true},
        {"paused on the end date", WorldState::END_DATE, 60000, 1, INT64_MAX, 0, 0, false, false, true},
        {"past the end date", WorldState::END_DATE, 60000, 0, INT64_MAX, 60000, 0, false, false, false},
        {"paused", at(0, 7, 59, 30), 60000, 1, INT64_MAX, 0, 0, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mc.worldForTest().setClock(c.clock);
        mc.worldForTest().setPauseBits(0);
        mc.flowForTest().updateDate();  // the hour memory is the clock's hour
        mc.worldForTest().setPauseBits(c.pause);
        // This has to follow updateDate, which itself asks for a repaint when the hour differs
        // from the remembered one; the check below would otherwise see that older request.
        mc.sessionForTest().repaintDone();
        host.spendAt = c.spendAt;
        const std::string timeShown = cp932ToUtf8(mc.panelTexts().time());
        SimEvents events;
        // Calling the simulation directly leaves out the flow, so whatever changes on the screen
        // side here could only come from the step itself.
        EXPECT_EQ(mc.simForTest().nextFrame(c.request, RealTimeBudget{host, 0, 100}, events), c.simulated);
        EXPECT_EQ(mc.world().clock(), c.clock + c.simulated);
        EXPECT_EQ(events.dateUpdated, c.pause == 0);
        // The text keeps the old time although the clock has moved, since showing it is left to
        // the flow.
        EXPECT_EQ(cp932ToUtf8(mc.panelTexts().time()), timeShown);
        EXPECT_EQ(events.hoursPassed, c.hours);
        EXPECT_EQ(events.newHour, c.newHour);
        EXPECT_EQ(events.budgetSpent, c.budgetSpent);
        EXPECT_EQ(events.endDate, c.endDate);
        EXPECT_TRUE(events.collisions.empty());
        EXPECT_EQ(mc.session().repaintWanted(), 0);
        EXPECT_EQ(mc.world().pauseBits(), c.pause);
        EXPECT_EQ(mc.session().msgWait(), 0);
    }
}

TEST_F(Clock, TheFlowShowsTheDateOnlyAfterADateUpdate) {
    mc.worldForTest().setClock(at(0, 7, 5, 3));
    mc.flowForTest().updateDate();
    // The clock is moved without an update, so the texts are now out of date; the first
    // takeSimEvents must leave them so, because dateUpdated is still false.
    mc.worldForTest().setClock(at(3, 9, 30, 0));
    SimEvents events;
    mc.flowForTest().takeSimEvents(events);
    EXPECT_EQ(cp932ToUtf8(mc.panelTexts().date()), " 1年 4月 1日");
    EXPECT_EQ(cp932ToUtf8(mc.panelTexts().time()), "07:05:03.0");
    events.dateUpdated = true;
    mc.flowForTest().takeSimEvents(events);
    EXPECT_EQ(cp932ToUtf8(mc.panelTexts().date()), " 1年 4月 4日");
    EXPECT_EQ(cp932ToUtf8(mc.panelTexts().time()), "09:30:00.0");
}

TEST_F(Clock, TheFlowAsksForAFrameForANewHourOrASpentBudget) {
    struct Case {
        bool newHour, budgetSpent;
        int32_t repaint;
    } cases[] = {{false, false, 0}, {true, false, 1}, {false, true, 1}, {true, true, 1}};
    for (const Case& c : cases) {
        mc.sessionForTest().repaintDone();
        SimEvents events;
        events.newHour = c.newHour;
        events.budgetSpent = c.budgetSpent;
        // A nonzero count in all the cases, including the one that expects no repaint, shows that
        // the flow goes by the flags and not by the hours passed.
        events.hoursPassed = 3;
        mc.flowForTest().takeSimEvents(events);
        EXPECT_EQ(mc.session().repaintWanted(), c.repaint) << c.newHour << c.budgetSpent;
        EXPECT_EQ(mc.world().pauseBits(), 0);
        EXPECT_EQ(mc.session().msgWait(), 0);
    }
}

TEST_F(Clock, DateAndTimeTexts) {
    // The last digit of the time is tenths of a second, cut and not rounded: 950 ms shows 9 and 99
    // ms shows 0. Year, month and day are padded with a space to two places. The last row is ten
    // years on, 3650 days plus three leap days.
    struct Case {
        int64_t clock;
        const char* date;
        const char* time;
    } cases[] = {
        {WorldState::START_DATE, " 1年 4月 1日", "00:00:00.0"},
        {at(0, 23, 59, 59, 950), " 1年 4月 1日", "23:59:59.9"},
        {at(1, 7, 5, 3, 99), " 1年 4月 2日", "07:05:03.0"},
        {WorldState::END_DATE, " 6年 4月 1日", "00:00:00.0"},
        {kYear2 - kDay, " 1年12月31日", "00:00:00.0"},
        {WorldState::START_DATE + 3653 * kDay, "11年 4月 1日", "00:00:00.0"},
    };
    for (const Case& c : cases) {
        mc.worldForTest().setClock(c.clock);
        mc.flowForTest().updateDate();
        EXPECT_EQ(cp932ToUtf8(mc.panelTexts().date()), c.date) << c.clock;
        EXPECT_EQ(cp932ToUtf8(mc.panelTexts().time()), c.time) << c.clock;
    }
}

TEST_F(Clock, DateTextFollowsTheClockBackAndForth) {
    // Later and earlier clocks, within a day and across one, and across the epoch that only a
    // damaged save reaches: each shows its own date.
    struct Case {
        // Before the epoch the day has to be rounded down, not toward zero as C++ division does:
        // -1 belongs to 31 December of year 0 at 23:59:59.9, whereas -1 / kDay would give day 0, 1
        // January. -kDay is exactly midnight, and one millisecond less is the day before.
        int64_t clock;
        const char* date;
        const char* time;
    } cases[] = {
        {WorldState::START_DATE + kDay - 1, " 1年 4月 1日", "23:59:59.9"},
        {WorldState::START_DATE + kDay, " 1年 4月 2日", "00:00:00.0"},
        {WorldState::START_DATE + kDay - 1, " 1年 4月 1日", "23:59:59.9"},
        {WorldState::START_DATE + 40 * kDay + 61000, " 1年 5月11日", "00:01:01.0"},
        {0, " 1年 1月 1日", "00:00:00.0"},
        {-1, " 0年12月31日", "23:59:59.9"},
        {-kDay, " 0年12月31日", "00:00:00.0"},
        {-kDay - 1, " 0年12月30日", "23:59:59.9"},
        {0, " 1年 1月 1日", "00:00:00.0"},
    };
    for (const Case& c : cases) {
        mc.worldForTest().setClock(c.clock);
        mc.flowForTest().updateDate();
        EXPECT_EQ(cp932ToUtf8(mc.panelTexts().date()), c.date) << c.clock;
        EXPECT_EQ(cp932ToUtf8(mc.panelTexts().time()), c.time) << c.clock;
    }
}

TEST_F(Clock, HourChangeAsksForARepaint) {
    // The first update loads the hour memory; the flag is then cleared so that the checks below
    // see requests from the later updates alone.
    mc.flowForTest().updateDate();
    mc.sessionForTest().repaintDone();
    mc.worldForTest().setClock(mc.worldForTest().clock() + (59 * 60000));
    mc.flowForTest().updateDate();
    EXPECT_EQ(mc.sessionForTest().repaintWanted(), 0);
    // 59 minutes stayed within hour 0; this last minute makes it 01:00.
    mc.worldForTest().setClock(mc.worldForTest().clock() + 60000);
    mc.flowForTest().updateDate();
    EXPECT_EQ(mc.session().repaintWanted(), 1);
}

TEST_F(Clock, FirstOfJanuaryRollsDayMonthAndYearWithInterest) {
    mc.worldForTest().setBalancePeriod(1);
    mc.worldForTest().setClock(kYear2 - kHour);  // 31 December of year 1, 23:00
    // Loads the memory with 31 December, so that the frame below finds day, month and year all
    // changed at midnight.
    mc.flowForTest().updateDate();
    // sales day, month, year 10, 20, 30; expenses 4, 8, 12; the previous slots 1 to 6.
    mc.worldForTest().recordVectors().m_sdwa = {10, 20, 30, 1, 2, 3, 4, 8, 12, 5, 6, 7, 0, 0, 0};
    mc.accountsForTest().setFund(mc.worldForTest(), -12345);
    EXPECT_EQ(mc.flowForTest().runFrame(static_cast<int32_t>(kHour)), kHour);
    // Interest is one hundredth of the debt with the fraction dropped: 12345 / 100 = 123.
    EXPECT_EQ(mc.world().funds(), -12345 - 123);
    // Element 14 is the growth cursor: the hour's growth visited 16 cells.
    const std::vector<int32_t> expect = {0, 0, 0, 10, 20, 30, 123, 123, 0, 4, 8, 12 + 123, 0, 0, 16};
    // The numbers fix the order of the rollovers. Interest stands in the new day's and the new
    // month's expenses, so it is booked after those two have rolled, but in the previous year's,
    // 12 + 123, so the year rolls after it.
    EXPECT_EQ(mc.world().recordVectors().m_sdwa, expect);
    EXPECT_EQ(mc.sim().m_iBeforeYear, 2);
    EXPECT_EQ(mc.sim().m_iBeforeMonth, 1);
    EXPECT_EQ(mc.sim().m_iBeforeDay, 1);
}

TEST_F(Clock, InterestOnlyOnDebtAndTruncatedTowardZero) {
    struct Case {
        int64_t funds, after, expense;
    } cases[] = {{-12345, -12468, 123}, {-99, -99, 0}, {-100, -101, 1}, {0, 0, 0}, {5000, 5000, 0}};
    for (const Case& c : cases) {
        mc.worldForTest().setClock(at(29, 23, 0, 0));  // 30 April, 23:00
        // From the second case on the memory holds 1 May, so this jump back to April is itself a
        // month change and may book interest on the last case's debt. The table and the funds must
        // therefore be set after it, not before.
        mc.flowForTest().updateDate();
        mc.worldForTest().recordVectors().m_sdwa.assign(15, 0);
        mc.accountsForTest().setFund(mc.worldForTest(), c.funds);
        mc.flowForTest().runFrame(static_cast<int32_t>(kHour));
        EXPECT_EQ(mc.sim().m_iBeforeMonth, 5);
        EXPECT_EQ(mc.world().funds(), c.after) << c.funds;
        // The new month's expenses hold nothing but the interest, because the table was zeroed and
        // the month rolled before the booking.
        EXPECT_EQ(mc.world().expenses(WorldState::MONTH), c.expense) << c.funds;
    }
}

TEST_F(Clock, ClearedMemorySuppressesItsRollover) {
    // A remembered value of 0 means unknown and rolls nothing. Otherwise any difference counts,
    // backward too: day 5 and year 3 both roll although the clock stands at day 1 of year 1. Each
    // of the three parts is judged on its own.
    struct Case {
        int32_t day, month, year;
        bool dayRolls, monthRolls, yearRolls;
    } cases[] = {
        {0, 0, 0, false, false, false},
        {5, 0, 3, true, false, true},   // another game earlier in the run, month memory cleared
        {1, 4, 1, false, false, false}, // same date
        {1, 3, 1, false, true, false},
        {0, 0, 2, false, false, true},
    };
    for (const Case& c : cases) {
        mc.worldForTest().setClock(WorldState::START_DATE);
        mc.worldForTest().recordVectors().m_sdwa = {10, 20, 30, 1, 2, 3, 4, 8, 12, 5, 6, 7, 0, 0, 0};
        mc.accountsForTest().setFund(mc.worldForTest(), -1000);
        mc.simForTest().m_iBeforeDay = c.day;
        mc.simForTest().m_iBeforeMonth = c.month;
        mc.simForTest().m_iBeforeYear = c.year;
        mc.flowForTest().updateDate();
        SCOPED_TRACE(::testing::Message() << c.day << "/" << c.month << "/" << c.year);
        EXPECT_EQ(mc.world().previousSales(WorldState::DAY), c.dayRolls ? 10 : 1);
        EXPECT_EQ(mc.world().sales(WorldState::DAY), c.dayRolls ? 0 : 10);
        EXPECT_EQ(mc.world().previousSales(WorldState::MONTH), c.monthRolls ? 20 : 2);
        // A debt of 1000 costs 10 in interest, charged by the month rollover alone; day and year
        // changes leave the funds as they are.
        EXPECT_EQ(mc.world().funds(), c.monthRolls ? -1010 : -1000);
        EXPECT_EQ(mc.world().previousSales(WorldState::YEAR), c.yearRolls ? 30 : 3);
        EXPECT_EQ(mc.world().previousExpenses(WorldState::YEAR), c.yearRolls ? 12 + (c.monthRolls ? 10 : 0) : 7);
        // Whatever was remembered before, the update leaves the clock's own date, 1 April of year
        // 1, in the memory.
        EXPECT_EQ(mc.sim().m_iBeforeDay, 1);
        EXPECT_EQ(mc.sim().m_iBeforeMonth, 4);
        EXPECT_EQ(mc.sim().m_iBeforeYear, 1);
    }
}

TEST_F(Clock, MonthRolloverMovesEveryStationSlotsPassengers) {
    mc.worldForTest().stations.resize(0);
    ASSERT_EQ(mc.worldForTest().stations.add(10, 10), 0);
    ASSERT_EQ(mc.worldForTest().stations.add(20, 20), 1);
    ASSERT_TRUE(mc.worldForTest().stations.remove(1));  // a free slot rolls over too
    mc.worldForTest().stations.setPTM(0, 77);
    mc.worldForTest().stations.setPLM(0, 5);
    mc.worldForTest().stations.setPTM(1, 9);
    mc.worldForTest().setClock(at(0, 23, 0, 0));  // 1 April, 23:00: the day rolls, the month does not
    // The memory is still empty here, so this update loads it without rolling anything.
    mc.flowForTest().updateDate();
    mc.flowForTest().runFrame(static_cast<int32_t>(kHour));
    EXPECT_EQ(mc.world().stations.pLM(0), 5);
    EXPECT_EQ(mc.worldForTest().stations.pTM(0), 77);
    mc.worldForTest().setClock(at(29, 23, 0, 0));  // 30 April, 23:00
    // The memory moves from 2 April to 30 April within one month, so the passenger counts are
    // untouched until the frame reaches midnight.
    mc.flowForTest().updateDate();
    mc.flowForTest().runFrame(static_cast<int32_t>(kHour));
    // This month's count becomes last month's, replacing the old 5, and starts again from 0.
    EXPECT_EQ(mc.world().stations.pLM(0), 77);
    EXPECT_EQ(mc.world().stations.pTM(0), 0);
    EXPECT_EQ(mc.world().stations.pLM(1), 9);
    EXPECT_EQ(mc.worldForTest().stations.pTM(1), 0);
    mc.worldForTest().stations.resize(0);
}

TEST_F(Clock, RolloversClearTheTrainIncomeOfTheirPeriod) {
    mc.worldForTest().resizeTrains(2);
    struct Case {
        int64_t before;  // the clock of the previous update, 23:00 of that day
        bool day, month, year;
    } cases[] = {
        {at(0, 23, 0, 0), true, false, false},       // 1 to 2 April
        {at(29, 23, 0, 0), true, true, false},       // 30 April to 1 May
        {kYear2 - kHour, true, true, true},          // 31 December to 1 January
    };
    for (const Case& c : cases) {
        for (int n = 0; n < 2; ++n) {
            mc.worldForTest().trains.m_IncomeD[n] = 11 + n;
            mc.worldForTest().trains.m_IncomeM[n] = 22 + n;
            // Negative, so that a year with a loss is shown to be cleared as well.
            mc.worldForTest().trains.m_IncomeY[n] = -33 - n;
        }
        mc.worldForTest().setClock(c.before);
        // From the second case on this jump already rolls the day, and in the third the month too.
        // The expected values still hold, because those cases clear the same periods again at
        // midnight; the kept values are the ones neither change touches.
        mc.flowForTest().updateDate();
        mc.flowForTest().runFrame(static_cast<int32_t>(kHour));
        for (int n = 0; n < 2; ++n) {
            SCOPED_TRACE(::testing::Message() << c.before << " train " << n);
            EXPECT_EQ(mc.world().trains.m_IncomeD[n], c.day ? 0 : 11 + n);
            EXPECT_EQ(mc.world().trains.m_IncomeM[n], c.month ? 0 : 22 + n);
            EXPECT_EQ(mc.world().trains.m_IncomeY[n], c.year ? 0 : -33 - n);
        }
    }
    mc.worldForTest().resizeTrains(0);
}

}  // namespace
