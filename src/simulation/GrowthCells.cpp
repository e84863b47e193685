// The cell queries of growth: where it lays roads, how strongly roads favour a building
// site, the neighbour land value that spreads outward from the stations, and how hard a
// cell is to build over.
#include <algorithm>
#include <climits>

#include "simulation/Simulation.h"

namespace {

constexpr int32_t kTrack = 4;
constexpr int32_t kRoad = 5;
constexpr int32_t kStation = 6;
constexpr int32_t kAlongX = 17;
constexpr int32_t kAlongY = 68;
constexpr int32_t kCrossing = 85;

}  // namespace

int32_t Simulation::searchNeiLandVal(int32_t yx) {
    const int32_t y = yx / MAP_SIZE;
    const int32_t x = yx % MAP_SIZE;
    // Cells outside the map read as -1.
    return std::max({m_world.getMapVal(y - 1, x), m_world.getMapVal(y + 1, x), m_world.getMapVal(y, x - 1),
                     m_world.getMapVal(y, x + 1)});
}

int32_t Simulation::getRoadExtends_main(int32_t a, int32_t w, int32_t v) {
    const int32_t y = a / MAP_SIZE + w;
    const int32_t x = a % MAP_SIZE + v;
    const int32_t t = m_world.getMapTyp(y, x);
    const int32_t axis = v == 0 ? kAlongX : kAlongY;
    if (t == kRoad && (m_world.getMapPrm(y, x) & kAlongX) != 0 && v == 0) return kAlongX;
    if (t == kRoad && (m_world.getMapPrm(y, x) & kAlongY) != 0 && w == 0) return kAlongY;
    // A platform track cell draws a road to it, also across the station beside it.
    if (t == kTrack && m_world.getMapPr2(y, x) != -1) return axis;
    if (t == kStation && m_world.getMapTyp(y + w, x + v) == kTrack && m_world.getMapPr2(y + w, x + v) != -1)
        return axis;
    return 0;
}

int32_t Simulation::getRoadExtends(int32_t a) {
    const int32_t t = m_world.getMapTyp(a / MAP_SIZE, a % MAP_SIZE);
    if (t == kTrack || t == kStation) return 0;
    if (t == kRoad && m_world.getMapPrm(a / MAP_SIZE, a % MAP_SIZE) == kCrossing) return 0;
    return getRoadExtends_main(a, -1, 0) | getRoadExtends_main(a, 1, 0) | getRoadExtends_main(a, 0, -1) |
           getRoadExtends_main(a, 0, 1);
}

int32_t Simulation::getRoadNeighbor(int32_t y, int32_t x) {
    int32_t n = 0;
    if (m_world.getMapTyp(y - 1, x) == kRoad && m_world.getMapPrm(y - 1, x) == kAlongY) ++n;
    if (m_world.getMapTyp(y + 1, x) == kRoad && m_world.getMapPrm(y + 1, x) == kAlongY) ++n;
    if (m_world.getMapTyp(y, x - 1) == kRoad && m_world.getMapPrm(y, x - 1) == kAlongX) ++n;
    if (m_world.getMapTyp(y, x + 1) == kRoad && m_world.getMapPrm(y, x + 1) == kAlongX) ++n;
    return n;
}

int32_t Simulation::eviction(int32_t y, int32_t x) {
    int32_t t = m_world.getMapTyp(y, x);
    if (t == 1 || t == 2) return 0;
    if (t == 3) return 2;
    if (t >= 7 && t <= 18) return 1 << (t - 6);
    if (t >= 19 && t <= 30) return 1 << (t - 18);
    // Outside the map, company land, track, road, station.
    return INT32_MAX;
}
