/*
 * Turns CP932 character codes into cached coverage bitmaps: fontconfig finds the face's file,
 * iconv maps a code to Unicode and FreeType renders the outline. One library object, built on
 * first use, holds the face, the converter and a glyph table per pixel height, so fonts of equal
 * height share their glyphs. A DJFont owns only its FreeType size, which must be activated on the
 * shared face before a glyph is loaded. A failed set-up is kept as text, which checkFace hands
 * back and the constructor throws.
 */
#include "graphics/DJFont.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H
#include <iconv.h>

#include <cstring>
#include <map>

namespace {

constexpr const char* FAMILY = "IPAGothic";
constexpr int CODES = 65536;

// Asks fontconfig for a family and accepts the answer only when it is that family.
bool findFamily(const char* family, std::string& path, int& index, std::string& error) {
    // A configuration of our own, destroyed after the one look-up: nothing stays allocated.
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) {
        error = "fontconfig could not be initialised, so the font cannot be looked up.";
        return false;
    }
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    // FcFontMatch expects a pattern that has been through both substitutions: the configuration's
    // own rules, then the defaults for whatever is still unset.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    bool found = false;
    std::string offered;
    if (match) {
        FcChar8* name = nullptr;
        // A face can carry several family names, so each is compared; the first is kept for the
        // error message.
        for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
            const char* s = reinterpret_cast<const char*>(name);
            if (std::strcmp(s, family) == 0) found = true;
            if (i == 0) offered = s;
        }
        FcChar8* file = nullptr;
        if (found && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
            // Copied here because the string belongs to the match, which is destroyed below.
            path = reinterpret_cast<const char*>(file);
            int idx = 0;
            if (FcPatternGetInteger(match, FC_INDEX, 0, &idx) != FcResultMatch) idx = 0;
            index = idx;
        } else {
            found = false;
        }
        FcPatternDestroy(match);
    }
    FcConfigDestroy(config);
    if (!found) {
        error = std::string("The font ") + family + " was not found";
        if (!offered.empty()) error += " (fontconfig offered \"" + offered + "\" instead, whose widths are wrong)";
        if (std::strcmp(family, FAMILY) == 0) error += ". Install it with: sudo apt-get install fonts-ipafont-gothic";
        else error += ".";
    }
    return found;
}

// The two vectors are read together: made at 1 with a null glyph means the code was tried and has
// nothing to draw, so it is not tried again.
struct GlyphTable {
    std::vector<std::unique_ptr<DJGlyph>> glyphs = std::vector<std::unique_ptr<DJGlyph>>(CODES);
    std::vector<uint8_t> made = std::vector<uint8_t>(CODES, 0);
};

// The one FreeType face of the run and the per-size glyph caches.
struct FontLibrary {
    bool ok = false;
    std::string error;
    std::string path;
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    iconv_t cd = reinterpret_cast<iconv_t>(-1);
    // Fonts keep pointers into these tables; a std::map never moves its elements, so adding
    // another size leaves them valid.
    std::map<int, GlyphTable> tables;

    // Stops at the first step that fails, with its message in error; ok turns true only after the
    // last one.
    FontLibrary() {
        int index = 0;
        if (!findFamily(FAMILY, path, index, error)) return;
        if (FT_Init_FreeType(&lib) != 0) {
            error = "FreeType could not be initialised.";
            return;
        }
        if (FT_New_Face(lib, path.c_str(), index, &face) != 0) {
            error = "The font file " + path + " could not be opened. Reinstall fonts-ipafont-gothic.";
            return;
        }
        cd = iconv_open("UTF-32LE", "CP932");
        if (cd == reinterpret_cast<iconv_t>(-1)) {
            error = "The C library cannot convert CP932 text (iconv).";
            return;
        }
        ok = true;
    }
    // Unicode of a CP932 code, 0 when it has none.
    uint32_t toUnicode(int code) {
        char in[2];
        size_t inLeft = 0;
        // A two-byte code is split lead byte first: 0x82A0 becomes 82 A0, which converts to
        // U+3042.
        if (code >= 256) {
            in[0] = static_cast<char>(code >> 8);
            in[1] = static_cast<char>(code & 0xFF);
            inLeft = 2;
        } else {
            in[0] = static_cast<char>(code);
            inLeft = 1;
        }
        unsigned char out[8] = {};
        char* src = in;
        char* dst = reinterpret_cast<char*>(out);
        size_t outLeft = sizeof out;
        // Puts the converter back in its initial state, so an earlier failed code cannot affect
        // this one.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        size_t r = iconv(cd, &src, &inLeft, &dst, &outLeft);
        // Accepts exactly one UTF-32 unit: all input used and 4 of the 8 output bytes left.
        if (r == static_cast<size_t>(-1) || inLeft != 0 || outLeft != 4) return 0;
        return static_cast<uint32_t>(out[0]) | static_cast<uint32_t>(out[1]) << 8 |
               static_cast<uint32_t>(out[2]) << 16 | static_cast<uint32_t>(out[3]) << 24;
    }
};

// Kept for the whole run and never torn down, so fonts destroyed late still find their face.
FontLibrary& library() {
    static FontLibrary* instance = new FontLibrary;
    return *instance;
}

