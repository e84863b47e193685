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

namespace {

int64_t key(int32_t y, int32_t x) { return (static_cast<int64_t>(y) << 32) ^ static_cast<uint32_t>(x); }

}  // namespace

void TrainRails::begin(const Rail& rails, const Form& forms) {
    // The tables count their writes: equal numbers of the same tables mean the answers hold.
    const Kept now{&rails, &forms, rails.version(), forms.version()};
    if (!(now == m_kept)) {
        m_kept = now;
        ++m_tables;
        m_length.assign(static_cast<size_t>(rails.size()), -1);
        m_ends.clear();
        m_forms.assign(static_cast<size_t>(rails.size()), {});
        m_turns.assign(2 * static_cast<size_t>(rails.size()), Turn{});
        m_turnKnown.assign(2 * static_cast<size_t>(rails.size()), 0);
        m_steps.assign(2 * static_cast<size_t>(rails.size()), Step{});
        for (int32_t n = 0; n < rails.size(); ++n) {
            if (!rails.isValid(n)) continue;
            const int32_t dy = rails.iTY(n) - rails.iFY(n), dx = rails.iTX(n) - rails.iFX(n);
            const int32_t ady = std::abs(dy), adx = std::abs(dx);
            // Beyond this span the squares in getVector_Len would wrap.
            if (ady > 16384 || adx > 16384) continue;
            Step::Kind kind = Step::OTHER;
            if (ady == 0 || adx == 0) kind = Step::AXIS;
            else if (ady == adx) kind = Step::DIAGONAL;
            if (kind == Step::OTHER) continue;
            const int8_t uy = static_cast<int8_t>(dy > 0 ? 1 : (dy < 0 ? -1 : 0));
            const int8_t ux = static_cast<int8_t>(dx > 0 ? 1 : (dx < 0 ? -1 : 0));
            m_steps[2 * static_cast<size_t>(n)] = Step{kind, uy, ux, rails.iFY(n), rails.iFX(n)};
            m_steps[2 * static_cast<size_t>(n) + 1] =
                Step{kind, static_cast<int8_t>(-uy), static_cast<int8_t>(-ux), rails.iTY(n), rails.iTX(n)};
        }
        for (int32_t i = 0; i < forms.size(); ++i) {
            const int32_t n = forms.getRail(i);
            if (n >= 0 && n < rails.size()) m_forms[static_cast<size_t>(n)].push_back(i);
        }
    }
    m_armed = true;
    ++m_frame;
}

int64_t TrainRails::lengthFirst(const Rail& rails, int32_t n) {
    if (!m_armed || n < 0 || n >= static_cast<int32_t>(m_length.size())) return rails.length_um(n);
    int64_t& l = m_length[static_cast<size_t>(n)];
    if (l < 0) l = rails.length_um(n);
    return l;
}

const std::vector<int32_t>& TrainRails::railEnds(const Rail& rails, int32_t y, int32_t x) {
    if (!m_armed) {
        m_scratch = rails.searchRailEnd({y, x});
        return m_scratch;
    }
    auto it = m_ends.find(key(y, x));
    if (it == m_ends.end()) it = m_ends.emplace(key(y, x), rails.searchRailEnd({y, x})).first;
    return it->second;
}

bool TrainRails::isStop(const Rail& rails, int32_t r) {
    if (!m_armed) return rails.isStop(r);
    // The end point of r is the start of r reversed, where the turn knows what ends there.
    if ((r & Rail::INDEX_MASK) < rails.size() && rails.isValid(r & Rail::INDEX_MASK)) return turn(rails, r ^ Rail::REVERSE).ends <= 1;
    const int32_t n = r & Rail::INDEX_MASK;
    const bool b = (r & Rail::REVERSE) != 0;
    // The end point of r: the to end, or the from end when reversed.
    const int32_t y = b ? rails.iFY(n) : rails.iTY(n);
    const int32_t x = b ? rails.iFX(n) : rails.iTX(n);
    return railEnds(rails, y, x).size() <= 1;
}

std::vector<int64_t> TrainRails::searchForm(const Rail& rails, const Form& forms, int32_t r, int64_t rp) {
    const int32_t n = r & Rail::INDEX_MASK;
    if (!m_armed || n >= static_cast<int32_t>(m_forms.size())) return rails.searchForm(forms, r, rp);
    int32_t f;
    int64_t d;
    searchForm(rails, forms, r, rp, f, d);
    return {f, d};
}

