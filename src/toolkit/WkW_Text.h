#pragma once
// Text items of the window toolkit: static tables of 1024 slots addressed by slot number.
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

    static std::vector<int32_t> m_iaY;   // position, relative to the window
    static std::vector<int32_t> m_iaX;
    static std::vector<int32_t> m_iaW;   // height the text may fill
    static std::vector<int32_t> m_iaV;   // width the text is wrapped or cut to
    static std::vector<int32_t> m_iaFC;  // text colour word; -1 marks a free slot
    static std::vector<int32_t> m_iaBC;  // background colour word; -1 none
    static std::vector<J_String> m_sa;
    static WkGrph* m_wkg;                // set by the frame drawing before any window is drawn

    // Makes all slots free.
    static void init();
    // The lowest free slot, or -1 when all are used (or before init).
    static int add(int y, int x, int w, int v, int32_t fc, int32_t bc, const J_String& s);
    // Draws item n at the window origin (y, x); nothing for n < 0.
    static void put(int n, int y, int x);
    static void setBC(int n, int32_t c) { m_iaBC[static_cast<size_t>(n)] = c; }
    static void setFC(int n, int32_t c) { m_iaFC[static_cast<size_t>(n)] = c; }
    // Exchanges text and background colour: the highlight.
    static void swapColor(int n);
    static bool isUsed(int n) {
        return n >= 0 && n < static_cast<int>(m_iaFC.size()) && m_iaFC[static_cast<size_t>(n)] != -1;
    }
};

class WkW_Text2 : public WkW_Text {
public:
    static std::vector<int32_t> m_iaVY;  // unit words of Y, X, W and V
    static std::vector<int32_t> m_iaVX;
    static std::vector<int32_t> m_iaVW;
    static std::vector<int32_t> m_iaVV;
    static int32_t m_iRY;    // canvas height and width in pixels
    static int32_t m_iRX;
    static int32_t m_iFont;  // font height in pixels

    // Allocates the unit arrays; canvas 480 x 480.
    static void init();
    // WkW_Text::add with unit words, converted to pixels at once.
    static int add(int y, int x, int w, int v, int32_t fc, int32_t bc, const J_String& s);
    // New canvas size; reconverts every item that has unit words.
    static void _wm_size(int y, int x);
    static void _wm_size_main(int n);
    // Whether the window-relative point (y, x) lies in item n.
    static bool isRegion(int n, int y, int x);
    // Pixels of one unit word against a canvas side.
    static int toPixels(int32_t word, int side);

private:
    // Items made through this layer; items made in pixels keep their pixels on a resize.
    static std::vector<uint8_t> m_baUnits;
};
