#include "world/MainCanvas.h"

void MainCanvas::initWorld() {}

namespace {

inline int idx(int32_t y, int32_t x) { return y * MainCanvas::MAP_SIZE + x; }

}  // namespace

void MainCanvas::setMapTyp(int32_t y, int32_t x, int32_t t, int32_t p) {
    if (!isOnMap(y, x)) return;
    m_sbaMapTyp[idx(y, x)] = static_cast<int8_t>(t);
    m_sbaMapPrm[idx(y, x)] = static_cast<int8_t>(p);
    setMapTyp3D(y, x);
}

void MainCanvas::setMapPrm(int32_t y, int32_t x, int32_t p) {
    if (isOnMap(y, x)) m_sbaMapPrm[idx(y, x)] = static_cast<int8_t>(p);
}

void MainCanvas::setMapPr2(int32_t y, int32_t x, int32_t p) {
    if (isOnMap(y, x)) m_sbaMapPr2[idx(y, x)] = static_cast<int8_t>(p);
}

void MainCanvas::addMapPrm(int32_t y, int32_t x, int32_t a) {
    if (isOnMap(y, x)) m_sbaMapPrm[idx(y, x)] = static_cast<int8_t>(m_sbaMapPrm[idx(y, x)] + a);
}

void MainCanvas::addMapPr2(int32_t y, int32_t x, int32_t a) {
    if (isOnMap(y, x)) m_sbaMapPr2[idx(y, x)] = static_cast<int8_t>(m_sbaMapPr2[idx(y, x)] + a);
}

void MainCanvas::setMapVal(int32_t yx, int32_t p) {
    const int32_t t = m_sbaMapTyp[static_cast<size_t>(yx)];
    // The assets carry the land value of everything the company holds.
    if (t == 0 || t == 4 || t == 6) {
        m_world.setAssets(m_world.assets() - (getLandValue(m_sbaMapVal[static_cast<size_t>(yx)])));
        m_world.setAssets(m_world.assets() + getLandValue(p));
    }
    m_sbaMapVal[static_cast<size_t>(yx)] = static_cast<int8_t>(p);
}

void MainCanvas::addMapVal(int32_t yx, int32_t a) { setMapVal(yx, m_sbaMapVal[static_cast<size_t>(yx)] + a); }

int32_t MainCanvas::getLandValue(int32_t v) { return pow_2_8(v) / 4; }

int32_t MainCanvas::getLandValue(int32_t y, int32_t x) const { return getLandValue(getMapVal(y, x)); }

bool MainCanvas::isBuyLand(int32_t y, int32_t x) const {
    const int32_t t = getMapTyp(y, x);
    return !(t == 0 || t == 4 || t == 6);
}
