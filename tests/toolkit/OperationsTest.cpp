// The named writes of the window table: what each one changes, how long a pixel write lasts,
// the text slots they skip, and the slots and values they refuse.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

#include "Recorder.h"

namespace {

// One window at (192, 120), 96 x 240 pixels, with two items made in unit words.
struct Made {
    Toolkit tk;
    WkWnd2& wk = tk.wk;
    int n = wk.add(0x700C, 120, 0x2018, 240, 0x000080);
    Made() {
        wk.addText(n, 0x2006, 0x200C, 0xFFFFFF, 0x000000, sj("あいう"));
        wk.addText(n, 0x2012, 0x200C, 0xFFFFFF, 0x000000, sj("えお"));
    }
    int item(int i) const { return wk.getText(n, i); }
};

// Every window and item as the table holds them, to see what a write left alone.
struct Tables {
    std::vector<std::array<int32_t, 7>> windows;
    std::vector<std::array<int32_t, 6>> items;
    std::vector<J_String> texts;
    explicit Tables(const WkWnd2& k) {
        for (int n = 0; n < WkWnd::SLOTS; ++n)
            windows.push_back({k.getY(n), k.getX(n), k.getW(n), k.getV(n), k.getC(n), k.getPos(n), k.getF(n)});
        const WkW_Text2& t = k.text();
        for (int n = 0; n < WkW_Text::SLOTS; ++n) {
            items.push_back({t.getY(n), t.getX(n), t.getW(n), t.getV(n), t.getFC(n), t.getBC(n)});
            texts.push_back(t.getString(n));
        }
    }
    bool operator==(const Tables&) const = default;
};

TEST(Operations, PixelWritesLastUntilTheNextSizeChange) {
    struct Case {
        const char* name;
        std::function<void(Made&)> write;
        std::function<bool(const Made&)> written;
    };
    const Case cases[] = {
        {"setY", [](Made& m) { m.wk.setY(m.n, 5); }, [](const Made& m) { return m.wk.getY(m.n) == 5; }},
        {"moveTo", [](Made& m) { m.wk.moveTo(m.n, 7, 9); },
         [](const Made& m) { return m.wk.getY(m.n) == 7 && m.wk.getX(m.n) == 9; }},
        {"setHeight", [](Made& m) { m.wk.setHeight(m.n, 30); }, [](const Made& m) { return m.wk.getW(m.n) == 30; }},
        {"setTextY", [](Made& m) { m.wk.setTextY(m.n, 1, 3); },
         [](const Made& m) { return m.wk.text().getY(m.item(1)) == 3; }},
    };
    for (const Case& c : cases) {
        Made m;
        const Tables before(m.wk);
        c.write(m);
        EXPECT_TRUE(c.written(m)) << c.name;
        m.wk._wm_size(480, 480, m.wk.text().getFont());
        EXPECT_TRUE(Tables(m.wk) == before) << c.name << ": the unit words win again";
    }
}

TEST(Operations, ResizeTextGivesAnItemUnitWordsThatFollowTheCanvasAndFont) {
    Made m;
    m.wk.resizeText(m.n, 0, 0x2018, 240);  // two font heights high, half the canvas wide
    EXPECT_EQ(m.wk.text().getW(m.item(0)), 96);
    EXPECT_EQ(m.wk.text().getV(m.item(0)), 240);
    EXPECT_EQ(m.wk.text().getY(m.item(0)), 24) << "its place stays";
    m.wk._wm_size(960, 960, 24);
    EXPECT_EQ(m.wk.text().getW(m.item(0)), 48);
    EXPECT_EQ(m.wk.text().getV(m.item(0)), 480);
    EXPECT_EQ(m.wk.text().getY(m.item(0)), 12);
    EXPECT_EQ(m.wk.text().getV(m.item(1)), 4 * 6 * 24 / 12) << "the other item keeps its own words";
}

TEST(Operations, TextSlotWritesSkipSlotsWithoutAnItemAndWindowsNeverMade) {
    Made m;
    const Tables before(m.wk);
    // Slot 2 of the window holds no item; -1 is the slot of a window the full table refused.
    for (int n : {m.n, -1}) {
        const int i = n < 0 ? 0 : 2;
        m.wk.setString(n, i, sj("x"));
        m.wk.setTextFC(n, i, 0x123456);
        m.wk.setTextBC(n, i, 0x654321);
        m.wk.swapTextColor(n, i);
        m.wk.setTextY(n, i, 1);
        m.wk.resizeText(n, i, 0x200C, 100);
    }
    EXPECT_TRUE(Tables(m.wk) == before);
}

TEST(Operations, SetPosMovesTheHighlightIndexAndLeavesTheColoursToTheCaller) {
    Made m;
    m.wk.startCmd(m.n);  // item 0 highlighted: colours exchanged
    ASSERT_EQ(m.wk.text().getFC(m.item(0)), 0x000000);
    m.wk.endCmd(m.n);
    m.wk.setPos(m.n, 1);
    EXPECT_EQ(m.wk.getPos(m.n), 1);
    EXPECT_EQ(m.wk.text().getFC(m.item(1)), 0xFFFFFF) << "not drawn by setPos";
    m.wk.startCmd(m.n);
    EXPECT_EQ(m.wk.text().getFC(m.item(1)), 0x000000);
    EXPECT_EQ(m.wk.text().getFC(m.item(0)), 0xFFFFFF);
}

TEST(Operations, FillAndFrameWordsAreTheWindowsOwn) {
    Made m;
    const int other = m.wk.add(0, 0, 10, 10, 0x111111);
    m.wk.setFill(m.n, 0x4336699);
    m.wk.setFrame(m.n, 0xFFFF00);
    EXPECT_EQ(m.wk.getC(m.n), 0x4336699);
    EXPECT_EQ(m.wk.getF(m.n), 0xFFFF00);
    EXPECT_EQ(m.wk.getC(other), 0x111111);
    EXPECT_EQ(m.wk.getF(other), -1);
    EXPECT_TRUE(m.wk.holds(m.n));
}

// The accessors assert their slot and the writes their value; asserts are compiled in the
// Debug builds only (the sanitizer build of CI).
TEST(OperationsDeathTest, SlotsOutsideTheTablesAndRefusedValuesAssert) {
#ifdef NDEBUG
    GTEST_SKIP() << "asserts are compiled out of this build";
#else
    Made m;
    EXPECT_DEATH((void)m.wk.getY(-1), "");
    EXPECT_DEATH((void)m.wk.getPos(WkWnd::SLOTS), "");
    EXPECT_DEATH((void)m.wk.text().getFC(WkW_Text::SLOTS), "");
    EXPECT_DEATH(m.wk.setY(-1, 0), "");
    EXPECT_DEATH(m.wk.setPos(m.n, 2), "") << "the window has two items";
    EXPECT_DEATH(m.wk.setPos(m.n, -1), "");
    EXPECT_DEATH(m.wk.setFill(m.n, -2), "") << "-2 would free the slot";
    WkWnd2 unmade;  // before init the tables have no slots
    EXPECT_DEATH((void)unmade.getY(0), "");
#endif
}

}  // namespace
