#include "world/MainCanvas.h"

void MainCanvas::initWorld() {}

void MainCanvas::setMapTyp(int32_t y, int32_t x, int32_t t, int32_t p) {
    if (!isOnMap(y, x)) return;
    m_world.setMapTypPrm(y, x, t, p);
    setMapTyp3D(y, x);
}

void MainCanvas::setMapVal(int32_t yx, int32_t p) {
    const int32_t t = m_world.mapTypAt(yx);
    // The assets carry the land value of everything the company holds.
    if (WorldState::isCompanyHeld(t)) {
        m_world.setAssets(m_world.assets() - (getLandValue(m_world.mapValAt(yx))));
        m_world.setAssets(m_world.assets() + getLandValue(p));
    }
    m_world.setMapValAt(yx, p);
}

void MainCanvas::addMapVal(int32_t yx, int32_t a) { setMapVal(yx, m_world.mapValAt(yx) + a); }

int32_t MainCanvas::getLandValue(int32_t v) { return pow_2_8(v) / 4; }

int32_t MainCanvas::getLandValue(int32_t y, int32_t x) const { return getLandValue(getMapVal(y, x)); }

bool MainCanvas::isBuyLand(int32_t y, int32_t x) const {
    return !WorldState::isCompanyHeld(getMapTyp(y, x));
}
