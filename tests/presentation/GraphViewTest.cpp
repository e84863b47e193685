// The graphs' pages and grid: what each page plots, the busiest stations or the one under
// the cursor, and grid steps that cover the figures in round numbers.
#include <gtest/gtest.h>

#include "presentation/GraphView.h"
#include "support/Text.h"

namespace {

MonthHistory twoMonths() {
    MonthHistory h;
    MonthEntry a;
    a.clock = 10;
    a.funds = 100;
    a.assets = 20;
    a.sales = 7;
    a.expenses = 9;
    a.passengers = 3;
    a.stations = {{1, 2, 10}, {3, 4, 50}, {5, 6, 30}, {7, 8, 5}};
    MonthEntry b = a;
    b.clock = 20;
    b.funds = -40;
    b.stations = {{3, 4, 1}, {7, 8, 80}};
    h.add(a);
    h.add(b);
    return h;
}

TEST(GraphView, EachPagePlotsItsFiguresMonthByMonth) {
    const MonthHistory h = twoMonths();
    struct Case {
        int page;
        std::vector<std::string> names;
        std::vector<std::vector<int64_t>> values;
    } cases[] = {
        {0, {"資金", "資産", "スコア"}, {{100, -40}, {20, 20}, {120, -20}}},
        {1, {"売上", "経費", "収支"}, {{7, 7}, {9, 9}, {-2, -2}}},
        {2, {"乗客"}, {{3, 3}}},
        // The busiest over both months: (7, 8) 85, (3, 4) 51, (5, 6) 30; a station gone in
        // the second month counts 0 there.
        {3, {"駅(8,7)", "駅(4,3)", "駅(6,5)"}, {{5, 80}, {50, 1}, {30, 0}}},
    };
    for (const Case& c : cases) {
        const GraphPage pg = GraphView::page(h, c.page, -1, -1);
        ASSERT_EQ(pg.series.size(), c.names.size()) << c.page;
        for (size_t i = 0; i < pg.series.size(); ++i) {
            EXPECT_EQ(cp932ToUtf8(pg.series[i].name), c.names[i]) << c.page;
            EXPECT_EQ(pg.series[i].values, c.values[i]) << c.page << " " << c.names[i];
        }
    }
}

TEST(GraphView, TheStationUnderTheCursorIsShownAlone) {
    const GraphPage pg = GraphView::page(twoMonths(), 3, 1, 2);
    ASSERT_EQ(pg.series.size(), 1u);
    EXPECT_EQ(cp932ToUtf8(pg.series[0].name), "駅(2,1)");
    EXPECT_EQ(pg.series[0].values, (std::vector<int64_t>{10, 0}));
}

TEST(GraphView, GridStepsAreRoundAndCoverTheFigures) {
    struct Case {
        int64_t min, max;
        std::vector<int64_t> want;
    } cases[] = {
        {0, 100, {0, 50, 100}},
        {3, 7, {0, 2, 4, 6, 8}},
        {-6800000, 100000, {-8000000, -6000000, -4000000, -2000000, 0, 2000000}},
        {0, 0, {0, 1}},
        {-1, -1, {-1, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(GraphView::ticks(c.min, c.max, 4), c.want) << c.min << ".." << c.max;
    // The widest figures do not overflow.
    const std::vector<int64_t> wide = GraphView::ticks(INT64_MIN + 1, INT64_MAX, 4);
    ASSERT_GE(wide.size(), 2u);
    EXPECT_LE(wide.front(), INT64_MIN + 1);
    EXPECT_GE(wide.back(), 0);
}

}  // namespace
