#pragma once
// The route point table: the places on the track beside a station where trains stop, one
// per track cell, each with a timetable of 72 stop codes (one per 20-minute slot).
// m_station = -1 marks a free slot.
//
// The columns are private: every element is read through one asserted accessor and written
// through a named setter or a table operation, and every write bumps version(), so that what
// is worked out from the table can tell whether it still holds.
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "world/ChangeCount.h"

class Station;

class Form {
public:
    static constexpr int32_t SLOTS_PER_DAY = 72;
    // The code of every new point: a 30-second stop.
    static constexpr int8_t DEFAULT_CODE = 2;

    int32_t size() const { return static_cast<int32_t>(m_station.size()); }
    void resize(int32_t i);
    bool isValid(int32_t i) const { return i >= 0 && i < size() && m_station[i] != -1; }

    // The elements of slot n (which must exist). Setters store the low bits of the value, as
    // an assignment to the element did.
    int16_t station(int32_t n) const { return m_station[slot(n)]; }
    int16_t rail(int32_t n) const { return m_rail[slot(n)]; }
    int64_t rp(int32_t n) const { return m_rp[slot(n)]; }  // fine units from the segment's from end
    int16_t my(int32_t n) const { return m_my[slot(n)]; }
    int16_t mx(int32_t n) const { return m_mx[slot(n)]; }
    // The stop code of slot n for the 20-minute slot t of the day.
    int8_t dd(int32_t n, int32_t t) const { return m_DD[code(n, t)]; }
    void setStation(int32_t n, int64_t st) { write(m_station[slot(n)], st); }
    void setRail(int32_t n, int64_t rn) { write(m_rail[slot(n)], rn); }
    void setRp(int32_t n, int64_t rp) { write(m_rp[slot(n)], rp); }
    void setMy(int32_t n, int64_t my) { write(m_my[slot(n)], my); }
    void setMx(int32_t n, int64_t mx) { write(m_mx[slot(n)], mx); }
    void setDD(int32_t n, int32_t t, int64_t c) { write(m_DD[code(n, t)], c); }
    // A new number whenever the table may have changed.
    uint32_t version() const { return m_version.value(); }

    // -1 when a valid point already lies in cell (my, mx).
    int32_t add(int32_t st, int32_t rn, int64_t rp, int32_t my, int32_t mx);
    // Hands the points of freed station sn to the station beside each, or frees them.
    void remove(const Station& stations, int32_t sn);
    // Segment b was cut to length l and its remainder became segment a.
    void checkRail(int32_t b, int64_t l, int32_t a);
    // Grows the table to n + 1 slots first when n lies beyond it.
    int32_t getDD(int32_t n, int32_t t);
    int32_t getRail(int32_t n) const { return isValid(n) ? m_rail[n] : -1; }
    int32_t searchIndex(int32_t y, int32_t x) const;
    // Frees every slot without shrinking the table (a new game).
    void freeAll();

    // The columns as the save record holds them, for byte-exact reading and writing (and for
    // tests and the harness, which compare or fill them whole). Making the writable view counts
    // as a write: write through it at once, never keep it.
    template <class Short, class Long, class Byte>
    struct Columns {
        Short& m_station;
        Short& m_rail;
        Long& m_rp;
        Byte& m_DD;  // 72 per slot
        Short& m_my;
        Short& m_mx;
    };
    using RecordVectors = Columns<std::vector<int16_t>, std::vector<int64_t>, std::vector<int8_t>>;
    using ConstRecordVectors =
        Columns<const std::vector<int16_t>, const std::vector<int64_t>, const std::vector<int8_t>>;
    RecordVectors recordVectors() {
        m_version.bump();
        return {m_station, m_rail, m_rp, m_DD, m_my, m_mx};
    }
    ConstRecordVectors recordVectors() const { return {m_station, m_rail, m_rp, m_DD, m_my, m_mx}; }

private:
    size_t slot(int32_t n) const {
        assert(n >= 0 && n < size());
        return static_cast<size_t>(n);
    }
    size_t code(int32_t n, int32_t t) const {
        assert(t >= 0 && t < SLOTS_PER_DAY);
        return SLOTS_PER_DAY * slot(n) + static_cast<size_t>(t);
    }
    template <typename T>
    void write(T& e, int64_t v) {
        m_version.bump();
        e = static_cast<T>(v);
    }

    std::vector<int16_t> m_station;
    std::vector<int16_t> m_rail;
    std::vector<int64_t> m_rp;
    std::vector<int8_t> m_DD;
    std::vector<int16_t> m_my;
    std::vector<int16_t> m_mx;
    ChangeCount m_version;
};
