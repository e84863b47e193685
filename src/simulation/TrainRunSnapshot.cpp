// The 10-second marks: the trains' snapshots, the cells they are counted in, and the
// reaches that tell which trains can collide at all (see TrainRunner.h).
#include <algorithm>
#include <climits>
#include <cstring>

#include "simulation/Simulation.h"
#include "simulation/SimulationCache.h"
#include "simulation/TrainRunner.h"
#include "world/Rail.h"
#include "world/Train.h"
#include "world/TrainRails.h"
#include "world/WorldState.h"

namespace {

constexpr int64_t kCheckPeriod = 10000;
constexpr int32_t kCell = 64;  // rail units per map cell

// The cell of a snapshot point; false on a cell border, where the end keeps its cell.
inline bool cellOf(int32_t y, int32_t x, int32_t& cy, int32_t& cx) {
    if (y % kCell == 0 || x % kCell == 0) return false;
    cy = y / kCell;
    cx = x / kCell;
    return true;
}

}  // namespace

TrainRunner& TrainRunner::forFrame(Simulation& sim, bool lazy) {
    TrainRunner& runner = sim.cache().runner;
    runner.m_world = &sim.world();
    runner.m_cache = &sim.cache().trainRails;
    const bool goOn = lazy && runner.m_kept.valid && runner.unchanged(sim);
    // Snapshots left by the last frame: this one works them out when needed; otherwise they
    // are worked out now, from the state the last frame left.
    if (goOn) sim.world().trains.setSnapshotDue(nullptr);
    else sim.world().trains.settleSnapshots();
    if (!goOn) runner.start(sim, lazy);
    runner.m_kept.valid = false;
    runner.m_collided = false;
    return runner;
}

void TrainRunner::start(Simulation& sim, bool lazy) {
    for (int n = 0; n < static_cast<int>(m_counted.size() / 2); ++n) count(n, -1);
    m_counted.clear();
    m_sim = &sim;
    m_lazy = lazy;
    m_lastMark = INT64_MIN;
    m_snapMark.assign(static_cast<size_t>(m_world->trains.size()), INT64_MIN);
    if (!m_lazy) return;
    takeAll();
    if (m_ends.empty()) m_ends.assign(WorldState::MAP_CELLS, 0);
    m_counted.assign(2 * m_state.size(), -1);
    for (int n = 0; n < static_cast<int>(m_state.size()); ++n)
        if (m_world->trains.isArrange(n)) count(n, 1);
}

bool TrainRunner::unchanged(const Simulation& sim) const {
    const Kept& k = m_kept;
    return k.sim == &sim && k.clock == m_world->clock() && k.tables == m_cache->tables() &&
           k.rn == m_world->trains.m_aRN && k.rp == m_world->trains.m_aRP && k.nf == m_world->trains.m_NF &&
           k.np == m_world->trains.m_NP && k.sp == m_world->trains.m_SP && k.typ == m_world->trains.m_Typ &&
           k.snapshotWrites == m_world->trains.snapshotWrites();
}

void TrainRunner::endFrame() {
    Kept& k = m_kept;
    k.valid = m_lazy && !m_collided;
    if (!k.valid) return;
    k.sim = m_sim;
    k.clock = m_world->clock();
    k.tables = m_cache->tables();
    k.rn = m_world->trains.m_aRN;
    k.rp = m_world->trains.m_aRP;
    k.nf = m_world->trains.m_NF;
    k.np = m_world->trains.m_NP;
    k.sp = m_world->trains.m_SP;
    k.typ = m_world->trains.m_Typ;
    k.snapshotWrites = m_world->trains.snapshotWrites();
    if (m_leftSnapshots) m_world->trains.setSnapshotDue(this);
}

void TrainRunner::settleSnapshots() {
    Train& trains = m_world->trains;
    // The table always settles before its snapshot is resized or written over.
    if (trains.m_aMY.size() < 2 * m_state.size() || trains.m_aRX.size() < 2 * m_state.size()) return;
    // The runner's own writes: the next frame can go on from them.
    for (int n = 0; n < static_cast<int>(m_state.size()); ++n) catchUp(n);
}

