#include "game/Game.h"

#include <algorithm>

#include "flow/GameFlow.h"
#include "flow/GameWindows.h"
#include "flow/PanelTexts.h"
#include "flow/Session.h"
#include "persistence/GameHistory.h"
#include "persistence/GameSaves.h"
#include "persistence/LoginAccount.h"
#include "persistence/OnlineServices.h"
#include "presentation/GameView.h"
#include "simulation/Accounts.h"
#include "simulation/Simulation.h"
#include "world/Bunki.h"
#include "world/Form.h"
#include "world/Rail.h"
#include "world/Station.h"
#include "world/Train.h"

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
    world.stations.resizeASS(0);
}

}  // namespace

// The parts are made in the order they depend on one another: the books and the history
// over the world, the simulation over both, the persistence, the view, and last the flow
// over all of them.
Game::Game(Host& host, Settings settings)
    : Canvas(host),
      m_settings(std::move(settings)),
      m_accounts(std::make_unique<Accounts>()),
      m_gameHistory(std::make_unique<GameHistory>(m_world, m_settings)),
      m_sim(std::make_unique<Simulation>(m_world, *m_accounts)),
      m_login(std::make_unique<LoginAccount>()),
      m_saves(std::make_unique<GameSaves>(
          m_world, *m_login, *m_gameHistory, m_settings, host,
          GameSaves::Notices{[this](const J_String& text, int32_t ms) { m_flow->putMsg(text, ms); },
                             [this] { m_gameView->markGround3DStale(); }})),
      m_online(std::make_unique<OnlineServices>(*m_login, m_world, m_settings, host)),
      m_session(std::make_unique<Session>()),
      m_windows(std::make_unique<GameWindows>()),
      m_gameView(std::make_unique<GameView>(m_world, *m_session, *m_windows, *m_gameHistory, size(), *m_sim)),
      m_panelTexts(std::make_unique<PanelTexts>()),
      m_flow(std::make_unique<GameFlow>(GameFlow::Parts{*this, host, m_settings, m_world, *m_accounts, *m_gameHistory,
                                                        *m_sim, *m_login, *m_saves, *m_online, *m_session, *m_windows,
                                                        *m_panelTexts, *m_gameView})) {
    m_sim->initRandom(m_settings, host);
    emptyTables(m_world);
    m_gameView->init3D();
    m_online->initOnline(*m_saves);
    // The key table.
    m_session->initKey();
}

Game::~Game() = default;

void Game::wm_timer() { m_flow->wm_timer(); }
void Game::wm_paint(Graphics& g) { m_flow->wm_paint(g); }
void Game::_wm_size(int h, int w) {
    Canvas::_wm_size(std::max(h, static_cast<int>(MIN_CANVAS)), std::max(w, static_cast<int>(MIN_CANVAS)));
}
void Game::wm_size(int h, int w) { m_flow->wm_size(h, w); }
bool Game::wm_destroy() { return m_flow->wm_destroy(); }
void Game::processIMEEvent(const J_String& text) { m_flow->processIMEEvent(text); }
void Game::change3D() { m_flow->change3D(); }
DJFont* Game::getDJFont() const { return m_flow->getDJFont(); }

TrainTrack Game::track() const { return m_sim->track(); }

const ViewState& Game::view() const { return m_gameView->state(); }
ViewState& Game::viewForTest() { return m_gameView->stateForTest(); }

const WindowSlots& Game::wnd() const { return m_windows->slots(); }
WkWnd2& Game::wkwForTest() { return m_windows->table(); }
const WkWnd2& Game::wkw() const { return m_windows->table(); }
