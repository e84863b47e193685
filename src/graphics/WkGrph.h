#pragma once
// The drawing object of the game and the window toolkit: application colours (0xRRGGBB),
// polygons as (y, x) pairs, thick lines, and text with a box or a shadow, wrapped to a width.
#include <cstdint>
#include <vector>

#include "graphics/DJFont.h"
#include "graphics/Graphics.h"
#include "support/J_String.h"

class Graphics3D;

class WkGrph {
public:
    Graphics* m_g = nullptr;      // surface of the current frame
    Graphics3D* m_g3 = nullptr;   // the 3D renderer, made by its owner
    DJFont* m_f = nullptr;        // current font
    int m_iAscent = 0;            // added to the y of every text; always 0

    // Application colour 0xRRGGBB; bits above 23 are ignored.
    void setColor(int32_t rgb) {
        if (m_g) m_g->setColor(Graphics::getColorOfRGB(rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF));
    }
    void setFont(DJFont* f);
    int getFontHeight() const { return m_f ? m_f->getHeight() : 0; }

    // n = a.size() / 2 points as (y, x) pairs; an empty array (a missing polygon) draws nothing.
    void fillPolygon(const std::vector<int32_t>& a);
    // A band of width d along the segment; nothing for a zero-length segment.
    void drawLineD(int x1, int y1, int x2, int y2, int d);
    // Text in fc over a box in bc, or over a shadow in bc & 0xFFFFFF when bc >= 0x1000000;
    // bc = -1: no background. v and w are the limits of drawStringML.
    void drawStringEx(const J_String& str, int x, int y, int v, int w, int32_t fc, int32_t bc);
    // Text wrapped to v pixels (0: no limit) while the height w allows; the first line is always
    // drawn and a two-byte character is never split.
    void drawStringML(const J_String& str, int x, int y, int v, int w);
    // Characters from character index sc whose bytes fit in nb bytes.
    static int getCountOfByte(const J_String& str, int sc, int nb);

    // The surface's own operations, in the surface's colour.
    void fillRect(int x, int y, int w, int h) { if (m_g) m_g->fillRect(x, y, w, h); }
    void drawRect(int x, int y, int w, int h) { if (m_g) m_g->drawRect(x, y, w, h); }
    void drawLine(int x1, int y1, int x2, int y2) { if (m_g) m_g->drawLine(x1, y1, x2, y2); }
    void drawString(const J_String& s, int x, int y) { if (m_g) m_g->drawString(s, x, y); }
};
