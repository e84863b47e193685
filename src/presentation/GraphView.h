#pragma once
// The graphs of the company's month history: what each page shows, and how a page is drawn
// over the whole canvas with the game's drawing object and fonts (axes, grid, labels in the
// game's money format, a legend). Laid out afresh on every draw from the canvas size and
// the fonts, so a resize or a font change lays it out again.
#include <cstdint>
#include <vector>

#include "persistence/History.h"
#include "support/J_String.h"

class DJFont;
class WkGrph;

struct GraphSeries {
    J_String name;
    int32_t colour = 0xFFFFFF;  // 0xRRGGBB
    std::vector<int64_t> values;  // one per month of the history
};

struct GraphPage {
    J_String title;
    std::vector<GraphSeries> series;
};

class GraphView {
public:
    static constexpr int PAGES = 4;
    // The stations shown on the station page when the cursor is on none of them.
    static constexpr size_t TOP_STATIONS = 3;

    // Page p (0 funds and assets, 1 sales and expenses, 2 passengers, 3 stations); the
    // station page shows the station at (cursorY, cursorX) when there is one in the history,
    // else the busiest ones.
    static GraphPage page(const MonthHistory& h, int p, int cursorY, int cursorX);
    // Grid values from lo to hi in steps of 1, 2 or 5 times a power of ten, about `lines`
    // steps, covering min and max (and 0).
    static std::vector<int64_t> ticks(int64_t min, int64_t max, int lines);
    // The month each entry's figures belong to ("N年M月" as year, month).
    static void monthOf(int64_t clock, int32_t& year, int32_t& month);

    // Draws page p of the history over w x h: the title in titleFont, everything else in
    // labelFont.
    static void draw(WkGrph& g, const MonthHistory& h, const GraphPage& pg, int p, int w, int h2,
                     DJFont* titleFont, DJFont* labelFont);
};
