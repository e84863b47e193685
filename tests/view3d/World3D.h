#pragma once
// A game object with a 3D view drawn into the headless GL context, and small worlds to show.
#include <gtest/gtest.h>

#include <memory>

#include "GLContext.h"
#include "game/Game.h"
#include "graphics/Graphics_GL.h"
#include "presentation/GameView.h"
#include "support/Host.h"
#include "support/Settings.h"
#include "world/Rail.h"
#include "world/Station.h"
#include "world/Train.h"

constexpr int64_t DAY_MS = 86400000;
constexpr int64_t HOUR_MS = 3600000;

struct World3D {
    VirtualHost host;
    std::unique_ptr<Game> mc;
    std::unique_ptr<Graphics_GL> gl;

    // A canvas of w x h with the cursor at (96, 96), zoom 7, at the given hour of day 91.
    ::testing::AssertionResult open(int w, int h, int hour, const Settings& settings = {}) {
        ::testing::AssertionResult ok = openGL(w, h);
        if (!ok) return ok;
        mc = std::make_unique<Game>(host, settings);
        mc->Canvas::_wm_size(h, w);
        gl = std::make_unique<Graphics_GL>(h, w);
        mc->worldForTest().setZoom(7);
        setCursor(96, 96);
        mc->worldForTest().setClock(90 * DAY_MS + hour * HOUR_MS);
        return ::testing::AssertionSuccess();
    }
    void setCursor(int my, int mx) {
        mc->worldForTest().setCursorY(static_cast<int16_t>(my));
        mc->worldForTest().setCursorX(static_cast<int16_t>(mx));
        mc->worldForTest().setFocusY(my * 1600 + 800);
        mc->worldForTest().setFocusX(mx * 1600 + 800);
    }
    // Rail units of a cell's centre.
    static int32_t c(int cell) { return cell * 64 + 32; }
    void track(int fy, int fx, int ty, int tx) {
        mc->worldForTest().rails.add(c(fy), c(fx), c(ty), c(tx));
        const int n = std::max(std::abs(ty - fy), std::abs(tx - fx));
        for (int i = 0; i <= n; ++i) mc->worldForTest().setMapTyp(fy + (ty - fy) * i / n, fx + (tx - fx) * i / n, 4);
    }
    void station(int y, int x) {
        mc->worldForTest().stations.add(y, x);
        mc->worldForTest().setMapTyp(y, x, 6);
    }
    // A train on segment r with its front end at `ahead` rail units from the segment's start.
    void train(int r, int ahead, int32_t colour) {
        const int n = mc->world().trains.size();
        mc->worldForTest().resizeTrains(n + 1);
        mc->worldForTest().trains.m_n[static_cast<size_t>(n)] = static_cast<int16_t>(n);
        mc->worldForTest().trains.m_aRN[static_cast<size_t>(2 * n)] = static_cast<int16_t>(r);
        mc->worldForTest().trains.m_aRN[static_cast<size_t>(2 * n + 1)] = static_cast<int16_t>(r);
        mc->worldForTest().trains.m_aRP[static_cast<size_t>(2 * n)] = ahead * Rail::UM;
        mc->worldForTest().trains.m_aRP[static_cast<size_t>(2 * n + 1)] = ahead * Rail::UM - Train::LENGTH_UM;
        mc->worldForTest().trains.m_Clr[static_cast<size_t>(n)] = colour;
        mc->worldForTest().trains.renewMYX(mc->track(), n);
    }
    // Track with a station, a town of every building level around it and two trains.
    void buildTown() {
        track(96, 84, 96, 108);
        track(96, 108, 108, 120);
        track(90, 90, 102, 90);
        station(96, 96);
        station(100, 112);
        // Every level behind the track, low houses and shops in front of it.
        const int low[4] = {7, 8, 19, 20};
        for (int i = 0; i < 24; ++i) {
            mc->worldForTest().setMapTyp(99, 85 + i, 7 + i);
            mc->worldForTest().setMapTyp(98, 85 + i, low[(i + 1) % 4]);
            mc->worldForTest().setMapTyp(94, 85 + i, low[i % 4]);
        }
        for (int y = 101; y <= 104; ++y)
            for (int x = 92; x <= 100; ++x) mc->worldForTest().setMapTyp(y, x, 3);
        train(0, 790, 0x00AA00);
        train(1, 200, 0xFF8800);
        train(2, 300, 0xFF00FF);
    }
    void draw(const GameView::Map3DMarks& marks) {
        gl->lock();
        mc->gameViewForTest().drawMap3D(marks);
    }
    void finish() {
        gl->unlock(1);
        gl->capture();
    }
};
