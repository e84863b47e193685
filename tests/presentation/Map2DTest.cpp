#include "PresentationFixture.h"
#include "flow/GameFlow.h"

#include "presentation/GameView.h"
#include "presentation/Map2D.h"
#include "support/Text.h"

namespace {
constexpr uint32_t kBackground = 0x000066;
constexpr uint32_t kGrid = 0xBBAA44;
}  // namespace

TEST_F(Presentation, CellColoursFollowTheCellType) {
    struct Case {
        int typ;
        int pr2;
        uint32_t colour;
    };
    const Case cases[] = {
        {0, -1, 0xDDCC66}, {1, -1, 0xAA9933}, {2, -1, 0x66EE33}, {3, -1, 0x449955}, {4, -1, 0xDDCC66},
        {4, 3, 0xCCCCCC},  {5, -1, 0xAAAAAA}, {6, -1, 0xFFFFFF}, {7, -1, 0xBBBBFF}, {18, -1, 0x0000FF},
        {12, -1, 0x6666FF}, {19, -1, 0xFFBBBB}, {30, -1, 0xFF0000}, {31, -1, kBackground}, {-5, -1, kBackground},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const int y = 94 + static_cast<int>(i) / 5, x = 94 + static_cast<int>(i) % 5;
        mc.worldForTest().recordVectors().m_sbaMapTyp[static_cast<size_t>(y * 192 + x)] =
            static_cast<int8_t>(cases[i].typ);
        mc.worldForTest().recordVectors().m_sbaMapPr2[static_cast<size_t>(y * 192 + x)] =
            static_cast<int8_t>(cases[i].pr2);
    }
    mc.gameViewForTest().putMap(g);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const int y = 94 + static_cast<int>(i) / 5, x = 94 + static_cast<int>(i) % 5;
        EXPECT_EQ(mid(y, x), cases[i].colour) << "type " << cases[i].typ;
    }
}

TEST_F(Presentation, LargeTilesHaveAGridAlongTheirBottomAndLeft) {
    ASSERT_EQ(mc.view().m_iBlockSize, 27);
    mc.gameViewForTest().putMap(g);
    const int bs = mc.view().m_iBlockSize;
    const int x = sx(96), y = py(96);
    // The tile holding the view centre starts at the middle of the canvas.
    EXPECT_EQ(x, 240);
    EXPECT_EQ(y, 239);
    for (int k = 0; k < bs; ++k) {
        EXPECT_EQ(px(x + k, y), kGrid) << k;
        EXPECT_EQ(px(x, y - k), kGrid) << k;
    }
    // The fill is the square of side bs - 1 above and right of the grid lines.
    EXPECT_EQ(px(x + 1, y - 1), 0x66EE33u);
    EXPECT_EQ(px(x + bs - 1, y - bs + 1), 0x66EE33u);
    // The next tile's grid follows at once.
    EXPECT_EQ(px(x + bs, y - 1), kGrid);
    EXPECT_EQ(px(x + 1, y - bs), kGrid);
}

TEST_F(Presentation, SmallTilesHaveNoGridAndAreShiftedOnePixel) {
    mc.worldForTest().setZoom(40);
    mc.flowForTest().renewBlockSize(0);
    const int bs = mc.view().m_iBlockSize;
    ASSERT_LE(bs, 6);
    mc.worldForTest().recordVectors().m_sbaMapTyp[96 * 192 + 96] = 6;  // a white tile among fields
    mc.gameViewForTest().putMap(g);
    const int x = sx(96), y = py(96);
    int white = 0;
    for (int dy = -bs - 2; dy <= 2; ++dy)
        for (int dx = -2; dx <= bs + 2; ++dx) white += px(x + dx, y + dy) == 0xFFFFFF ? 1 : 0;
    EXPECT_EQ(white, bs * bs);
    EXPECT_EQ(px(x + 1, y - bs), 0xFFFFFFu);
    EXPECT_EQ(px(x + bs, y - 1), 0xFFFFFFu);
    EXPECT_EQ(px(x, y - 1), 0x66EE33u);
    EXPECT_EQ(px(x + 1, y), 0x66EE33u);
}

