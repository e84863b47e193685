#pragma once
// A game object with a fresh toolkit and all windows created, on a 480 x 480 canvas with a
// 24-pixel font, as after start-up.
#include <gtest/gtest.h>

#include <string>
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
        WkWnd2::init();
        mc.setScreen();
        WkWnd2::_wm_size(480, 480, 24);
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
