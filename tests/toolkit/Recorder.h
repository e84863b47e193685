#pragma once
// A surface that records every drawing call (and still paints it), for checking what the
// toolkit draws in what order.
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/DJFont.h"
#include "graphics/Graphics.h"
#include "graphics/WkGrph.h"
#include "support/Text.h"
#include "toolkit/WkWnd.h"

struct Recorder : Graphics {
    std::vector<std::string> calls;
    Recorder() : Graphics(480, 480) { lock(); }
    // Surface colour back to 0xRRGGBB, for readable records.
    std::string rgb() const {
        char b[8];
        uint32_t c = static_cast<uint32_t>(m_iColor);
        std::snprintf(b, sizeof b, "%06X", (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF));
        return b;
    }
    using Graphics::drawString;
    void drawString(const char* bytes, int n, int x, int y) override {
        std::ostringstream o;
        o << "text " << x << "," << y << " " << rgb() << " " << cp932ToUtf8(std::string_view(bytes, static_cast<size_t>(n)));
        calls.push_back(o.str());
        Graphics::drawString(bytes, n, x, y);
    }
    void fillRect(int x, int y, int w, int h) override {
        std::ostringstream o;
        o << "box " << x << "," << y << " " << w << "x" << h << " " << rgb();
        calls.push_back(o.str());
        Graphics::fillRect(x, y, w, h);
    }
    void drawLine(int x1, int y1, int x2, int y2) override {
        std::ostringstream o;
        o << "line " << x1 << "," << y1 << "-" << x2 << "," << y2 << " " << rgb();
        calls.push_back(o.str());
        Graphics::drawLine(x1, y1, x2, y2);
    }
};

// A fresh toolkit on a canvas of the given size with a font of height 2 * (min / 20).
struct Toolkit {
    Recorder g;
    std::unique_ptr<DJFont> font;
    WkGrph wkg;
    WkWnd2 wk;
    Toolkit(int h = 480, int w = 480, int scr = 480) {
        font = DJFont::getFont(DJFont::SIZE_MEDIUM, scr);
        wk.init();
        wk._wm_size(h, w, font->getHeight());
        wkg.m_g = &g;
        wkg.setFont(font.get());
        wk.setWkGrph(&wkg);
    }
};
