// The buildings' passenger counters between trips: hourly decay, and once a day the slow
// decline of buildings that sent nobody, which may end in demolition.
#include "simulation/Simulation.h"

void Simulation::renewPassenger(int32_t nt) {
    for (int32_t y = 0; y < MAP_SIZE; ++y) {
        for (int32_t x = 0; x < MAP_SIZE; ++x) {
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
