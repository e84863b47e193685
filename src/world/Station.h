#pragma once
// The station table: one map cell each, with the passenger counters that drive fares,
// panels and city growth. m_Y = -1 marks a free slot; at most 40 slots exist.
#include <cstdint>
#include <vector>

class Station {
public:
    static constexpr int32_t MAX_STATIONS = 40;

    std::vector<int16_t> m_Y;
    std::vector<int16_t> m_X;
    std::vector<int32_t> m_PDH;  // residential growth counter
    std::vector<int32_t> m_PDO;  // commercial growth counter
    std::vector<int32_t> m_PLM;  // passengers last month
    std::vector<int32_t> m_PTM;  // passengers this month
    // The boarding station of each passenger group on a train: 16 per train slot, not per
    // station; sized and defined with the train table (Train::resize).
    std::vector<int8_t> m_aSS;

    int32_t size() const { return static_cast<int32_t>(m_Y.size()); }
    // Distance of stations a and b in cells, rounded; fares are counted on it.
    int32_t distance(int32_t a, int32_t b) const;
    void resize(int32_t i);

    // The first free slot, or a new one at the end; -1 at the limit of 40.
    int32_t add(int32_t y, int32_t x);
    bool remove(int32_t i);
    // The index of the freed station, or -1 when none is at (y, x).
    int32_t remove(int32_t y, int32_t x);
    int32_t searchIndex(int32_t y, int32_t x) const;
    // The first station above, below, left of or right of (y, x), in that order; -1 if none.
    int32_t searchIndexNeighbor(int32_t y, int32_t x) const;
    // Frees every slot without shrinking the table (a new game).
    void freeAll();
};
