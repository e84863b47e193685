// The buildings' passenger counters between trips: hourly decay, and once a day the slow
// decline of buildings that sent nobody, which may end in demolition.
#include <cstdint>
#include <cstring>

#include "simulation/Simulation.h"

namespace {

// Cells looked at together: most of the map holds no building, and eight type bytes are
// passed over with one test.
constexpr int32_t kChunk = 8;

// False only when none of the eight types is 7 or more (as unsigned bytes): adding 121 sets
// the top bit of every byte from 7 to 127, and a byte of 128 or more has it already; a carry
// out of such a byte can only add a false alarm.
bool mayHoldBuilding(const int8_t* p) {
    uint64_t x;
    std::memcpy(&x, p, sizeof x);
    return (((x + 0x7979797979797979ull) | x) & 0x8080808080808080ull) != 0;
}

}  // namespace

void Simulation::renewPassenger(int32_t nt) {
    static_assert(MAP_CELLS % kChunk == 0, "whole chunks");
    const int8_t* typ = m_world.mapTypLayer().data();
    for (int32_t first = 0; first < MAP_CELLS; first += kChunk) {
        if (!mayHoldBuilding(typ + first)) continue;
        for (int32_t yx = first; yx < first + kChunk; ++yx) {
            const int32_t y = yx / MAP_SIZE, x = yx % MAP_SIZE;
            const int32_t t = m_world.getMapTyp(y, x);
            if (t < 7 || t > 30) continue;

            int32_t arrivals = m_world.getMapPr2(y, x);
            arrivals += -arrivals / 64 - 4;
            m_world.setMapPr2(y, x, arrivals < 0 ? 0 : arrivals);

            int32_t departures = m_world.getMapPrm(y, x);
            if (departures > 0) {
                departures += -departures / 8 - 8;
                m_world.setMapPrm(y, x, departures < 0 ? 0 : departures);
            } else if (nt == 0) {
                // -7 for houses, -19 for shops: the type of a level-1 building.
                const int32_t floor = t <= 18 ? -7 : -19;
                if (RND_get(30000) < -departures) {
                    m_world.setMapTyp(y, x, CellType::VacantLand, 0);
                    departures = 0;
                }
                if (departures > floor) m_world.setMapPrm(y, x, departures - 1);
            }
        }
    }
}
