// Drawing the panels: the date and time windows and the fund panel, as the frame flow
// filled them.
#include "flow/GameWindows.h"
#include "presentation/GameView.h"

void GameView::putDTWnd() {
    putWnd(m_windows.slots().m_iWndDate);
    putWnd(m_windows.slots().m_iWndTime);
}

void GameView::putFundWnd() { putWnd(m_windows.slots().m_iWndFund); }
