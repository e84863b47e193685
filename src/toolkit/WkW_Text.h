#pragma once
// Text items of the window toolkit: tables of 1024 slots addressed by slot number. Each game
// holds its own set (inside its windows, WkWnd::m_text).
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
#include <cstdint>
#include <vector>

#include "support/J_String.h"

class WkGrph;

class WkW_Text {
public:
    static constexpr int SLOTS = 1024;

    std::vector<int32_t> m_iaY;   // position, relative to the window
    std::vector<int32_t> m_iaX;
    std::vector<int32_t> m_iaW;   // height the text may fill
    std::vector<int32_t> m_iaV;   // width the text is wrapped or cut to
    std::vector<int32_t> m_iaFC;  // text colour word; -1 marks a free slot
    std::vector<int32_t> m_iaBC;  // background colour word; -1 none
    std::vector<J_String> m_sa;
    WkGrph* m_wkg = nullptr;      // set by the frame drawing before any window is drawn

    // Makes all slots free.
    void init();
    // The lowest free slot, or -1 when all are used (or before init).
    int add(int y, int x, int w, int v, int32_t fc, int32_t bc, const J_String& s);
    // Draws item n at the window origin (y, x) with g (put(n, y, x): with m_wkg, if set);
    // nothing for n < 0.
    void put(int n, int y, int x);
    void put(int n, int y, int x, WkGrph& g) const;
    void setBC(int n, int32_t c) { m_iaBC[static_cast<size_t>(n)] = c; }
    void setFC(int n, int32_t c) { m_iaFC[static_cast<size_t>(n)] = c; }
    // Exchanges text and background colour: the highlight.
    void swapColor(int n);
    bool isUsed(int n) const {
        return n >= 0 && n < static_cast<int>(m_iaFC.size()) && m_iaFC[static_cast<size_t>(n)] != -1;
    }
};

class WkW_Text2 : public WkW_Text {
public:
    std::vector<int32_t> m_iaVY;  // unit words of Y, X, W and V
    std::vector<int32_t> m_iaVX;
    std::vector<int32_t> m_iaVW;
    std::vector<int32_t> m_iaVV;
    int32_t m_iRY = 480;  // canvas height and width in pixels
    int32_t m_iRX = 480;
    int32_t m_iFont = 48;  // font height in pixels

    // Allocates the unit arrays; canvas 480 x 480.
    void init();
    // WkW_Text::add with unit words, converted to pixels at once.
    int add(int y, int x, int w, int v, int32_t fc, int32_t bc, const J_String& s);
    // New canvas size; reconverts every item that has unit words.
    void _wm_size(int y, int x);
    void _wm_size_main(int n);
    // Whether the window-relative point (y, x) lies in item n.
    bool isRegion(int n, int y, int x) const;
    // Pixels of one unit word against a canvas side.
    int toPixels(int32_t word, int side) const;

private:
    // Items made through this layer; items made in pixels keep their pixels on a resize.
    std::vector<uint8_t> m_baUnits;
};
