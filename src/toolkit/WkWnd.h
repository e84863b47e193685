#pragma once
// Windows of the toolkit: rectangles drawn inside the canvas, each with up to 256 text items,
// held in tables of 256 slots addressed by slot number. One WkWnd2 object is the whole set of
// one game: its windows and, in m_text, their text items.
//
// WkWnd works in canvas pixels; WkWnd2 adds unit words (those of WkW_Text2, plus bit 12:
// negate, and bit 14: then add half the canvas height for Y and W, half the width for X and V),
// a highlighted command item and a frame with open corners.
//
// Fill colour word: -2 free slot, -1 no fill, bit 26 fill only the bottom quarter.
//
// The columns are private: each is read through one asserted accessor (the slot must be one
// of the table's) and written by add(), a size change or a named operation below.
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "support/J_String.h"
#include "toolkit/WkW_Text.h"

class WkGrph;

class WkWnd {
public:
    static constexpr int SLOTS = 256;
    static constexpr int TEXTS = 256;  // text slots per window

    // Makes every window and text slot free, then the text items (WkW_Text::init).
    void init();
    // The drawing object for this frame, for the windows and their texts alike.
    void setWkGrph(WkGrph* g) {
        m_wkg = g;
        m_text.setWkGrph(g);
    }
    // The lowest free slot, or -1 when all are used.
    int add(int y, int x, int w, int v, int32_t c = -1);
    // A text item at (y, x) inside window n, sized to the rest of the window.
    void addText(int n, int y, int x, int32_t fc, int32_t bc, const J_String& s);
    void addText(int n, int y, int x, int32_t fc, const J_String& s) { addText(n, y, x, fc, -1, s); }
    // The item number of text slot i of window n; -1 when none (also for a window or slot
    // outside the table).
    int getText(int n, int i) const;
    // Whether slot n holds a window (made, and not freed).
    bool holds(int n) const {
        return n >= 0 && static_cast<size_t>(n) < m_iaC.size() && m_iaC[static_cast<size_t>(n)] != -2;
    }
    int getTextCount(int n) const;
    // Draws window n with g, which it only reads (put(n): with the object given to setWkGrph,
    // nothing while unset).
    void put(int n);
    void put(int n, WkGrph& g) const;

    // Window n (a slot of the table): top-left corner, height W and width V in canvas pixels,
    // and fill colour word.
    int32_t getY(int n) const { return m_iaY[slot(n)]; }
    int32_t getX(int n) const { return m_iaX[slot(n)]; }
    int32_t getW(int n) const { return m_iaW[slot(n)]; }
    int32_t getV(int n) const { return m_iaV[slot(n)]; }
    int32_t getC(int n) const { return m_iaC[slot(n)]; }
    // The text items of these windows, to read (items are numbered by getText).
    const WkW_Text2& text() const { return m_text; }
    // The text items to fill or change by hand, for the toolkit's own tests.
    WkW_Text2& textForTest() { return m_text; }

    // Window n keeps these pixels until the next size change: row y; row y and column x;
    // height h.
    void setY(int n, int32_t y) { m_iaY[slot(n)] = y; }
    void moveTo(int n, int32_t y, int32_t x) {
        m_iaY[slot(n)] = y;
        m_iaX[slot(n)] = x;
    }
    void setHeight(int n, int32_t h) { m_iaW[slot(n)] = h; }
    // A new fill colour word for window n (not -2: that frees the slot).
    void setFill(int n, int32_t c) {
        assert(c != -2);
        m_iaC[slot(n)] = c;
    }
    // Text slot i of window n, when it holds an item: its text; its background and text
    // colour words; its highlight; its row y (window-relative pixels, until the next size
    // change).
    void setString(int n, int i, const J_String& s);
    void setTextBC(int n, int i, int32_t c);
    void setTextFC(int n, int i, int32_t c);
    void swapTextColor(int n, int i);
    void setTextY(int n, int i, int32_t y);

protected:
    // First free text slot of window n, or -1.
    int freeTextSlot(int n) const;
    size_t slot(int n) const {
        assert(n >= 0 && static_cast<size_t>(n) < m_iaC.size());
        return static_cast<size_t>(n);
    }

private:
    friend class WkWnd2;

