#include "world/MainCanvas.h"
#include "persistence/GameSaves.h"
#include "persistence/OnlineServices.h"

#include "persistence/GameHistory.h"
#include "persistence/LoginAccount.h"
#include "simulation/Accounts.h"
#include "simulation/Simulation.h"

#include "flow/GameWindows.h"
#include "flow/PanelTexts.h"
#include "presentation/GameView.h"
#include "toolkit/WkWnd.h"
#include "world/Bunki.h"
#include "world/Form.h"
#include "world/Rail.h"
#include "world/Station.h"
#include "world/Train.h"

// Fields carry their initial values in the fragments; what needs more than a value is set
// up by the subsystems' init calls below as they come.
namespace {

// Empties the track, station, route-point and junction tables with the junction limit
// (Bunki::init(128)), and the train table with the boarding stations of its passenger groups;
// run once when the game object is built.
void emptyTables(WorldState& world) {
    world.rails.resize(0);
    world.stations.resize(0);
    world.forms.resize(0);
    world.junctions.resize(0);
    world.junctions.init(128);
    world.resizeTrains(0);
    world.stations.m_aSS.clear();
}

}  // namespace

MainCanvas::MainCanvas(Host& host, Settings settings)
    : Canvas(host),
      m_settings(std::move(settings)),
      m_accounts(std::make_unique<Accounts>()),
      m_gameHistory(std::make_unique<GameHistory>(m_world, m_settings)),
      m_sim(std::make_unique<Simulation>(m_world, *m_accounts)),
      m_login(std::make_unique<LoginAccount>()),
      m_saves(
          std::make_unique<GameSaves>(m_world, *m_login, *m_gameHistory, m_settings, host,
                                      GameSaves::Notices{[this](const J_String& text, int32_t ms) { putMsg(text, ms); },
                                                         [this] { m_gameView->markGround3DStale(); }})),
      m_online(std::make_unique<OnlineServices>(*m_login, m_world, m_settings, host)),
      m_windows(std::make_unique<GameWindows>()),
      m_gameView(std::make_unique<GameView>(m_world, m_session, *m_windows, *m_gameHistory, *this, *m_sim)),
      m_panelTexts(std::make_unique<PanelTexts>()) {
    m_sim->initRandom(m_settings, m_host);
    emptyTables(m_world);
    m_gameView->init3D();
    m_online->initOnline(*m_saves);
    // The key table.
    m_session.initKey();
}

MainCanvas::~MainCanvas() = default;

TrainTrack MainCanvas::track() const { return m_sim->track(); }

const ViewState& MainCanvas::view() const { return m_gameView->state(); }
ViewState& MainCanvas::viewForTest() { return m_gameView->stateForTest(); }

const WindowSlots& MainCanvas::wnd() const { return m_windows->slots(); }
WkWnd2& MainCanvas::wkw() { return m_windows->table(); }
const WkWnd2& MainCanvas::wkw() const { return m_windows->table(); }
