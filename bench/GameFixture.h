#pragma once
// A game as the window would hold it, for benchmarks: booted on a virtual clock, a new free
// game on map seed 1 started the way the title does, one frame drawn.
#include <memory>

#include "flow/GameFlow.h"
#include "flow/Session.h"
#include "game/Game.h"
#include "graphics/Graphics.h"
#include "support/Host.h"
#include "support/Settings.h"

struct BenchGame {
    VirtualHost host;
    Settings settings;
    std::unique_ptr<Game> mc;
    Graphics g;

    BenchGame(int h, int w) : g(h, w) {
        settings.seed = 1;
        mc = std::make_unique<Game>(host, settings);
        mc->_wm_size(h, w);
        // Tick until the title menu shows, then start a free game the way the title does.
        for (int i = 0; i < 100 && mc->sessionForTest().state() != GameState::Title; ++i) tick();
        mc->worldForTest().setGameMode(0);
        mc->flowForTest().startGame(0);
        tick();
        mc->wm_paint(g);
    }
    void tick() {
        ++host.now;
        mc->wm_timer();
    }
};
