/*
 * Keeps the route points in parallel columns, where m_station alone decides whether a slot is in
 * use. add() fills the first free slot or grows the table by one; remove() and checkRail() rewrite
 * points in place when a station goes or a segment is cut. Slot numbers therefore stay put, and a
 * freed slot keeps its old cell, which searchIndex() skips.
 */
#include "world/Form.h"

#include <algorithm>

#include "support/WkJLib.h"
#include "world/Station.h"

void Form::resize(int32_t i) {
    m_version.bump();
    m_station = WkJLib::arrayresize(m_station, i, -1);
    m_rail = WkJLib::arrayresize(m_rail, i, -1);
    m_rp = WkJLib::arrayresize(m_rp, i, int64_t{-1});
    m_my = WkJLib::arrayresize(m_my, i, -1);
    m_mx = WkJLib::arrayresize(m_mx, i, -1);
    m_DD = WkJLib::arrayresize(m_DD, SLOTS_PER_DAY * i, DEFAULT_CODE);
}

int32_t Form::add(int32_t st, int32_t rn, int64_t rp, int32_t my, int32_t mx) {
    int32_t n = 0;
    while (n < size() && isValid(n)) ++n;
    // Tested before the table grows, so a refused cell leaves the table and its version unchanged.
    if (searchIndex(my, mx) >= 0) return -1;
    if (n == size()) resize(size() + 1);
    m_version.bump();
    m_station[n] = static_cast<int16_t>(st);
    m_rail[n] = static_cast<int16_t>(rn);
    m_rp[n] = rp;
    m_my[n] = static_cast<int16_t>(my);
    m_mx[n] = static_cast<int16_t>(mx);
    std::fill_n(m_DD.begin() + SLOTS_PER_DAY * n, SLOTS_PER_DAY, DEFAULT_CODE);
    return n;
}

void Form::remove(const Station& stations, int32_t sn) {
    // A negative index names no station; free slots must not be handed to a neighbour.
    if (sn < 0) return;
    for (int32_t i = 0; i < size(); ++i)
        if (m_station[i] == sn) setStation(i, stations.searchIndexNeighbor(m_my[i], m_mx[i]));
}

void Form::checkRail(int32_t b, int64_t l, int32_t a) {
    for (int32_t i = 0; i < size(); ++i) {
        // A point exactly at l stays on b. With l = 500, a point at 700 moves to a at 200.
        if (!isValid(i) || m_rail[i] != b || m_rp[i] <= l) continue;
        setRail(i, a);
        setRp(i, m_rp[i] - l);
    }
}

int32_t Form::getDD(int32_t n, int32_t t) {
    if (n >= size()) resize(n + 1);
    return m_DD[SLOTS_PER_DAY * n + t];
}

int32_t Form::searchIndex(int32_t y, int32_t x) const {
    for (int32_t i = 0; i < size(); ++i)
        if (isValid(i) && m_my[i] == y && m_mx[i] == x) return i;
    return -1;
}

void Form::freeAll() {
    m_version.bump();
    std::fill(m_station.begin(), m_station.end(), int16_t{-1});
}