TEST_F(Presentation, OutsideTheMapIsBackground) {
    centre(0, 0);
    mc.gameViewForTest().putMap(g);
    // Left of column 0 and below row 0 nothing is drawn over the background.
    EXPECT_EQ(px(10, 470), kBackground);
    EXPECT_EQ(px(sx(0) - 1, 100), kBackground);
    EXPECT_EQ(px(300, py(0) + 1), kBackground);
    EXPECT_EQ(mid(0, 0), 0x66EE33u);
}

TEST_F(Presentation, TrackIsAWhiteBandWithABlackCoreAndStopBlocksAtItsEnds) {
    track(96, 94, 96, 99);
    mc.gameViewForTest().putMap(g);
    const int bs = mc.view().m_iBlockSize;
    const int cy = mc.flowForTest().getPYfromRY(96 * 64 + 32);
    const int cx = mc.flowForTest().getSXfromRX(97 * 64 + 32);
    // Band of width bs / 3 = 9, core of width 4: the centre line is black, 3 rows off it white.
    EXPECT_EQ(px(cx, cy), 0x000000u);
    EXPECT_EQ(px(cx, cy - 3), 0xFFFFFFu);
    EXPECT_EQ(px(cx, cy + 3), 0xFFFFFFu);
    EXPECT_EQ(px(cx, cy - 6), 0xDDCC66u);  // the track cell's own colour beyond the band
    // The end tile has one connection bit: a black block of side bs / 2 + 1.
    const int bx = sx(94) + bs / 4, by = py(96) - 3 * bs / 4;
    EXPECT_EQ(px(bx, by), 0x000000u);
    EXPECT_EQ(px(bx + bs / 2, by + bs / 2), 0x000000u);
    EXPECT_NE(px(bx - 1, by + 1), 0x000000u);
    // A middle tile of the run has two bits and no block: its corner keeps the track colour.
    EXPECT_EQ(px(sx(97) + bs / 4 + 1, py(96) - 3 * bs / 4 + 1), 0xDDCC66u);
}

TEST_F(Presentation, AnEndWithTwoConnectionsGetsNoStopBlock) {
    track(96, 94, 96, 99);
    mc.worldForTest().setMapPrm(96, 99, mc.worldForTest().getMapPrm(96, 99) | 4);  // a second bit at the east end
    mc.gameViewForTest().putMap(g);
    const int bs = mc.view().m_iBlockSize;
    EXPECT_EQ(px(sx(94) + bs / 4, py(96) - 3 * bs / 4), 0x000000u);
    EXPECT_EQ(px(sx(99) + bs / 4, py(96) - 3 * bs / 4), 0xDDCC66u);
}

TEST_F(Presentation, TrackCrossingTheWindowWithBothEndsOutsideIsDrawn) {
    track(96, 50, 96, 150);
    mc.gameViewForTest().putMap(g);
    EXPECT_EQ(px(100, mc.flowForTest().getPYfromRY(96 * 64 + 32)), 0x000000u);
    EXPECT_EQ(px(100, mc.flowForTest().getPYfromRY(96 * 64 + 32) - 3), 0xFFFFFFu);
}

TEST_F(Presentation, TrainBarInItsColourWithTheNumberLabel) {
    const int32_t r = track(96, 90, 96, 102);
    train(r, 3 * 64 * Train::UM_PER_RAIL, 0xFF00FF);
    mc.gameViewForTest().putMap(g);
    const std::vector<int32_t> c = mc.world().trains.getRCYX(mc.track(), 0);
    const int cy = mc.flowForTest().getPYfromRY(c[0]) + 1, cx = mc.flowForTest().getSXfromRX(c[1]) + 1;
    // Left of the label, on the bar: the train's colour.
    EXPECT_EQ(px(cx - 4, cy), 0xFF00FFu);
    EXPECT_EQ(px(cx - 10, cy + 3), 0xFF00FFu);
    mc.worldForTest().setTrainLabels(1);
    mc.gameViewForTest().putMap(g);
    // The label "01" in black with a white shadow starts at the bar's centre.
    int black = 0, white = 0;
    const int f = mc.flowForTest().getFontSize();
    for (int y = cy; y < cy + f; ++y)
        for (int x = cx; x < cx + f; ++x) {
            black += px(x, y) == 0x000000 ? 1 : 0;
            white += px(x, y) == 0xFFFFFF ? 1 : 0;
        }
    EXPECT_GT(black, 20);
    EXPECT_GT(white, 5);
}

