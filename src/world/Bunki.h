#pragma once
// The junction table: the centre of each junction cell (rail units) and its timetable of
// 72 bits, one per 20-minute slot (clear: straight on, set: the branch). m_y = -1 marks a
// free slot; the table never grows beyond m_max slots.
#include <cstdint>
#include <vector>

class Bunki {
public:
    static constexpr int32_t SLOTS_PER_DAY = 72;
    static constexpr int32_t DIA_BYTES = 9;  // 72 bits per junction

    int32_t m_max = 128;
    std::vector<int16_t> m_y;
    std::vector<int16_t> m_x;
    std::vector<int8_t> m_sbaDia;

    int32_t size() const { return static_cast<int32_t>(m_y.size()); }
    // Sets the capacity and leaves one free slot.
    void init(int32_t m);
    void resize(int32_t i);

    // The first free slot, appending one while below m_max; -1 when the table is full.
    int32_t addIndex();
    // Stores a junction at (y, x), straight in every slot; -1 when the table is full.
    int32_t add(int32_t y, int32_t x);
    bool remove(int32_t y, int32_t x);
    int32_t searchIndex(int32_t y, int32_t x) const;
    int32_t searchIndex(const std::vector<int32_t>& yx) const { return searchIndex(yx[0], yx[1]); }

    // Bit i of the timetables is clear; a bit outside them counts as the branch.
    bool isStraight(int32_t i) const;
    bool isStraight(int32_t n, int32_t t) const { return isStraight(n * SLOTS_PER_DAY + t); }
    // A point that is no junction reads as the branch in every slot.
    bool isStraight(const std::vector<int32_t>& yx, int32_t t) const { return isStraight(searchIndex(yx), t); }

    // Frees every slot without shrinking the table (a new game).
    void freeAll();
};
