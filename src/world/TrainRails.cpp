#include "world/TrainRails.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <unordered_map>

#include "support/WkJLib.h"
#include "world/Form.h"
#include "world/Rail.h"
#include "world/Train.h"

bool TrainRails::s_armed = false;
uint32_t TrainRails::s_frame = 0;
uint32_t TrainRails::s_tables = 0;
std::vector<TrainRails::Step> TrainRails::s_steps;

namespace {

// The tables the answers were built from, and the answers so far.
std::vector<int16_t> g_fy, g_fx, g_ty, g_tx;
std::vector<int16_t> g_station, g_rail;
std::vector<int64_t> g_rp;
std::vector<int64_t> g_length;                       // -1: not asked yet
std::vector<std::vector<int32_t>> g_forms;           // route points of each segment, in table order
std::unordered_map<int64_t, std::vector<int32_t>> g_ends;
std::vector<int32_t> g_scratch;
std::vector<TrainRails::Turn> g_turns;  // 2 per segment: plain, reversed
std::vector<char> g_turnKnown;

// Offsets Rail::getPos adds to a segment's start, by segment and length; valid as long as
// the segment's vector is the one they were computed for.
struct Offsets {
    int32_t dy = 0, dx = 0;
    std::vector<int32_t> yx;  // 2 per length; INT32_MIN: not computed yet
};
std::vector<Offsets> g_offsets;

int64_t key(int32_t y, int32_t x) { return (static_cast<int64_t>(y) << 32) ^ static_cast<uint32_t>(x); }

}  // namespace

void TrainRails::begin() {
    if (g_fy != Rail::m_iFY || g_fx != Rail::m_iFX || g_ty != Rail::m_iTY || g_tx != Rail::m_iTX ||
        g_station != Form::m_station || g_rail != Form::m_rail || g_rp != Form::m_rp) {
        g_fy = Rail::m_iFY;
        g_fx = Rail::m_iFX;
        g_ty = Rail::m_iTY;
        g_tx = Rail::m_iTX;
        g_station = Form::m_station;
        g_rail = Form::m_rail;
        g_rp = Form::m_rp;
        ++s_tables;
        g_length.assign(static_cast<size_t>(Rail::size()), -1);
        g_ends.clear();
        g_forms.assign(static_cast<size_t>(Rail::size()), {});
        g_turns.assign(2 * static_cast<size_t>(Rail::size()), Turn{});
        g_turnKnown.assign(2 * static_cast<size_t>(Rail::size()), 0);
        s_steps.assign(2 * static_cast<size_t>(Rail::size()), Step{});
        for (int32_t n = 0; n < Rail::size(); ++n) {
            if (!Rail::isValid(n)) continue;
            const int32_t dy = Rail::m_iTY[n] - Rail::m_iFY[n], dx = Rail::m_iTX[n] - Rail::m_iFX[n];
            const int32_t ady = std::abs(dy), adx = std::abs(dx);
            // Beyond this span the squares in getVector_Len would wrap.
            if (ady > 16384 || adx > 16384) continue;
            Step::Kind kind = Step::OTHER;
            if (ady == 0 || adx == 0) kind = Step::AXIS;
            else if (ady == adx) kind = Step::DIAGONAL;
            if (kind == Step::OTHER) continue;
            const int8_t uy = static_cast<int8_t>(dy > 0 ? 1 : (dy < 0 ? -1 : 0));
            const int8_t ux = static_cast<int8_t>(dx > 0 ? 1 : (dx < 0 ? -1 : 0));
            s_steps[2 * static_cast<size_t>(n)] = Step{kind, uy, ux, Rail::m_iFY[n], Rail::m_iFX[n]};
            s_steps[2 * static_cast<size_t>(n) + 1] =
                Step{kind, static_cast<int8_t>(-uy), static_cast<int8_t>(-ux), Rail::m_iTY[n], Rail::m_iTX[n]};
        }
        for (int32_t i = 0; i < Form::size(); ++i) {
            const int32_t n = Form::getRail(i);
            if (n >= 0 && n < Rail::size()) g_forms[static_cast<size_t>(n)].push_back(i);
        }
    }
    s_armed = true;
    ++s_frame;
}

