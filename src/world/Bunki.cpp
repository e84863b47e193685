/*
 * Finds, reuses and appends junction slots by linear scan, and packs their timetables into one
 * byte array. add() takes its slot from addIndex(), and remove() finds its slot through
 * searchIndex(). Freeing writes only the row, so the old column and timetable bytes stay until
 * add() overwrites them.
 */
#include "world/Bunki.h"

#include <algorithm>

#include "support/WkJLib.h"

void Bunki::init(int32_t m) {
    m_version.bump();
    m_max = m;
    resize(1);
}

void Bunki::resize(int32_t i) {
    m_version.bump();
    m_sbaDia = WkJLib::arrayresize(m_sbaDia, DIA_BYTES * i);
    m_y = WkJLib::arrayresize(m_y, i, -1);
    m_x = WkJLib::arrayresize(m_x, i);
}

int32_t Bunki::addIndex() {
    for (int32_t i = 0; i < size(); ++i)
        if (m_y[i] == -1) return i;
    // Freed slots are tried before the limit, so a table already m_max long can still take a
    // junction.
    if (size() >= m_max) return -1;
    resize(size() + 1);
    return size() - 1;
}

int32_t Bunki::add(int32_t y, int32_t x) {
    const int32_t n = addIndex();
    if (n < 0) return -1;
    m_version.bump();
    m_y[n] = static_cast<int16_t>(y);
    m_x[n] = static_cast<int16_t>(x);
    std::fill_n(m_sbaDia.begin() + DIA_BYTES * n, DIA_BYTES, int8_t{0});
    return n;
}

bool Bunki::remove(int32_t y, int32_t x) {
    const int32_t n = searchIndex(y, x);
    if (n < 0) return false;
    setY(n, -1);
    return true;
}

int32_t Bunki::searchIndex(int32_t y, int32_t x) const {
    for (int32_t i = 0; i < size(); ++i)
        if (m_y[i] == y && m_x[i] == x) return i;
    return -1;
}

bool Bunki::isStraight(int32_t i) const { return WkJLib::toBitFromASB(m_sbaDia, i) == 0; }

void Bunki::freeAll() {
    m_version.bump();
    std::fill(m_y.begin(), m_y.end(), int16_t{-1});
}

void Bunki::setDia(int32_t n, int32_t t, bool branch) {
    assert(t >= 0 && t < SLOTS_PER_DAY);
    // Junction 2, slot 10: bit 2 * 72 + 10 = 154, so byte 19 and mask 1 << 2 = 4.
    const int32_t bit = static_cast<int32_t>(slot(n)) * SLOTS_PER_DAY + t;
    const int8_t b = sbaDia(bit / 8);
    const int m = 1 << (bit % 8);
    setSbaDia(bit / 8, branch ? (b | m) : (b & ~m));
}
