// Runs of sub-steps that work out only the trains something happens to (see TrainRunner.h).
#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>

#include "simulation/Simulation.h"
#include "simulation/TrainRunner.h"
#include "world/Train.h"
#include "world/TrainRails.h"
#include "world/WorldState.h"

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

void EventTimes::assign(int trains) {
    m_leaves = 1;
    while (m_leaves < static_cast<size_t>(trains)) m_leaves *= 2;
    m_tree.assign(2 * m_leaves, INT64_MAX);
}

void EventTimes::set(int n, int64_t t) {
    size_t k = m_leaves + static_cast<size_t>(n);
    m_tree[k] = t;
    for (k /= 2; k >= 1; k /= 2) {
        const int64_t least = std::min(m_tree[2 * k], m_tree[2 * k + 1]);
        // The nodes above depend on this one alone.
        if (m_tree[k] == least) break;
        m_tree[k] = least;
    }
}

void EventTimes::collect(int64_t t, std::vector<int>& out) const {
    if (m_tree[1] != t) return;
    // Most often one train has it: straight down while only one branch holds t.
    size_t node = 1;
    while (node < m_leaves) {
        const bool left = m_tree[2 * node] == t, right = m_tree[2 * node + 1] == t;
        if (left && right) break;
        node = left ? 2 * node : 2 * node + 1;
    }
    if (node >= m_leaves) {
        out.push_back(static_cast<int>(node - m_leaves));
        return;
    }
    // Down every branch that holds t, the left one first.
    size_t open[2 * sizeof(size_t) * CHAR_BIT];
    size_t count = 0;
    open[count++] = node;
    while (count > 0) {
        const size_t node = open[--count];
        if (node >= m_leaves) {
            out.push_back(static_cast<int>(node - m_leaves));
            continue;
        }
        if (m_tree[2 * node + 1] == t) open[count++] = 2 * node + 1;
        if (m_tree[2 * node] == t) open[count++] = 2 * node;
    }
}

void TrainRunner::takeAll() {
    const int nSize = m_world->trains.size();
    m_state.assign(static_cast<size_t>(nSize), State{});
    m_event.assign(nSize);
    m_fresh.assign(static_cast<size_t>(nSize), 0);
    m_reach.assign(static_cast<size_t>(nSize), Reach{});
    m_near.assign(static_cast<size_t>(nSize), 0);
    m_words = (static_cast<size_t>(nSize) + 63) / 64;
    m_candidates.assign(m_words, 0);
    m_filed.assign(static_cast<size_t>(kSquaresFiled) * m_words, 0);
    m_meetings = 0;
    m_snapMark.resize(static_cast<size_t>(nSize), m_lastMark);
    m_standing.assign(static_cast<size_t>(nSize), 0);
    m_plain = false;
    for (int n = 0; n < nSize; ++n) take(n, m_world->clock());
}

void TrainRunner::take(int n, int64_t t) {
    State& s = m_state[static_cast<size_t>(n)];
    s.t0 = t;
    s.kind = OFF;
    m_standing[static_cast<size_t>(n)] = 0;
    int64_t e = INT64_MAX;
    const bool placed = m_world->trains.m_aRN[2 * n] >= 0;
    if (placed) {
        const int64_t v = m_world->trains.m_SP[n];
        const int64_t top = m_world->trains.getMaxSP_um(n);
        const int64_t d = std::min(m_world->trains.m_aRP[2 * n], m_world->trains.m_NP[n]);
        s.headLength = m_cache->length_um(m_world->rails, m_world->trains.m_aRN[2 * n] & 4095);
        // The tail switches rails at most once before the event: it cannot run past the whole
        // length of the head's rail (the last millisecond may overshoot by one ms of travel).
        const int64_t tailRoom = m_world->trains.m_aRP[2 * n + 1] + s.headLength;
        if (v < 0) {
            s.kind = WAIT;
            e = t - v;
        } else if (d <= 0 && v <= top && m_world->trains.m_aRP[2 * n + 1] > 0) {
            // The event pass left it an event (a route point passed, a rail too short to get
            // off): the next run deals with it at once, as the plain run's empty sub-step does,
            // after the check when the clock stands on a mark, in the next frame when this one
            // is over. Nothing moves until then.
            s.kind = PENDING;
            e = t;
        } else if (top <= 0 || v > top || v % kAccel != 0 || top % kAccel != 0 || d <= 0 || d > kFarthest ||
                   tailRoom <= d + top + kAccel) {
            m_plain = true;
        } else {
            s.v0 = v;
            s.top = top;
            s.cost = m_world->trains.getMaxSP_km(n) / 10;
            if (v == top) {
                s.kind = CRUISE;
                e = t + (d + v - 1) / v;
            } else {
                s.kind = ACCEL;
                const int64_t rise = (top - v) / kAccel;
                s.topAt = t + rise;
                const int64_t atTop = covered(v, rise);
                e = atTop >= d ? t + firstReach(v, d) : s.topAt + (d - atTop + top - 1) / top;
            }
        }
    }
    m_event.set(n, e);
    s.kindAt = s.kind;
    s.placed = placed;
    s.tAt = t;
    s.vAt = s.v0;
    if (placed) {
        for (int k = 0; k < 2; ++k) {
            s.rn[k] = m_world->trains.m_aRN[2 * static_cast<size_t>(n) + static_cast<size_t>(k)];
            s.rp[k] = m_world->trains.m_aRP[2 * static_cast<size_t>(n) + static_cast<size_t>(k)];
            s.step[k] = m_cache->step(s.rn[k]);
        }
    }
    Reach r;
    if (placed) r = reachOf(n);
    // A larger reach only makes the train near more often, which is never wrong: one that
    // meets no other stands for every reach within it, and grows to take in the next one while
    // it still meets none. A train running round a loop of its own so keeps the loop's.
    const size_t k = static_cast<size_t>(n);
    const Reach kept = m_reach[k];
    if (m_near[k] == 0 && kept.holds(r)) return;
    if (m_near[k] == 0 && !kept.empty()) {
        setReach(n, kept.with(r));
        if (m_near[k] == 0) return;
    }
    if (!(m_reach[k] == r)) setReach(n, r);
}

