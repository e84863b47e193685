#include "flow/GameFlow.h"
#include "flow/Session.h"
#include "presentation/GameView.h"
#include "world/ScreenCoords.h"
#include "world/WorldState.h"

// Screen units: y grows upward from the bottom edge; the view centre m_swa[3], m_swa[4] (rail
// units) sits at the middle of the canvas (world/ScreenCoords.h).

ScreenCoords GameFlow::screen() const { return m_gameView.screen(); }

int32_t GameFlow::getPYfromMY_AY() const { return getPYfromMY(m_world.cursorY()); }

int32_t GameFlow::getSXfromMX_AX() const { return getSXfromMX(m_world.cursorX()); }

int32_t GameFlow::getSYfromRY(int32_t y) const { return screen().getSYfromRY(y); }

int32_t GameFlow::getRYfromSY(int32_t y) const { return screen().getRYfromSY(y); }

int32_t GameFlow::getSXfromRX(int32_t x) const { return screen().getSXfromRX(x); }

int32_t GameFlow::getRXfromSX(int32_t x) const { return screen().getRXfromSX(x); }

int32_t GameFlow::getCursorY(int32_t my) const {
    return (my - m_world.viewY() / 64) * m_gameView.state().m_iBlockSize + getHeight() / 2;
}

int32_t GameFlow::getCursorX(int32_t mx) const {
    return (mx - m_world.viewX() / 64) * m_gameView.state().m_iBlockSize + getWidth() / 2;
}
