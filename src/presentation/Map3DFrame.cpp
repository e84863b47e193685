// The 3D view within a frame: the map layer from the game state, the choice of view per
// surface, and the focus that the arrow keys move.
#include <algorithm>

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
    k.iArrow = m_iArrow;
    k.bTrainLock = m_bTrainLock;
    drawMap3D(k);
}

bool MainCanvas::isMap3D(const Graphics& g) const {
    return m_sba[6] != 0 && dynamic_cast<const Graphics_GL*>(&g) != nullptr;
}

bool MainCanvas::moveCursor3D(bool up, bool down, bool left, bool right, int32_t ms) {
    if (!up && !down && !left && !right) return false;
    const int32_t s = m_swa[0] * ms * 2;
    int32_t& fy = m_sdwa[12];
    int32_t& fx = m_sdwa[13];
    if (up) fy += s, fx += s;
    if (down) fy -= s, fx -= s;
    if (left) fy += s, fx -= s;
    if (right) fy -= s, fx += s;
    constexpr int32_t LAST = MAP_SIZE * 1600 - 1;
    fy = std::clamp(fy, 0, LAST);
    fx = std::clamp(fx, 0, LAST);
    m_swa[1] = static_cast<int16_t>(fy / 1600);
    m_swa[2] = static_cast<int16_t>(fx / 1600);
    return true;
}
