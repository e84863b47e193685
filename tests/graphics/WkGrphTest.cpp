/*
 * Checks WkGrph, which turns application colours, wrapped text, shadows, polygons and thick lines
 * into calls on a Graphics surface. Most text tests use a Fixture, whose Recorder takes the place
 * of the surface and lists each text and box call with its position and the colour then set, so
 * the order and arguments can be compared without looking at pixels. The polygon and thick line
 * tests draw on a real, locked surface and count the pixels painted.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/DJFont.h"
#include "graphics/Graphics.h"
#include "graphics/WkGrph.h"
#include "support/Text.h"

namespace {

// A surface that records the text and box calls instead of only painting them.
struct Recorder : Graphics {
    struct Call {
        std::string what;  // "text" or "box"
        std::string utf8;
        int x, y, w, h;
        int32_t color;
    };
    std::vector<Call> calls;
    Recorder() : Graphics(480, 480) {}
    using Graphics::drawString;
    // Stores the call and paints nothing. The text is taken by its length n and converted to
    // UTF-8, so it can be compared with the literals in the cases.
    void drawString(const char* bytes, int n, int x, int y) override {
        calls.push_back({"text", cp932ToUtf8(std::string_view(bytes, static_cast<size_t>(n))), x, y, 0, 0, m_iColor});
    }
    void fillRect(int x, int y, int w, int h) override {
        calls.push_back({"box", "", x, y, w, h, m_iColor});
    }
};

struct Fixture {
    // The surface and the font are handed to wkg as plain pointers, so both are declared before it
    // and outlive it.
    Recorder g;
    std::unique_ptr<DJFont> f;
    WkGrph wkg;
    // The default of 480 gives a font height of 48, and so 24 pixels per byte, on which the
    // expected positions below are based.
    explicit Fixture(int scr = 480) {
        f = DJFont::getFont(DJFont::SIZE_MEDIUM, scr);
        wkg.m_g = &g;
        wkg.setFont(f.get());
    }
};

TEST(WkGrph, ApplicationColoursBecomeSurfaceColours) {
    const std::pair<int32_t, int32_t> cases[] = {
        {0x123456, 0x563412}, {0x12345678, 0x785634}, {0xFFFFFF, 0xFFFFFF}, {-1, 0xFFFFFF}, {0x0000FF, 0xFF0000},
    };
    // Red and blue change places and anything above 24 bits is dropped: 0x12345678 counts as
    // 0x345678 and becomes 0x785634.
    for (auto [rgb, surface] : cases) {
        Fixture fx;
        fx.wkg.setColor(rgb);
        EXPECT_EQ(fx.g.m_iColor, surface) << std::hex << rgb;
    }
}

TEST(WkGrph, SetFontGivesTheFontToTheSurfaceAndResetsTheAscent) {
    Fixture fx;
    // A value other than 0, so that the reset by setFont can be seen.
    fx.wkg.m_iAscent = 7;
    fx.wkg.setFont(fx.f.get());
    EXPECT_EQ(fx.g.m_font, fx.f.get());
    EXPECT_EQ(fx.wkg.m_iAscent, 0);
    EXPECT_EQ(fx.wkg.getFontHeight(), 48);
}

TEST(WkGrph, CountOfBytesNeverSplitsATwoByteCharacter) {
    // sc is the character to start from, nb the bytes available, and the result counts characters.
    // In "aあb" two bytes hold only "a", because "あ" would need bytes two and three; with three
    // bytes both fit.
    struct Case { const char* utf8; int sc, nb, want; };
    const Case cases[] = {
        {"abcdef", 0, 4, 4}, {"abcdef", 4, 4, 2}, {"abcdef", 6, 4, 0}, {"abcdef", 0, 0, 0},
        {"aあb", 0, 2, 1}, {"aあb", 0, 3, 2}, {"aあb", 1, 1, 0}, {"aあb", 1, 2, 1},
        {"漢字かな", 0, 5, 2}, {"漢字かな", 2, 100, 2}, {"ｱｲｳ", 0, 2, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WkGrph::getCountOfByte(sj(c.utf8), c.sc, c.nb), c.want) << c.utf8 << " " << c.sc << " " << c.nb;
}

struct MLCase {
    const char* name;
    const char* utf8;
    // v limits the width and w the height, both in pixels; a v of 0 sets no limit.
    int v, w;
    std::vector<std::pair<std::string, int>> lines;  // text and y offset in font heights
};

TEST(WkGrph, MultiLineTextWrapsToTheWidthWhileTheHeightAllows) {
    // A width of 5 * 48 = 240 holds ten bytes of 24 pixels. After "abcdefghi" only one byte is
    // left, so "あ" moves to the next line. A height of 2 * 48 - 1 has no room for a second line,
    // yet the first is drawn even at height 0.
    const int h = 48;
    const MLCase cases[] = {
        {"no limit", "abcdefghijklmnopqrst", 0, 0, {{"abcdefghijklmnopqrst", 0}}},
        {"fits", "abcdefghij", 5 * h, h, {{"abcdefghij", 0}}},
        {"two lines", "abcdefghijklmnopqrst", 5 * h, 2 * h, {{"abcdefghij", 0}, {"klmnopqrst", 1}}},
        {"height for one", "abcdefghijklmnopqrst", 5 * h, 2 * h - 1, {{"abcdefghij", 0}}},
        {"first line always", "abcdefghijklmnopqrst", 5 * h, 0, {{"abcdefghij", 0}}},
        {"two-byte moves down", "abcdefghiあいう", 5 * h, 3 * h, {{"abcdefghi", 0}, {"あいう", 1}}},
        {"three lines", "あいうえおかきくけこさし", 5 * h, 9 * h, {{"あいうえお", 0}, {"かきくけこ", 1}, {"さし", 2}}},
        {"cut", "あいうえおかきくけこさし", 5 * h, 2 * h, {{"あいうえお", 0}, {"かきくけこ", 1}}},
    };
    for (const MLCase& c : cases) {
        Fixture fx;
        fx.wkg.drawStringML(sj(c.utf8), 7, 11, c.v, c.w);
        // The loop indexes calls by the expected lines, so a different count has to end the test
        // first.
        ASSERT_EQ(fx.g.calls.size(), c.lines.size()) << c.name;
        for (size_t i = 0; i < c.lines.size(); ++i) {
            EXPECT_EQ(fx.g.calls[i].utf8, c.lines[i].first) << c.name;
            EXPECT_EQ(fx.g.calls[i].x, 7) << c.name;
            EXPECT_EQ(fx.g.calls[i].y, 11 + c.lines[i].second * h) << c.name;
        }
    }
}

TEST(WkGrph, TextWithShadowBoxOrNothingBehindIt) {
    struct Case {
        // With bit 24 set, the low 24 bits are the colour of a shadow; without it, the value is
        // the colour of a box. The value -1 also has that bit set but means no background, so it
        // has to be told apart from a shadow.
        int32_t bc;
        // Listed in drawing order: the shadow or box comes first, so that the text lies on top.
        // The box for "ab字" is 4 bytes * 24 = 96 wide and 48 high.
        std::vector<Recorder::Call> want;
    };
    const int32_t white = 0xFFFFFF, red = 0x0000FF;  // surface colours
    const Case cases[] = {
        {0x1FFFFFF, {{"text", "ab字", 12, 22, 0, 0, white}, {"text", "ab字", 10, 20, 0, 0, red}}},
        {0x1000000, {{"text", "ab字", 12, 22, 0, 0, 0}, {"text", "ab字", 10, 20, 0, 0, red}}},
        {0xFFFFFF, {{"box", "", 10, 20, 96, 48, white}, {"text", "ab字", 10, 20, 0, 0, red}}},
        {-1, {{"text", "ab字", 10, 20, 0, 0, red}}},
    };
    for (const Case& c : cases) {
        Fixture fx;
        fx.wkg.drawStringEx(sj("ab字"), 10, 20, 0, 0, 0xFF0000, c.bc);
        ASSERT_EQ(fx.g.calls.size(), c.want.size()) << std::hex << c.bc;
        for (size_t i = 0; i < c.want.size(); ++i) {
            const auto& got = fx.g.calls[i];
            const auto& want = c.want[i];
            EXPECT_EQ(got.what, want.what) << std::hex << c.bc << " call " << i;
            EXPECT_EQ(got.utf8, want.utf8) << std::hex << c.bc << " call " << i;
            EXPECT_EQ(got.x, want.x) << std::hex << c.bc << " call " << i;
            EXPECT_EQ(got.y, want.y) << std::hex << c.bc << " call " << i;
            EXPECT_EQ(got.w, want.w) << std::hex << c.bc << " call " << i;
            EXPECT_EQ(got.h, want.h) << std::hex << c.bc << " call " << i;
            EXPECT_EQ(got.color, want.color) << std::hex << c.bc << " call " << i;
        }
    }
}

TEST(WkGrph, ShadowOffsetIsAOneTwentyFourthOfTheHeight) {
    // The heights are 48, 108, 30 and 20, and dividing by 24 gives 2, 4, 1 and 0. Even at offset 0
    // the shadow is drawn as a call of its own.
    for (auto [scr, off] : std::vector<std::pair<int, int>>{{480, 2}, {1080, 4}, {300, 1}, {200, 0}}) {
        Fixture fx(scr);
        fx.wkg.drawStringEx(sj("x"), 0, 0, 0, 0, 0, 0x1000000);
        ASSERT_EQ(fx.g.calls.size(), 2u);
        EXPECT_EQ(fx.g.calls[0].x, off) << scr;
        EXPECT_EQ(fx.g.calls[0].y, off) << scr;
    }
}

TEST(WkGrph, PolygonPointsComeAsRowColumnPairs) {
    Graphics g(20, 20);
    g.lock();
    WkGrph wkg;
    wkg.m_g = &g;
    wkg.setColor(0xFFFFFF);
    // Corners at rows 2 and 12 and columns 5 and 9 fill 10 x 4 = 40 pixels, as the far edges are
    // left out.
    wkg.fillPolygon({2, 5, 2, 9, 12, 9, 12, 5});  // rows 2..11, columns 5..8
    int n = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            bool in = y >= 2 && y < 12 && x >= 5 && x < 9;
            EXPECT_EQ(g.getPixel(x, y) == 0xFFFFFFFFu, in) << x << "," << y;
            n += in;
        }
    EXPECT_EQ(n, 40);
    wkg.setColor(0xFF0000);
    // An empty list must paint nothing; the colour was changed to red so that a stray pixel would
    // differ from the white one checked next.
    wkg.fillPolygon({});
    EXPECT_EQ(g.getPixel(5, 2), 0xFFFFFFFFu);
}

TEST(WkGrph, FontOfHeightZeroWrapsNothingAndDoesNotDivideByZero) {
    // At 39 the fixture's medium font still has height 2, so the tiny one, whose height is 0,
    // replaces it.
    Fixture fx(39);
    DJFont tiny(DJFont::SIZE_TINY, 39);
    fx.wkg.setFont(&tiny);
    fx.wkg.drawStringML(sj("abcdef"), 0, 0, -1, 100);
    fx.wkg.drawStringEx(sj("abcdef"), 0, 0, 4, 100, 0, 0x1000000);
    EXPECT_TRUE(fx.g.calls.empty());
}

}  // namespace

namespace {

TEST(WkGrph, ThickLinesAreBandsAroundTheSegment) {
    struct Case {
        const char* name;
        int x1, y1, x2, y2, d;
        int left, top, right, bottom;  // inclusive painted box; left > right for none
        int count;
    };
    // Width 4 around y 5 covers rows 3 to 6, and x from 0 to 10 covers columns 0 to 9, which makes
    // 40 pixels. The band has no extra length at its ends, so a segment of zero length paints
    // nothing.
    const Case cases[] = {
        {"horizontal", 0, 5, 10, 5, 4, 0, 3, 9, 6, 40},
        {"reversed", 10, 5, 0, 5, 4, 0, 3, 9, 6, 40},
        {"vertical", 6, 2, 6, 12, 2, 5, 2, 6, 11, 20},
        {"zero length", 4, 4, 4, 4, 6, 1, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Graphics g(20, 20);
        g.lock();
        WkGrph wkg;
        wkg.m_g = &g;
        wkg.setColor(0xFFFFFF);
        wkg.drawLineD(c.x1, c.y1, c.x2, c.y2, c.d);
        // The start values lie outside the 20 x 20 surface, so the first painted pixel replaces
        // them all.
        int n = 0, left = 99, top = 99, right = -1, bottom = -1;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                if (g.getPixel(x, y) == 0xFFFFFFFFu) {
                    ++n;
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        EXPECT_EQ(n, c.count) << c.name;
        // With nothing painted, the bounds still hold their start values and cannot be compared.
        if (c.count == 0) continue;
        EXPECT_EQ(left, c.left) << c.name;
        EXPECT_EQ(top, c.top) << c.name;
        EXPECT_EQ(right, c.right) << c.name;
        EXPECT_EQ(bottom, c.bottom) << c.name;
    }
}

TEST(WkGrph, DiagonalBandIsAsWideAsAsked) {
    Graphics g(64, 64);
    g.lock();
    WkGrph wkg;
    wkg.m_g = &g;
    wkg.setColor(0xFFFFFF);
    wkg.drawLineD(10, 10, 50, 50, 8);
    // Along the anti-diagonal through the middle, the band is about 8 / sqrt(2) * 2 pixels.
    int across = 0;
    for (int k = -20; k <= 20; ++k) across += g.getPixel(30 + k, 30 - k) == 0xFFFFFFFFu;
    // Each step of k moves about 1.41 pixels along the anti-diagonal, so a band 8 wide spans about
    // 8 / 1.41 = 5.7 steps, and 5 to 7 are accepted.
    EXPECT_GE(across, 5);
    EXPECT_LE(across, 7);
    EXPECT_EQ(g.getPixel(30, 30), 0xFFFFFFFFu);
    // This point is on the same diagonal but before the start at (10,10), so the band must not run
    // on past its end.
    EXPECT_NE(g.getPixel(5, 5), 0xFFFFFFFFu);
}

}  // namespace
