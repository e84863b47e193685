/*
 * Turns the monthly history into line charts, one page at a time. GraphView::page gathers a title
 * and the coloured series of a page, and draw lays them out with a legend, a value grid, month
 * labels and the lines. draw must get the same history the page was built from, because it counts
 * months by the history and uses that index into every series. ticks picks the round grid values,
 * whose first and last become the bottom and top of the plot, and monthOf turns an entry's clock
 * into its label. Nothing is kept between calls.
 */
#include "presentation/GraphView.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>

#include "graphics/WkGrph.h"
#include "presentation/InfoPanel.h"
#include "support/Lang.h"
#include "support/Numbers.h"
#include "support/Text.h"

namespace {

constexpr int32_t INK = 0xFFFFFF;
constexpr int32_t DIM = 0xAAAAAA;
constexpr int32_t GRID = 0x333366;
constexpr int32_t ZERO = 0x8888AA;
constexpr int GRID_LINES = 4;
constexpr int32_t STATION_COLOURS[] = {0xFF9900, 0x00FF00, 0xFF66FF};

J_String stationName(int16_t y, int16_t x) {
    // Column first, then row, as the game names cells elsewhere.
    J_String s = sj("駅(");
    s += static_cast<int32_t>(x);
    s += ",";
    s += static_cast<int32_t>(y);
    s += ")";
    return s;
}

// A month without an entry for the station counts as 0, so a station's series still has one value
// for each month.
int64_t stationCount(const MonthEntry& e, int16_t y, int16_t x) {
    for (const StationMonth& s : e.stations)
        if (s.y == y && s.x == x) return s.passengers;
    return 0;
}

// An estimate from the byte count, each byte taken as half the font height: 4 bytes at height 16
// make 32 pixels.
int textWidth(const J_String& s, int fh) { return textByteCount(s) * fh / 2; }

}  // namespace

void GraphView::monthOf(int64_t clock, int32_t& year, int32_t& month) {
    // An entry is made at the first moment of the next month.
    Calendar c = Calendar::getInstance();
    // One millisecond back lands in the month the figures belong to: an entry stamped at the start
    // of February 1970 gives year 1, month 1.
    c.setTimeInMillis(clock - 1);
    // As the date panel counts them: year 1 is the first, months from 1.
    year = c.get(Calendar::YEAR) - 1969;
    month = c.get(Calendar::MONTH) + 1;
}

// Pages 0 to 2 have fixed series; any other number gives the station page, which may end up with
// no series at all. Each series holds exactly h.size() values, oldest index first as in h, and
// draw relies on that.
GraphPage GraphView::page(const MonthHistory& h, int p, int cursorY, int cursorX) {
    GraphPage pg;
    auto series = [&](const char* name, int32_t colour, auto value) {
        GraphSeries s;
        s.name = sj(name);
        s.colour = colour;
        for (size_t i = 0; i < h.size(); ++i) s.values.push_back(value(h[i]));
        pg.series.push_back(std::move(s));
    };
    switch (p) {
    case 0:
        pg.title = sj("資金と資産");
        series("資金", 0xFFFFFF, [](const MonthEntry& e) { return e.funds; });
        series("資産", 0x00FFFF, [](const MonthEntry& e) { return e.assets; });
        series("スコア", 0xFFFF00, [](const MonthEntry& e) { return e.score(); });
        break;
    case 1:
        pg.title = sj("月の売上と経費");
        series("売上", 0x00FF00, [](const MonthEntry& e) { return int64_t{e.sales}; });
        series("経費", 0xFF3333, [](const MonthEntry& e) { return int64_t{e.expenses}; });
        // Both figures are widened before the subtraction, so the difference is formed in 64 bits.
        series("収支", 0xFFFFFF, [](const MonthEntry& e) { return int64_t{e.sales} - int64_t{e.expenses}; });
        break;
    case 2:
        pg.title = sj("月の乗客数");
        series("乗客", 0x00FFFF, [](const MonthEntry& e) { return e.passengers; });
        break;
    default: {
        pg.title = sj("駅別の月の乗降");
        std::vector<std::pair<int16_t, int16_t>> shown;
        bool atCursor = false;
        // One month with an entry at the cursor's cell is enough, so a station missing from the
        // latest month can still be picked. It is then shown alone.
        for (size_t i = 0; i < h.size() && !atCursor; ++i)
            for (const StationMonth& s : h[i].stations)
                if (s.y == cursorY && s.x == cursorX) atCursor = true;
        if (atCursor) {
            // The casts lose nothing here, since the cursor has just matched a stored position.
            shown.push_back({static_cast<int16_t>(cursorY), static_cast<int16_t>(cursorX)});
        } else {
            // The busiest over the whole history; ties by position, so the choice is stable.
            std::map<std::pair<int16_t, int16_t>, int64_t> total;
            for (size_t i = 0; i < h.size(); ++i)
                for (const StationMonth& s : h[i].stations) total[{s.y, s.x}] += s.passengers;
            std::vector<std::pair<int64_t, std::pair<int16_t, int16_t>>> order;
            // Totals are negated so that the ascending sort puts the busiest first: 500 and 300
            // become -500 and -300. Equal totals fall back to row, then column.
            for (const auto& [at, n] : total) order.push_back({-n, at});
            std::sort(order.begin(), order.end());
            for (size_t k = 0; k < order.size() && k < TOP_STATIONS; ++k) shown.push_back(order[k].second);
        }
        for (size_t k = 0; k < shown.size(); ++k) {
            GraphSeries s;
            s.name = stationName(shown[k].first, shown[k].second);
            s.colour = STATION_COLOURS[k % std::size(STATION_COLOURS)];
            for (size_t i = 0; i < h.size(); ++i) s.values.push_back(stationCount(h[i], shown[k].first, shown[k].second));
            pg.series.push_back(std::move(s));
        }
        break;
    }
    }
    return pg;
}

