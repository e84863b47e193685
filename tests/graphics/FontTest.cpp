/*
 * Checks how text gets its size, its place and its colours on a surface. Heights follow from the
 * screen size, and a character takes half a height in width for each of its CP932 bytes. The
 * placement tests go through inkOf, which draws one string on a fresh black surface and returns
 * the bounds of the pixels that changed, to be held against the cells computed from the byte
 * count. The blending tests read pixels directly, and the last one draws the same scene with
 * m_bWideBlend off and on and expects identical pictures.
 */
#include <gtest/gtest.h>

#include <string>

#include "graphics/DJFont.h"
#include "graphics/Graphics.h"
#include "support/Text.h"

namespace {

// The expected heights fit scr / 20 * 2, scr / 30 * 2 and scr / 40 * 2 in integer arithmetic. For
// 768 that is 38 * 2 = 76, 25 * 2 = 50 and 19 * 2 = 38. They are therefore even, and half a height
// is a whole number of pixels.
TEST(Font, HeightsFollowTheReferenceSize) {
    struct Case { int scr, medium, small, tiny; };
    const Case cases[] = {
        {480, 48, 32, 24}, {600, 60, 40, 30}, {768, 76, 50, 38}, {1024, 102, 68, 50},
        {39, 2, 2, 0}, {19, 0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DJFont(DJFont::SIZE_MEDIUM, c.scr).getHeight(), c.medium) << c.scr;
        EXPECT_EQ(DJFont::getFont(DJFont::SIZE_SMALL, c.scr)->getHeight(), c.small) << c.scr;
        EXPECT_EQ(DJFont(DJFont::SIZE_TINY, c.scr).getHeight(), c.tiny) << c.scr;
        // A size code of 7 must give height 0 whatever the screen size.
        EXPECT_EQ(DJFont(7, c.scr).getHeight(), 0) << c.scr;
    }
}

TEST(Font, TheFaceIsIpaGothicAndAnotherFamilyIsRefused) {
    std::string error;
    ASSERT_TRUE(DJFont::checkFace(error)) << error;
    // The fragment matches both .ttf and .ttc files.
    EXPECT_NE(DJFont::facePath().find(".tt"), std::string::npos) << DJFont::facePath();
    std::string path;
    EXPECT_FALSE(DJFont::lookUpFace("No Such Family Anywhere", path, error));
    EXPECT_NE(error.find("No Such Family Anywhere"), std::string::npos) << error;
    EXPECT_NE(error.find("not found"), std::string::npos) << error;
}

// The columns of a 1-row-high surface strip that carry ink after drawing `text`.
struct Ink {
    // The value -1 in all four means that no pixel was inked.
    int first = -1, last = -1, top = -1, bottom = -1;
};

// Passes h * 10 as the screen size, which gives a medium font of height h: 24 becomes 240, and 240
// / 20 * 2 is 24 again. The check below guards this, since callers compute their cells from h.
Ink inkOf(const J_String& text, int h, int x, int y, int surfW = 400, int surfH = 120) {
    DJFont f(DJFont::SIZE_MEDIUM, h * 20 / 2);
    EXPECT_EQ(f.getHeight(), h);
    // The constructor takes the height first, then the width.
    Graphics g(surfH, surfW);
    g.lock();
    g.setFont(&f);
    g.setColor(Graphics::getColorOfRGB(255, 255, 255));
    g.drawString(text, x, y);
    Ink ink;
    for (int yy = 0; yy < surfH; ++yy)
        for (int xx = 0; xx < surfW; ++xx)
            if (g.getPixel(xx, yy) != 0xFF000000u) {
                // Rows are scanned downwards, so the first hit fixes the top and the latest one
                // the bottom. Columns need a real minimum and maximum, because a lower row may
                // reach further left or right.
                if (ink.first < 0 || xx < ink.first) ink.first = xx;
                if (xx > ink.last) ink.last = xx;
                if (ink.top < 0) ink.top = yy;
                ink.bottom = yy;
            }
    return ink;
}

TEST(Font, TextSitsInItsCellsHalfAHeightPerByte) {
    struct Case { const char* utf8; int bytes; };
    const Case cases[] = {
        {"M", 1}, {"あ", 2}, {"MMMM", 4}, {"漢字", 4}, {"Mあ", 3}, {"あM", 3}, {"ｱｲｳ", 3},
    };
    for (int h : {24, 32, 48}) {
        for (const Case& c : cases) {
            J_String s = sj(c.utf8);
            // The bounds below are computed from this count, so a wrong one ends the test.
            // Half-width kana take one byte each.
            ASSERT_EQ(s.byteLength(), c.bytes);
            Ink ink = inkOf(s, h, 10, 20);
            // Without ink, last would be -1 and would pass the upper bound below, so an empty
            // result must stop the test here.
            ASSERT_GE(ink.first, 0) << c.utf8 << " h=" << h;
            EXPECT_GE(ink.first, 10) << c.utf8 << " h=" << h;
            // For "漢字" at height 32 the cells are 32 * 4 / 2 = 64 pixels wide, so the ink must
            // stay within columns 10 to 73 and span more than 64 * 6 / 10 = 38.
            EXPECT_LT(ink.last, 10 + h * c.bytes / 2) << c.utf8 << " h=" << h;
            // The ink spreads over most of its cells: a wide glyph is not drawn narrow.
            EXPECT_GT(ink.last - ink.first + 1, h * c.bytes / 2 * 6 / 10) << c.utf8 << " h=" << h;
            EXPECT_GE(ink.top, 20) << c.utf8 << " h=" << h;
            EXPECT_LT(ink.bottom, 20 + h) << c.utf8 << " h=" << h;
        }
    }
}

TEST(Font, TwoByteCharacterAfterOneByteStartsHalfAHeightIn) {
    // "あ" alone and after a space: the same ink, moved by exactly h/2.
    Ink alone = inkOf(sj("あ"), 32, 10, 10);
    Ink after = inkOf(sj(" あ"), 32, 10, 10);
    EXPECT_EQ(after.first, alone.first + 16);
    EXPECT_EQ(after.last, alone.last + 16);
    EXPECT_EQ(after.top, alone.top);
}

TEST(Font, EmptyAndOffSurfaceTextDrawNothing) {
    EXPECT_EQ(inkOf(J_String(), 24, 10, 10).first, -1);
    EXPECT_EQ(inkOf(J_String::fromBytes(std::string(3, '\0')), 24, 10, 10).first, -1);
    // The surface is 400 x 120: y 120 is the first row below it, y -24 puts the last text row at
    // -1, and x 400 is the first column past the right edge.
    EXPECT_EQ(inkOf(sj("テスト"), 24, 10, 120).first, -1);
    EXPECT_EQ(inkOf(sj("テスト"), 24, 10, -24).first, -1);
    EXPECT_EQ(inkOf(sj("テスト"), 24, 400, 10).first, -1);
    // Partly outside: clipped, not lost.
    Ink part = inkOf(sj("テスト"), 24, -30, -10);
    // Six bytes at height 24 take 72 columns, so x -30 leaves columns 0 to 41 visible and y -10
    // leaves rows 0 to 13.
    EXPECT_EQ(part.first, 0);
    EXPECT_EQ(part.top, 0);
}

TEST(Font, GlyphsBlendInTheTextColourOverTheBackground) {
    DJFont f(DJFont::SIZE_MEDIUM, 960);  // 96 pixels: the bar of "■" is solid inside
    Graphics g(120, 120);
    g.lock();
    g.setColor(Graphics::getColorOfRGB(0, 0, 255));
    g.fillRect(0, 0, 120, 120);
    g.setFont(&f);
    g.setColor(Graphics::getColorOfRGB(255, 0, 0));
    g.drawString(sj("■"), 0, 0);
    EXPECT_EQ(g.getPixel(48, 48), 0xFFFF0000u);
    EXPECT_EQ(g.getPixel(119, 119), 0xFF0000FFu);
    // Edge pixels mix the two colours and nothing else.
    bool mixed = false;
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 96; ++x) {
            uint32_t p = g.getPixel(x, y);
            EXPECT_EQ(p & 0x00FF00u, 0u);
            uint32_t r = p >> 16 & 0xFF, b = p & 0xFF;
            // Red replaces blue in proportion to coverage, so the two add up to about 255; one
            // either way is left for rounding.
            EXPECT_GE(r + b, 254u);
            EXPECT_LE(r + b, 256u);
            // Without at least one partly covered pixel, the sums above would also hold for glyphs
            // with hard edges.
            if (r > 0 && r < 255) mixed = true;
        }
    EXPECT_TRUE(mixed);
}

