#include "simulation/Simulation.h"

#include "simulation/SimulationCache.h"
#include "world/Train.h"

Simulation::Simulation(WorldState& world, Accounts& accounts)
    : m_world(world), m_accounts(accounts), m_simCache(std::make_unique<SimulationCache>()) {}

Simulation::~Simulation() = default;

TrainTrack Simulation::track() const { return {m_world.rails, m_world.forms, m_simCache->trainRails}; }
