// The clock's side of the game flow: what it makes of the simulation's events (the
// messages, the pause and the repaints that the simulation itself never writes), and the
// frame pacing that gives the simulation its real-time budget.
#include "flow/GameFlow.h"
#include "flow/Session.h"
#include "flow/TickClock.h"
#include "persistence/GameHistory.h"
#include "presentation/GameView.h"
#include "simulation/SimEvents.h"
#include "simulation/Simulation.h"
#include "support/Host.h"
#include "support/Text.h"
#include "world/WorldState.h"

int32_t GameFlow::runFrame(int32_t ms) {
    SimEvents events;
    return runFrame(ms, events);
}

int32_t GameFlow::runFrame(int32_t ms, SimEvents& events) {
    const int32_t done = m_sim.nextFrame(ms, refreshBudget(), events);
    takeSimEvents(events);
    return done;
}

void GameFlow::updateDate() {
    SimEvents events;
    m_sim.putDT(events);
    takeSimEvents(events);
}

RealTimeBudget GameFlow::refreshBudget() {
    return RealTimeBudget{m_host, m_session.tick().pacer().lastRefresh(), static_cast<uint32_t>(m_world.getRRate())};
}

void GameFlow::wm_paint(Graphics& g) {
    if (!m_gameView.drawsFrame()) return;
    m_session.frameStarted(m_host.timeGetTime(), static_cast<uint32_t>(m_world.getRRate()));
    const bool map = m_gameView.drawsGameMap(g);
    prepareFrame(g);
    paint(g);
    // The map drawn answers a load's request for it; the frame answers the repaint request.
    m_session.frameEnded(map);
}

void GameFlow::takeSimEvents(const SimEvents& events) {
    // A collision stops the game until the player has read what happened and resumes.
    for (const SimEvents::Collision& c : events.collisions) {
        putMsg(collisionMessage(c.x, c.y), -1);
        m_world.setPauseBits(WorldState::PAUSED_BY_PLAYER);
        m_session.requestRepaint();
    }
    // The picture is brought up to date before more is simulated, and at every new hour.
    if (events.budgetSpent || events.newHour) m_session.requestRepaint();
    if (events.dateUpdated) setDateTexts();
    for (const MonthEntry& e : events.monthsEnded) m_gameHistory.m_history.add(e);
}

J_String GameFlow::collisionMessage(int32_t x, int32_t y) {
    J_String msg = sj("衝突事故(");
    msg += x;
    msg += ",";
    msg += y;
    msg += ")";
    return msg;
}