TEST_F(Presentation, TrainJustOutsideTheWindowIsNotDrawn) {
    const int32_t r = track(96, 80, 96, 102);
    // Put the view so that the train's centre pixel lands one column left of the window.
    train(r, 5 * 64 * Train::UM_PER_RAIL, 0xFF00FF);
    const std::vector<int32_t> c = mc.world().trains.getRCYX(mc.track(), 0);
    mc.worldForTest().setViewX(static_cast<int16_t>(c[1] + 240 * 64 / mc.view().m_iBlockSize));
    for (int k = 0; k < 64 && mc.flowForTest().getSXfromRX(c[1]) + 1 >= 0; ++k)
        mc.worldForTest().setViewX(mc.worldForTest().viewX() + 1);
    while (mc.flowForTest().getSXfromRX(c[1]) + 1 < -1) mc.worldForTest().setViewX(mc.worldForTest().viewX() - 1);
    ASSERT_EQ(mc.flowForTest().getSXfromRX(c[1]) + 1, -1);
    mc.gameViewForTest().putMap(g);
    int coloured = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 20; ++x) coloured += px(x, y) == 0xFF00FF ? 1 : 0;
    EXPECT_EQ(coloured, 0);
    mc.worldForTest().setViewX(mc.worldForTest().viewX() - 1);
    while (mc.flowForTest().getSXfromRX(c[1]) + 1 < 0) mc.worldForTest().setViewX(mc.worldForTest().viewX() - 1);
    mc.gameViewForTest().putMap(g);
    coloured = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 20; ++x) coloured += px(x, y) == 0xFF00FF ? 1 : 0;
    EXPECT_GT(coloured, 0);
}

TEST_F(Presentation, PassengerLabelColourRamp) {
    EXPECT_EQ(Map2D::getTakeRateColor(0), 0x0000FF);
    EXPECT_EQ(Map2D::getTakeRateColor(63), 0xFCFCFF);
    EXPECT_EQ(Map2D::getTakeRateColor(64), 0xFFFFFF);
    EXPECT_EQ(Map2D::getTakeRateColor(127), 0xFFFF03);
    EXPECT_EQ(Map2D::getTakeRateColor(128), 0xFFFE00);
    EXPECT_EQ(Map2D::getTakeRateColor(255), 0xFF0000);
}

TEST_F(Presentation, ZoomLimitsOfTheCellSize) {
    struct Case {
        int zoom;
        int a;
        int bs;
        bool changed;
    };
    // 480 x 480: bs = (480 * 8 / zoom) / 20, at least max(2, 480 / 192) = 2.
    mc.worldForTest().setZoom(7);
    EXPECT_FALSE(mc.flowForTest().renewBlockSize(0));
    EXPECT_EQ(mc.view().m_iBlockSize, 27);
    mc.worldForTest().setZoom(48);
    EXPECT_TRUE(mc.flowForTest().renewBlockSize(1));
    EXPECT_EQ(mc.world().zoom(), 49);
    EXPECT_EQ(mc.view().m_iBlockSize, 3);
    // Zoom 0 or below starts again at 7.
    mc.worldForTest().setZoom(0);
    EXPECT_TRUE(mc.flowForTest().renewBlockSize(0));
    EXPECT_EQ(mc.world().zoom(), 7);
    EXPECT_EQ(mc.view().m_iBlockSize, 27);
    mc.worldForTest().setZoom(1);
    mc.flowForTest().renewBlockSize(-1);
    EXPECT_EQ(mc.world().zoom(), 7);
    // At the smallest size a zoom-out step reports a change without one.
    mc.worldForTest().setZoom(96);
    mc.flowForTest().renewBlockSize(0);
    ASSERT_EQ(mc.view().m_iBlockSize, 2);
    EXPECT_TRUE(mc.flowForTest().renewBlockSize(1));
    EXPECT_EQ(mc.view().m_iBlockSize, 2);
    EXPECT_FALSE(mc.flowForTest().renewBlockSize(-1));
    // Timetable cell units.
    EXPECT_EQ(mc.view().m_iDiaSizeY, 6);
    EXPECT_EQ(mc.view().m_iDiaSizeX, 6);
}

