// Sub-steps of train motion: each is as long as possible but ends when anything happens to
// any train; within it every placed train moves by exact integer kinematics.
#include <algorithm>
#include <cmath>

#include "simulation/Simulation.h"
#include "world/Train.h"

int32_t Train::researchNextCount(int32_t ms) {
    const int nSize = size();
    for (int n = 0; n < nSize; ++n) {
        if (m_aRN[2 * n] < 0) continue;
        int32_t v = m_SP[n];
        if (v < 0) {
            ms = std::min(ms, -v);
            continue;
        }
        const int32_t a = 20;
        const int32_t top = getMaxSP_um(n);
        int32_t gap = top - v;
        if (gap < 0) {
            m_SP[n] = top;
            v = top;
            gap = 0;
        }
        const int64_t d = std::min(m_aRP[2 * n], m_NP[n]);
        if (d <= 0) return 0;
        if (gap == 0) {
            // Half the remaining distance at most, rounded up.
            const int64_t twoV = 2 * static_cast<int64_t>(v);
            const int64_t t = (d + twoV - 1) / twoV;
            if (t < ms) ms = static_cast<int32_t>(t);
        } else {
            // Up to the millisecond in which the train reaches its top speed (capped there), so
            // that a speed off the steps of the acceleration still ends a sub-step.
            ms = std::min(ms, (gap + a - 1) / a);
            const int64_t vv = 2 * d * a + static_cast<int64_t>(v) * v;
            const int64_t w = static_cast<int64_t>(ms) * a + v;
            if (w * w > vv) {
                const float s = (std::sqrt(static_cast<float>(vv)) - static_cast<float>(v)) / static_cast<float>(a);
                ms = std::max(1, static_cast<int32_t>(s));
            }
        }
    }
    return ms;
}

int32_t Simulation::advanceTrain_subStep(int32_t ms) { return m_world.trains.researchNextCount(ms); }

std::vector<int32_t> Simulation::advanceTrain_nextCount(int32_t ms) {
    std::vector<int32_t> result(1, 0);
    while (ms > 0) {
        int32_t step = static_cast<int32_t>(std::min<int64_t>(ms, 10000 - m_world.clock() % 10000));
        step = advanceTrain_subStep(step);
        ms -= step;
        m_world.setClock(m_world.clock() + step);
        result[0] += step;
        advanceTrain_moveTrains(step, result);
        // An empty sub-step means an event is pending: the event pass deals with it first.
        if (result.size() > 1 || m_world.clock() % 10000 == 0 || step <= 0) break;
    }
    return result;
}

void Simulation::advanceTrain_moveTrains(int32_t step, std::vector<int32_t>& events) {
    const int nSize = m_world.trains.size();
    for (int n = 0; n < nSize; ++n) {
        if (m_world.trains.m_aRN[2 * n] < 0) continue;
        const int32_t v = m_world.trains.m_SP[n];
        if (v < 0) {
            // Standing: the wait runs down; when it is over, passengers board.
            m_world.trains.m_SP[n] = v + step;
            if (m_world.trains.m_SP[n] == 0) {
                takeTrain(n);
                events.push_back(n);
            }
            continue;
        }
        int64_t c = m_world.trains.getMaxSP_km(n) / 10;
        int64_t a = 0;
        const int32_t top = m_world.trains.getMaxSP_um(n);
        if (v < top) {
            a = 20;
            c *= 3;
            m_world.trains.m_SP[n] = static_cast<int32_t>(std::min<int64_t>(top, v + a * step));
        }
        const int64_t l = static_cast<int64_t>(v) * step + a * step * step / 2;
        if (m_world.trains.advance(track(), n, l)) events.push_back(n);
        const int64_t cost = c * step;
        m_world.setRunningCost(m_world.runningCost() + cost);
        m_world.trains.m_IncomeD[n] -= cost;
        m_world.trains.m_IncomeM[n] -= cost;
        m_world.trains.m_IncomeY[n] -= cost;
    }
}
