// Passengers as groups: boarding from the buildings around a station, alighting toward
// the buildings around another, and the fares and station counters of each trip.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "simulation/Accounts.h"
#include "simulation/Simulation.h"
#include "simulation/SimulationCache.h"
#include "world/Station.h"
#include "world/Train.h"
#include "world/TrainRails.h"

namespace {

// People who want to travel, by hour of the day.
constexpr int32_t kDemand[24] = {15, 5, 2, 1, 5, 10, 30, 40, 50, 40, 20, 10,
                                 10, 10, 10, 10, 15, 25, 35, 40, 40, 30, 25, 20};

constexpr int kGroups = 16;
constexpr int32_t kRings = 15;

// Kind of a building type: 0 residential, 1 commercial, -1 not a building.
int32_t buildingKind(int32_t t) {
    if (t >= 7 && t <= 18) return 0;
    if (t >= 19 && t <= 30) return 1;
    return -1;
}

int32_t levelIndex(int32_t t) { return t <= 18 ? t - 7 : t - 19; }

void removeGroup(WorldState& world, int32_t n, int32_t k) {
    const int32_t base = n * kGroups;
    for (int32_t i = k; i < kGroups - 1; ++i) {
        world.trains.m_aPaH[base + i] = world.trains.m_aPaH[base + i + 1];
        world.trains.m_aPaO[base + i] = world.trains.m_aPaO[base + i + 1];
        world.stations.setASS(base + i, world.stations.aSS(base + i + 1));
    }
    world.trains.m_aPaH[base + kGroups - 1] = 0;
    world.trains.m_aPaO[base + kGroups - 1] = 0;
    world.stations.setASS(base + kGroups - 1, 0);
}

// The cells of the rings around a station in the order boarding walks them: ring l from its
// top row down, the left cell of a row before the right one.
struct Rings {
    int32_t start[kRings + 2];
    std::vector<int32_t> offset, dy, dx;
};

const Rings& ringCells() {
    static const Rings rings = [] {
        Rings r;
        for (int32_t l = 1; l <= kRings; ++l) {
            r.start[l] = static_cast<int32_t>(r.offset.size());
            for (int32_t dy = -l; dy <= l; ++dy) {
                const int32_t ady = std::abs(dy);
                for (int32_t dx : {ady - l, l - ady}) {
                    r.offset.push_back(dy * WorldState::MAP_SIZE + dx);
                    r.dy.push_back(dy);
                    r.dx.push_back(dx);
                    if (ady == l) break;
                }
            }
        }
        r.start[kRings + 1] = static_cast<int32_t>(r.offset.size());
        r.start[0] = 0;
        return r;
    }();
    return rings;
}

// False only when none of the n types from p is `from` or more (as unsigned bytes), eight at
// a time: adding 128 - from sets the top bit of every byte of `from` to 127, and a byte of
// 128 or more has it already; a carry out of such a byte can only add a false alarm.
bool mayHold(const int8_t* p, int32_t n, int32_t from) {
    const uint64_t add = 0x0101010101010101ull * static_cast<uint64_t>(128 - from);
    uint64_t acc = 0;
    int32_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t x;
        std::memcpy(&x, p + i, 8);
        acc |= (x + add) | x;
    }
    if (acc & 0x8080808080808080ull) return true;
    for (; i < n; ++i)
        if (static_cast<uint8_t>(p[i]) >= from) return true;
    return false;
}

// The rings around an inland station (every ring on the map) that hold a building, or a
// road when roads count: bit l for ring l. All rings of a station near the edge.
uint32_t ringsWith(const std::vector<int8_t>& typ, int32_t sy, int32_t sx, bool roads) {
    if (sy < kRings || sy >= WorldState::MAP_SIZE - kRings || sx < kRings || sx >= WorldState::MAP_SIZE - kRings)
        return ~0u;
    const int8_t* centre = typ.data() + sy * WorldState::MAP_SIZE + sx;
    uint32_t with = 0;
    for (int32_t dy = -kRings; dy <= kRings; ++dy) {
        const int32_t ady = std::abs(dy), w = kRings - ady;
        const int8_t* row = centre + dy * WorldState::MAP_SIZE;
        // Most rows hold nothing: a quick test of the whole row first.
        if (!mayHold(row - w, 2 * w + 1, roads ? 5 : 7)) continue;
        for (int32_t dx = -w; dx <= w; ++dx)
            if (buildingKind(row[dx]) >= 0 || (roads && row[dx] == 5)) with |= 1u << (ady + std::abs(dx));
    }
    return with;
}

