#pragma once
// The station table: one map cell each, with the passenger counters that drive fares,
// panels and city growth. m_Y = -1 marks a free slot; at most 40 slots exist.
//
// The columns are private: every element is read through one asserted accessor and written
// through a named setter or a table operation, and every write bumps version().
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "world/ChangeCount.h"

class Station {
public:
    static constexpr int32_t MAX_STATIONS = 40;

    int32_t size() const { return static_cast<int32_t>(m_Y.size()); }
    // Distance of stations a and b in cells, rounded; fares are counted on it.
    int32_t distance(int32_t a, int32_t b) const;
    void resize(int32_t i);

    // The elements of slot n (which must exist). Setters store the low bits of the value, as
    // an assignment to the element did.
    int16_t y(int32_t n) const { return m_Y[slot(n)]; }
    int16_t x(int32_t n) const { return m_X[slot(n)]; }
    int32_t pDH(int32_t n) const { return m_PDH[slot(n)]; }  // residential growth counter
    int32_t pDO(int32_t n) const { return m_PDO[slot(n)]; }  // commercial growth counter
    int32_t pLM(int32_t n) const { return m_PLM[slot(n)]; }  // passengers last month
    int32_t pTM(int32_t n) const { return m_PTM[slot(n)]; }  // passengers this month
    void setY(int32_t n, int64_t v) { write(m_Y[slot(n)], v); }
    void setX(int32_t n, int64_t v) { write(m_X[slot(n)], v); }
    void setPDH(int32_t n, int64_t v) { write(m_PDH[slot(n)], v); }
    void setPDO(int32_t n, int64_t v) { write(m_PDO[slot(n)], v); }
    void setPLM(int32_t n, int64_t v) { write(m_PLM[slot(n)], v); }
    void setPTM(int32_t n, int64_t v) { write(m_PTM[slot(n)], v); }

    // The boarding station of each passenger group on a train: 16 per train slot, not per
    // station; sized and defined with the train table (Train::resize). Entry k must exist.
    int8_t aSS(size_t k) const { return m_aSS[group(k)]; }
    void setASS(size_t k, int64_t v) { write(m_aSS[group(k)], v); }
    size_t sizeASS() const { return m_aSS.size(); }
    // To n entries; new ones are 0.
    void resizeASS(size_t n);

    // A new number whenever the table may have changed.
    uint32_t version() const { return m_version.value(); }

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

    // The columns as the save record holds them, for byte-exact reading and writing (and for
    // tests and the harness, which compare or fill them whole). Making the writable view counts
    // as a write: write through it at once, never keep it.
    template <class Short, class Int, class Byte>
    struct Columns {
        Short& m_Y;
        Short& m_X;
        Int& m_PDH;
        Int& m_PDO;
        Int& m_PLM;
        Int& m_PTM;
        Byte& m_aSS;
    };
    using RecordVectors = Columns<std::vector<int16_t>, std::vector<int32_t>, std::vector<int8_t>>;
    using ConstRecordVectors =
        Columns<const std::vector<int16_t>, const std::vector<int32_t>, const std::vector<int8_t>>;
    RecordVectors recordVectors() {
        m_version.bump();
        return {m_Y, m_X, m_PDH, m_PDO, m_PLM, m_PTM, m_aSS};
    }
    ConstRecordVectors recordVectors() const { return {m_Y, m_X, m_PDH, m_PDO, m_PLM, m_PTM, m_aSS}; }

private:
    size_t slot(int32_t n) const {
        assert(n >= 0 && n < size());
        return static_cast<size_t>(n);
    }
    size_t group(size_t k) const {
        assert(k < m_aSS.size());
        return k;
    }
    template <typename T>
    void write(T& e, int64_t v) {
        m_version.bump();
        e = static_cast<T>(v);
    }

    std::vector<int16_t> m_Y;
    std::vector<int16_t> m_X;
    std::vector<int32_t> m_PDH;
    std::vector<int32_t> m_PDO;
    std::vector<int32_t> m_PLM;
    std::vector<int32_t> m_PTM;
    std::vector<int8_t> m_aSS;
    ChangeCount m_version;
};
