// Drawing the panels: the date and time windows and the fund panel, as the frame flow
// filled them.
#include "flow/GameWindows.h"
#include "presentation/GameView.h"
#include "world/MainCanvas.h"

void GameView::putDTWnd() {
    putWnd(m_game.wnd().m_iWndDate);
    putWnd(m_game.wnd().m_iWndTime);
}

void GameView::putFundWnd() { putWnd(m_game.wnd().m_iWndFund); }
