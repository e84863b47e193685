// The game's windows on their own, without a game object: what the slots hold before and
// after setScreen, and that the slot-guarded setters leave a window that is not made alone.
#include <gtest/gtest.h>

#include <vector>

#include "flow/GameWindows.h"
#include "support/Text.h"

namespace {

struct Slot {
    const char* name;
    int32_t WindowSlots::*field;
};
// The first, some middle and the last window setScreen makes.
const Slot SLOTS[] = {
    {"BG", &WindowSlots::m_iWndBG},
    {"Msg", &WindowSlots::m_iWndMsg},
    {"YesNo", &WindowSlots::m_iWndYesNo},
    {"LoginHint", &WindowSlots::m_iWndLoginHint},
};

// Every window's row and every item's text, to see that nothing changed.
struct Snapshot {
    std::vector<int32_t> rows;
    std::vector<J_String> texts;
    explicit Snapshot(const WkWnd2& t) {
        for (int n = 0; n < WkWnd::SLOTS; ++n) rows.push_back(t.getY(n));
        for (int n = 0; n < WkW_Text::SLOTS; ++n) texts.push_back(t.text().getString(n));
    }
    bool operator==(const Snapshot& o) const { return rows == o.rows && texts == o.texts; }
};

TEST(GameWindows, NoSlotHoldsAWindowBeforeSetScreenAndTheSettersSkipThem) {
    GameWindows w;
    const Snapshot before(w.table());
    for (const Slot& s : SLOTS) {
        const int32_t n = w.slots().*s.field;
        EXPECT_EQ(n, -1) << s.name;
        EXPECT_FALSE(w.isWnd(n)) << s.name;
        w.setWndString(n, 0, sj("x"));
        w.setWndY(n, 99);
    }
    // A slot number no window was made in is skipped the same way.
    w.setWndString(3, 0, sj("x"));
    w.setWndY(3, 99);
    EXPECT_TRUE(Snapshot(w.table()) == before);
}

TEST(GameWindows, SetScreenMakesTheWindowsOfOneTableOnly) {
    GameWindows made, other;
    made.setScreen();
    for (const Slot& s : SLOTS) {
        const int32_t n = made.slots().*s.field;
        EXPECT_TRUE(made.isWnd(n)) << s.name;
        EXPECT_FALSE(other.isWnd(n)) << s.name;
        EXPECT_EQ(other.slots().*s.field, -1) << s.name;
    }
    // The setters reach a made window.
    const int32_t msg = made.slots().m_iWndMsg;
    made.setWndString(msg, 0, sj("ok"));
    made.setWndY(msg, 7);
    EXPECT_EQ(made.table().text().getString(made.table().getText(msg, 0)), sj("ok"));
    EXPECT_EQ(made.table().getY(msg), 7);
}

}  // namespace
