// The 2D drawing layer: a busy map frame against one fill of the whole surface, and the cost of
// one line of mixed-width text.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "graphics/DJFont.h"
#include "graphics/Graphics.h"
#include "graphics/WkGrph.h"
#include "ratio.h"
#include "support/Text.h"
#include "toolkit/WkWnd.h"

namespace {

// Fonts made for a reference size, as the game makes them.
struct Fonts {
    std::unique_ptr<DJFont> small, medium;
    explicit Fonts(int scr) {
        small = DJFont::getFont(DJFont::SIZE_SMALL, scr);
        medium = DJFont::getFont(DJFont::SIZE_MEDIUM, scr);
    }
};

int32_t cellColour(int t) {
    if (t <= 6) {
        const int32_t c[] = {0xDDCC66, 0xAA9933, 0x66EE33, 0x449955, 0xCCCCCC, 0xAAAAAA, 0xFFFFFF};
        return c[t];
    }
    if (t <= 18) return 0xBBBBFF - (t - 7) * 0x111100;
    return 0xFFBBBB - (t - 19) * 0x001111;
}

void BM_Fill(benchmark::State& state) {
    const int h = static_cast<int>(state.range(0)), w = static_cast<int>(state.range(1));
    Graphics g(h, w);
    g.lock();
    WkGrph wkg;
    wkg.m_g = &g;
    int32_t c = 0;
    for (auto _ : state) {
        wkg.setColor(c++ & 0xFFFFFF);
        wkg.fillRect(0, 0, w, h);
        benchmark::DoNotOptimize(g.pixels());
    }
}
BENCHMARK(BM_Fill)->Args({480, 480})->Args({1080, 1920});

// A busy frame: the background, all 192 x 192 map tiles at the smallest tile size
// (max(2, shorter side / 192), no grid lines), and 200 toolkit text items of 8 bytes each
// (one two-byte character, six one-byte ones) in 20 windows, a third of them over a box, a
// third with a shadow and a third with nothing behind. The third argument is the player's
// text-size setting: 2 "small" (the tiny font) or 0 "large" (the medium font).
void BM_BusyFrame(benchmark::State& state) {
    const int h = static_cast<int>(state.range(0)), w = static_cast<int>(state.range(1));
    const int s = std::min(h, w);
    auto font = DJFont::getFont(state.range(2) == 0 ? DJFont::SIZE_MEDIUM : DJFont::SIZE_TINY, s);
    Graphics g(h, w);
    WkGrph wkg;
    wkg.m_g = &g;
    WkWnd2 wk;
    wk.setWkGrph(&wkg);
    wk.init();
    wk._wm_size(h, w, font->getHeight());
    std::vector<int> windows;
    for (int k = 0; k < 20; ++k) {
        const int n = wk.add(k / 4 * 96, k % 4 * 120, 96, 120, -1);
        if (k % 2) wk.setFrame(n, 0xFFFFFF);
        windows.push_back(n);
        for (int i = 0; i < 10; ++i) {
            char digits[8];
            std::snprintf(digits, sizeof digits, "%02d %03d", k, i * 37);
            const int32_t bc = i % 3 == 0 ? -1 : i % 3 == 1 ? 0x000080 : 0x1000000;
            wk.addText(n, 0x2000 | (i / 2 * 12), i % 2 * 60, 0xFFFFFF, bc, sj("駅") + J_String(digits));
        }
    }
    const int bs = std::max(2, s / 192);
    auto frame = [&] {
        g.lock();
        wkg.setFont(font.get());
        wkg.setColor(0x000066);
        wkg.fillRect(0, 0, w, h);
        const int ox = (w - 192 * bs) / 2, oy = (h - 192 * bs) / 2;
        for (int my = 0; my < 192; ++my) {
            const int py = h - (oy + my * bs) - 1;
            for (int mx = 0; mx < 192; ++mx) {
                wkg.setColor(cellColour((my * 7 + mx * 3) % 31));
                wkg.fillRect(ox + mx * bs + 1, py - bs, bs, bs);
            }
        }
        for (int n : windows) wk.put(n);
        g.unlock(1);
    };
    frame();  // glyphs are made on first use
    for (auto _ : state) {
        frame();
        benchmark::DoNotOptimize(g.pixels());
    }
}
BENCHMARK(BM_BusyFrame)->Args({480, 480, 2})->Args({1080, 1920, 2})->Args({480, 480, 0})->Args({1080, 1920, 0});

// One 20-character line of mixed one- and two-byte text in the medium font of a 480 window.
void BM_String20(benchmark::State& state) {
    Fonts fonts(480);
    Graphics g(480, 480);
    g.lock();
    WkGrph wkg;
    wkg.m_g = &g;
    wkg.setFont(fonts.medium.get());
    const J_String text = sj("所持資金12,345円 駅3つ(1年目)");
    if (text.length() != 20) state.SkipWithError("the text is not 20 characters");
    wkg.setColor(0xFFFFFF);
    wkg.drawString(text, 0, 0);
    int y = 0;
    for (auto _ : state) {
        wkg.drawString(text, 0, y);
        y = (y + 7) % 400;
        benchmark::DoNotOptimize(g.pixels());
    }
    state.SetLabel(std::to_string(textByteCount(text)) + " bytes");
}
BENCHMARK(BM_String20);

SUISEN_RATIO("busy frame 480x480, small text / full-surface fill", "BM_BusyFrame/480/480/2", "BM_Fill/480/480");
SUISEN_RATIO("busy frame 1920x1080, small text / full-surface fill (target <= 3)", "BM_BusyFrame/1080/1920/2",
             "BM_Fill/1080/1920");
SUISEN_RATIO("busy frame 480x480, large text / full-surface fill", "BM_BusyFrame/480/480/0", "BM_Fill/480/480");
SUISEN_RATIO("busy frame 1920x1080, large text / full-surface fill", "BM_BusyFrame/1080/1920/0",
             "BM_Fill/1080/1920");
SUISEN_RATIO("20-character mixed text / full-surface fill 480x480", "BM_String20", "BM_Fill/480/480");

}  // namespace
