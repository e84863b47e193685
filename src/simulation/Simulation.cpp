#include "simulation/Simulation.h"

#include "simulation/SimulationCache.h"
#include "world/Train.h"

Simulation::Simulation(WorldState& world, Accounts& accounts)
    : m_world(world),
      m_accounts(accounts),
      m_simCache(std::make_unique<SimulationCache>()),
      m_trainRails(&m_simCache->trainRails) {}

void Simulation::forgetCaches() {
    // The trains' snapshots may be left to the runner that goes: they are worked out first.
    m_world.trains.settleSnapshots();
    m_simCache = std::make_unique<SimulationCache>();
    m_trainRails = &m_simCache->trainRails;
}

Simulation::~Simulation() = default;
