#pragma once
// The track queries that train movement asks again and again (what ends at a point, segment
// lengths, the route points of a segment), answered from tables built once per simulation
// frame. The answers are those of Rail; they are used only between begin() and end(), and
// begin() starts afresh whenever the track or the route points were written since the last
// frame (their tables count their writes: Rail::version(), Form::version()).
// Derived data: one per game, owned by the simulation's caches, never saved; the tables
// it answers for are passed to every call.
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

class Form;
class Rail;

class TrainRails {
public:
    void begin(const Rail& rails, const Form& forms);
    void end() { m_armed = false; }
    // Between begin() and end(); a new number at every begin(). Nothing of the map's types
    // changes within one simulation frame, so answers drawn from them can be kept that long.
    bool armed() const { return m_armed; }
    uint32_t frame() const { return m_frame; }
    // A new number whenever begin() found the track or the route points changed (answers
    // drawn from them alone can be kept as long).
    uint32_t tables() const { return m_tables; }

    int64_t length_um(const Rail& rails, int32_t n) {
        // Inline: every event asks, and nearly always for a length known already.
        if (m_armed && n >= 0 && static_cast<size_t>(n) < m_length.size() && m_length[static_cast<size_t>(n)] >= 0)
            return m_length[static_cast<size_t>(n)];
        return lengthFirst(rails, n);
    }
    // Directed rails ending at the point (y, x), as Rail::searchRailEnd.
    const std::vector<int32_t>& railEnds(const Rail& rails, int32_t y, int32_t x);
    bool isStop(const Rail& rails, int32_t r);
    std::vector<int64_t> searchForm(const Rail& rails, const Form& forms, int32_t r, int64_t rp);
    // The same answer into f (route point or -1) and d (distance), without a new array.
    void searchForm(const Rail& rails, const Form& forms, int32_t r, int64_t rp, int32_t& f, int64_t& d);

    // What a head arriving at the start of directed rail r finds there, worked out once per
    // rail from the rails ending at that point (see the segment ends of train movement).
    struct Turn {
        enum Kind : int8_t { BACK, ON, FORK } kind = BACK;  // BACK also for a free slot
        int32_t a = -1, b = -1;  // ON: the way on (a); FORK: the nearer way (a) and the other (b)
        bool aBends = false;     // FORK: a is not dead straight ahead
        int32_t y = 0, x = 0;    // the point
        int32_t ends = 0;        // how many directed rails end at the point
    };
    const Turn& turn(const Rail& rails, int32_t r) {
        const size_t k = 2 * static_cast<size_t>(r & 4095) + ((r & 16384) ? 1 : 0);
        if (m_armed && k < m_turns.size() && m_turnKnown[k]) return m_turns[k];
        return turnFirst(rails, r);
    }

    // Rail::getPos(r, l) into (y, x); false for a free slot. Kept per segment and length, so
    // the refresh of the trains' cells every 10 game seconds computes each point once.
    bool point(const Rail& rails, int32_t r, int32_t l, int32_t& y, int32_t& x);
    // The same from the start point and unit step of each directed rail, for straight and
    // diagonal rails and lengths below 4096 between begin() and end(); false otherwise.
    bool pointFast(int32_t r, int32_t l, int32_t& y, int32_t& x) { return pointOn(step(r), l, y, x); }

    // The start point and unit step of a directed rail.
    struct Step {
        enum Kind : int8_t { OTHER, AXIS, DIAGONAL } kind = OTHER;  // OTHER: no fast points
        int8_t uy = 0, ux = 0;
        int16_t sy = 0, sx = 0;
    };
    // Directed rail r's, between begin() and end(); OTHER otherwise.
    Step step(int32_t r) const {
        const size_t k = 2 * static_cast<size_t>(r & 4095) + ((r & 16384) ? 1 : 0);
        if (!m_armed || r < 0 || k >= m_steps.size()) return Step{};
        return m_steps[k];
    }
    // pointFast() on the rail of step s; it needs no begin(), so a step kept from an earlier
    // frame gives the points of that frame's track.
    bool pointOn(const Step& s, int32_t l, int32_t& y, int32_t& x) {
        if (s.kind == Step::OTHER || l < 0 || l >= kFastLengths) return false;
        const int32_t m = s.kind == Step::AXIS ? l : diagonal(l);
        y = s.sy + s.uy * m;
        x = s.sx + s.ux * m;
        return true;
    }

private:
    int64_t lengthFirst(const Rail& rails, int32_t n);
    const Turn& turnFirst(const Rail& rails, int32_t r);
    static constexpr int32_t kFastLengths = 4096;
    int32_t diagonal(int32_t l) {
        const int32_t m = m_diagonal[l];
        return m != 0 || l == 0 ? m : diagonalFirst(l);
    }
    int32_t diagonalFirst(int32_t l);
    int32_t offsetOf(bool diagonal, int32_t l);

    // Offsets Rail::getPos adds to a segment's start, by segment and length; valid as long as
    // the segment's vector is the one they were computed for.
    struct Offsets {
        int32_t dy = 0, dx = 0;
        std::vector<int32_t> yx;  // 2 per length; INT32_MIN: not computed yet
    };
    // Offsets along straight and diagonal segments by length, shared by every segment of the
    // kind (see offsetOf).
    static constexpr int32_t kTableLengths = 1 << 15;

    std::vector<int32_t> m_diagonal = std::vector<int32_t>(kFastLengths);
    bool m_armed = false;
    uint32_t m_frame = 0;
    uint32_t m_tables = 0;
    std::vector<Step> m_steps;  // 2 per segment: plain, reversed
    // The tables the answers were built from, at which of their versions; the answers so far.
    struct Kept {
        const Rail* rails = nullptr;
        const Form* forms = nullptr;
        uint32_t railsVersion = 0, formsVersion = 0;
        bool operator==(const Kept& o) const {
            return rails == o.rails && forms == o.forms && railsVersion == o.railsVersion &&
                   formsVersion == o.formsVersion;
        }
    };
    Kept m_kept;
    std::vector<int64_t> m_length;              // -1: not asked yet
    std::vector<std::vector<int32_t>> m_forms;  // route points of each segment, in table order
    std::unordered_map<int64_t, std::vector<int32_t>> m_ends;
    std::vector<int32_t> m_scratch;
    std::vector<Turn> m_turns;  // 2 per segment: plain, reversed
    std::vector<char> m_turnKnown;
    Turn m_scratchTurn;
    std::vector<Offsets> m_offsets;
    // Straight, then diagonal; 0 for l > 0 means not yet known.
    std::vector<int32_t> m_offset = std::vector<int32_t>(2 * static_cast<size_t>(kTableLengths));

public:
    // The last point worked out for each train end (2n + p), with everything it depends
    // on: a standing train's ends are not worked out again.
    struct LastPoint {
        int32_t rn = -1, l = 0;
        int16_t fy = 0, fx = 0, ty = 0, tx = 0;
        int32_t y = 0, x = 0;
    };
    std::vector<LastPoint> lastPoint;
};