// Returns rising grid values a round step apart (1, 2 or 5 times a power of ten) that enclose both
// min and max. For -30 to 250 with 4 lines the range is 280, the step becomes 100 and the result
// is -100, 0, 100, 200, 300. Rounding outward at both ends can thus give more values than lines.
std::vector<int64_t> GraphView::ticks(int64_t min, int64_t max, int lines) {
    // Zero is pulled into the range, so the grid has a zero line even when all figures lie on one
    // side of it.
    min = std::min<int64_t>(min, 0);
    max = std::max<int64_t>(max, 0);
    // Happens only when every figure is 0. The range of 1 keeps the grid at two values or more,
    // which draw needs to divide by its height.
    if (max == min) max = min + 1;
    lines = std::max(lines, 1);
    // In 128 bits, so that the widest range of 64-bit figures does not overflow.
    const __int128 range = static_cast<__int128>(max) - min;
    __int128 step = 1;
    while (step * 10 * lines < range) step *= 10;
    // The loop above stops once ten steps per line cover the range, so the factor 10 fits at the
    // latest and a step is always chosen.
    for (int m : {1, 2, 5, 10}) {
        if (step * m * lines >= range) {
            step *= m;
            break;
        }
    }
    // C++ division rounds toward zero, which would put the lowest line above a negative minimum:
    // -30 / 100 is 0, while the floor is -1.
    auto floorDiv = [](__int128 a, __int128 b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); };
    const __int128 lo = floorDiv(min, step) * step;
    std::vector<int64_t> out;
    // Only figures near the ends of the 64-bit range give a grid line beyond it: such a
    // line is drawn at the end instead.
    for (__int128 v = lo;; v += step) {
        out.push_back(static_cast<int64_t>(std::clamp<__int128>(v, INT64_MIN, INT64_MAX)));
        if (v >= max) break;
    }
    return out;
}

