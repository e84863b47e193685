// City growth, once per game hour: each station with enough demand may put up one
// building near it, then 16 cells of the slow land-value and road sweep are visited.
#include <algorithm>
#include <climits>
#include <cstdlib>

#include "simulation/Simulation.h"
#include "support/Lang.h"
#include "world/Station.h"

namespace {

constexpr int kNeiY[4] = {-1, 1, 0, 0};
constexpr int kNeiX[4] = {0, 0, -1, 1};

// Keeps RND_get(D * 500) + D * 250 within 32 bits.
constexpr int64_t kDemandCap = 2863311;

}  // namespace

void Simulation::develop_building(int32_t s) {
    const bool residential = m_world.stations.pDH(s) >= m_world.stations.pDO(s);
    // 64 bits: doubling beside large shops must not wrap before the cap below.
    int64_t d = residential ? m_world.stations.pDH(s) : m_world.stations.pDO(s) / 2;
    const int32_t spread = residential ? 256 : 128;
    int64_t bonus = residential ? 0 : -1;
    if (d < 5) return;

    int32_t a = RND_get(spread);
    int32_t b = RND_get(spread);
    const int32_t dy = (a * b / 4096) * (2 * RND_get(2) - 1);
    a = RND_get(spread);
    b = RND_get(spread);
    const int32_t dx = (a * b / 4096) * (2 * RND_get(2) - 1);
    const int32_t y = m_world.stations.y(s) + dy;
    const int32_t x = m_world.stations.x(s) + dx;

    const int64_t e = eviction(y, x);
    if (!residential) {
        for (int i = 0; i < 4; ++i) {
            int32_t t = m_world.getMapTyp(y + kNeiY[i], x + kNeiX[i]);
            if (t >= 19) bonus = 0;
            if (t >= 20) d *= 2;
        }
    }
    const int64_t r = 5 / (getRoadNeighbor(y, x) + 1);
    d = std::min(d, kDemandCap);
    const int32_t d32 = static_cast<int32_t>(d);
    const int32_t q = Math::sqrt(Math::sqrt(RND_get(d32 * 500) + d32 * 250));
    int64_t level = q / (std::abs(dy) * r + 5 + std::abs(dx) * r) - e + bonus;

    if (level < 1) return;
    if (level < e && !m_world.isCellType(y, x, CellType::Forest)) return;
    level = std::min<int64_t>(level, 12);
    if (residential) {
        m_world.stations.setPDH(s, 0);
        m_world.setMapTyp(y, x, WorldState::houseOfLevel(static_cast<int32_t>(level)), 0);
    } else {
        m_world.stations.setPDO(s, 0);
        m_world.setMapTyp(y, x, WorldState::shopOfLevel(static_cast<int32_t>(level)), 0);
    }
}

void Simulation::develop_landValue(int32_t p) {
    const int32_t y = p / MAP_SIZE;
    const int32_t x = p % MAP_SIZE;
    const int32_t t = m_world.getMapTyp(y, x);
    const int32_t level = m_world.getMapVal(y, x);
    if (t == 6) {
        // A station follows the square root of last month's passengers, swinging by one
        // around it. The bounds keep the level a signed byte: it never wraps round.
        const int32_t s = m_world.getMapPrm(y, x);
        const int32_t plm = s >= 0 && s < m_world.stations.size() ? m_world.stations.pLM(s) : 0;
        if (level < Math::sqrt(plm) && level < 127) m_world.addMapVal(p, 1);
        else if (level > -128) m_world.addMapVal(p, -1);
        return;
    }
    int32_t target = searchNeiLandVal(p) - 1;
    if (t != 5) target -= 1;
    if (level < target) m_world.setMapVal(p, target);
    const int32_t axes = getRoadExtends(p);
    if (axes != 0 && m_world.getMapVal(y, x) > 1) m_world.setMapTyp(y, x, CellType::Road, axes);
}

void Simulation::develop() {
    for (int32_t s = 0; s < m_world.stations.size(); ++s)
        if (m_world.stations.y(s) != -1) develop_building(s);

    for (int i = 0; i < 16; ++i) {
        // A cursor or order entry out of range (a damaged save) restarts the sweep instead
        // of reading past the map.
        if (m_world.growthCursor() < 0 || m_world.growthCursor() >= MAP_CELLS) m_world.setGrowthCursor(0);
        const int32_t p = m_world.growthOrder(m_world.growthCursor());
        if (p >= 0 && p < MAP_CELLS) develop_landValue(p);
        m_world.setGrowthCursor(m_world.growthCursor() + 1);
        if (m_world.growthCursor() == MAP_CELLS) m_world.setGrowthCursor(0);
    }
}
