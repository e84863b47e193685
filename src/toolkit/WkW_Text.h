#pragma once
// Text items of the window toolkit: tables of 1024 slots addressed by slot number. Each game
// holds its own set (inside its windows, WkWnd::text()).
//
// WkW_Text works in pixels relative to the owning window; WkW_Text2 adds unit words that are
// turned into pixels whenever the canvas or the font changes:
//   bits 0-11  magnitude m
//   bit 13     m twelfths of the font height (m * m_iFont / 12), else m 480ths of the canvas
//              (height for Y and W, width for X and V)
//
// Colour words: the low 24 bits are 0xRRGGBB.
//   text colour  -1 free slot; bit 25 underline in the text colour
//   background   -1 nothing; bit 24 shadow in the background colour instead of a box;
//                bit 25 a second underline in the background colour, one pixel lower
//
// The columns are private: each is read through one asserted accessor (the slot must be one
// of the table's) and written by add() or a named operation below.
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "support/J_String.h"

class WkGrph;

class WkW_Text {
public:
    static constexpr int SLOTS = 1024;

    // Makes all slots free.
    void init();
    // The lowest free slot, or -1 when all are used (or before init).
    int add(int y, int x, int w, int v, int32_t fc, int32_t bc, const J_String& s);
    // Draws item n at the window origin (y, x) with g (put(n, y, x): with the object given to
    // setWkGrph, if any); nothing for n < 0.
    void put(int n, int y, int x);
    void put(int n, int y, int x, WkGrph& g) const;
    // The drawing object for put(n, y, x), set by the frame drawing before any window is drawn.
    void setWkGrph(WkGrph* g) { m_wkg = g; }
    bool isUsed(int n) const {
        return n >= 0 && n < static_cast<int>(m_iaFC.size()) && m_iaFC[static_cast<size_t>(n)] != -1;
    }

    // Item n: position relative to its window, height W it may fill, width V it is wrapped or
    // cut to (pixels), text and background colour words, and its text.
    int32_t getY(int n) const { return m_iaY[slot(n)]; }
    int32_t getX(int n) const { return m_iaX[slot(n)]; }
    int32_t getW(int n) const { return m_iaW[slot(n)]; }
    int32_t getV(int n) const { return m_iaV[slot(n)]; }
    int32_t getFC(int n) const { return m_iaFC[slot(n)]; }
    int32_t getBC(int n) const { return m_iaBC[slot(n)]; }
    const J_String& getString(int n) const { return m_sa[slot(n)]; }

    // Moves item n to row y of its window until the next size change.
    void setY(int n, int32_t y) { m_iaY[slot(n)] = y; }
    void setBC(int n, int32_t c) { m_iaBC[slot(n)] = c; }
    // Setting -1 frees the slot.
    void setFC(int n, int32_t c) { m_iaFC[slot(n)] = c; }
    void setString(int n, const J_String& s) { m_sa[slot(n)] = s; }
    // Exchanges text and background colour: the highlight.
    void swapColor(int n);

private:
    friend class WkW_Text2;
    size_t slot(int n) const {
        assert(n >= 0 && static_cast<size_t>(n) < m_iaFC.size());
        return static_cast<size_t>(n);
    }

    std::vector<int32_t> m_iaY;  // position, relative to the window
    std::vector<int32_t> m_iaX;
    std::vector<int32_t> m_iaW;   // height the text may fill
    std::vector<int32_t> m_iaV;   // width the text is wrapped or cut to
    std::vector<int32_t> m_iaFC;  // text colour word; -1 marks a free slot
    std::vector<int32_t> m_iaBC;  // background colour word; -1 none
    std::vector<J_String> m_sa;
    WkGrph* m_wkg = nullptr;
};

class WkW_Text2 : public WkW_Text {
public:
    // Allocates the unit arrays; canvas 480 x 480.
    void init();
    // WkW_Text::add with unit words, converted to pixels at once.
    int add(int y, int x, int w, int v, int32_t fc, int32_t bc, const J_String& s);
    // New canvas size; reconverts every item that has unit words.
    void _wm_size(int y, int x);
    void _wm_size_main(int n);
    // Gives item n (made with unit words) the unit words h for its height and w for its width,
    // converted at once and again on every size change.
    void resizeItem(int n, int32_t h, int32_t w);
    // Whether the window-relative point (y, x) lies in item n.
    bool isRegion(int n, int y, int x) const;
    // Pixels of one unit word against a canvas side.
    int toPixels(int32_t word, int side) const;

    // Canvas height and width, and font height, in pixels.
    int32_t getRY() const { return m_iRY; }
    int32_t getRX() const { return m_iRX; }
    int32_t getFont() const { return m_iFont; }
    // A new font height for the next conversion (_wm_size converts).
    void setFont(int32_t f) { m_iFont = f; }

private:
    std::vector<int32_t> m_iaVY;  // unit words of Y, X, W and V
    std::vector<int32_t> m_iaVX;
    std::vector<int32_t> m_iaVW;
    std::vector<int32_t> m_iaVV;
    int32_t m_iRY = 480;  // canvas height and width in pixels
    int32_t m_iRX = 480;
    int32_t m_iFont = 48;  // font height in pixels
    // Items made through this layer; items made in pixels keep their pixels on a resize.
    std::vector<uint8_t> m_baUnits;
};
