#pragma once
// Where the player stands in the windows over the game: the information window that is open
// with its page or first line, the function menu's first row shown, the active row of the
// yes/no dialog, and where the save question asked on the way to the title leads. The game
// flow changes them only through the operations below; drawing reads them.
#include <cstdint>

class WindowCursors {
public:
    // The information window open (m_iInfo, at most one), its graph page (m_iGraphPage) or
    // first help line (m_iHelpTop), and whether opening it stopped the clock
    // (m_bInfoStoppedClock: closing it lets the clock run again only then).
    static constexpr int32_t INFO_NONE = 0, INFO_GRAPH = 1, INFO_HELP = 2;
    int32_t info() const { return m_iInfo; }
    int32_t graphPage() const { return m_iGraphPage; }
    int32_t helpTop() const { return m_iHelpTop; }
    bool infoStoppedClock() const { return m_bInfoStoppedClock; }
    // Help opens on its first line; the graphs on the page last shown.
    void openInfo(int32_t which, bool stoppedClock) {
        m_iInfo = which;
        m_bInfoStoppedClock = stoppedClock;
        if (which == INFO_HELP) m_iHelpTop = 0;
    }
    // Closed: whether opening it had stopped the clock.
    bool closeInfo() {
        const bool stopped = m_bInfoStoppedClock;
        m_iInfo = INFO_NONE;
        m_bInfoStoppedClock = false;
        return stopped;
    }
    // Turns the graphs by step pages of pages, round; false when it stays.
    bool turnGraphPage(int32_t step, int32_t pages) {
        if (step == 0) return false;
        m_iGraphPage = ((m_iGraphPage + step) % pages + pages) % pages;
        return true;
    }
    // Help from line top; false when it stood there already.
    bool scrollHelp(int32_t top) {
        if (top == m_iHelpTop) return false;
        m_iHelpTop = top;
        return true;
    }

    // The first function-menu item shown while the menu is taller than the canvas
    // (m_iFuncFirst).
    int32_t funcFirst() const { return m_iFuncFirst; }
    void showFuncFrom(int32_t first) { m_iFuncFirst = first; }

    // Active row of the yes/no dialog when a sub-window sits above it (m_iYesNoY): 0 the
    // answers, -1 the sub-window's second row, -2 its first row (item m_iYesNoY + 2).
    int32_t yesNoY() const { return m_iYesNoY; }
    void putYesNoRow(int32_t row) { m_iYesNoY = row; }

    // The save question was asked by "ﾀｲﾄﾙ画面へ" (m_bTitleAfterSave): its answer goes on to
    // the title. Taken once, by the answer.
    bool titleAfterSave() const { return m_bTitleAfterSave; }
    void askSaveBeforeTitle() { m_bTitleAfterSave = true; }
    bool takeTitleAfterSave() {
        const bool asked = m_bTitleAfterSave;
        m_bTitleAfterSave = false;
        return asked;
    }

private:
    int32_t m_iInfo = INFO_NONE;
    int32_t m_iGraphPage = 0;
    int32_t m_iHelpTop = 0;
    bool m_bInfoStoppedClock = false;
    int32_t m_iFuncFirst = 0;
    int32_t m_iYesNoY = 0;
    bool m_bTitleAfterSave = false;
};
