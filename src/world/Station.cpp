/*
 * Keeps the stations in parallel columns, where row -1 marks a free slot. Removing a station
 * writes only that mark, and add() fills the first marked slot before it grows the table. Searches
 * by cell go through the slots in order and pass over free ones.
 */
#include "world/Station.h"

#include <algorithm>

#include "support/Lang.h"
#include "support/WkJLib.h"

// Slots gained here are not marked free; add() fills its new one at once.
void Station::resize(int32_t i) {
    m_version.bump();
    m_Y = WkJLib::arrayresize(m_Y, i);
    m_X = WkJLib::arrayresize(m_X, i);
    m_PDH = WkJLib::arrayresize(m_PDH, i);
    m_PDO = WkJLib::arrayresize(m_PDO, i);
    m_PLM = WkJLib::arrayresize(m_PLM, i);
    m_PTM = WkJLib::arrayresize(m_PTM, i);
}

int32_t Station::add(int32_t y, int32_t x) {
    int32_t n = 0;
    while (n < size() && m_Y[n] != -1) ++n;
    if (n >= MAX_STATIONS) return -1;
    if (n == size()) resize(size() + 1);
    m_version.bump();
    m_Y[n] = static_cast<int16_t>(y);
    m_X[n] = static_cast<int16_t>(x);
    m_PLM[n] = 0;
    m_PTM[n] = 0;
    return n;
}

bool Station::remove(int32_t i) {
    if (i < 0 || i >= size()) return false;
    setY(i, -1);
    return true;
}

int32_t Station::remove(int32_t y, int32_t x) {
    const int32_t i = searchIndex(y, x);
    if (i >= 0) remove(i);
    return i;
}

int32_t Station::searchIndex(int32_t y, int32_t x) const {
    // A free slot keeps its old column; it must not answer for row -1 above the map.
    for (int32_t i = 0; i < size(); ++i)
        if (m_Y[i] != -1 && m_Y[i] == y && m_X[i] == x) return i;
    return -1;
}

int32_t Station::searchIndexNeighbor(int32_t y, int32_t x) const {
    const int32_t dy[] = {-1, 1, 0, 0}, dx[] = {0, 0, -1, 1};
    for (int k = 0; k < 4; ++k) {
        const int32_t i = searchIndex(y + dy[k], x + dx[k]);
        if (i >= 0) return i;
    }
    return -1;
}

// The table keeps its size, so add() fills it again from slot 0.
void Station::freeAll() {
    m_version.bump();
    std::fill(m_Y.begin(), m_Y.end(), int16_t{-1});
}

void Station::resizeASS(size_t n) {
    m_version.bump();
    m_aSS = WkJLib::arrayresize(m_aSS, static_cast<int32_t>(n));
}

// Stations 3 rows and 4 columns apart give 5. Both slots must exist and be in use, since a free
// one would count as row -1.
int32_t Station::distance(int32_t a, int32_t b) const {
    const int32_t dy = m_Y[a] - m_Y[b], dx = m_X[a] - m_X[b];
    return Math::sqrt(dy * dy + dx * dx);
}
