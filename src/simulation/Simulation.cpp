#include "simulation/Simulation.h"

#include "simulation/SimulationCache.h"
#include "world/Train.h"

Simulation::Simulation(WorldState& world, Accounts& accounts)
    : m_world(world),
      m_accounts(accounts),
      m_simCache(std::make_unique<SimulationCache>()),
      m_trainRails(m_simCache->trainRails) {}

Simulation::~Simulation() = default;