void TrainRunner::recount(int n) {
    // count(n, -1) then count(n, 1), touching only the ends whose cell changed.
    for (int i = 2 * n; i < 2 * n + 2; ++i) {
        int32_t& c = m_counted[static_cast<size_t>(i)];
        const int32_t y = m_world->trains.m_aMY[i], x = m_world->trains.m_aMX[i];
        const int32_t now = WorldState::isOnMap(y, x) ? y * WorldState::MAP_SIZE + x : -2;
        if (now == c) continue;
        if (c >= 0) --m_ends[static_cast<size_t>(c)];
        else if (c == -2) --m_offMap;
        if (now >= 0) ++m_ends[static_cast<size_t>(now)];
        else ++m_offMap;
        c = now;
    }
}

void TrainRunner::count(int n, int sign) {
    for (int i = 2 * n; i < 2 * n + 2; ++i) {
        int32_t& c = m_counted[static_cast<size_t>(i)];
        if (sign < 0) {
            if (c >= 0) --m_ends[static_cast<size_t>(c)];
            else if (c == -2) --m_offMap;
            c = -1;
            continue;
        }
        const int32_t y = m_world->trains.m_aMY[i], x = m_world->trains.m_aMX[i];
        if (WorldState::isOnMap(y, x)) {
            c = y * WorldState::MAP_SIZE + x;
            ++m_ends[static_cast<size_t>(c)];
        } else {
            c = -2;
            ++m_offMap;
        }
    }
}

bool TrainRunner::check(SimEvents& events) {
    if (!m_lazy) return m_sim->advanceTrain_collisionCheck(events);
    const int64_t t = m_world->clock();
    m_changed.clear();
    // A train whose reach meets no other's cannot collide: its snapshot follows when read.
    for (int n = 0; n < static_cast<int>(m_state.size()) && (m_plain || m_meetings > 0); ++n) {
        if (!near(n)) continue;
        if (m_snapMark[static_cast<size_t>(n)] < m_lastMark) {
            catchUp(n);
            m_fresh[static_cast<size_t>(n)] = 0;
        }
        m_snapMark[static_cast<size_t>(n)] = t;
        // A standing train's wait is counted down when it is next looked at; nothing here
        // reads it, and its snapshot does not change.
        if (m_state[static_cast<size_t>(n)].kind != WAIT) settle(n, t);
        if (m_fresh[static_cast<size_t>(n)] || !m_world->trains.isArrange(n)) continue;
        m_fresh[static_cast<size_t>(n)] = 1;
        const size_t before = m_changed.size();
        if (!renew(n) && m_world->trains.renewMYX(m_sim->track(), n)) m_changed.push_back(n);
        if (m_changed.size() != before) recount(n);
    }
    m_lastMark = t;
    if (m_changed.empty()) return false;
    // Only a train whose cells changed can collide: look for another train's end in them.
    bool shared = m_offMap > 0;
    for (size_t k = 0; k < m_changed.size() && !shared; ++k) {
        const size_t i = 2 * static_cast<size_t>(m_changed[k]);
        const int32_t c0 = m_counted[i], c1 = m_counted[i + 1];
        const int32_t own0 = c1 == c0 ? 2 : 1;
        shared = m_ends[static_cast<size_t>(c0)] > own0 || (c1 != c0 && m_ends[static_cast<size_t>(c1)] > 1);
    }
    if (!shared || !m_sim->advanceTrain_collision(m_changed, events)) return false;
    // Two trains left the track behind the state's back: the next frame starts afresh, and
    // theirs keep the snapshots they have.
    m_collided = true;
    for (int n = 0; n < static_cast<int>(m_state.size()); ++n)
        if (!m_world->trains.isArrange(n)) m_state[static_cast<size_t>(n)].placed = false;
    return true;
}