FontLibrary& checkedLibrary() {
    FontLibrary& l = library();
    if (!l.ok) throw FontError(l.error);
    return l;
}

}  // namespace

bool DJFont::checkFace(std::string& error) {
    FontLibrary& l = library();
    if (!l.ok) error = l.error;
    return l.ok;
}

std::string DJFont::facePath() { return library().path; }

bool DJFont::lookUpFace(const char* family, std::string& path, std::string& error) {
    int index = 0;
    return findFamily(family, path, index, error);
}

DJFont::DJFont(int size, int32_t scr) {
    // Doubling after the integer division keeps the height even, so a half-width cell is a whole
    // number of pixels: scr 470 gives medium 2 * 23 = 46. An unknown size gives 0.
    switch (size) {
    case SIZE_MEDIUM: m_iSize = 2 * (scr / 20); break;
    case SIZE_SMALL: m_iSize = 2 * (scr / 30); break;
    case SIZE_TINY: m_iSize = 2 * (scr / 40); break;
    default: m_iSize = 0; break;
    }
    // Comes before the height test, so a missing face throws even for a font of height 0.
    FontLibrary& l = checkedLibrary();
    if (m_iSize <= 0) return;
    FT_Size sz = nullptr;
    if (FT_New_Size(l.face, &sz) != 0) throw FontError("FreeType could not make a font size.");
    FT_Activate_Size(sz);
    if (FT_Set_Pixel_Sizes(l.face, 0, static_cast<FT_UInt>(m_iSize)) != 0) {
        // The destructor does not run when a constructor throws, so the size is released here.
        FT_Done_Size(sz);
        throw FontError("FreeType could not set the font size.");
    }
    m_hf = sz;
    GlyphTable& t = l.tables[m_iSize];
    m_table = &t.glyphs;
    m_made = &t.made;
}

DJFont::~DJFont() {
    // Only the size goes; the glyphs stay in the library for other fonts of this height.
    if (m_hf) FT_Done_Size(static_cast<FT_Size>(m_hf));
}

const DJGlyph* DJFont::glyph(int code) {
    if (!m_hf || code < 0 || code >= CODES) return nullptr;
    size_t c = static_cast<size_t>(code);
    if ((*m_made)[c]) return (*m_table)[c].get();
    (*m_made)[c] = 1;
    FontLibrary& l = library();
    uint32_t ucs = l.toUnicode(code);
    // Covers control characters and the 0 of a failed conversion; the code is already marked, so
    // later calls return null at once.
    if (ucs < 0x20) return nullptr;
    // The face has one active size at a time, and another font may have changed it since.
    FT_Activate_Size(static_cast<FT_Size>(m_hf));
    FT_UInt index = FT_Get_Char_Index(l.face, ucs);
    if (index == 0) return nullptr;
    // Embedded bitmaps are passed over so that the outline is rendered to the 8-bit grey required
    // below.
    if (FT_Load_Glyph(l.face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) return nullptr;
    FT_GlyphSlot slot = l.face->glyph;
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return nullptr;
    const FT_Bitmap& bm = slot->bitmap;
    if (bm.width == 0 || bm.rows == 0 || bm.pixel_mode != FT_PIXEL_MODE_GRAY) return nullptr;
    // Baseline: the face's ascender share of the cell height, rounded.
    long asc = l.face->ascender;
    long span = l.face->ascender - l.face->descender;
    // The descender is negative, so span is the full height. With size 32, ascender 880 and
    // descender -120: (56320 + 1000) / 2000 = 28.
    int baseline = static_cast<int>((2 * m_iSize * asc + span) / (2 * span));
    auto g = std::make_unique<DJGlyph>();
    g->left = slot->bitmap_left;
    // bitmap_top counts upwards from the baseline, top downwards from the cell: baseline 28 and
    // bitmap_top 25 give 3.
    g->top = baseline - slot->bitmap_top;
    g->w = static_cast<int>(bm.width);
    g->h = static_cast<int>(bm.rows);
    // Width 13 gives 16 + 8 = 24.
    g->stride = (g->w + 7) / 8 * 8 + 8;
    g->a.assign(static_cast<size_t>(g->stride) * static_cast<size_t>(g->h), 0);
    for (int y = 0; y < g->h; ++y) {
        // FreeType's pitch can differ from the width, so rows are copied singly.
        const unsigned char* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
        std::memcpy(&g->a[static_cast<size_t>(y) * static_cast<size_t>(g->stride)], row, static_cast<size_t>(g->w));
    }
    g->rowX0.assign(static_cast<size_t>(g->h), 0);
    g->rowX1.assign(static_cast<size_t>(g->h), 0);
    for (int y = 0; y < g->h; ++y) {
        const uint8_t* row = &g->a[static_cast<size_t>(y) * static_cast<size_t>(g->stride)];
        // In a blank row x0 runs up to w and meets x1, which leaves the extent empty.
        int x0 = 0, x1 = g->w;
        while (x0 < x1 && row[x0] == 0) ++x0;
        while (x1 > x0 && row[x1 - 1] == 0) --x1;
        g->rowX0[static_cast<size_t>(y)] = static_cast<int16_t>(x0);
        g->rowX1[static_cast<size_t>(y)] = static_cast<int16_t>(x1);
    }
    (*m_table)[c] = std::move(g);
    return (*m_table)[c].get();
}
