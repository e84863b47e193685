#pragma once
// The junction table: the centre of each junction cell (rail units) and its timetable of
// 72 bits, one per 20-minute slot (clear: straight on, set: the branch). m_y = -1 marks a
// free slot; the table never grows beyond m_max slots.
//
// The columns are private: every element is read through one asserted accessor and written
// through a named setter or a table operation, and every write bumps version().
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "world/ChangeCount.h"

class Bunki {
public:
    static constexpr int32_t SLOTS_PER_DAY = 72;
    static constexpr int32_t DIA_BYTES = 9;  // 72 bits per junction

    int32_t size() const { return static_cast<int32_t>(m_y.size()); }
    // The most slots the table holds.
    int32_t max() const { return m_max; }
    // Sets the capacity and leaves one free slot.
    void init(int32_t m);
    void resize(int32_t i);

    // The centre of slot n (which must exist). Setters store the low bits of the value, as an
    // assignment to the element did.
    int16_t y(int32_t n) const { return m_y[slot(n)]; }
    int16_t x(int32_t n) const { return m_x[slot(n)]; }
    void setY(int32_t n, int64_t v) { write(m_y[slot(n)], v); }
    void setX(int32_t n, int64_t v) { write(m_x[slot(n)], v); }
    // Byte k of the timetables (8 slots each, DIA_BYTES per junction).
    int8_t sbaDia(int32_t k) const { return m_sbaDia[diaByte(k)]; }
    void setSbaDia(int32_t k, int64_t v) { write(m_sbaDia[diaByte(k)], v); }
    // Sets junction n's bit for slot t: true for the branch.
    void setDia(int32_t n, int32_t t, bool branch);
    // A new number whenever the table may have changed.
    uint32_t version() const { return m_version.value(); }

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

    // The columns as the save record holds them, for byte-exact reading and writing (and for
    // tests and the harness, which compare or fill them whole). Making the writable view counts
    // as a write: write through it at once, never keep it.
    template <class Short, class Byte>
    struct Columns {
        Byte& m_sbaDia;
        Short& m_y;
        Short& m_x;
    };
    using RecordVectors = Columns<std::vector<int16_t>, std::vector<int8_t>>;
    using ConstRecordVectors = Columns<const std::vector<int16_t>, const std::vector<int8_t>>;
    RecordVectors recordVectors() {
        m_version.bump();
        return {m_sbaDia, m_y, m_x};
    }
    ConstRecordVectors recordVectors() const { return {m_sbaDia, m_y, m_x}; }

private:
    size_t slot(int32_t n) const {
        assert(n >= 0 && n < size());
        return static_cast<size_t>(n);
    }
    size_t diaByte(int32_t k) const {
        assert(k >= 0 && static_cast<size_t>(k) < m_sbaDia.size());
        return static_cast<size_t>(k);
    }
    template <typename T>
    void write(T& e, int64_t v) {
        m_version.bump();
        e = static_cast<T>(v);
    }

    int32_t m_max = 128;
    std::vector<int16_t> m_y;
    std::vector<int16_t> m_x;
    std::vector<int8_t> m_sbaDia;
    ChangeCount m_version;
};
