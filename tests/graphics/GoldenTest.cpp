#include <gtest/gtest.h>

#include "../golden/Golden.h"
#include "graphics/DJFont.h"
#include "graphics/Graphics.h"
#include "graphics/WkGrph.h"
#include "support/Text.h"
#include "support/WkJLib.h"

namespace {

// Colour of a map cell type, as the 2D map draws it.
int32_t cellColour(int t) {
    if (t <= 6) {
        const int32_t c[] = {0xDDCC66, 0xAA9933, 0x66EE33, 0x449955, 0xCCCCCC, 0xAAAAAA, 0xFFFFFF};
        return c[t];
    }
    if (t <= 18) return 0xBBBBFF - (t - 7) * 0x111100;
    return 0xFFBBBB - (t - 19) * 0x001111;
}

// A track segment as two bands: white, with a black core.
void rail(WkGrph& w, int x1, int y1, int x2, int y2, int bs) {
    const int d = bs / 3;
    w.setColor(0xFFFFFF);
    w.drawLineD(x1, y1, x2, y2, std::max(5, d));
    w.setColor(0x000000);
    w.drawLineD(x1, y1, x2, y2, std::max(2, d / 2));
}

TEST(Golden, PrimitivesTextAndTrainBars) {
    auto small = DJFont::getFont(DJFont::SIZE_SMALL, 480);
    auto tiny = DJFont::getFont(DJFont::SIZE_TINY, 480);
    Graphics g(480, 480);
    g.lock();
    WkGrph w;
    w.m_g = &g;
    w.setFont(tiny.get());
    w.setColor(0x000066);
    w.fillRect(0, 0, 480, 480);

    // A tile grid with grid lines (tiles of 10 pixels) in all 31 cell colours.
    const int bs = 10;
    for (int my = 0; my < 8; ++my)
        for (int mx = 0; mx < 16; ++mx) {
            const int sx = mx * bs, py = 10 + (my + 1) * bs - 1;
            w.setColor(0xBBAA44);
            w.drawLine(sx, py, sx + bs - 1, py);
            w.drawLine(sx, py, sx, py - bs + 1);
            w.setColor(cellColour((my * 16 + mx) % 31));
            w.fillRect(sx + 1, py - bs + 1, bs - 1, bs - 1);
        }
    // Small tiles without grid.
    for (int my = 0; my < 16; ++my)
        for (int mx = 0; mx < 16; ++mx) {
            w.setColor(cellColour((my + mx) % 31));
            w.fillRect(170 + mx * 4 + 1, 10 + my * 4, 4, 4);
        }

    // Track in the eight directions and a stop block.
    rail(w, 300, 50, 460, 50, 24);
    rail(w, 300, 20, 300, 90, 24);
    rail(w, 300, 50, 360, 110, 24);
    rail(w, 300, 50, 350, 15, 12);
    w.setColor(0x000000);
    w.fillRect(455, 45, 13, 13);

    // Train bars along eight directions with their labels.
    const int dirs[8][2] = {{0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}};
    const int32_t colours[8] = {0xFF0000, 0x00AA00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0xFF8800, 0xFFFFFF};
    for (int i = 0; i < 8; ++i) {
        const int cy = 150, cx = 30 + i * 56, tile = 24;
        w.setColor(colours[i]);
        w.fillPolygon(WkJLib::getPolygon_CenterVectorLenD(cy, cx, -dirs[i][0] * 64, dirs[i][1] * 64, tile / 2 + 1,
                                                          tile / 2 + 1));
        char label[3] = {static_cast<char>('0' + (i + 1) / 10), static_cast<char>('0' + (i + 1) % 10), 0};
        if (i % 2 == 0)
            w.drawStringEx(J_String(label), cx, cy, 0xFFFF, 0xFFFF, 0x000000, 0x1FFFFFF);
        else
            w.drawStringEx(J_String(label), cx, cy, 0xFFFF, 0xFFFF, 0xFFFF00, 0x1000000);
    }

    // Polygons: triangle, concave arrow, and a five-point star whose middle stays open.
    w.setColor(0x88FF88);
    w.fillPolygon({200, 10, 260, 10, 260, 70});
    w.setColor(0xFF8888);
    w.fillPolygon({200, 90, 230, 130, 260, 90, 245, 90, 245, 110, 215, 110, 215, 90});
    w.setColor(0xFFFF88);
    w.fillPolygon({200, 200, 260, 220, 220, 165, 220, 235, 260, 180});

    // A fan of one-pixel lines, and nested frames as the cursor draws them.
    w.setColor(0xFFFFFF);
    for (int k = 0; k <= 8; ++k) w.drawLine(330, 230, 330 + 60 - 15 * k, 170 + (k % 3) * 7);
    w.drawLine(330, 240, 330, 240);
    w.setColor(0x000000);
    w.drawRect(398, 178, 54, 54);
    w.drawRect(400, 180, 50, 50);
    w.setColor(0xFFFFFF);
    w.drawRect(399, 179, 52, 52);

    // Text: a box behind mixed text, wrapping that moves a two-byte character down, kana.
    w.drawStringEx(sj("Aあいう1"), 10, 280, 0, 0, 0x000000, 0xFFFFFF);
    w.setFont(small.get());
    w.drawStringEx(sj("翠線街路図5"), 180, 270, 0, 0, 0xFFFFFF, 0x1000000);
    w.setFont(tiny.get());
    w.setColor(0xFFFF00);
    w.drawStringML(sj("abcdefghi漢字かなカナ混じりの文"), 10, 320, 5 * 24, 4 * 24);
    w.setColor(0x00FFFF);
    w.drawString(sj("ｱｲｳｴｵ ｶﾞｷﾞ (123,456)"), 150, 320);
    w.setColor(0xFF88FF);
    w.drawString(sj("端で切れる文字列"), 380, 455);

    EXPECT_TRUE(matchesGolden(g, "primitives"));
}

}  // namespace