int64_t TrainRunner::coveredBy(int n, int64_t t) const {
    const State& s = m_state[static_cast<size_t>(n)];
    const int64_t dt = t - s.tAt;
    if (dt <= 0 || (s.kindAt != CRUISE && s.kindAt != ACCEL)) return 0;
    if (s.kindAt == CRUISE) return s.vAt * dt;
    if (t <= s.topAt) return covered(s.vAt, dt);
    return covered(s.vAt, s.topAt - s.tAt) + s.top * (t - s.topAt);
}

bool TrainRunner::settle(int n, int64_t t) {
    State& s = m_state[static_cast<size_t>(n)];
    const int64_t dt = t - s.t0;
    if (dt <= 0 || s.kind == OFF || s.kind == PENDING) return false;
    s.t0 = t;
    if (s.kind == WAIT) {
        m_world->trains.m_SP[n] = static_cast<int32_t>(m_world->trains.m_SP[n] + dt);
        if (m_world->trains.m_SP[n] != 0) return false;
        // The wait is over: passengers board, which reads the snapshot.
        catchUp(n);
        m_sim->takeTrain(n);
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
        m_world->trains.m_SP[n] = static_cast<int32_t>(s.v0 + kAccel * dt);
    } else {
        const int64_t rise = s.topAt - (t - dt);
        l = covered(s.v0, rise) + s.top * (t - s.topAt);
        cost = 3 * s.cost * rise + s.cost * (t - s.topAt);
        m_world->trains.m_SP[n] = static_cast<int32_t>(s.top);
    }
    const bool hit = m_world->trains.advance(TrainTrack{m_world->rails, m_world->forms, *m_cache}, n, l);
    // Booked when the frame's trains are all brought up to the clock; only sums of them
    // are ever read.
    s.costDue += cost;
    s.v0 = m_world->trains.m_SP[n];
    if (s.kind == ACCEL && s.v0 == s.top) s.kind = CRUISE;
    return hit;
}

void TrainRunner::settleAll() {
    // After a collision the next frame starts afresh; in the plain runs every snapshot
    // follows every mark anyway.
    settleTo(m_collided || m_plain);
}

void TrainRunner::settleTo(bool all) {
    m_leftSnapshots = m_lazy && !all;
    if (!m_lazy) return;
    const int64_t t = m_world->clock();
    Train& trains = m_world->trains;
    const TrainTrack track{m_world->rails, m_world->forms, *m_cache};
    // Only the sum is ever read.
    int64_t booked = 0;
    for (int n = 0; n < static_cast<int>(m_state.size()); ++n) {
        if (all) catchUp(n);
        State& s = m_state[static_cast<size_t>(n)];
        if (s.t0 < t && s.kind == CRUISE) {
            // settle(n, t) for the most common kind, without the call.
            const int64_t dt = t - s.t0;
            s.t0 = t;
            m_fresh[static_cast<size_t>(n)] = 0;
            trains.advance(track, n, s.v0 * dt);
            s.costDue += s.cost * dt;
        } else if (s.t0 < t) {
            settle(n, t);
        }
        const int64_t due = s.costDue;
        if (due == 0) continue;
        booked += due;
        trains.m_IncomeD[n] -= due;
        trains.m_IncomeM[n] -= due;
        trains.m_IncomeY[n] -= due;
        s.costDue = 0;
    }
    m_world->setRunningCost(m_world->runningCost() + booked);
}

int32_t TrainRunner::run(int32_t ms) {
    if (!m_lazy || m_plain) {
        settleTo(true);
        const int32_t done = m_sim->advanceTrain_nextCount(ms)[0];
        m_sim->advanceTrain_eventPass();
        if (m_lazy) takeAll();
        return done;
    }
    const int64_t t = m_world->clock();
    int64_t end = std::min(t + ms, t + (kCheckPeriod - t % kCheckPeriod));
    const int64_t first = m_event.first();
    if (first <= end) end = first;
    m_world->setClock(end);
    if (first == end) {
        // In table order: the trains reach their events (passengers board where a wait ends),
        // then the event pass deals with them, then their next events are worked out.
        m_due.clear();
        m_event.collect(first, m_due);
        for (int n : m_due) {
            catchUp(n);
            settle(n, end);
        }
        for (int n : m_due) m_sim->advanceTrain_eventPass(n);
        for (int n : m_due) {
            take(n, end);
            m_fresh[static_cast<size_t>(n)] = 0;
        }
    }
    return static_cast<int32_t>(end - t);
}
