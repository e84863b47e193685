/*
 * Binds the game flow to the parts it works over, creates the command steps on top of them, and
 * passes size, key, repaint, track, view and window calls on to the part that answers each.
 */
#include "flow/GameFlow.h"
#include "construction/CommandSteps.h"

#include "flow/GameWindows.h"
#include "presentation/GameView.h"
#include "simulation/Simulation.h"
#include "support/Canvas.h"

GameFlow::GameFlow(const Parts& parts)
    : m_canvas(parts.canvas),
      m_host(parts.host),
      m_settings(parts.settings),
      m_world(parts.world),
      m_accounts(parts.accounts),
      m_gameHistory(parts.gameHistory),
      m_sim(parts.sim),
      m_login(parts.login),
      m_saves(parts.saves),
      m_online(parts.online),
      m_session(parts.session),
      m_windows(parts.windows),
      m_panelTexts(parts.panelTexts),
      m_gameView(parts.gameView),
      m_steps(std::make_unique<CommandSteps>(*this, m_world, m_accounts, m_saves, m_session, m_windows)) {}

// Defined here because the header only declares CommandSteps, and destroying the unique_ptr to it
// needs the complete type.
GameFlow::~GameFlow() = default;

int GameFlow::getWidth() const { return m_canvas.getWidth(); }
int GameFlow::getHeight() const { return m_canvas.getHeight(); }
int GameFlow::getKeypadState() const { return m_canvas.getKeypadState(); }
void GameFlow::repaint() { m_canvas.repaint(); }

TrainTrack GameFlow::track() const { return m_sim.track(); }
const ViewState& GameFlow::view() const { return m_gameView.state(); }

const WindowSlots& GameFlow::wnd() const { return m_windows.slots(); }
WkWnd2& GameFlow::wkw() { return m_windows.table(); }
const WkWnd2& GameFlow::wkw() const { return m_windows.table(); }
