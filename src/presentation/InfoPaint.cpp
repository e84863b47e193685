// Drawing the information windows: the graphs and the help screen, over the whole canvas.
#include "flow/Session.h"
#include "persistence/GameHistory.h"
#include "presentation/GameView.h"
#include "presentation/GraphView.h"
#include "presentation/HelpView.h"
#include "world/WorldState.h"

// The frame's own font is the fallback, so the result is null only when that is null too. The view
// keeps ownership of the fonts it holds.
DJFont* GameView::getInfoFont() const {
    if (m_world.fontSize() == 2 && m_view.m_fontT) return m_view.m_fontT.get();
    return m_view.m_fontS ? m_view.m_fontS.get() : getDJFont();
}

// Draws the open window, if it is the graph or the help, and nothing when either font is missing.
void GameView::putInfo() {
    DJFont* title = getDJFont();
    DJFont* text = getInfoFont();
    if (!title || !text) return;
    const WindowCursors& windows = m_session.windows();
    if (windows.info() == WindowCursors::INFO_GRAPH) {
        const GraphPage pg =
            GraphView::page(m_history.m_history, windows.graphPage(), m_world.cursorY(), m_world.cursorX());
        GraphView::draw(m_view.m_wkg, m_history.m_history, pg, windows.graphPage(), getWidth(), getHeight(), title,
                        text);
    } else if (windows.info() == WindowCursors::INFO_HELP) {
        HelpView::draw(m_view.m_wkg, windows.helpTop(), getWidth(), getHeight(), title, text);
    }
    // Both windows leave their own font set in the shared drawing object, so the frame's font is
    // put back.
    m_view.m_wkg.setFont(getDJFont());
}