void GraphView::draw(WkGrph& g, const MonthHistory& h, const GraphPage& pg, int p, int w, int h2,
                     DJFont* titleFont, DJFont* labelFont) {
    // The view's fonts are null until they have been made; nothing is drawn then, not even the
    // panel.
    if (!labelFont || !titleFont) return;
    const int fT = std::max(titleFont->getHeight(), 2);
    const int f = std::max(labelFont->getHeight(), 2);
    const int pad = f / 2;
    InfoPanel::open(g, w, h2, titleFont, pg.title, pad);

    // Page number.
    g.setFont(labelFont);
    J_String pageNo = J_String("(");
    pageNo += static_cast<int32_t>(p + 1);
    pageNo += "/";
    pageNo += static_cast<int32_t>(PAGES);
    pageNo += ")";
    g.setColor(DIM);
    // Right-aligned, and lowered by the difference in font heights so that it ends level with the
    // title's row.
    g.drawString(pageNo, w - pad - textWidth(pageNo, f), pad + fT - f);

    // Legend, flowing over as many rows as it needs.
    int ly = pad + fT + pad / 2;
    int lx = pad;
    for (const GraphSeries& s : pg.series) {
        const int need = 2 * f + textWidth(s.name, f);
        // The first entry of a row never wraps, so a name wider than the window takes a row of its
        // own instead of leaving an empty one.
        if (lx > pad && lx + need > w - pad) {
            lx = pad;
            ly += f;
        }
        g.setColor(s.colour);
        g.drawLineD(lx, ly + f / 2, lx + f * 3 / 2, ly + f / 2, std::max(2, f / 8));
        g.setColor(INK);
        g.drawString(s.name, lx + f * 3 / 2 + f / 4, ly);
        lx += need + f / 2;
    }
    const J_String hint = sj("←→:切替  F8/Esc:閉じる");
    const int hintY = h2 - pad - f;
    g.setColor(DIM);
    g.drawString(hint, pad, hintY);

    // The plot gets what the legend and the hint leave, so each further legend row lowers its top.
    const int top = ly + f + pad;
    // Leaves one text row between the plot and the hint for the month labels.
    const int bottom = hintY - f - pad / 2;
    // Returning here also guards the code below, which needs at least one month and one series for
    // its minimum, maximum and scales.
    if (h.empty() || pg.series.empty()) {
        const J_String a = sj(h.empty() ? "まだ記録がありません" : "駅がありません");
        const J_String b = sj("月が替わると記録されます");
        g.setColor(INK);
        g.drawString(a, (w - textWidth(a, f)) / 2, (top + bottom) / 2 - f);
        if (h.empty()) g.drawString(b, (w - textWidth(b, f)) / 2, (top + bottom) / 2);
        return;
    }

    int64_t lo = INT64_MAX, hi = INT64_MIN;
    for (const GraphSeries& s : pg.series)
        for (int64_t v : s.values) {
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    // All series of the page share this one scale, so their heights can be compared.
    const std::vector<int64_t> grid = ticks(lo, hi, GRID_LINES);
    std::vector<J_String> labels;
    int labelW = 0;
    for (int64_t v : grid) {
        labels.push_back(Numbers::LongToFundString(v, 0));
        // The widest label decides where the plot's left edge goes, so the labels are made before
        // any position is worked out.
        labelW = std::max(labelW, textWidth(labels.back(), f));
    }
    const int left = pad + labelW + f / 2;
    const int right = w - pad - f / 2;
    // With less than one font height of room either way, the title, legend and hint stay and the
    // plot is left out.
    if (right - left < f || bottom - top < f) return;
    const int64_t gLo = grid.front(), gHi = grid.back();
    auto yOf = [&](int64_t v) {
        const __int128 d = static_cast<__int128>(v) - gLo;
        // The lowest grid value sits at bottom and the highest at top. With a grid of -100 to 300,
        // top 100 and bottom 300, the value 0 lands at 300 - 100 * 200 / 400 = 250. The product is
        // taken in 128 bits, as large figures times pixels can exceed 64.
        return bottom - static_cast<int>(d * (bottom - top) / (static_cast<__int128>(gHi) - gLo));
    };
    const size_t n = h.size();
    auto xOf = [&](size_t i) {
        // A single month is centred, which also avoids dividing by n - 1 = 0. Five months between
        // 100 and 500 stand 100 pixels apart.
        return n == 1 ? (left + right) / 2 : left + static_cast<int>(static_cast<int64_t>(right - left) * static_cast<int64_t>(i) / static_cast<int64_t>(n - 1));
    };

    // Horizontal grid with the values at the left.
    for (size_t k = 0; k < grid.size(); ++k) {
        const int y = yOf(grid[k]);
        g.setColor(grid[k] == 0 ? ZERO : GRID);
        g.drawLine(left, y, right, y);
        g.setColor(DIM);
        g.drawString(labels[k], left - f / 4 - textWidth(labels[k], f), y - f / 2);
    }
    // Months along the bottom: every month while there are few, else the start of each year
    // (as often as the labels leave room).
    const bool byMonth = n <= 12;
    int lastRight = -1;
    for (size_t i = 0; i < n; ++i) {
        int32_t year, month;
        monthOf(h[i].clock, year, month);
        // The first entry is kept even in mid-year, so the left end also shows its year.
        if (!byMonth && month != 1 && i != 0) continue;
        J_String t;
        if (byMonth) {
            t += month;
            t += sj("月");
        } else {
            t += year;
            t += sj("年");
        }
        const int x = xOf(i);
        // Centred under its month, then pushed inward where it would run past either end of the
        // plot's row.
        const int tx = std::clamp(x - textWidth(t, f) / 2, left - f / 2, w - pad - textWidth(t, f));
        // A label that would touch the previous one is dropped along with its vertical line.
        if (tx <= lastRight) continue;
        g.setColor(GRID);
        g.drawLine(x, top, x, bottom);
        g.setColor(DIM);
        g.drawString(t, tx, bottom + pad / 2);
        lastRight = tx + textWidth(t, f) + f / 2;
    }
    g.setColor(INK);
    g.drawLine(left, top, left, bottom);
    g.drawLine(left, bottom, right, bottom);

    // The series: lines from month to month, a dot where there is only one.
    const int d = std::max(2, f / 10);
    for (const GraphSeries& s : pg.series) {
        g.setColor(s.colour);
        if (n == 1) {
            // A line needs two points, so a lone month gets a square of side 2d + 1 centred on its
            // value.
            g.fillRect(xOf(0) - d, yOf(s.values[0]) - d, 2 * d + 1, 2 * d + 1);
            continue;
        }
        for (size_t i = 1; i < n; ++i) g.drawLineD(xOf(i - 1), yOf(s.values[i - 1]), xOf(i), yOf(s.values[i]), d);
    }
}
