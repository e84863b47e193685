#pragma once
// A game object on a virtual clock in a temporary data directory, driven tick by tick the way
// the shell drives it: one wm_timer() per millisecond, and a frame whenever one is asked for.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "InputAccess.h"
#include "flow/GameWindows.h"
#include "flow/Session.h"
#include "game/Game.h"
#include "graphics/Graphics.h"
#include "support/Text.h"
#include "toolkit/WkWnd.h"

namespace flowtest {

namespace fs = std::filesystem;

// Scan codes (plus 256 for extended keys) of the desktop keyboard.
constexpr int SC_UP = 256 + 0x48, SC_DOWN = 256 + 0x50, SC_LEFT = 256 + 0x4B, SC_RIGHT = 256 + 0x4D;
constexpr int SC_ENTER = 0x1C, SC_KP0 = 0x52, SC_KPSLASH = 256 + 0x35, SC_KPMINUS = 0x4A;
constexpr int SC_F1 = 0x3B, SC_F2 = 0x3C, SC_F3 = 0x3D, SC_F4 = 0x3E, SC_F5 = 0x3F, SC_F6 = 0x40, SC_F7 = 0x41;

class FlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string t = (fs::temp_directory_path() / "suisen-flow-XXXXXX").string();
        std::vector<char> b(t.begin(), t.end());
        b.push_back('\0');
        dir = mkdtemp(b.data());
        Settings s;
        s.dataDir = dir + "/saves";
        s.configDir = dir + "/config";
        s.seed = 1;
        host.now = 1000;
        mc = std::make_unique<Game>(host, s);
        tick();  // boot
        tick();  // its first frame
        tick();  // counts the time since the boot
    }
    void TearDown() override {
        mc.reset();
        fs::remove_all(dir);
    }

    // One tick after ms milliseconds, then the frame it asked for.
    void tick(uint32_t ms = 1) {
        host.now += ms;
        const int before = host.repaints;
        mc->wm_timer();
        if (host.repaints != before) {
            ++frames;
            frame();
        }
    }
    // A frame, as the shell draws it when asked.
    void frame() { mc->wm_paint(surface); }
    void run(int ms) {
        for (int i = 0; i < ms; ++i) tick();
    }
    // Held for one tick, released in the next.
    void press(int sc) {
        mc->keyDown(sc);
        tick();
        mc->keyUp(sc);
        tick();
    }
    // Pressed in one tick; the release comes with the next tick.
    void hit(int sc) {
        mc->keyDown(sc);
        tick();
        mc->keyUp(sc);
    }
    // A new game from the title: the mode, then state 10 with "始めから" selected.
    void newGame(int mode) {
        mc->wkwForTest().setPos(mc->wnd().m_iWndTitleMenu, 0);
        mc->worldForTest().setGameMode(static_cast<int8_t>(mode));
        mc->sessionForTest().setState(GameState::Start);
        tick();
        ASSERT_EQ(mc->session().state(), GameState::Game);
    }
    std::string msg() const {
        return mc->session().msgWait() == 0 ? std::string() : cp932ToUtf8(mc->session().msgText());
    }
    bool saveExists() const { return fs::exists(dir + "/saves/savedata_256.bin"); }

    std::string dir;
    VirtualHost host;
    Graphics surface{480, 480};
    std::unique_ptr<Game> mc;
    int frames = 0;

    // The keys and the mouse of mc, to be set up directly.
    InputAccess input() { return {mc->sessionForTest()}; }
};

}  // namespace flowtest