// ringsWith for station st, kept while the map types stay the same: at speed 9 a simulation
// frame covers only seconds of game time, and the map changes only now and then.
uint32_t stationRings(const WorldState& world, SimulationCache& cache, int32_t st, bool roads) {
    const int32_t sy = world.stations.y(st), sx = world.stations.x(st);
    std::vector<SimulationCache::StationRings>& kept = cache.stationRings;
    const size_t k = 2 * static_cast<size_t>(st) + (roads ? 1 : 0);
    if (k >= kept.size()) kept.resize(k + 1);
    SimulationCache::StationRings& e = kept[k];
    const uint32_t version = world.mapTypVersion();
    if (!e.known || e.mapTyp != version || e.y != sy || e.x != sx)
        e = SimulationCache::StationRings{true, version, ringsWith(world.mapTypLayer(), sy, sx, roads), sy, sx};
    return e.rings;
}

// The places in the ring walk of the cells around inland station st that hold a building, in
// walk order, kept while the map types stay the same.
const std::vector<int16_t>& buildingCells(const WorldState& world, SimulationCache& cache, int32_t st) {
    const int32_t sy = world.stations.y(st), sx = world.stations.x(st);
    std::vector<SimulationCache::StationBuildings>& kept = cache.stationBuildings;
    if (static_cast<size_t>(st) >= kept.size()) kept.resize(static_cast<size_t>(st) + 1);
    SimulationCache::StationBuildings& e = kept[static_cast<size_t>(st)];
    const uint32_t version = world.mapTypVersion();
    if (e.known && e.mapTyp == version && e.y == sy && e.x == sx) return e.cells;
    e.known = true;
    e.mapTyp = version;
    e.y = sy;
    e.x = sx;
    e.cells.clear();
    const Rings& rings = ringCells();
    const int8_t* centre = world.mapTypLayer().data() + sy * WorldState::MAP_SIZE + sx;
    for (size_t k = 0; k < rings.offset.size(); ++k)
        if (buildingKind(centre[rings.offset[k]]) >= 0) e.cells.push_back(static_cast<int16_t>(k));
    return e.cells;
}

}  // namespace

int32_t Simulation::searchStopStation(int32_t n) {
    const int32_t a = m_world.trains.getAngle8(track(), n);
    for (int32_t p = 0; p < 2; ++p) {
        const int32_t y = m_world.trains.aMY()[2 * n + p];
        const int32_t x = m_world.trains.aMX()[2 * n + p];
        for (int32_t d : {(a + 2) % 8, (a + 6) % 8}) {
            const int32_t sy = y + getVY(d);
            const int32_t sx = x + getVX(d);
            // A station cell naming no station slot (a damaged save) is passed over.
            const int32_t st = m_world.getMapPrm(sy, sx);
            if (m_world.isCellType(sy, sx, CellType::Station) && st >= 0 && st < m_world.stations.size()) return st;
        }
    }
    return -1;
}

int32_t Simulation::takeTrain_main(int32_t y, int32_t x, int32_t l, int32_t pt) {
    const int32_t t = m_world.getMapTyp(y, x);
    if (buildingKind(t) != pt) return 0;
    return takeTrain_building(y, x, l, pt, t, m_world.getHour() % 24);
}

int32_t Simulation::takeTrain_building(int32_t y, int32_t x, int32_t l, int32_t pt, int32_t t, int32_t hour) {
    const int32_t li = levelIndex(t);
    int32_t d = kDemand[hour];
    d = d * (RND_get(50) + 200) / 200;
    d = d * (100 - m_world.getMapPrm(y, x)) / 100;
    d = d * (16 - l) / 16;
    // Houses send people out in the morning, shops in the evening.
    const bool morning = hour >= 3 && hour < 12;
    if (pt == 1 ? morning : !morning) d /= 16;
    m_world.addMapPrm(y, x, d);
    return d * (1 << li) * (li + 1);
}

