// Runs of sub-steps that work out only the trains something happens to (see TrainRunner.h).
#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>

#include "simulation/TrainRunner.h"
#include "world/MainCanvas.h"
#include "world/Train.h"
#include "world/TrainRails.h"

namespace {

constexpr int64_t kCheckPeriod = 10000;
constexpr int64_t kAccel = 20;
// Distances beyond any track of the map; a train with more to go is left to the plain run,
// where the sub-step length's square root is only ever taken of moderate numbers.
constexpr int64_t kFarthest = 1000000000000000LL;

// Distance covered in t ms from speed v at the constant acceleration.
inline int64_t covered(int64_t v, int64_t t) { return v * t + kAccel / 2 * t * t; }

// The first whole millisecond t >= 1 by which a train accelerating from v covers d.
int64_t firstReach(int64_t v, int64_t d) {
    const double root = std::sqrt(static_cast<double>(v) * static_cast<double>(v) + 2.0 * kAccel * static_cast<double>(d));
    int64_t t = std::max<int64_t>(1, static_cast<int64_t>(std::ceil((root - static_cast<double>(v)) / kAccel)));
    while (t > 1 && covered(v, t - 1) >= d) --t;
    while (covered(v, t) < d) ++t;
    return t;
}

}  // namespace

namespace {

// Ends of the counted trains per map cell; every runner takes its counts back when it ends.
std::vector<uint16_t> g_ends;

}  // namespace

TrainRunner::TrainRunner(MainCanvas& mc, bool lazy) : m_mc(mc), m_lazy(lazy) {
    if (!m_lazy) return;
    takeAll();
    if (g_ends.empty()) g_ends.assign(MainCanvas::MAP_CELLS, 0);
    m_counted.assign(2 * m_state.size(), -1);
    for (int n = 0; n < static_cast<int>(m_state.size()); ++n)
        if (Train::isArrange(n)) count(n, 1);
}

TrainRunner::~TrainRunner() {
    for (int n = 0; n < static_cast<int>(m_counted.size() / 2); ++n) count(n, -1);
}

void TrainRunner::recount(int n) {
    // count(n, -1) then count(n, 1), touching only the ends whose cell changed.
    for (int i = 2 * n; i < 2 * n + 2; ++i) {
        int32_t& c = m_counted[static_cast<size_t>(i)];
        const int32_t y = Train::m_aMY[i], x = Train::m_aMX[i];
        const int32_t now = MainCanvas::isOnMap(y, x) ? y * MainCanvas::MAP_SIZE + x : -2;
        if (now == c) continue;
        if (c >= 0) --g_ends[static_cast<size_t>(c)];
        else if (c == -2) --m_offMap;
        if (now >= 0) ++g_ends[static_cast<size_t>(now)];
        else ++m_offMap;
        c = now;
    }
}

void TrainRunner::count(int n, int sign) {
    for (int i = 2 * n; i < 2 * n + 2; ++i) {
        int32_t& c = m_counted[static_cast<size_t>(i)];
        if (sign < 0) {
            if (c >= 0) --g_ends[static_cast<size_t>(c)];
            else if (c == -2) --m_offMap;
            c = -1;
            continue;
        }
        const int32_t y = Train::m_aMY[i], x = Train::m_aMX[i];
        if (MainCanvas::isOnMap(y, x)) {
            c = y * MainCanvas::MAP_SIZE + x;
            ++g_ends[static_cast<size_t>(c)];
        } else {
            c = -2;
            ++m_offMap;
        }
    }
}

void TrainRunner::takeAll() {
    const int nSize = Train::size();
    m_state.assign(static_cast<size_t>(nSize), State{});
    m_event.assign(static_cast<size_t>(nSize), INT64_MAX);
    m_fresh.assign(static_cast<size_t>(nSize), 0);
    m_plain = false;
    for (int n = 0; n < nSize; ++n) take(n, m_mc.m_la[0]);
}

