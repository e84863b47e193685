#pragma once
// A game object with a fresh toolkit and all windows created, on a 480 x 480 canvas with a
// 24-pixel font, as after start-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "support/Host.h"
#include "support/Text.h"
#include "toolkit/WkWnd.h"
#include "world/MainCanvas.h"

class Menus : public testing::Test {
protected:
    VirtualHost host;
    MainCanvas mc{host};

    void SetUp() override {
        clearKeys();
        WkWnd2::init();
        mc.setScreen();
        WkWnd2::_wm_size(480, 480, 24);
    }

    void TearDown() override { clearKeys(); }

    // The key states are one set per program: every test starts and ends with all keys up.
    static void clearKeys() { std::fill(std::begin(MainCanvas::m_sbaKey), std::end(MainCanvas::m_sbaKey), int8_t{0}); }
    // One tick's key state: key k in state st (1 fresh press, 2 held, 3 repeat pulse).
    static void press(int k, int8_t st = 1) {
        clearKeys();
        MainCanvas::m_sbaKey[k] = st;
    }
    // The handlers with one key in one tick.
    int32_t wndKey(int wnd, int k, int8_t st = 1) {
        press(k, st);
        const int32_t r = mc.checkWndKey(wnd);
        clearKeys();
        return r;
    }
    int32_t yesNoKey(int sub, int bSub, int k, int8_t st = 1) {
        press(k, st);
        const int32_t r = mc.checkYesNoKey(sub, bSub);
        clearKeys();
        return r;
    }
    // The pointer moved to the canvas point (y, x).
    void point(int y, int x) {
        mc.m_iMouseY = y;
        mc.m_iMouseX = x;
        mc.m_bMouseMove = 1;
    }
    // A left click released where it was pressed, not yet used by any window.
    void click(int y, int x) {
        mc.m_iMouseY = mc.m_iMouseLY = y;
        mc.m_iMouseX = mc.m_iMouseLX = x;
        mc.m_iMouseL = -1;
        mc.m_bMouseClick = 0;
    }
    // The centre of item i of window n, in canvas pixels.
    static std::pair<int, int> centre(int n, int i) {
        const int t = WkWnd::getText(n, i);
        return {WkWnd::m_iaY[n] + WkW_Text::m_iaY[t] + WkW_Text::m_iaW[t] / 2,
                WkWnd::m_iaX[n] + WkW_Text::m_iaX[t] + WkW_Text::m_iaV[t] / 2};
    }

    static std::string textOf(int wnd, int i) { return cp932ToUtf8(WkW_Text::m_sa[WkWnd::getText(wnd, i)]); }
    static std::vector<std::string> texts(int wnd) {
        std::vector<std::string> v;
        for (int i = 0; i < WkWnd::getTextCount(wnd); ++i) v.push_back(textOf(wnd, i));
        return v;
    }
    static int32_t fc(int wnd, int i) { return WkW_Text::m_iaFC[WkWnd::getText(wnd, i)]; }
    static int32_t bc(int wnd, int i) { return WkW_Text::m_iaBC[WkWnd::getText(wnd, i)]; }
    static int pos(int wnd) { return WkWnd2::m_ia2Pos[wnd]; }
    // Items of a window shown highlighted, judged against their colours at creation: the
    // caller gives the normal text colour of each item.
    static std::vector<int> lit(int wnd, int32_t normalFc = 0xFFFFFF) {
        std::vector<int> v;
        for (int i = 0; i < WkWnd::getTextCount(wnd); ++i)
            if (fc(wnd, i) != normalFc && fc(wnd, i) != 0x666666) v.push_back(i);
        return v;
    }
};