TEST_F(Presentation, ZoomPullsTheCursorBackIntoView) {
    centre(96, 96);
    mc.worldForTest().setCursorY(110);  // far above the middle: 14 rows of 27 pixels is off the top
    mc.worldForTest().setCursorX(80);   // far left
    mc.flowForTest().renewBlockSize(0);
    const int f = mc.flowForTest().getFontSize(), bs = mc.view().m_iBlockSize;
    EXPECT_GE(mc.flowForTest().getPYfromMY(mc.world().cursorY()), f + bs);
    EXPECT_LT(mc.flowForTest().getPYfromMY(mc.world().cursorY() + 1), f + bs);
    EXPECT_GE(mc.flowForTest().getSXfromMX(mc.world().cursorX()), bs);
    EXPECT_LT(mc.flowForTest().getSXfromMX(mc.world().cursorX() - 1), bs);
    // The view centre stays.
    EXPECT_EQ(mc.world().viewY(), 96 * 64);
    EXPECT_EQ(mc.world().viewX(), 96 * 64);
}

TEST_F(Presentation, CursorDistancesFromTheCentreTile) {
    centre(96, 96);
    mc.worldForTest().setViewY(96 * 64 + 40);  // inside tile 96
    EXPECT_EQ(mc.flowForTest().getCursorY(96), 240);
    EXPECT_EQ(mc.flowForTest().getCursorY(98), 240 + 2 * 27);
    EXPECT_EQ(mc.flowForTest().getCursorX(95), 240 - 27);
}

// The map drawn the plain way: the whole window in the background colour, then every
// visible tile in order. The map layer must give the same picture for any view.
TEST_F(Presentation, TilesMatchAWholeBackgroundFillForAnyView) {
    for (size_t i = 0; i < mc.worldForTest().recordVectors().m_sbaMapTyp.size(); ++i)
        mc.worldForTest().recordVectors().m_sbaMapTyp[i] = static_cast<int8_t>((i * 7919) % 37 - 3);
    struct View {
        int h, w, zoom, cy, cx;
    };
    const View views[] = {
        {480, 480, 7, 96 * 64, 96 * 64},    {480, 480, 7, 96 * 64 + 13, 96 * 64 - 29},
        {480, 480, 49, 5000, 7000},          {300, 500, 3, 17, 90},
        {480, 480, 40, -3000, 20000},        {480, 480, 12, 12250, -1},
        {200, 640, 30, 6143, 6145},          {480, 480, 7, -20000, 96 * 64},
    };
    for (const View& v : views) {
        resize(v.h, v.w);
        mc.worldForTest().setZoom(static_cast<int16_t>(v.zoom));
        mc.flowForTest().renewBlockSize(0);
        mc.worldForTest().setViewY(static_cast<int16_t>(v.cy));
        mc.worldForTest().setViewX(static_cast<int16_t>(v.cx));
        mc.gameViewForTest().putMap(g);
        Graphics ref(mc.getHeight(), mc.getWidth());
        ref.lock();
        WkGrph wkg;
        wkg.m_g = &ref;
        const int bs = mc.view().m_iBlockSize, H = mc.getHeight(), W = mc.getWidth();
        wkg.setColor(0x000066);
        wkg.fillRect(0, 0, W, H);
        for (int my = 0; my < 192; ++my) {
            if (mc.flowForTest().getSYfromMY(my) <= -bs) continue;
            if (mc.flowForTest().getSYfromMY(my) >= H) break;
            for (int mx = 0; mx < 192; ++mx) {
                if (mc.flowForTest().getSXfromMX(mx) <= -bs) continue;
                if (mc.flowForTest().getSXfromMX(mx) >= W) break;
                const int x = mc.flowForTest().getSXfromMX(mx), y = mc.flowForTest().getPYfromMY(my);
                if (bs > 6) {
                    wkg.setColor(0xBBAA44);
                    wkg.drawLine(x, y, x + bs - 1, y);
                    wkg.drawLine(x, y, x, y - bs + 1);
                }
                const int c = Map2D::getMapColor2D(mc.world().getMapTyp(my, mx), mc.world().getMapPr2(my, mx));
                if (c < 0) continue;
                wkg.setColor(c);
                if (bs > 6)
                    wkg.fillRect(x + 1, y - bs + 1, bs - 1, bs - 1);
                else
                    wkg.fillRect(x + 1, y - bs, bs, bs);
            }
        }
        long differ = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) differ += ref.getPixel(x, y) != g.getPixel(x, y) ? 1 : 0;
        EXPECT_EQ(differ, 0) << v.h << "x" << v.w << " zoom " << v.zoom << " centre " << v.cy << "," << v.cx;
    }
}
