// The flow's texts for the panels: the date and time, the fund panel's rows, the cursor
// read-out and the result window, made from the world before a frame shows them.
#include "flow/GameFlow.h"
#include "flow/GameWindows.h"
#include "flow/PanelTexts.h"
#include "flow/Session.h"
#include "simulation/Accounts.h"
#include "support/Lang.h"
#include "support/Text.h"
#include "toolkit/WkWnd.h"
#include "world/WorldState.h"

// The text width decides how much of the time is shown, from hours and minutes up to tenths of a
// second.
void GameFlow::getTimeString(J_String& out, int64_t t) const {
    Calendar c = Calendar::getInstance();
    c.setTimeInMillis(t);
    PanelTexts::getTimeString(out, c, getTextWidth());
}

void GameFlow::setDateTexts() { m_panelTexts.setDateTexts(m_world.clock()); }

J_String GameFlow::getDateText() const { return m_panelTexts.date(); }

J_String GameFlow::getTimeText() const { return m_panelTexts.timeText(getTextWidth()); }

// Even items are labels and odd items their values, both found by item / 2: items 4 and 5 are
// label 2 and value 2. Without valid figures the value is an empty text, while the label still
// shows.
J_String GameFlow::fundText(int32_t item) const {
    if (item % 2 == 0) return m_panelTexts.fundLabel(item / 2);
    const Accounts::Figures& f = m_accounts.shown();
    return f.valid ? LongToFundString(f.value[item / 2], 14) : J_String();
}

int32_t GameFlow::fundColor(int32_t item) const {
    // The odd items 1, 5 and 7 stand for values 0, 2 and 3; labels and the remaining values stay
    // white.
    const Accounts::Figures& f = m_accounts.shown();
    // Funds and the two balances turn red when negative.
    const bool redWhenNegative = item == 1 || item == 5 || item == 7;
    return f.valid && redWhenNegative && f.value[item / 2] < 0 ? PanelTexts::FUND_RED : PanelTexts::FUND_WHITE;
}

void GameFlow::putBalanceName() { m_panelTexts.putBalanceName(m_world.balancePeriod()); }

J_String GameFlow::getCursorText() const {
    J_String s("(");
    s += static_cast<int32_t>(m_world.cursorX());
    s += ",";
    s += static_cast<int32_t>(m_world.cursorY());
    s += ")";
    return s;
}

// The score is funds plus assets. Only a score above the high score opens the yes/no dialog; an
// equal one counts as no record. The stored high score is not changed here.
void GameFlow::drawRank() {
    const int64_t score = m_world.funds() + m_world.assets();
    windows().setWndString(wnd().m_iWndRank, 2, LongToFundString(m_world.highScore(), 14));
    windows().setWndString(wnd().m_iWndRank, 4, LongToFundString(score, 14));
    if (score > m_world.highScore()) {
        windows().setWndString(wnd().m_iWndRank, 5, sj("ランキング送信？"));
        startWndYesNo();
    } else {
        windows().setWndString(wnd().m_iWndRank, 5, sj("記録更新ならず"));
    }
}
