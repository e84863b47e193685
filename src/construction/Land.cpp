// Stations and land deals by rectangle.
#include <algorithm>

#include "world/Form.h"
#include "world/MainCanvas.h"
#include "world/Station.h"

// Builds and removes stations at the map cursor and trades the land between the start cell and the
// cursor, writing the world and booking the money in one go. Land deals run through selectRegion,
// which totals the price in m_sqwCost and, when the deal is carried out, converts the cells in the
// same walk. buyTochi and sellTochi then book that total, so they must read it after the walk.
int32_t MainCanvas::searchStationIndex(int32_t y, int32_t x) const { return m_world.stations.searchIndex(y, x); }

int64_t MainCanvas::getStationPrice(int32_t y, int32_t x) const {
    int64_t price = 20000;
    if (!isCellType(y, x, CellType::CompanyLand)) price += getLandValue(y, x);
    return price;
}

int32_t MainCanvas::constructStation() {
    const int32_t y = m_world.cursorY(), x = m_world.cursorX();
    const int32_t n = m_world.stations.add(y, x);
    if (n == -1) return -1;
    setRailForm(n);
    // Has to come before the cell turns into a station below, since both the test and the land
    // value concern the ground as it stands.
    if (!isCellType(y, x, CellType::CompanyLand)) {
        const int32_t value = getLandValue(y, x);
        m_world.setAssets(m_world.assets() + value);
        addFund(-value);
    }
    setMapTyp(y, x, 6, n);
    // Of the 20000 paid, 16000 stays as assets, so a station on company land lowers funds and
    // assets together by 4000.
    m_world.setAssets(m_world.assets() + 16000);
    addFund(-20000);
    changeRailPr2(y - 1, x);
    changeRailPr2(y + 1, x);
    changeRailPr2(y, x - 1);
    changeRailPr2(y, x + 1);
    return n;
}

void MainCanvas::removeStation() {
    const int32_t y = m_world.cursorY(), x = m_world.cursorX();
    const int32_t n = m_world.stations.remove(y, x);
    if (n < 0) return;
    m_world.forms.remove(m_world.stations, n);
    setMapTyp(y, x, 0, 0);
    renewMapPr2(y - 1, x);
    renewMapPr2(y + 1, x);
    renewMapPr2(y, x - 1);
    renewMapPr2(y, x + 1);
    addFund(-1000);
}

// s picks the deal and whether it is carried out: -1 previews a purchase and 0 makes it, -2
// previews a sale and -3 makes it.
void MainCanvas::selectRegion(int32_t y, int32_t x, int32_t w, int32_t v, int32_t s) {
    m_sqwCost = 0;
    const bool preview = (s == -1 || s == -2) && !m_bPlanQuiet;
    if (preview && m_world.view3D() != 0) std::fill(m_sbaSelectRegion.begin(), m_sbaSelectRegion.end(), int8_t{0});
    const bool buy = s == -1 || s == 0;
    const int32_t sy = w < y ? -1 : 1, sx = v < x ? -1 : 1;
    for (int32_t i = y;; i += sy) {
        for (int32_t j = x;; j += sx) {
            const int32_t t = getMapTyp(i, j);
            if (buy && t != -1 && isBuyLand(i, j)) {
                int64_t price = getLandValue(i, j) + getBuildingPrice(t);
                if (t == 3) price += 100;
                m_sqwCost += price;
                if (s == 0) setMapTyp(i, j, 0, 0);
                if (preview) putRegionCell(i, j);
            } else if (!buy && t == 0) {
                m_sqwCost += getLandValue(i, j);
                if (s == -3) setMapTyp(i, j, 1, 0);
                if (preview) putRegionCell(i, j);
            }
            if (j == v) break;
        }
        if (i == w) break;
    }
}

void MainCanvas::buyTochi() {
    selectRegion(m_iFY, m_iFX, m_world.cursorY(), m_world.cursorX(), 0);
    m_world.setAssets(m_world.assets() + m_sqwCost);
    addFund(-m_sqwCost);
}

void MainCanvas::sellTochi() {
    selectRegion(m_iFY, m_iFX, m_world.cursorY(), m_world.cursorX(), -3);
    m_world.setAssets(m_world.assets() - m_sqwCost);
    // Assets lose the full value but funds gain 95 percent of it: land worth 1000 brings 950.
    addFund(m_sqwCost * 95 / 100);
}
