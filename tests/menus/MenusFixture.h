#pragma once
// A game object with a fresh toolkit and all windows created, on a 480 x 480 canvas with a
// 24-pixel font, as after start-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "../flow/InputAccess.h"
#include "flow/GameFlow.h"
#include "flow/GameWindows.h"
#include "flow/Session.h"
#include "game/Game.h"
#include "support/Host.h"
#include "support/Text.h"
#include "toolkit/WkWnd.h"

class Menus : public testing::Test {
protected:
    VirtualHost host;
    Game mc{host};
    // The keys and the mouse of mc, to be set up directly.
    InputAccess input() { return {mc.sessionForTest()}; }

    void SetUp() override {
        mc.windowsForTest().setScreen();
        mc.wkwForTest()._wm_size(480, 480, 24);
    }

    // All keys up.
    void clearKeys() { input().clearKeys(); }
    // One tick's key state: key k in state st (1 fresh press, 2 held, 3 repeat pulse).
    void press(int k, int8_t st = 1) {
        clearKeys();
        input().key(k) = st;
    }
    // The handlers with one key in one tick.
    int32_t wndKey(int wnd, int k, int8_t st = 1) {
        press(k, st);
        const int32_t r = mc.flowForTest().checkWndKey(wnd);
        clearKeys();
        return r;
    }
    int32_t yesNoKey(int sub, int bSub, int k, int8_t st = 1) {
        press(k, st);
        const int32_t r = mc.flowForTest().checkYesNoKey(sub, bSub);
        clearKeys();
        return r;
    }
    // The pointer moved to the canvas point (y, x).
    void point(int y, int x) {
        input().mouseY() = y;
        input().mouseX() = x;
        input().mouseMove() = 1;
    }
    // A left click released where it was pressed, not yet used by any window.
    void click(int y, int x) {
        input().mouseY() = input().mouseLY() = y;
        input().mouseX() = input().mouseLX() = x;
        input().mouseL() = -1;
        input().mouseClick() = 0;
    }
    // The centre of item i of window n, in canvas pixels.
    std::pair<int, int> centre(int n, int i) const {
        const int t = mc.wkw().getText(n, i);
        return {mc.wkw().getY(n) + mc.wkw().text().getY(t) + mc.wkw().text().getW(t) / 2,
                mc.wkw().getX(n) + mc.wkw().text().getX(t) + mc.wkw().text().getV(t) / 2};
    }

    std::string textOf(int wnd, int i) const {
        return cp932ToUtf8(mc.wkw().text().getString(mc.wkw().getText(wnd, i)));
    }
    std::vector<std::string> texts(int wnd) const {
        std::vector<std::string> v;
        for (int i = 0; i < mc.wkw().getTextCount(wnd); ++i) v.push_back(textOf(wnd, i));
        return v;
    }
    int32_t fc(int wnd, int i) const { return mc.wkw().text().getFC(mc.wkw().getText(wnd, i)); }
    int32_t bc(int wnd, int i) const { return mc.wkw().text().getBC(mc.wkw().getText(wnd, i)); }
    int pos(int wnd) const { return mc.wkw().getPos(wnd); }
    // Items of a window shown highlighted, judged against their colours at creation: the
    // caller gives the normal text colour of each item.
    std::vector<int> lit(int wnd, int32_t normalFc = 0xFFFFFF) const {
        std::vector<int> v;
        for (int i = 0; i < mc.wkw().getTextCount(wnd); ++i)
            if (fc(wnd, i) != normalFc && fc(wnd, i) != 0x666666) v.push_back(i);
        return v;
    }
};