void Simulation::takeTrain(int32_t n) {
    const int32_t g = m_world.trains.searchTakeIndex(n);
    if (g == -1) return;
    const int32_t cap = (255 - m_world.trains.getTakeP(n)) * 16;
    const int32_t s = searchStopStation(n);
    if (s == -1) return;
    m_world.stations.setASS(n * kGroups + g, static_cast<int8_t>(s));

    int32_t h = 0;
    int32_t o = 0;
    // Adds one answer; false when it did not fit, which ends the current ring.
    auto board = [&](int32_t& sum, int32_t want) {
        const int32_t room = cap - h - o;
        if (want > room) {
            sum += room;
            return false;
        }
        sum += want;
        return true;
    };
    // The hour stands still while the rings are walked; a cell that is no building of the
    // kind asked for answers 0 without a draw.
    const int32_t hour = m_world.getHour() % 24;
    auto want = [&](int32_t y, int32_t x, int32_t l, int32_t pt, int32_t t) {
        return buildingKind(t) == pt ? takeTrain_building(y, x, l, pt, t, hour) : 0;
    };
    const int32_t sy = m_world.stations.y(s);
    const int32_t sx = m_world.stations.x(s);
    const bool inland = sy >= kRings && sy < MAP_SIZE - kRings && sx >= kRings && sx < MAP_SIZE - kRings;
    if (inland && cap >= 0 && m_bTrainRunPlain == 0) {
        // With room at the start (and a ring that ends leaves none, never less), a cell of no
        // building always fits: only the buildings need to be walked.
        const Rings& rings = ringCells();
        const int8_t* typ = m_world.mapTypLayer().data() + sy * MAP_SIZE + sx;
        const std::vector<int16_t>& cells = buildingCells(m_world, *m_simCache, s);
        size_t i = 0;
        for (int32_t l = 1; l <= kRings; ++l) {
            const int32_t end = rings.start[l + 1];
            for (; i < cells.size() && cells[i] < end; ++i) {
                const size_t k = static_cast<size_t>(cells[i]);
                const int32_t t = typ[rings.offset[k]];
                const int32_t y = sy + rings.dy[k], x = sx + rings.dx[k];
                if (!board(h, want(y, x, l, 0, t)) || !board(o, want(y, x, l, 1, t))) break;
            }
            // The rest of a ring that ended.
            while (i < cells.size() && cells[i] < end) ++i;
        }
    } else if (inland) {
        // Every ring lies on the map: the cells are read straight from the type layer.
        const Rings& rings = ringCells();
        const int8_t* typ = m_world.mapTypLayer().data() + sy * MAP_SIZE + sx;
        // Most rings hold no building at all.
        const uint32_t withBuildings = stationRings(m_world, *m_simCache, s, false);
        for (int32_t l = 1; l <= kRings; ++l) {
            // A ring of no buildings answers 0 everywhere, which always fits while there is
            // room (with none, its first cell would end it).
            if (!(withBuildings & (1u << l)) && cap - h - o >= 0) continue;
            for (int32_t k = rings.start[l]; k < rings.start[l + 1]; ++k) {
                const int32_t t = typ[rings.offset[k]];
                if (buildingKind(t) < 0) {
                    // Neither kind answers anything here.
                    if (!board(h, 0) || !board(o, 0)) break;
                    continue;
                }
                const int32_t y = sy + rings.dy[k], x = sx + rings.dx[k];
                if (!board(h, want(y, x, l, 0, t)) || !board(o, want(y, x, l, 1, t))) break;
            }
        }
    } else {
        for (int32_t l = 1; l <= kRings; ++l) {
            bool full = false;
            for (int32_t dy = -l; dy <= l && !full; ++dy) {
                const int32_t ady = std::abs(dy);
                const int32_t y = sy + dy;
                for (int32_t x : {sx + ady - l, sx + l - ady}) {
                    const int32_t t = m_world.getMapTyp(y, x);
                    full = !board(h, want(y, x, l, 0, t)) || !board(o, want(y, x, l, 1, t));
                    if (full || ady == l) break;
                }
            }
        }
    }
    m_world.trains.m_aPaH[n * kGroups + g] = static_cast<int16_t>(h / 16);
    m_world.trains.m_aPaO[n * kGroups + g] = static_cast<int16_t>(o / 16);
}

