#pragma once
// The route point table: the places on the track beside a station where trains stop, one
// per track cell, each with a timetable of 72 stop codes (one per 20-minute slot).
// m_station = -1 marks a free slot.
#include <cstdint>
#include <vector>

class Station;

class Form {
public:
    static constexpr int32_t SLOTS_PER_DAY = 72;
    // The code of every new point: a 30-second stop.
    static constexpr int8_t DEFAULT_CODE = 2;

    std::vector<int16_t> m_station;
    std::vector<int16_t> m_rail;
    std::vector<int64_t> m_rp;  // fine units from the segment's from end
    std::vector<int8_t> m_DD;   // 72 per slot
    std::vector<int16_t> m_my;
    std::vector<int16_t> m_mx;

    int32_t size() const { return static_cast<int32_t>(m_station.size()); }
    void resize(int32_t i);
    bool isValid(int32_t i) const { return i >= 0 && i < size() && m_station[i] != -1; }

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
};
