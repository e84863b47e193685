#pragma once
// The track segment table (one per world): straight segments between cell centres, in rail units, held as
// four parallel arrays. A slot whose two ends are equal is free and is reused by add().
//
// A directed rail number packs a slot index (bits 0-11) and a reverse flag (16384): with
// the flag clear the start is the from end, with it set the start is the to end. Trains
// run from the end toward the start, so their position (distance from the start) shrinks.
//
// The columns are private: every end is read through one asserted accessor and written
// through a named setter or a table operation, and every write bumps version(), so that what
// is worked out from the track can tell whether it still holds.
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "world/ChangeCount.h"

class Form;

class Rail {
public:
    static constexpr int32_t REVERSE = 16384;
    static constexpr int32_t INDEX_MASK = 4095;
    // The index bits of a directed rail number hold no more slots than this.
    static constexpr int32_t MAX_SLOTS = 4096;
    // Fine units per rail unit.
    static constexpr int64_t UM = 288000000LL;

    int32_t size() const { return static_cast<int32_t>(m_iFY.size()); }
    void resize(int32_t i);
    bool isValid(int32_t i) const {
        return i >= 0 && i < size() && (m_iFY[i] != m_iTY[i] || m_iFX[i] != m_iTX[i]);
    }

    // The ends of slot n (which must exist), in rail units: from (iFY, iFX), to (iTY, iTX).
    // Setters store the low bits of the value, as an assignment to the element did.
    int16_t iFY(int32_t n) const { return m_iFY[slot(n)]; }
    int16_t iFX(int32_t n) const { return m_iFX[slot(n)]; }
    int16_t iTY(int32_t n) const { return m_iTY[slot(n)]; }
    int16_t iTX(int32_t n) const { return m_iTX[slot(n)]; }
    void setIFY(int32_t n, int64_t v) { write(m_iFY[slot(n)], v); }
    void setIFX(int32_t n, int64_t v) { write(m_iFX[slot(n)], v); }
    void setITY(int32_t n, int64_t v) { write(m_iTY[slot(n)], v); }
    void setITX(int32_t n, int64_t v) { write(m_iTX[slot(n)], v); }
    // A new number whenever the table may have changed.
    uint32_t version() const { return m_version.value(); }

    // The columns as the save record holds them, for byte-exact reading and writing (and for
    // tests and the harness, which compare or fill them whole). Making the writable view counts
    // as a write: write through it at once, never keep it.
    template <class Short>
    struct Columns {
        Short& m_iFY;
        Short& m_iFX;
        Short& m_iTY;
        Short& m_iTX;
    };
    using RecordVectors = Columns<std::vector<int16_t>>;
    using ConstRecordVectors = Columns<const std::vector<int16_t>>;
    RecordVectors recordVectors() {
        m_version.bump();
        return {m_iFY, m_iFX, m_iTY, m_iTX};
    }
    ConstRecordVectors recordVectors() const { return {m_iFY, m_iFX, m_iTY, m_iTX}; }

    // The first free slot, or a new one at the end. -1 when all 4096 slots hold segments:
    // a further slot could not be named by a directed rail number.
    int32_t add(int32_t fy, int32_t fx, int32_t ty, int32_t tx);
    // How many more segments add() can store (free slots plus room below 4096).
    int32_t freeSlots() const;

    int32_t length_cm(int32_t n) const;
    int64_t length_um(int32_t n) const;

    // Points and vectors of directed rails; empty for an invalid slot (getEndYX does not
    // check). The (n, b) forms take a plain index and the reverse flag as b.
    std::vector<int32_t> getStartYX(int32_t r) const;
    std::vector<int32_t> getStartYX(int32_t n, bool b) const;
    std::vector<int32_t> getEndYX(int32_t r) const;
    std::vector<int32_t> getEndYX(int32_t n, bool b) const;
    std::vector<int32_t> getVector(int32_t r) const;
    std::vector<int32_t> getVector(int32_t n, bool b) const;
    int32_t getAngle360(int32_t r) const;
    int32_t diffAngle360(int32_t n0, int32_t n1) const;
    bool isParallel(int32_t r, int32_t w, int32_t v) const;

    // Distance in rail units from the start of r to (y, x), rounded; -1 for an invalid slot.
    int32_t getPos(int32_t r, int32_t y, int32_t x) const;
    // The point l rail units from the start of r toward its end; empty for an invalid slot.
    std::vector<int32_t> getPos(int32_t r, int32_t l) const;
    // A position measured from the from end, measured from the start of r instead.
    int64_t getRP(int32_t r, int64_t rp) const;

    // Valid segments through a point (rail units), in table order; empty when none.
    std::vector<int32_t> getRailAll(int32_t y, int32_t x) const;
    std::vector<int32_t> getRailAll(const std::vector<int32_t>& yx) const { return getRailAll(yx[0], yx[1]); }
    // Segments through the centre of cell (y, x), optionally only those parallel to (w, v).
    std::vector<int32_t> searchMP(int32_t y, int32_t x) const;
    std::vector<int32_t> searchMP(int32_t y, int32_t x, int32_t w, int32_t v) const;
    // The directed rail on which a train at (y, x) runs in the direction (w, v), or -1.
    int32_t searchArrow(int32_t y, int32_t x, int32_t w, int32_t v) const;
    // Directed rails whose end point is yx, in table order (may be empty).
    std::vector<int32_t> searchRailEnd(const std::vector<int32_t>& yx) const;
    // What follows the end of r: -2 a dead end, -1 a junction, else the one other rail.
    int32_t searchNext(int32_t r) const;
    bool isStop(int32_t r) const { return searchNext(r) == -2; }
    // The next route point ahead of a head on r at rp: [index or -1, distance in fine units].
    std::vector<int64_t> searchForm(const Form& forms, int32_t r, int64_t rp) const;

    // Splits n at (y, x): the index of the new second part; -1 when (y, x) is an end of n;
    // -2 when no slot is left for the second part (nothing changes).
    int32_t division(Form& forms, int32_t n, int32_t y, int32_t x);
    // Splits every valid segment through (y, x); false when a split found no free slot.
    bool division(Form& forms, int32_t y, int32_t x);
    // Cuts the track of cell (y, x) out of every segment; the affected slots, each split
    // giving the old index and the new one (-1 when there was no split). When the cut would
    // need a slot beyond 4096 nothing changes and the list is empty (see canRemove).
    std::vector<int32_t> remove(Form& forms, int32_t y, int32_t x);
    // Whether remove(y, x) finds the slots it needs.
    bool canRemove(Form& forms, int32_t y, int32_t x);
    // Moves the end of n that lies at (y, x) one cell toward the other end.
    void shortening(int32_t n, int32_t y, int32_t x);

private:
    size_t slot(int32_t n) const {
        assert(n >= 0 && n < size());
        return static_cast<size_t>(n);
    }
    void write(int16_t& e, int64_t v) {
        m_version.bump();
        e = static_cast<int16_t>(v);
    }
    std::vector<int32_t> remove_main(Form& forms, int32_t y, int32_t x, bool& ok);
    bool enoughSlotsToRemove(int32_t y, int32_t x) const;

    std::vector<int16_t> m_iFY;
    std::vector<int16_t> m_iFX;
    std::vector<int16_t> m_iTY;
    std::vector<int16_t> m_iTX;
    ChangeCount m_version;
};
