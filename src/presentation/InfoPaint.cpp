// Drawing the information windows: the graphs and the help screen, over the whole canvas.
#include "persistence/GameHistory.h"
#include "presentation/GraphView.h"
#include "presentation/HelpView.h"
#include "world/MainCanvas.h"

DJFont* MainCanvas::getInfoFont() const {
    if (m_world.fontSize() == 2 && m_view.m_fontT) return m_view.m_fontT.get();
    return m_view.m_fontS ? m_view.m_fontS.get() : getDJFont();
}

void MainCanvas::putInfo() {
    DJFont* title = getDJFont();
    DJFont* text = getInfoFont();
    if (!title || !text) return;
    if (m_iInfo == INFO_GRAPH) {
        const GraphPage pg =
            GraphView::page(m_gameHistory->m_history, m_iGraphPage, m_world.cursorY(), m_world.cursorX());
        GraphView::draw(m_view.m_wkg, m_gameHistory->m_history, pg, m_iGraphPage, m_iSizeX, m_iSizeY, title, text);
    } else if (m_iInfo == INFO_HELP) {
        HelpView::draw(m_view.m_wkg, m_iHelpTop, m_iSizeX, m_iSizeY, title, text);
    }
    m_view.m_wkg.setFont(getDJFont());
}
