// What happens to the trains after a run of sub-steps: the next route point is looked up,
// route points are served by their timetables, dead ends turn trains, segment ends lead on.
#include <algorithm>
#include <cstdint>
#include <iterator>

#include "simulation/Accounts.h"
#include "simulation/SimEvents.h"
#include "simulation/Simulation.h"
#include "simulation/SimulationCache.h"
#include "simulation/TrainRunner.h"
#include "support/Text.h"
#include "world/Bunki.h"
#include "world/Form.h"
#include "world/Rail.h"
#include "world/Train.h"
#include "world/TrainRails.h"

namespace {

// How long a train stands that has no room to run (the shortest stop of a timetable).
constexpr int32_t kNoRoomWait = 30000;

}  // namespace

void Simulation::advanceTrain_eventPass() {
    const int nSize = m_world.trains.size();
    for (int n = 0; n < nSize; ++n) advanceTrain_eventPass(n);
}

void Simulation::advanceTrain_eventPass(int n) {
    if (!m_world.trains.isArrange(n) || m_world.trains.m_SP[n] < 0) return;
    if (m_world.trains.m_aRP[2 * n] > 0 && m_world.trains.m_NP[n] > 0) return;
    if (m_world.trains.m_NF[n] == -2) {
        m_world.trains.searchForm(track(), n);
        m_world.trains.checkStop(track(), n);
    } else if (m_world.trains.m_NF[n] >= 0 && m_world.trains.m_NP[n] <= 0) {
        advanceTrain_form(n);
    } else if (m_world.trains.m_aRP[2 * n] > 0) {
        // The turning place one cell before a dead end.
        advanceTrain_turn(n);
    } else {
        advanceTrain_railEnd(n);
    }
}

void Simulation::advanceTrain_form(int n) {
    const int f = m_world.trains.m_NF[n];
    if (!m_world.forms.isValid(f)) {
        // The point went away with its station while the train was on its way.
        m_world.trains.m_NF[n] = -2;
        return;
    }
    const int st = m_world.forms.station(f);
    const int32_t t = m_world.getDiaTime();
    const int32_t c = m_world.forms.getDD(f, t);
    if (c != 4) trainGetOff(n, st);
    m_world.trains.m_NF[n] = -2;
    if (c == 2) {
        m_world.trains.m_SP[n] = -30000;
    } else if (c == 3) {
        m_world.trains.m_SP[n] = -600000;
    } else if (c != 4) {
        if ((c & 7) == 1) m_world.trains.reverse(track(), n);
        m_world.trains.m_SP[n] = departureWait(f, t);
    }
}

int32_t Simulation::departureWait(int f, int32_t t) {
    // Every point the editor writes has a departure slot; a day without one only stands the
    // least time instead of searching for ever.
    for (int32_t s = t; s < t + 72; ++s) {
        const int32_t code = m_world.forms.getDD(f, s % 72);
        if (code < 2) continue;
        int64_t dep;
        if (code == 4) dep = static_cast<int64_t>(s) * 1200000;
        else if (code == 2) dep = static_cast<int64_t>(s) * 1200000 + 30000;
        else if (code == 3) dep = static_cast<int64_t>(s) * 1200000 + 600000;
        else dep = static_cast<int64_t>(s + 1) * 1200000;
        return static_cast<int32_t>(std::min<int64_t>(m_world.clock() % 86400000 - dep, -30000));
    }
    return -30000;
}

void Simulation::advanceTrain_railEnd(int n) {
    const int r = m_world.trains.m_aRN[2 * n];
    // The way on from the start of r depends only on the track, so it is worked out once.
    const TrainRails::Turn& w = m_simCache->trainRails.turn(m_world.rails, r);
    if (w.kind == TrainRails::Turn::ON) {
        m_world.trains.moveRail(track(), n, w.a);
    } else if (w.kind == TrainRails::Turn::FORK) {
        bool straight = m_world.junctions.isStraight(m_world.junctions.searchIndex(w.y, w.x), m_world.getDiaTime());
        if (w.aBends) straight = !straight;
        m_world.trains.moveRail(track(), n, straight ? w.a : w.b);
    } else {
        // A dead end, or a meeting of tracks with no way on within 47 degrees: turn back.
        advanceTrain_turn(n);
    }
}

void Simulation::advanceTrain_turn(int n) {
    m_world.trains.reverse(track(), n);
    // Between two dead ends less than four cells apart the turning places meet or cross:
    // the train would turn back again at once, for ever, and the clock would stand still.
    // It stands as long as the shortest stop instead, then turns again.
    if (m_world.trains.m_NF[n] == -1 && std::min(m_world.trains.m_aRP[2 * n], m_world.trains.m_NP[n]) <= 0) m_world.trains.m_SP[n] = -kNoRoomWait;
}

// Whether any two placed trains have an end in the same snapshot cell; most checks find
// none, and then no train of the list can collide.
static bool anySharedCell(SharedCells& cells, const Train& trains) {
    cells.clear();
    bool shared = false;
    for (int n = 0; n < trains.size() && !shared; ++n) {
        if (!trains.isArrange(n)) continue;
        shared = cells.addTrain(trains.getMY(n, 0), trains.getMX(n, 0), trains.getMY(n, 1), trains.getMX(n, 1));
    }
    return shared;
}

bool Simulation::advanceTrain_collisionCheck(SimEvents& events) {
    if (m_world.clock() % 10000 != 0) return false;
    const std::vector<int32_t> changed = m_world.trains.renewMYX(track());
    return !changed.empty() && anySharedCell(m_simCache->cells, m_world.trains) &&
           advanceTrain_collision(changed, events);
}

bool Simulation::advanceTrain_collision(const std::vector<int32_t>& changed, SimEvents& events) {
    for (int32_t k : changed) {
        const int j = m_world.trains.checkCollision(k);
        if (j < 0) continue;
        m_world.trains.setNonPlacement(k);
        m_world.trains.setNonPlacement(j);
        m_accounts.addFund(m_world, -static_cast<int64_t>(Accounts::getCostTrain(m_world.trains.m_Typ[k])));
        m_accounts.addFund(m_world, -static_cast<int64_t>(Accounts::getCostTrain(m_world.trains.m_Typ[j])));
        events.collisions.push_back({m_world.trains.aMX()[2 * k], m_world.trains.aMY()[2 * k], k, j});
        return true;
    }
    return false;
}
