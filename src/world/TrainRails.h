#pragma once
// The track queries that train movement asks again and again (what ends at a point, segment
// lengths, the route points of a segment), answered from tables built once per simulation
// frame. The answers are those of Rail; they are used only between begin() and end(), and
// begin() starts afresh whenever the track or the route points differ from the last frame.
#include <cstddef>
#include <cstdint>
#include <vector>

class TrainRails {
public:
    static void begin();
    static void end() { s_armed = false; }
    // Between begin() and end(); a new number at every begin(). Nothing of the map's types
    // changes within one simulation frame, so answers drawn from them can be kept that long.
    static bool armed() { return s_armed; }
    static uint32_t frame() { return s_frame; }
    // A new number whenever begin() found the track or the route points changed (answers
    // drawn from them alone can be kept as long).
    static uint32_t tables() { return s_tables; }

    static int64_t length_um(int32_t n);
    // Directed rails ending at the point (y, x), as Rail::searchRailEnd.
    static const std::vector<int32_t>& railEnds(int32_t y, int32_t x);
    static bool isStop(int32_t r);
    static std::vector<int64_t> searchForm(int32_t r, int64_t rp);
    // The same answer into f (route point or -1) and d (distance), without a new array.
    static void searchForm(int32_t r, int64_t rp, int32_t& f, int64_t& d);

    // What a head arriving at the start of directed rail r finds there, worked out once per
    // rail from the rails ending at that point (see the segment ends of train movement).
    struct Turn {
        enum Kind : int8_t { BACK, ON, FORK } kind = BACK;  // BACK also for a free slot
        int32_t a = -1, b = -1;  // ON: the way on (a); FORK: the nearer way (a) and the other (b)
        bool aBends = false;     // FORK: a is not dead straight ahead
        int32_t y = 0, x = 0;    // the point
        int32_t ends = 0;        // how many directed rails end at the point
    };
    static const Turn& turn(int32_t r);

    // Rail::getPos(r, l) into (y, x); false for a free slot. Kept per segment and length, so
    // the refresh of the trains' cells every 10 game seconds computes each point once.
    static bool point(int32_t r, int32_t l, int32_t& y, int32_t& x);
    // The same from the start point and unit step of each directed rail, for straight and
    // diagonal rails and lengths below 4096 between begin() and end(); false otherwise.
    static bool pointFast(int32_t r, int32_t l, int32_t& y, int32_t& x) {
        const size_t k = 2 * static_cast<size_t>(r & 4095) + ((r & 16384) ? 1 : 0);
        if (!s_armed || r < 0 || k >= s_steps.size() || l < 0 || l >= kFastLengths) return false;
        const Step& s = s_steps[k];
        if (s.kind == Step::OTHER) return false;
        const int32_t m = s.kind == Step::AXIS ? l : diagonal(l);
        y = s.sy + s.uy * m;
        x = s.sx + s.ux * m;
        return true;
    }

private:
    static constexpr int32_t kFastLengths = 4096;
    struct Step {
        enum Kind : int8_t { OTHER, AXIS, DIAGONAL } kind = OTHER;
        int8_t uy = 0, ux = 0;
        int16_t sy = 0, sx = 0;
    };
    static int32_t diagonal(int32_t l) {
        const int32_t m = s_diagonal[l];
        return m != 0 || l == 0 ? m : diagonalFirst(l);
    }
    static int32_t diagonalFirst(int32_t l);
    static int32_t s_diagonal[kFastLengths];
    static bool s_armed;
    static uint32_t s_frame;
    static uint32_t s_tables;
    static std::vector<Step> s_steps;  // 2 per segment: plain, reversed
};