void TrainRails::searchForm(const Rail& rails, const Form& forms, int32_t r, int64_t rp, int32_t& f, int64_t& d) {
    const int32_t n = r & Rail::INDEX_MASK;
    if (!m_armed || n >= static_cast<int32_t>(m_forms.size())) {
        const std::vector<int64_t> best = rails.searchForm(forms, r, rp);
        f = static_cast<int32_t>(best[0]);
        d = best[1];
        return;
    }
    const int64_t len = length_um(rails, n);
    f = -1;
    d = len;
    for (int32_t i : m_forms[static_cast<size_t>(n)]) {
        const int64_t at = (r & Rail::REVERSE) ? len - forms.rp(i) : forms.rp(i);
        const int64_t di = rp - at + Train::HALF_UM;
        if (di <= 0) continue;
        // Among equal distances the later point wins.
        if (f < 0 || di <= d) {
            f = i;
            d = di;
        }
    }
}

const TrainRails::Turn& TrainRails::turnFirst(const Rail& rails, int32_t r) {
    const int32_t n = r & Rail::INDEX_MASK;
    const size_t k = 2 * static_cast<size_t>(n) + ((r & Rail::REVERSE) ? 1 : 0);
    Turn* t = &m_scratchTurn;
    if (m_armed && k < m_turns.size()) {
        t = &m_turns[k];
        if (m_turnKnown[k]) return *t;
        m_turnKnown[k] = 1;
    }
    *t = Turn{};
    const std::vector<int32_t> p = rails.getStartYX(r);
    if (p.empty()) return *t;
    t->y = p[0];
    t->x = p[1];
    const std::vector<int32_t>& l = railEnds(rails, p[0], p[1]);
    const size_t count = l.size();
    t->ends = static_cast<int32_t>(count);
    if (count == 2) {
        t->kind = Turn::ON;
        t->a = (l[0] & 4095) != (r & 4095) ? l[0] : l[1];
    } else if (count >= 3) {
        int ia = -1, ib = -1;
        int32_t angleA = 0;
        for (int i = 0; i < 3; ++i) {
            const int32_t d = rails.diffAngle360(r, l[static_cast<size_t>(i)]);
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
constexpr int32_t kTableSpan = 1 << 14;  // longest component for which the ratio stays exact

int32_t sign(int32_t v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

}  // namespace

int32_t TrainRails::offsetOf(bool diagonal, int32_t l) {
    int32_t& m = m_offset[(diagonal ? kTableLengths : 0) + static_cast<size_t>(l)];
    if (m == 0 && l > 0) m = WkJLib::getVector_Len(1, diagonal ? 1 : 0, l)[0];
    return m;
}

int32_t TrainRails::diagonalFirst(int32_t l) { return m_diagonal[l] = offsetOf(true, l); }

bool TrainRails::point(const Rail& rails, int32_t r, int32_t l, int32_t& y, int32_t& x) {
    const int32_t n = r & Rail::INDEX_MASK;
    if (!rails.isValid(n)) return false;
    const bool b = (r & Rail::REVERSE) != 0;
    const int32_t dy = rails.iTY(n) - rails.iFY(n), dx = rails.iTX(n) - rails.iFX(n);
    const int32_t sy = b ? rails.iTY(n) : rails.iFY(n), sx = b ? rails.iTX(n) : rails.iFX(n);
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
    if (static_cast<size_t>(n) >= m_offsets.size()) m_offsets.resize(static_cast<size_t>(n) + 1);
    Offsets& o = m_offsets[static_cast<size_t>(n)];
    if (o.dy != dy || o.dx != dx || o.yx.empty()) {
        o.dy = dy;
        o.dx = dx;
        // Ends stand up to a train's length beyond either end of their segment.
        const int32_t span = std::max(std::abs(dy), std::abs(dx)) * 3 / 2 + 128;
        o.yx.assign(2 * static_cast<size_t>(span), INT32_MIN);
    }
    if (l < 0 || 2 * static_cast<size_t>(l) >= o.yx.size()) {
        const std::vector<int32_t> p = rails.getPos(r, l);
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
