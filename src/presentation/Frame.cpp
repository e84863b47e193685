// The view of a game: its fonts and cell sizes for the window size.
#include <algorithm>

#include "flow/Session.h"
#include "presentation/GameView.h"
#include "simulation/Simulation.h"
#include "support/CanvasSize.h"
#include "world/ScreenCoords.h"
#include "world/Train.h"
#include "world/WorldState.h"

GameView::GameView(const WorldState& world, const Session& session, const GameWindows& windows,
                   const GameHistory& history, const CanvasSize& size, const Simulation& sim)
    : m_world(world), m_session(session), m_windows(windows), m_history(history), m_size(size), m_sim(sim) {}

int GameView::getWidth() const { return m_size.getWidth(); }
int GameView::getHeight() const { return m_size.getHeight(); }
TrainTrack GameView::track() const { return m_sim.track(); }

ScreenCoords GameView::screen() const {
    return {m_world.viewY(), m_world.viewX(), m_view.m_iBlockSize, getHeight(), getWidth()};
}

// The shorter side of the canvas sets the font size, so a resize that changes only the longer side
// keeps the fonts. With no size yet, the fonts already held and m_iScr stay untouched.
bool GameView::initFont() {
    const int32_t s = std::min(getHeight(), getWidth());
    if (s <= 0) return false;
    if (s == m_view.m_iScr && m_view.m_fontM && m_view.m_fontS && m_view.m_fontT) return true;
    m_view.m_iScr = s;
    m_view.m_fontM = DJFont::getFont(DJFont::SIZE_MEDIUM, m_view.m_iScr);
    m_view.m_fontS = DJFont::getFont(DJFont::SIZE_SMALL, m_view.m_iScr);
    m_view.m_fontT = DJFont::getFont(DJFont::SIZE_TINY, m_view.m_iScr);
    return true;
}

// States that order before Game get the medium font whatever size the world asks for. From Game
// on, 0 is medium, 1 small and any other value tiny.
DJFont* GameView::getDJFont() const {
    if (m_session.state() < GameState::Game || m_world.fontSize() == 0) return m_view.m_fontM.get();
    return m_world.fontSize() == 1 ? m_view.m_fontS.get() : m_view.m_fontT.get();
}

int32_t GameView::getFontSize() const {
    const DJFont* f = getDJFont();
    return f ? f->getHeight() : 0;
}

int32_t GameView::getTextWidth() const {
    // Before the fonts exist the width is counted as if one pixel high.
    return getWidth() * 2 / std::max(1, getFontSize());
}

int32_t GameView::getMinBlockSize(int32_t h, int32_t w) { return std::max(2, std::min(h, w) / MAP_SIZE); }

// zoom divides, so it must not be 0, and a larger zoom gives smaller cells. On a canvas 480 high
// and 640 wide at zoom 8, the shorter side gives 480 * 8 / 8 / 20 = 24 pixels, unless
// getMinBlockSize asks for more.
void GameView::renewCellSizes(int32_t h, int32_t w, int32_t zoom) {
    m_view.m_iDiaSizeY = h / 80;
    m_view.m_iDiaSizeX = w / 80;
    const int32_t s = std::min(h, w);
    m_view.m_iBlockSize = std::max(getMinBlockSize(h, w), (s * 8 / zoom) / 20);
}

void GameView::setDiaCell(int32_t sizeY, int32_t sizeX) {
    m_view.m_iDiaSizeY = sizeY;
    m_view.m_iDiaSizeX = sizeX;
}