void TrainRunner::take(int n, int64_t t) {
    State& s = m_state[static_cast<size_t>(n)];
    int64_t& e = m_event[static_cast<size_t>(n)];
    s.t0 = t;
    s.kind = OFF;
    e = INT64_MAX;
    if (Train::m_aRN[2 * n] < 0) return;
    const int64_t v = Train::m_SP[n];
    if (v < 0) {
        s.kind = WAIT;
        e = t - v;
        return;
    }
    const int64_t top = Train::getMaxSP_um(n);
    const int64_t d = std::min(Train::m_aRP[2 * n], Train::m_NP[n]);
    // The tail switches rails at most once before the event: it cannot run past the whole
    // length of the head's rail (the last millisecond may overshoot by one ms of travel).
    const int64_t tailRoom = Train::m_aRP[2 * n + 1] + TrainRails::length_um(Train::m_aRN[2 * n] & 4095);
    if (top <= 0 || v > top || v % kAccel != 0 || top % kAccel != 0 || d <= 0 || d > kFarthest ||
        tailRoom <= d + top + kAccel) {
        m_plain = true;
        return;
    }
    s.v0 = v;
    s.top = top;
    s.cost = Train::getMaxSP_km(n) / 10;
    if (v == top) {
        s.kind = CRUISE;
        e = t + (d + v - 1) / v;
        return;
    }
    s.kind = ACCEL;
    const int64_t rise = (top - v) / kAccel;
    s.topAt = t + rise;
    const int64_t atTop = covered(v, rise);
    e = atTop >= d ? t + firstReach(v, d) : s.topAt + (d - atTop + top - 1) / top;
}

bool TrainRunner::settle(int n, int64_t t) {
    State& s = m_state[static_cast<size_t>(n)];
    const int64_t dt = t - s.t0;
    if (dt <= 0 || s.kind == OFF) return false;
    s.t0 = t;
    if (s.kind == WAIT) {
        Train::m_SP[n] = static_cast<int32_t>(Train::m_SP[n] + dt);
        if (Train::m_SP[n] != 0) return false;
        // The wait is over: passengers board.
        m_mc.takeTrain(n);
        return true;
    }
    m_fresh[static_cast<size_t>(n)] = 0;
    int64_t l, cost;
    if (s.kind == CRUISE) {
        l = s.v0 * dt;
        cost = s.cost * dt;
    } else if (t <= s.topAt) {
        l = covered(s.v0, dt);
        cost = 3 * s.cost * dt;
        Train::m_SP[n] = static_cast<int32_t>(s.v0 + kAccel * dt);
    } else {
        const int64_t rise = s.topAt - (t - dt);
        l = covered(s.v0, rise) + s.top * (t - s.topAt);
        cost = 3 * s.cost * rise + s.cost * (t - s.topAt);
        Train::m_SP[n] = static_cast<int32_t>(s.top);
    }
    const bool hit = Train::advance(n, l);
    // Booked when the frame's trains are all brought up to the clock; only sums of them
    // are ever read.
    s.costDue += cost;
    s.v0 = Train::m_SP[n];
    if (s.kind == ACCEL && s.v0 == s.top) s.kind = CRUISE;
    return hit;
}

void TrainRunner::settleAll() {
    if (!m_lazy) return;
    const int64_t t = m_mc.m_la[0];
    for (int n = 0; n < static_cast<int>(m_state.size()); ++n) {
        settle(n, t);
        State& s = m_state[static_cast<size_t>(n)];
        if (s.costDue == 0) continue;
        m_mc.m_la[2] += s.costDue;
        Train::m_IncomeD[n] -= s.costDue;
        Train::m_IncomeM[n] -= s.costDue;
        Train::m_IncomeY[n] -= s.costDue;
        s.costDue = 0;
    }
}

int32_t TrainRunner::run(int32_t ms) {
    if (!m_lazy || m_plain) {
        settleAll();
        const int32_t done = m_mc.advanceTrain_nextCount(ms)[0];
        m_mc.advanceTrain_eventPass();
        if (m_lazy) takeAll();
        return done;
    }
    const int64_t t = m_mc.m_la[0];
    int64_t end = std::min(t + ms, t + (kCheckPeriod - t % kCheckPeriod));
    // The earliest event and, in table order, the trains that have it.
    int64_t first = INT64_MAX;
    m_due.clear();
    for (int n = 0; n < static_cast<int>(m_event.size()); ++n) {
        const int64_t e = m_event[static_cast<size_t>(n)];
        if (e > first) continue;
        if (e < first) {
            first = e;
            m_due.clear();
        }
        m_due.push_back(n);
    }
    if (first <= end) end = first;
    m_mc.m_la[0] = end;
    if (first == end) {
        // In table order: the trains reach their events (passengers board where a wait ends),
        // then the event pass deals with them, then their next events are worked out.
        for (int n : m_due) settle(n, end);
        for (int n : m_due) m_mc.advanceTrain_eventPass(n);
        for (int n : m_due) {
            take(n, end);
            m_fresh[static_cast<size_t>(n)] = 0;
        }
    }
    return static_cast<int32_t>(end - t);
}

