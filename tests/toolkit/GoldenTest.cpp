#include <gtest/gtest.h>

#include "../golden/Golden.h"
#include "Recorder.h"

namespace {

TEST(Golden, ToolkitWindowsWithEveryColourFlag) {
    auto tiny = DJFont::getFont(DJFont::SIZE_TINY, 480);  // 24 pixels
    Graphics g(480, 480);
    g.lock();
    WkGrph wkg;
    wkg.m_g = &g;
    wkg.setFont(tiny.get());
    wkg.setColor(0x000066);
    wkg.fillRect(0, 0, 480, 480);
    WkWnd2 wk;
    wk.setWkGrph(&wkg);
    wk.init();
    wk._wm_size(480, 480, 24);

    // A command menu with a frame; the second item is highlighted.
    const int menu = wk.add(16, 16, 0x2000 | (5 * 12 + 12), 0x2000 | (7 * 12), 0x000080);
    wk.setFrame(menu, 0xFFFFFF);
    wk.addText(menu, 0x2006, 0x200C, 0xFFFFFF, 0x000080, sj("敷設    "));
    wk.addText(menu, 0x2012, 0x200C, 0xFFFFFF, 0x000080, sj("撤去    "));
    wk.addText(menu, 0x201E, 0x200C, 0xFFFFFF, 0x000080, sj("駅を建設"));
    wk.addText(menu, 0x202A, 0x200C, 0x888888, 0x000080, sj("戻る    "));
    wk.startCmd(menu);
    wk.cmdDown(menu);

    // A panel with a bar under its texts: shadowed texts and an underlined one.
    const int panel = wk.add(16, 200, 0x2000 | (3 * 12), 264, 0x4000000 | 0x336699);
    wk.addText(panel, 0, 0x2006, 0xFFFFFF, 0x1000000, sj("資金 12,345,678"));
    wk.addText(panel, 0x200C, 0x2006, 0x000000, 0x1FFFFFF, sj("4月1日 (1年目)"));
    wk.addText(panel, 0x2018, 0x2006, 0x2FFFF00, -1, sj("下線 underline"));

    // A box with a second underline in its background colour, and a plain underline.
    const int boxes = wk.add(120, 200, 0x2000 | (2 * 12 + 8), 264, -1);
    wk.addText(boxes, 0, 0, 0x2000000, 0x2FFFFFF, sj("二重の下線 abc"));
    wk.addText(boxes, 0x2010, 0, 0x2FF4444, 0x00FFCC, sj("箱と下線"));

    // A message window whose text wraps at the item's width without splitting a character.
    const int msg = wk.WkWnd::add(200, 16, 150, 170, 0x225522);
    wk.setFrame(msg, 0xFFFF00);
    wk.WkWnd::addText(msg, 10, 10, 0xFFFFFF, sj("長い文章は枠の幅で折り返される。abc123あいうえおかきくけこ"));

    // A window placed from the canvas centre, with a frame and no fill.
    const int centre = wk.add(0x700C, 0x7018, 0x2000 | (2 * 12), 0x2000 | (4 * 12), -1);
    wk.setFrame(centre, 0xFF8800);
    wk.addText(centre, 0x2006, 0x2006, 0xFF8800, sj("中央"));

    // A yes/no window with the first choice highlighted and a replaced, cut text.
    const int yn = wk.add(380, 40, 0x2000 | (3 * 12), 400, 0xEEEEEE);
    wk.setFrame(yn, 0x000000);
    wk.addText(yn, 0x2006, 0x2006, 0x000000, 0xEEEEEE, sj("はい"));
    wk.addText(yn, 0x2006, 0x2000 | (5 * 12), 0x000000, 0xEEEEEE, sj("いいえ"));
    wk.addText(yn, 0x2018, 0x2006, 0xCC0000, -1, sj("000 (999,999)"));
    wk.setString(yn, 2, sj("123 (456,789) と長い続き"));
    wk.startCmd(yn);

    for (int n : {menu, panel, boxes, msg, centre, yn}) wk.put(n);

    EXPECT_TRUE(matchesGolden(g, "toolkit"));
}

}  // namespace