int64_t TrainRails::length_um(int32_t n) {
    if (!s_armed || n < 0 || n >= static_cast<int32_t>(g_length.size())) return Rail::length_um(n);
    int64_t& l = g_length[static_cast<size_t>(n)];
    if (l < 0) l = Rail::length_um(n);
    return l;
}

const std::vector<int32_t>& TrainRails::railEnds(int32_t y, int32_t x) {
    if (!s_armed) {
        g_scratch = Rail::searchRailEnd({y, x});
        return g_scratch;
    }
    auto it = g_ends.find(key(y, x));
    if (it == g_ends.end()) it = g_ends.emplace(key(y, x), Rail::searchRailEnd({y, x})).first;
    return it->second;
}

bool TrainRails::isStop(int32_t r) {
    if (!s_armed) return Rail::isStop(r);
    // The end point of r is the start of r reversed, where the turn knows what ends there.
    if ((r & Rail::INDEX_MASK) < Rail::size() && Rail::isValid(r & Rail::INDEX_MASK)) return turn(r ^ Rail::REVERSE).ends <= 1;
    const int32_t n = r & Rail::INDEX_MASK;
    const bool b = (r & Rail::REVERSE) != 0;
    // The end point of r: the to end, or the from end when reversed.
    const int32_t y = b ? Rail::m_iFY[n] : Rail::m_iTY[n];
    const int32_t x = b ? Rail::m_iFX[n] : Rail::m_iTX[n];
    return railEnds(y, x).size() <= 1;
}

std::vector<int64_t> TrainRails::searchForm(int32_t r, int64_t rp) {
    const int32_t n = r & Rail::INDEX_MASK;
    if (!s_armed || n >= static_cast<int32_t>(g_forms.size())) return Rail::searchForm(r, rp);
    int32_t f;
    int64_t d;
    searchForm(r, rp, f, d);
    return {f, d};
}

void TrainRails::searchForm(int32_t r, int64_t rp, int32_t& f, int64_t& d) {
    const int32_t n = r & Rail::INDEX_MASK;
    if (!s_armed || n >= static_cast<int32_t>(g_forms.size())) {
        const std::vector<int64_t> best = Rail::searchForm(r, rp);
        f = static_cast<int32_t>(best[0]);
        d = best[1];
        return;
    }
    const int64_t len = length_um(n);
    f = -1;
    d = len;
    for (int32_t i : g_forms[static_cast<size_t>(n)]) {
        const int64_t at = (r & Rail::REVERSE) ? len - Form::m_rp[static_cast<size_t>(i)] : Form::m_rp[static_cast<size_t>(i)];
        const int64_t di = rp - at + Train::HALF_UM;
        if (di <= 0) continue;
        // Among equal distances the later point wins.
        if (f < 0 || di <= d) {
            f = i;
            d = di;
        }
    }
}

const TrainRails::Turn& TrainRails::turn(int32_t r) {
    static Turn scratch;
    const int32_t n = r & Rail::INDEX_MASK;
    const size_t k = 2 * static_cast<size_t>(n) + ((r & Rail::REVERSE) ? 1 : 0);
    Turn* t = &scratch;
    if (s_armed && k < g_turns.size()) {
        t = &g_turns[k];
        if (g_turnKnown[k]) return *t;
        g_turnKnown[k] = 1;
    }
    *t = Turn{};
    const std::vector<int32_t> p = Rail::getStartYX(r);
    if (p.empty()) return *t;
    t->y = p[0];
    t->x = p[1];
    const std::vector<int32_t>& l = railEnds(p[0], p[1]);
    const size_t count = l.size();
    t->ends = static_cast<int32_t>(count);
    if (count == 2) {
        t->kind = Turn::ON;
        t->a = (l[0] & 4095) != (r & 4095) ? l[0] : l[1];
    } else if (count >= 3) {
        int ia = -1, ib = -1;
        int32_t angleA = 0;
        for (int i = 0; i < 3; ++i) {
            const int32_t d = Rail::diffAngle360(r, l[static_cast<size_t>(i)]);
            if (d > 47) continue;
            if (ia < 0) {
                ia = i;
                angleA = d;
            } else {
                ib = i;
            }
        }
        if (ia >= 0 && ib < 0) {
            t->kind = Turn::ON;
            t->a = l[static_cast<size_t>(ia)];
        } else if (ia >= 0) {
            t->kind = Turn::FORK;
            t->a = l[static_cast<size_t>(ia)];
            t->b = l[static_cast<size_t>(ib)];
            t->aBends = angleA != 0;
        }
    }
    return *t;
}

