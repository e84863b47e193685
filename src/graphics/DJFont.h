#pragma once
// Fixed-pitch Shift_JIS font in three sizes derived from the window size.
//
// The face is IPAGothic, asked of fontconfig by family name and checked: fontconfig quietly
// offers another face when it is missing, and other faces have the wrong widths. IPAGothic at
// pixel size h draws every one-byte character h/2 wide and every two-byte one h wide.
// Glyphs are rasterised by FreeType on first use and kept per (character code, size) for the
// rest of the run; each code is converted from CP932 to Unicode once, when its glyph is made.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// The face cannot be found or opened; the message says what to install.
class FontError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One rasterised glyph: coverage 0..255, placed relative to the top-left of its cell. Each
// row keeps the extent of its inked pixels, so drawing skips the empty margins at once; the
// zero columns at the end of each row let drawing work in whole blocks of 8 pixels.
struct DJGlyph {
    int left = 0;
    int top = 0;
    int w = 0;
    int h = 0;
    int stride = 0;               // row length of a: w rounded up to 8, plus 8 columns of 0
    std::vector<uint8_t> a;       // stride * h coverage values, row by row
    std::vector<int16_t> rowX0;   // per row: inked columns [rowX0, rowX1); empty when equal
    std::vector<int16_t> rowX1;
};

class DJFont {
public:
    static constexpr int FACE_SYSTEM = 0;
    static constexpr int STYLE_PLAIN = 0;
    static constexpr int SIZE_TINY = 1;
    static constexpr int SIZE_SMALL = 2;
    static constexpr int SIZE_MEDIUM = 3;

    // Height from the size constant and the reference size scr (the smaller side of the
    // window's client area). Throws FontError when the face is missing.
    DJFont(int size, int32_t scr);
    ~DJFont();
    DJFont(const DJFont&) = delete;
    DJFont& operator=(const DJFont&) = delete;

    static std::unique_ptr<DJFont> getFont(int type, int32_t scr) { return std::make_unique<DJFont>(type, scr); }
    int getHeight() const { return m_iSize; }

    // The start-up check: true when IPAGothic is there; otherwise false and a message for the
    // player in `error`.
    static bool checkFace(std::string& error);
    // The file of the face in use (after a successful check).
    static std::string facePath();
    // Asks fontconfig for a family by name; false, with a message, when fontconfig answers with
    // a face of another family.
    static bool lookUpFace(const char* family, std::string& path, std::string& error);

    // The glyph of a character code (one byte, or lead << 8 | trail); nullptr when it has no
    // pixels (space, unknown code) or the font has height 0.
    const DJGlyph* glyph(int code);

    int32_t m_iSize = 0;

private:
    struct Impl;
    void* m_hf = nullptr;                              // FreeType size object, owned
    std::vector<std::unique_ptr<DJGlyph>>* m_table = nullptr;  // shared per-size cache
    std::vector<uint8_t>* m_made = nullptr;            // which codes of the cache are made
};
