#include "world/MainCanvas.h"

#include "persistence/GameHistory.h"
#include "simulation/Accounts.h"
#include "simulation/SimulationCache.h"

#include "toolkit/WkWnd.h"

// Fields carry their initial values in the fragments; what needs more than a value is set
// up by the subsystems' init calls below as they come.
MainCanvas::MainCanvas(Host& host, Settings settings)
    : Canvas(host),
      m_settings(std::move(settings)),
      m_simCache(std::make_unique<SimulationCache>()),
      m_accounts(std::make_unique<Accounts>()),
      m_gameHistory(std::make_unique<GameHistory>(m_world, m_settings)) {
    initRandom();
    initTables();
    initTrains();
    init3D();
    initOnline();
    // The window toolkit's tables and the key table.
    m_wkw.init();
    initKey();
}

MainCanvas::~MainCanvas() = default;

TrainTrack MainCanvas::track() const { return {m_world.rails, m_world.forms, m_simCache->trainRails}; }