namespace {

// Offsets along straight and diagonal segments by length. For those two kinds the scaled
// vector's components do not depend on the segment's own length (the ratio of a component's
// square to the squared length is exactly 1 or 1/2 in the arithmetic of getVector_Len), so
// one table serves every segment; each entry is worked out on first use.
constexpr int32_t kTableLengths = 1 << 15;
constexpr int32_t kTableSpan = 1 << 14;  // longest component for which the ratio stays exact
int32_t g_offset[2][kTableLengths];      // straight, diagonal; 0 for l > 0 means not yet known

int32_t offsetOf(bool diagonal, int32_t l) {
    int32_t& m = g_offset[diagonal][l];
    if (m == 0 && l > 0) m = WkJLib::getVector_Len(1, diagonal ? 1 : 0, l)[0];
    return m;
}

int32_t sign(int32_t v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

}  // namespace

int32_t TrainRails::s_diagonal[kFastLengths];

int32_t TrainRails::diagonalFirst(int32_t l) { return s_diagonal[l] = offsetOf(true, l); }

bool TrainRails::point(int32_t r, int32_t l, int32_t& y, int32_t& x) {
    const int32_t n = r & Rail::INDEX_MASK;
    if (!Rail::isValid(n)) return false;
    const bool b = (r & Rail::REVERSE) != 0;
    const int32_t dy = Rail::m_iTY[n] - Rail::m_iFY[n], dx = Rail::m_iTX[n] - Rail::m_iFX[n];
    const int32_t sy = b ? Rail::m_iTY[n] : Rail::m_iFY[n], sx = b ? Rail::m_iTX[n] : Rail::m_iFX[n];
    const int32_t ady = std::abs(dy), adx = std::abs(dx);
    if (l >= 0 && l < kTableLengths && ady <= kTableSpan && adx <= kTableSpan &&
        (ady == 0 || adx == 0 || ady == adx)) {
        // Along an axis a length below 4096 squares exactly in single precision, and the
        // rounded square root gives it back.
        const int32_t m = (ady == 0 || adx == 0) && l < 4096 ? l : offsetOf(ady != 0 && adx != 0, l);
        const int32_t oy = m * sign(dy), ox = m * sign(dx);
        y = b ? sy - oy : sy + oy;
        x = b ? sx - ox : sx + ox;
        return true;
    }
    if (static_cast<size_t>(n) >= g_offsets.size()) g_offsets.resize(static_cast<size_t>(n) + 1);
    Offsets& o = g_offsets[static_cast<size_t>(n)];
    if (o.dy != dy || o.dx != dx || o.yx.empty()) {
        o.dy = dy;
        o.dx = dx;
        // Ends stand up to a train's length beyond either end of their segment.
        const int32_t span = std::max(std::abs(dy), std::abs(dx)) * 3 / 2 + 128;
        o.yx.assign(2 * static_cast<size_t>(span), INT32_MIN);
    }
    if (l < 0 || 2 * static_cast<size_t>(l) >= o.yx.size()) {
        const std::vector<int32_t> p = Rail::getPos(r, l);
        y = p[0];
        x = p[1];
        return true;
    }
    int32_t* c = &o.yx[2 * static_cast<size_t>(l)];
    if (c[0] == INT32_MIN) {
        // The offset along the from-to vector; reversed rails run the same offset backwards.
        const std::vector<int32_t> v = WkJLib::getVector_Len(dy, dx, l);
        c[0] = v[0];
        c[1] = v[1];
    }
    y = b ? sy - c[0] : sy + c[0];
    x = b ? sx - c[1] : sx + c[1];
    return true;
}
