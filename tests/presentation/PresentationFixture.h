#pragma once
// A game object on a 480 x 480 canvas with its fonts, drawing into a software surface of the
// same size, on a map of open fields with empty tables.
#include <gtest/gtest.h>

#include <algorithm>

#include "flow/GameFlow.h"
#include "game/Game.h"
#include "graphics/Graphics.h"
#include "presentation/ViewState.h"
#include "support/Host.h"
#include "world/Grid.h"
#include "world/Rail.h"
#include "world/Train.h"

class Presentation : public testing::Test {
protected:
    VirtualHost host;
    Game mc{host};
    Graphics g{480, 480};

    void SetUp() override {
        std::fill(mc.worldForTest().recordVectors().m_sbaMapTyp.begin(),
                  mc.worldForTest().recordVectors().m_sbaMapTyp.end(), int8_t{2});
        std::fill(mc.worldForTest().recordVectors().m_sbaMapPrm.begin(),
                  mc.worldForTest().recordVectors().m_sbaMapPrm.end(), int8_t{0});
        std::fill(mc.worldForTest().recordVectors().m_sbaMapPr2.begin(),
                  mc.worldForTest().recordVectors().m_sbaMapPr2.end(), int8_t{-1});
        resize(480, 480);
        mc.worldForTest().setZoom(7);
        centre(96, 96);
        mc.flowForTest().renewBlockSize(0);
    }

    void resize(int h, int w) {
        mc._wm_size(h, w);
        g._wm_size(mc.getHeight(), mc.getWidth());
        mc.flowForTest().initFont();
        g.lock();
    }
    // The view centre on the lower-left corner of tile (y, x), the cursor on that tile.
    void centre(int y, int x) {
        mc.worldForTest().setCursorY(static_cast<int16_t>(y));
        mc.worldForTest().setCursorX(static_cast<int16_t>(x));
        mc.worldForTest().setViewY(static_cast<int16_t>(y * 64));
        mc.worldForTest().setViewX(static_cast<int16_t>(x * 64));
    }
    // Pixel colour as 0xRRGGBB.
    uint32_t px(int x, int y) const { return g.getPixel(x, y) & 0xFFFFFF; }
    // Left column and bottom row of tile (y, x) on the screen.
    int sx(int x) const { return mc.flow().getSXfromMX(x); }
    int py(int y) const { return mc.flow().getPYfromMY(y); }
    // The middle pixel of tile (y, x).
    uint32_t mid(int y, int x) const {
        return px(sx(x) + mc.view().m_iBlockSize / 2, py(y) - mc.view().m_iBlockSize / 2);
    }

    // A straight segment between the centres of two cells, with the track bits of its cells.
    int32_t track(int y0, int x0, int y1, int x1) {
        const int32_t r = mc.worldForTest().rails.add(64 * y0 + 32, 64 * x0 + 32, 64 * y1 + 32, 64 * x1 + 32);
        const int dy = (y1 > y0) - (y1 < y0), dx = (x1 > x0) - (x1 < x0);
        const int32_t fwd = bitOf(dy, dx);
        const int32_t back = bitOf(-dy, -dx);
        for (int y = y0, x = x0;; y += dy, x += dx) {
            mc.worldForTest().setMapTyp(y, x, 4);
            int32_t b = 0;
            if (!(y == y1 && x == x1)) b |= fwd;
            if (!(y == y0 && x == x0)) b |= back;
            mc.worldForTest().setMapPrm(y, x, b);
            if (y == y1 && x == x1) break;
        }
        return r;
    }
    static int32_t bitOf(int dy, int dx) {
        for (int d = 0; d < 8; ++d)
            if (Grid::getVY(d) == dy && Grid::getVX(d) == dx) return 1 << d;
        return 0;
    }
    // Places train slot 0 on rail r with its head hd fine units from the rail's start.
    void train(int32_t r, int64_t hd, int32_t colour) {
        mc.worldForTest().resizeTrains(1);
        mc.worldForTest().trains.m_aRN[0] = static_cast<int16_t>(r);
        mc.worldForTest().trains.m_aRN[1] = static_cast<int16_t>(r);
        mc.worldForTest().trains.m_aRP[0] = hd;
        mc.worldForTest().trains.m_aRP[1] = hd + Train::LENGTH_UM;
        mc.worldForTest().trains.m_Clr[0] = colour;
        mc.worldForTest().trains.m_n[0] = 0;
    }
};