void SharedCells::clear() {
    if (m_bits.empty()) m_bits.assign((MainCanvas::MAP_CELLS + 63) / 64, 0);
    for (size_t k = 0; k < m_count; ++k) m_bits[static_cast<size_t>(m_set[k] >> 6)] = 0;
    m_count = 0;
}

bool SharedCells::add(int32_t c) {
    uint64_t& word = m_bits[static_cast<size_t>(c >> 6)];
    const uint64_t bit = uint64_t{1} << (c & 63);
    if (word & bit) return true;
    word |= bit;
    if (m_count == m_set.size()) m_set.resize(2 * m_set.size() + 64);
    m_set[m_count++] = c;
    return false;
}

bool SharedCells::addTrain(int32_t y0, int32_t x0, int32_t y1, int32_t x1) {
    if (!MainCanvas::isOnMap(y0, x0) || !MainCanvas::isOnMap(y1, x1)) return true;
    const int32_t c0 = y0 * MainCanvas::MAP_SIZE + x0, c1 = y1 * MainCanvas::MAP_SIZE + x1;
    // Both ends of one train in one cell share it with nobody.
    return add(c0) || (c1 != c0 && add(c1));
}

bool TrainRunner::check() {
    if (!m_lazy) return m_mc.advanceTrain_collisionCheck();
    const int64_t t = m_mc.m_la[0];
    m_changed.clear();
    for (int n = 0; n < static_cast<int>(m_state.size()); ++n) {
        // A standing train's wait is counted down when it is next looked at; nothing here
        // reads it, and its snapshot does not change.
        if (m_state[static_cast<size_t>(n)].kind != WAIT) settle(n, t);
        if (m_fresh[static_cast<size_t>(n)] || !Train::isArrange(n)) continue;
        m_fresh[static_cast<size_t>(n)] = 1;
        const size_t before = m_changed.size();
        if (!renew(n) && Train::renewMYX(n)) m_changed.push_back(n);
        if (m_changed.size() != before) recount(n);
    }
    if (m_changed.empty()) return false;
    // Only a train whose cells changed can collide: look for another train's end in them.
    bool shared = m_offMap > 0;
    for (size_t k = 0; k < m_changed.size() && !shared; ++k) {
        const size_t i = 2 * static_cast<size_t>(m_changed[k]);
        const int32_t c0 = m_counted[i], c1 = m_counted[i + 1];
        const int32_t own0 = c1 == c0 ? 2 : 1;
        shared = g_ends[static_cast<size_t>(c0)] > own0 || (c1 != c0 && g_ends[static_cast<size_t>(c1)] > 1);
    }
    return shared && m_mc.advanceTrain_collision(m_changed);
}

bool TrainRunner::renew(int n) {
    // Train::renewMYX(n), with the points of both ends taken straight from their rails;
    // false (nothing changed) when that cannot be done.
    const size_t i = 2 * static_cast<size_t>(n);
    const int16_t* rn = Train::m_aRN.data() + i;
    const int64_t* rp = Train::m_aRP.data() + i;
    int32_t y[2], x[2];
    if (!TrainRails::pointFast(rn[0], static_cast<int32_t>(rp[0] / Train::UM_PER_RAIL), y[0], x[0]) ||
        !TrainRails::pointFast(rn[1], static_cast<int32_t>(rp[1] / Train::UM_PER_RAIL), y[1], x[1]))
        return false;
    int32_t* ry = Train::m_aRY.data() + i;
    int32_t* rx = Train::m_aRX.data() + i;
    int32_t* my = Train::m_aMY.data() + i;
    int32_t* mx = Train::m_aMX.data() + i;
    bool changed = false;
    for (int k = 0; k < 2; ++k) {
        ry[k] = y[k];
        rx[k] = x[k];
        // On a cell border the end belongs to neither cell yet.
        if (y[k] % 64 == 0 || x[k] % 64 == 0) continue;
        const int32_t cy = y[k] / 64, cx = x[k] / 64;
        changed |= cy != my[k] || cx != mx[k];
        my[k] = cy;
        mx[k] = cx;
    }
    if (changed) m_changed.push_back(n);
    return true;
}
