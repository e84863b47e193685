#pragma once
// The windows of one game: the toolkit's window table with its text items, and the slots
// that name the game's windows in it. The slots are made once, by setScreen, and only read
// after that; the flow changes the windows' texts, colours and highlights through table(),
// and drawing sees them only as const.
#include <cstdint>

#include "support/J_String.h"
#include "toolkit/WkWnd.h"

// The slot of each of the game's windows in the table (-1 until setScreen has made it).
// Item indexes within each window follow the creation order in setScreen.
struct WindowSlots {
    int32_t m_iWndBG = -1;
    int32_t m_iWndTitleBG = -1;
    int32_t m_iWndTitleMenu = -1;
    int32_t m_iWndTitleHajime = -1;
    int32_t m_iWndTitleSonotaA = -1;
    int32_t m_iWndTitleSonotaB = -1;
    int32_t m_iWndTitleLogin = -1;
    int32_t m_iWndCmd = -1;
    int32_t m_iWndCRail = -1;
    int32_t m_iWndCStation = -1;
    int32_t m_iWndCTrain = -1;
    int32_t m_iWndCTochi = -1;
    int32_t m_iWndCFunc = -1;
    int32_t m_iWndCFCBalance = -1;
    int32_t m_iWndCFCRRate = -1;
    int32_t m_iWndCFCFont = -1;
    int32_t m_iWndMsg = -1;
    int32_t m_iWndCoordinate = -1;
    int32_t m_iWndFund = -1;
    int32_t m_iWndTrainList = -1;
    int32_t m_iWndDiaM = -1;
    int32_t m_iWndDiaTime = -1;
    int32_t m_iWndPointCmd = -1;
    int32_t m_iWndFormCmd = -1;
    int32_t m_iWndStationState = -1;
    int32_t m_iWndTrainCmd = -1;
    int32_t m_iWndTrainState = -1;
    int32_t m_iWndTrainStateB = -1;
    int32_t m_iWndDate = -1;
    int32_t m_iWndTime = -1;
    int32_t m_iWndRank = -1;
    int32_t m_iWndYesNo = -1;
    int32_t m_iWndBuyTrain = -1;
    int32_t m_iWndEntryMain = -1;
    int32_t m_iWndEntryCmd = -1;
    int32_t m_iWndRankResultMain = -1;
    int32_t m_iWndRankResultCmd = -1;
    // Above the login form: how to reach its rows.
    int32_t m_iWndLoginHint = -1;
};

class GameWindows {
public:
    // An empty table (every window and text slot free) and no windows made.
    GameWindows();

    // Creates every window and text item once, and records their slots.
    void setScreen();
    const WindowSlots& slots() const { return m_slots; }

    // The toolkit's table of windows and text items.
    WkWnd2& table() { return m_wkw; }
    const WkWnd2& table() const { return m_wkw; }

    // Whether slot n holds a toolkit window (setScreen has made it and it is not freed).
    bool isWnd(int32_t n) const { return m_wkw.holds(n); }
    // Windows by slot, skipping slots that hold no window (before setScreen): set the text of
    // item i, move the window to row y.
    void setWndString(int32_t n, int32_t i, const J_String& s);
    void setWndY(int32_t n, int32_t y);
    // Lays the windows out again for a canvas of h x w pixels and a font of fontSize.
    void layoutWindows(int32_t h, int32_t w, int32_t fontSize);

private:
    WkWnd2 m_wkw;
    WindowSlots m_slots;
};