bool TrainRunner::renew(int n) {
    // Train::renewMYX(n), with the points of both ends taken straight from their rails;
    // false (nothing changed) when that cannot be done.
    const size_t i = 2 * static_cast<size_t>(n);
    const int16_t* rn = m_world->trains.m_aRN.data() + i;
    const int64_t* rp = m_world->trains.m_aRP.data() + i;
    int32_t y[2], x[2];
    if (!m_cache->pointFast(rn[0], static_cast<int32_t>(rp[0] / Train::UM_PER_RAIL), y[0], x[0]) ||
        !m_cache->pointFast(rn[1], static_cast<int32_t>(rp[1] / Train::UM_PER_RAIL), y[1], x[1]))
        return false;
    int32_t* ry = m_world->trains.m_aRY.data() + i;
    int32_t* rx = m_world->trains.m_aRX.data() + i;
    int32_t* my = m_world->trains.m_aMY.data() + i;
    int32_t* mx = m_world->trains.m_aMX.data() + i;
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

void TrainRunner::catchUp(int n) {
    int64_t& at = m_snapMark[static_cast<size_t>(n)];
    const int64_t from = at;
    if (from >= m_lastMark) return;
    at = m_lastMark;
    // A train off the track keeps its last snapshot; one standing where its snapshot was
    // taken would get the same one again.
    char& standing = m_standing[static_cast<size_t>(n)];
    const State& s = m_state[static_cast<size_t>(n)];
    if (!s.placed || standing) return;
    const bool moving = s.kindAt == CRUISE || s.kindAt == ACCEL;
    standing = s.kindAt == WAIT || s.kindAt == PENDING;
    const size_t i = 2 * static_cast<size_t>(n);
    // Where the ends stood at mark m (no event since the train's last take(), so at most one
    // change of the tail's rail), and the snapshot point there.
    const auto pointAt = [&](int64_t l, int k, int32_t& y, int32_t& x) {
        if (s.kindAt == OFF) {
            // Moved by the plain runs, which never leave a snapshot for later: where it is.
            int32_t rn = m_world->trains.m_aRN[i + static_cast<size_t>(k)];
            int64_t rp = m_world->trains.m_aRP[i + static_cast<size_t>(k)];
            if (k == 1 && rp <= 0) {
                rn = m_world->trains.m_aRN[i];
                rp += m_cache->length_um(m_world->rails, rn & 4095);
            }
            return m_cache->pointFast(rn, static_cast<int32_t>(rp / Train::UM_PER_RAIL), y, x);
        }
        const TrainRails::Step* step = &s.step[k];
        int64_t rp = s.rp[k] - l;
        if (k == 1 && rp <= 0) {
            step = &s.step[0];
            rp += s.headLength;
        }
        return m_cache->pointOn(*step, static_cast<int32_t>(rp / Train::UM_PER_RAIL), y, x);
    };
    const int64_t last = coveredBy(n, m_lastMark);
    for (int k = 0; k < 2; ++k) {
        int32_t y, x;
        if (!pointAt(last, k, y, x)) continue;  // a far train's ends are always covered
        m_world->trains.m_aRY[i + static_cast<size_t>(k)] = y;
        m_world->trains.m_aRX[i + static_cast<size_t>(k)] = x;
        // On a border the cell is that of the latest mark before, since from, that was not.
        int32_t cy, cx;
        bool found = cellOf(y, x, cy, cx);
        for (int64_t m = m_lastMark - kCheckPeriod; !found && moving && m > from && m >= s.tAt; m -= kCheckPeriod)
            found = pointAt(coveredBy(n, m), k, y, x) && cellOf(y, x, cy, cx);
        if (!found) continue;
        m_world->trains.m_aMY[i + static_cast<size_t>(k)] = cy;
        m_world->trains.m_aMX[i + static_cast<size_t>(k)] = cx;
    }
    recount(n);
}

namespace {

// Map cells per side of the squares the reaches are filed under.
constexpr int32_t kSquareCells = 16;
constexpr int32_t kSquares = (WorldState::MAP_SIZE + kSquareCells - 1) / kSquareCells;
static_assert(kSquares * kSquares == TrainRunner::kSquaresFiled, "one entry per square");

// The squares of cells lo..hi along one side; clamped to the map, which keeps every two
// ranges that meet meeting.
inline void squares(int16_t lo, int16_t hi, int32_t& first, int32_t& last) {
    const auto square = [](int32_t cell) {
        return std::clamp<int32_t>(cell, 0, WorldState::MAP_SIZE - 1) / kSquareCells;
    };
    first = square(lo);
    last = square(hi);
}

}  // namespace

void TrainRunner::fileReach(size_t own, const Reach& r, bool add) {
    if (r.y0 > r.y1 || r.x0 > r.x1) return;
    int32_t sy0, sy1, sx0, sx1;
    squares(r.y0, r.y1, sy0, sy1);
    squares(r.x0, r.x1, sx0, sx1);
    const size_t word = own / 64;
    const uint64_t bit = uint64_t{1} << (own % 64);
    for (int32_t sy = sy0; sy <= sy1; ++sy) {
        for (int32_t sx = sx0; sx <= sx1; ++sx) {
            uint64_t* filed = m_filed.data() + static_cast<size_t>(sy * kSquares + sx) * m_words;
            for (size_t w = 0; w < m_words; ++w) m_candidates[w] |= filed[w];
            filed[word] = add ? filed[word] | bit : filed[word] & ~bit;
        }
    }
}

void TrainRunner::setReach(int n, const Reach& r) {
    const size_t own = static_cast<size_t>(n);
    // Only trains filed under a square of the old or the new reach can meet either.
    std::fill(m_candidates.begin(), m_candidates.end(), 0);
    const Reach was = m_reach[own];
    fileReach(own, was, false);
    fileReach(own, r, true);
    m_candidates[own / 64] &= ~(uint64_t{1} << (own % 64));
    int32_t change = 0;
    for (size_t w = 0; w < m_words; ++w) {
        for (uint64_t bits = m_candidates[w]; bits != 0; bits &= bits - 1) {
            const size_t m = 64 * w + static_cast<size_t>(__builtin_ctzll(bits));
            const Reach& other = m_reach[m];
            const int32_t d = static_cast<int32_t>(r.meets(other)) - static_cast<int32_t>(was.meets(other));
            m_near[m] += d;
            change += d;
        }
    }
    m_near[own] += change;
    m_meetings += change;
    m_reach[own] = r;
}

TrainRunner::Reach TrainRunner::reachOf(int n) const {
    const State& s = m_state[static_cast<size_t>(n)];
    const size_t i = 2 * static_cast<size_t>(n);
    // A train that the plain runs move.
    if (s.kind == OFF) return Reach::everywhere();
    // Until its event the head runs towards the start of its rail, the tail towards the start
    // of its own and then on along the head's; neither runs past the start of the head's.
    const int32_t rn0 = m_world->trains.m_aRN[i], rn1 = m_world->trains.m_aRN[i + 1];
    if (m_railCellsOf != m_cache->tables() || m_railCells.empty()) {
        // One entry per segment slot the track can have.
        m_railCells.assign(4096, RailCells{});
        m_railCellsOf = m_cache->tables();
    }
    Reach r;
    const int64_t rp0 = m_world->trains.m_aRP[i], rp1 = m_world->trains.m_aRP[i + 1];
    bool within[2];
    if (!railReach(rn0, rp0, r, within[0]) || !railReach(rn1, rp1, r, within[1])) return Reach::everywhere();
    // A train just placed can stand a little beyond the end of its rail.
    for (size_t k = i; k < i + 2; ++k) {
        if (within[k - i]) continue;
        int32_t y, x;
        const int64_t rp = m_world->trains.m_aRP[k];
        if (rp < 0 || !m_cache->pointFast(m_world->trains.m_aRN[k], static_cast<int32_t>(rp / Train::UM_PER_RAIL), y, x) ||
            y <= 0 || x <= 0)
            return Reach::everywhere();
        r.cover(y / kCell, x / kCell);
    }
    // The snapshot keeps its cells while an end stands on a border.
    r.cover(m_world->trains.m_aMY[i], m_world->trains.m_aMX[i]);
    r.cover(m_world->trains.m_aMY[i + 1], m_world->trains.m_aMX[i + 1]);
    return r;
}

void TrainRunner::railCellsFirst(size_t seg) const {
    RailCells& c = m_railCells[seg];
    c.known = true;
    // Rails are straight and their points run monotonically along them, either way: all of
    // them lie in the cells spanned by the ends of both ways.
    c.length = m_cache->length_um(m_world->rails, static_cast<int32_t>(seg));
    const int32_t last = static_cast<int32_t>(c.length / Train::UM_PER_RAIL);
    Reach cells;
    c.fast = true;
    for (int32_t way : {0, static_cast<int32_t>(Rail::REVERSE)}) {
        for (int32_t l : {0, last}) {
            int32_t y, x;
            if (!m_cache->pointFast(static_cast<int32_t>(seg) | way, l, y, x) || y <= 0 || x <= 0) c.fast = false;
            else cells.cover(y / kCell, x / kCell);
        }
    }
    // Clamped by cover(), so that they can be merged without.
    c.y0 = cells.y0;
    c.y1 = cells.y1;
    c.x0 = cells.x0;
    c.x1 = cells.x1;
}

void SharedCells::clear() {
    if (m_bits.empty()) m_bits.assign((WorldState::MAP_CELLS + 63) / 64, 0);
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
    if (!WorldState::isOnMap(y0, x0) || !WorldState::isOnMap(y1, x1)) return true;
    const int32_t c0 = y0 * WorldState::MAP_SIZE + x0, c1 = y1 * WorldState::MAP_SIZE + x1;
    // Both ends of one train in one cell share it with nobody.
    return add(c0) || (c1 != c0 && add(c1));
}

