// The 3D view within a frame: the map layer from the game state and the choice of view per
// surface.
#include "graphics/Graphics_GL.h"
#include "world/MainCanvas.h"

void MainCanvas::putMap3D() {
    Map3DMarks k;
    k.iFY = m_iFY;
    k.iFT = m_iFT;
    k.iPutRailFY = m_iPutRailFY;
    k.iPutRailFX = m_iPutRailFX;
    k.iPutRailTY = m_iPutRailTY;
    k.iPutRailTX = m_iPutRailTX;
    k.iArrow = m_session.arrow();
    k.bTrainLock = m_session.trainLock();
    drawMap3D(k);
}

bool MainCanvas::isMap3D(const Graphics& g) const {
    return m_world.view3D() != 0 && dynamic_cast<const Graphics_GL*>(&g) != nullptr;
}