    std::vector<int32_t> m_iaY;
    std::vector<int32_t> m_iaX;
    std::vector<int32_t> m_iaW;  // height
    std::vector<int32_t> m_iaV;  // width
    std::vector<int32_t> m_iaC;  // fill colour word
    std::vector<int32_t> m_iaT;  // window n's items at n * 256, ended by -1
    WkGrph* m_wkg = nullptr;
    // The text items of these windows (both layers work on the one table).
    WkW_Text2 m_text;
};

class WkWnd2 : public WkWnd {
public:
    // WkWnd::init, canvas 480 x 480, font 48, then WkW_Text2::init.
    void init();
    // WkWnd::add with unit words, no frame, converted to pixels at once.
    int add(int y, int x, int w, int v, int32_t c = -1);
    // A one-line item at unit position (y, x), one font height high and exactly as wide as s.
    void addText(int n, int y, int x, int32_t fc, int32_t bc, const J_String& s);
    void addText(int n, int y, int x, int32_t fc, const J_String& s) { addText(n, y, x, fc, -1, s); }
    // Gives text slot i of window n, when it holds an item, a box of unit words h high and
    // w wide, so that its text wraps inside it.
    void resizeText(int n, int i, int32_t h, int32_t w);
    // WkWnd::put, then the frame.
    void put(int n);
    void put(int n, WkGrph& g) const;
    // Show or hide the highlight (the same exchange; they alternate).
    void startCmd(int n) { swapTextColor(n, m_ia2Pos[slot(n)]); }
    void endCmd(int n) { swapTextColor(n, m_ia2Pos[slot(n)]); }
    void cmdDown(int n);
    void cmdUp(int n);
    // Moves the highlight to the item under the canvas point; false when none or the same.
    bool cmdSet(int n, int y, int x);
    // Index of the first item of window n holding the canvas point, -1 when none.
    int searchTextIndex(int n, int y, int x) const;
    void setTextFont(int f) { m_text.setFont(f); }
    // New canvas height y, width x and font height f: every window, then every text item.
    void _wm_size(int y, int x, int f);
    void _wm_size_main(int n);
    // Pixels of one window unit word against a canvas side.
    int toPixels(int32_t word, int side) const;

    // Index of the highlighted item of window n, and its frame colour (-1 none).
    int32_t getPos(int n) const { return m_ia2Pos[slot(n)]; }
    int32_t getF(int n) const { return m_iaF[slot(n)]; }
    // Canvas height and width in pixels.
    int32_t getRY() const { return m_iRY; }
    int32_t getRX() const { return m_iRX; }
    // Makes item i of window n the highlighted one without drawing it: hide the old highlight
    // first (endCmd) and show the new one after (startCmd), or set the colours afresh.
    void setPos(int n, int32_t i) {
        assert(i >= 0 && i < getTextCount(n));
        m_ia2Pos[slot(n)] = i;
    }
    // Frame colour 0xRRGGBB of window n, -1 for none.
    void setFrame(int n, int32_t c) { m_iaF[slot(n)] = c; }

private:
    std::vector<int32_t> m_ia2Pos;  // highlighted item index
    std::vector<int32_t> m_iaVY;
    std::vector<int32_t> m_iaVX;
    std::vector<int32_t> m_iaVW;
    std::vector<int32_t> m_iaVV;
    std::vector<int32_t> m_iaF;  // frame colour 0xRRGGBB, -1 none
    int32_t m_iRY = 480;
    int32_t m_iRX = 480;
    std::vector<uint8_t> m_baUnits;  // windows made through this layer
};
