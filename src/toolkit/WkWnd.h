#pragma once
// Windows of the toolkit: rectangles drawn inside the canvas, each with up to 256 text items,
// held in static tables of 256 slots addressed by slot number.
//
// WkWnd works in canvas pixels; WkWnd2 adds unit words (those of WkW_Text2, plus bit 12:
// negate, and bit 14: then add half the canvas height for Y and W, half the width for X and V),
// a highlighted command item and a frame with open corners.
//
// Fill colour word: -2 free slot, -1 no fill, bit 26 fill only the bottom quarter.
#include <cstdint>
#include <vector>

#include "support/J_String.h"
#include "toolkit/WkW_Text.h"

class WkGrph;

class WkWnd {
public:
    static constexpr int SLOTS = 256;
    static constexpr int TEXTS = 256;  // text slots per window

    static std::vector<int32_t> m_iaY;
    static std::vector<int32_t> m_iaX;
    static std::vector<int32_t> m_iaW;  // height
    static std::vector<int32_t> m_iaV;  // width
    static std::vector<int32_t> m_iaC;  // fill colour word
    static std::vector<int32_t> m_iaT;  // window n's items at n * 256, ended by -1
    static WkGrph* m_wkg;

    // Makes every window and text slot free, then the text items (WkW_Text::init).
    static void init();
    // The lowest free slot, or -1 when all are used.
    static int add(int y, int x, int w, int v, int32_t c = -1);
    // A text item at (y, x) inside window n, sized to the rest of the window.
    static void addText(int n, int y, int x, int32_t fc, int32_t bc, const J_String& s);
    static void addText(int n, int y, int x, int32_t fc, const J_String& s) { addText(n, y, x, fc, -1, s); }
    static int getText(int n, int i);
    static int getTextCount(int n);
    static void put(int n);
    // Moves window n to row y until the next size change.
    static void setY(int n, int y) { m_iaY[static_cast<size_t>(n)] = y; }
    static void setString(int n, int i, const J_String& s);
    static void setTextBC(int n, int i, int32_t c);
    static void setTextFC(int n, int i, int32_t c);
    static void swapTextColor(int n, int i);

protected:
    // First free text slot of window n, or -1.
    static int freeTextSlot(int n);
};

class WkWnd2 : public WkWnd {
public:
    static std::vector<int32_t> m_ia2Pos;  // highlighted item index
    static std::vector<int32_t> m_iaVY;
    static std::vector<int32_t> m_iaVX;
    static std::vector<int32_t> m_iaVW;
    static std::vector<int32_t> m_iaVV;
    static std::vector<int32_t> m_iaF;     // frame colour 0xRRGGBB, -1 none
    static int32_t m_iRY;
    static int32_t m_iRX;

    // WkWnd::init, canvas 480 x 480, font 48, then WkW_Text2::init.
    static void init();
    // WkWnd::add with unit words, no frame, converted to pixels at once.
    static int add(int y, int x, int w, int v, int32_t c = -1);
    // A one-line item at unit position (y, x), one font height high and exactly as wide as s.
    static void addText(int n, int y, int x, int32_t fc, int32_t bc, const J_String& s);
    static void addText(int n, int y, int x, int32_t fc, const J_String& s) { addText(n, y, x, fc, -1, s); }
    // WkWnd::put, then the frame.
    static void put(int n);
    // Show or hide the highlight (the same exchange; they alternate).
    static void startCmd(int n) { swapTextColor(n, m_ia2Pos[static_cast<size_t>(n)]); }
    static void endCmd(int n) { swapTextColor(n, m_ia2Pos[static_cast<size_t>(n)]); }
    static void cmdDown(int n);
    static void cmdUp(int n);
    // Moves the highlight to the item under the canvas point; false when none or the same.
    static bool cmdSet(int n, int y, int x);
    // Index of the first item of window n holding the canvas point, -1 when none.
    static int searchTextIndex(int n, int y, int x);
    static void setTextFont(int f) { WkW_Text2::m_iFont = f; }
    // New canvas height y, width x and font height f: every window, then every text item.
    static void _wm_size(int y, int x, int f);
    static void _wm_size_main(int n);
    // Pixels of one window unit word against a canvas side.
    static int toPixels(int32_t word, int side);

private:
    static std::vector<uint8_t> m_baUnits;  // windows made through this layer
};
