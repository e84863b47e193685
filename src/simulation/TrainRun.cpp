#include <algorithm>

#include "simulation/Accounts.h"
#include "simulation/SimEvents.h"
#include "simulation/Simulation.h"
#include "simulation/SimulationCache.h"
#include "simulation/TrainRunner.h"
#include "world/Rail.h"
#include "world/Train.h"
#include "world/TrainRails.h"

namespace {

constexpr int64_t kCheckPeriod = 10000;      // ms between the trains' cell refresh and collision test
constexpr int64_t kCostUnit = 300000;        // running-cost accumulator units per money unit

}  // namespace

int32_t Simulation::advanceTrain(int32_t ms, const RealTimeBudget& budget, SimEvents& events) {
    // Only a damaged save can put a train on track that is not there (a head on a free or
    // missing slot, a tail on a missing one; a tail on a freed slot is normal, it catches up).
    // Run, such a train would read past the track table or turn on the spot for ever; it
    // leaves the track instead, as when its track is removed.
    const int16_t* rn = m_world.trains.m_aRN.data();
    const int32_t slots = m_world.rails.size();
    for (int n = 0; n < m_world.trains.size(); ++n) {
        const int32_t head = rn[2 * n], tail = rn[2 * n + 1];
        if (head < 0) continue;  // not placed (isArrange)
        if (!m_world.rails.isValid(head & Rail::INDEX_MASK) || tail < 0 || (tail & Rail::INDEX_MASK) >= slots)
            m_world.trains.setNonPlacement(n);
    }
    m_simCache->trainRails.begin(m_world.rails, m_world.forms);
    TrainRunner& runner = TrainRunner::forFrame(*this, m_bTrainRunPlain == 0);
    int32_t done = 0;
    while (done < ms) {
        // Real-time budget: the first run always happens, so every frame makes progress.
        if (done > 0 && budget.spent()) {
            events.budgetSpent = true;
            break;
        }
        done += runner.run(ms - done);
        if (m_world.clock() % kCheckPeriod == 0 && runner.check(events)) break;
    }
    runner.settleAll();
    runner.endFrame();
    // Charge the whole money units of the running costs; the rest stays accumulated.
    m_accounts.addFund(m_world, -(m_world.runningCost() / kCostUnit));
    m_world.setRunningCost(m_world.runningCost() % kCostUnit);
    m_simCache->trainRails.end();
    return done;
}