TEST(Font, FontOfHeightZeroDrawsNothing) {
    // At screen size 39 the tiny height is 39 / 40 * 2 = 0.
    DJFont f(DJFont::SIZE_TINY, 39);
    ASSERT_EQ(f.getHeight(), 0);
    EXPECT_EQ(f.glyph('A'), nullptr);
    Graphics g(40, 40);
    g.lock();
    g.setFont(&f);
    g.setColor(0xFFFFFF);
    g.drawString(sj("AB"), 0, 0);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) ASSERT_EQ(g.getPixel(x, y), 0xFF000000u);
}

}  // namespace

namespace {

TEST(Font, WideAndNarrowBlendingGiveTheSamePixels) {
    // Text over a colour ramp, clipped at every edge, in several colours and sizes.
    auto draw = [](bool wide) {
        Graphics g(150, 203);
        g.m_bWideBlend = wide;
        g.lock();
        for (int y = 0; y < 150; ++y)
            for (int x = 0; x < 203; ++x) {
                // The background differs from pixel to pixel, so blending with a neighbour's
                // background would change the result.
                g.setColor(Graphics::getColorOfRGB(x, y, x ^ y));
                g.fillRect(x, y, 1, 1);
            }
        for (int scr : {300, 480, 960}) {
            DJFont f(DJFont::SIZE_MEDIUM, scr);
            g.setFont(&f);
            const int32_t colours[] = {0xFFFFFF, 0x000000, 0x12AB34, 0x8000FF};
            for (int k = 0; k < 4; ++k) {
                g.setColor(colours[k]);
                g.drawString(sj("漢字とkana ｶﾅ 123"), -7 + k * 41, -9 + k * 37);
                // Starts half a height before the right and bottom edges, so about half of the
                // glyph is cut off on each side.
                g.drawString(sj("端"), 203 - f.getHeight() / 2 - k, 150 - f.getHeight() / 2 + k);
            }
        }
        // The pixels are copied out because the surface ends with the lambda.
        std::vector<uint32_t> out(g.pixels(), g.pixels() + 150 * 203);
        return out;
    };
    const std::vector<uint32_t> narrow = draw(false);
    const std::vector<uint32_t> wide = draw(true);
    size_t differ = 0;
    for (size_t i = 0; i < narrow.size(); ++i) differ += narrow[i] != wide[i];
    EXPECT_EQ(differ, 0u);
    // And the text did land: the picture is not the bare ramp.
    size_t inked = 0;
    for (size_t i = 0; i < narrow.size(); ++i) {
        const int x = static_cast<int>(i % 203), y = static_cast<int>(i / 203);
        // Rebuilds the ramp in buffer order, with red in bits 16 to 23, to count the pixels that
        // text has changed.
        const uint32_t bare = 0xFF000000u | static_cast<uint32_t>(x & 0xFF) << 16 | static_cast<uint32_t>(y) << 8 |
                              static_cast<uint32_t>((x ^ y) & 0xFF);
        inked += narrow[i] != bare;
    }
    EXPECT_GT(inked, 2000u);
}

}  // namespace
