// A fresh map: open field with forest patches, a few villages and shops, and the order in
// which growth will visit the cells. Every sweep runs row by row, columns left to right.
#include <array>
#include <utility>

#include "simulation/Simulation.h"
#include "world/Rail.h"

namespace {

// Neighbours in the order they are looked at: above, below, left, right.
constexpr int kNeiY[4] = {-1, 1, 0, 0};
constexpr int kNeiX[4] = {0, 0, -1, 1};

constexpr int8_t kField = 2;
constexpr int8_t kForest = 3;

}  // namespace

int32_t Simulation::createMap_spread() {
    // Forest per row, kept up to date during the sweep. A row with no forest in it or in the
    // rows beside it has no cell that can turn (and so makes no draw): it is passed over.
    std::array<int32_t, MAP_SIZE> rowForest{};
    for (int32_t i = 0; i < MAP_CELLS; ++i)
        if (m_world.mapTypAt(i) == kForest) ++rowForest[i / MAP_SIZE];
    int32_t turned = 0;
    for (int32_t y = 0; y < MAP_SIZE; ++y) {
        const int32_t near =
            rowForest[y] + (y > 0 ? rowForest[y - 1] : 0) + (y < MAP_SIZE - 1 ? rowForest[y + 1] : 0);
        if (near == 0) continue;
        for (int32_t x = 0; x < MAP_SIZE; ++x) {
            if (m_world.getMapTyp(y, x) != kField) continue;
            for (int i = 0; i < 4; ++i) {
                if (m_world.getMapTyp(y + kNeiY[i], x + kNeiX[i]) != kForest) continue;
                if (RND_get(8) == 0) {
                    m_world.setMapTyp(y, x, kForest);
                    ++rowForest[y];
                    ++turned;
                    break;
                }
            }
        }
    }
    return turned;
}

void Simulation::createMap() {
    for (int32_t y = 0; y < MAP_SIZE; ++y) {
        for (int32_t x = 0; x < MAP_SIZE; ++x) {
            m_world.setMapTyp(y, x, kField, 0);
            m_world.setMapVal(y * MAP_SIZE + x, 0);
        }
    }

    for (int i = 0; i < 2; ++i) {
        int32_t y = RND_get(64);
        int32_t x = RND_get(64);
        m_world.setMapTyp(y, x, kForest);
    }

    // The count is looked at only between sweeps, so a sweep always runs to its end.
    for (int32_t turned = 0; turned < 500;) turned += createMap_spread();

    for (int32_t turned = 0; turned < 400;) {
        int32_t y = RND_get(192);
        int32_t x = RND_get(192);
        if (m_world.getMapTyp(y, x) == kField) {
            m_world.setMapTyp(y, x, kForest);
            ++turned;
        }
    }

    for (int32_t turned = 0; turned < 1000;) turned += createMap_spread();

    // Villages: four tries around a centre, counted only after all four.
    for (int32_t built = 0; built < 128;) {
        int32_t cy = RND_get(142) + 6;
        int32_t cx = RND_get(142) + 6;
        for (int i = 0; i < 4; ++i) {
            int32_t y = cy + RND_get(3) - 1;
            int32_t x = cx + RND_get(3) - 1;
            if (m_world.getMapTyp(y, x) == kField) {
                m_world.setMapTyp(y, x, WorldState::houseOfLevel(RND_get(5) / 4 + 1));
                ++built;
            }
        }
    }

    // Shops start only next to an existing building.
    for (int32_t built = 0; built < 48;) {
        int32_t y = RND_get(138) + 8;
        int32_t x = RND_get(138) + 8;
        if (m_world.getMapTyp(y, x) != kField) continue;
        bool besideBuilding = false;
        for (int i = 0; i < 4 && !besideBuilding; ++i)
            besideBuilding =
                m_world.getMapTyp(y + kNeiY[i], x + kNeiX[i]) >= static_cast<int32_t>(CellType::FirstHouse);
        if (!besideBuilding) continue;
        m_world.setMapTyp(y, x, WorldState::shopOfLevel(RND_get(5) / 3 + 1));
        ++built;
    }

    m_world.rails.resize(0);

    std::vector<int32_t> order(MAP_CELLS);
    for (int32_t i = 0; i < MAP_CELLS; ++i) order[i] = i;
    for (int32_t i = 0; i < MAP_CELLS; ++i) {
        int32_t j = RND_get(MAP_CELLS);
        std::swap(order[i], order[j]);
    }
    m_world.setGrowthOrder(std::move(order));
}