int32_t Simulation::trainGetOff_main_main(int32_t y, int32_t x, int32_t l, int32_t pt, int32_t pe) {
    const int32_t t = m_world.getMapTyp(y, x);
    const int32_t kind = buildingKind(t);
    if (kind >= 0) {
        const int32_t scale = 1 << levelIndex(t);
        int32_t m = (100 - m_world.getMapPr2(y, x)) * scale * (16 - l) / (RND_get(32) + 128);
        m = std::min(m, pe);
        // People seldom travel between buildings of the same kind.
        if (kind == pt) m /= 16;
        if (m <= 0) return 0;
        m_world.addMapPr2(y, x, m * 8 / scale + 1);
        return m;
    }
    // A shopper may get off at a road.
    if (t == 5 && pt == 1) return 1;
    return 0;
}

int32_t Simulation::trainGetOff_main(int32_t s, int32_t t, int32_t p) { return trainGetOff_rings(s, t, p, ~0u); }

int32_t Simulation::trainGetOff_rings(int32_t s, int32_t t, int32_t p, uint32_t rings) {
    int32_t r = p;
    const int32_t sy = m_world.stations.y(s);
    const int32_t sx = m_world.stations.x(s);
    for (int32_t l = 1; l <= kRings; ++l) {
        // Nobody gets off in a ring of no buildings (and no roads, for shoppers), and nothing
        // is drawn there; once everybody is off the answer is p whichever ring it ends in.
        if (!(rings & (1u << l))) continue;
        for (int32_t dy = -l; dy <= l; ++dy) {
            if (r == 0) return p;
            const int32_t ady = std::abs(dy);
            r -= trainGetOff_main_main(sy + dy, sx + ady - l, l, t, r);
            if (ady != l && r > 0) r -= trainGetOff_main_main(sy + dy, sx + l - ady, l, t, r);
        }
    }
    return p - r;
}

void Simulation::trainGetOff(int32_t n, int32_t st) {
    const int32_t base = n * kGroups;
    // The rings that can take anybody, worked out once the first group gets off (the map's
    // types do not change while people get off).
    bool ringsKnown = false;
    uint32_t homes = 0, shops = 0;
    for (int32_t k = 0; k < kGroups;) {
        const int32_t ph = m_world.trains.m_aPaH[base + k];
        const int32_t po = m_world.trains.m_aPaO[base + k];
        if (ph == 0 && po == 0) return;
        const int32_t b = m_world.stations.aSS(base + k);
        // A boarding station outside the table (a damaged save) cannot be matched or paid
        // for: such a group just stays on board.
        if (b < 0 || b >= m_world.stations.size()) {
            ++k;
            continue;
        }
        const int32_t dist = m_world.stations.distance(b, st);
        if (b == st) {
            // Back where they boarded: they leave without paying and the trip is undone.
            m_world.stations.setPDH(b, std::max(0, m_world.stations.pDH(b) - ph));
            m_world.stations.setPDO(b, std::max(0, m_world.stations.pDO(b) - po));
            removeGroup(m_world, n, k);
            continue;
        }
        if (dist < 6) {
            ++k;
            continue;
        }
        if (!ringsKnown) {
            homes = stationRings(m_world, *m_simCache, st, false);
            shops = stationRings(m_world, *m_simCache, st, true);
            ringsKnown = true;
        }
        const int32_t h = trainGetOff_rings(st, 0, ph, homes);
        const int32_t o = trainGetOff_rings(st, 1, po, shops);
        m_world.trains.m_aPaH[base + k] = static_cast<int16_t>(ph - h);
        m_world.trains.m_aPaO[base + k] = static_cast<int16_t>(po - o);
        m_world.stations.setPTM(b, m_world.stations.pTM(b) + (h + o));
        m_world.stations.setPTM(st, m_world.stations.pTM(st) + (h + o));
        m_world.stations.setPDH(b, m_world.stations.pDH(b) + h);
        m_world.stations.setPDO(b, m_world.stations.pDO(b) + o);
        m_world.stations.setPDH(st, m_world.stations.pDH(st) + o);
        m_world.stations.setPDO(st, m_world.stations.pDO(st) + h);
        const int64_t fare = static_cast<int64_t>(dist) * (h + o) / 5;
        m_accounts.addFund(m_world, fare);
        m_world.trains.m_IncomeD[n] += fare * 300000;
        m_world.trains.m_IncomeM[n] += fare * 300000;
        m_world.trains.m_IncomeY[n] += fare * 300000;
        if (ph - h != 0 || po - o != 0)
            ++k;
        else
            removeGroup(m_world, n, k);
    }
}
