#include <algorithm>

#include "world/MainCanvas.h"

namespace {

constexpr int64_t kCheckPeriod = 10000;      // ms between the trains' cell refresh and collision test
constexpr int64_t kCostUnit = 300000;        // running-cost accumulator units per money unit

}  // namespace

int32_t MainCanvas::advanceTrain(int32_t ms) {
    int32_t done = 0;
    bool budgetUsed = false;
    while (done < ms) {
        // Real-time budget: the first run always happens, so every frame makes progress.
        if (done > 0) {
            const uint32_t elapsed = m_host.timeGetTime() - m_dwLastRefresh;
            if (elapsed >= static_cast<uint32_t>(getRRate())) {
                m_bRepaint = 1;
                budgetUsed = true;
                break;
            }
        }
        done += advanceTrain_nextCount(ms - done)[0];
        advanceTrain_eventPass();
        if (m_la[0] % kCheckPeriod == 0 && advanceTrain_collisionCheck()) break;
    }
    if (budgetUsed) m_bRepaint = 1;
    // Charge the whole money units of the running costs; the rest stays accumulated.
    addFund(-(m_la[2] / kCostUnit));
    m_la[2] %= kCostUnit;
    return done;
}

std::vector<int32_t> MainCanvas::advanceTrain_nextCount(int32_t ms) {
    std::vector<int32_t> result(1, 0);
    while (ms > 0) {
        int32_t step = static_cast<int32_t>(std::min<int64_t>(ms, kCheckPeriod - m_la[0] % kCheckPeriod));
        step = advanceTrain_subStep(step);
        ms -= step;
        m_la[0] += step;
        result[0] += step;
        advanceTrain_moveTrains(step, result);
        // An empty sub-step means an event is pending: the event pass deals with it first.
        if (result.size() > 1 || m_la[0] % kCheckPeriod == 0 || step <= 0) break;
    }
    return result;
}

// ---- Per-train hooks. The train table fills these in; with no train placed there is
// ---- nothing to shorten a sub-step, to move, to handle or to collide.

int32_t MainCanvas::advanceTrain_subStep(int32_t ms) { return ms; }

void MainCanvas::advanceTrain_moveTrains(int32_t, std::vector<int32_t>&) {}

void MainCanvas::advanceTrain_eventPass() {}

bool MainCanvas::advanceTrain_collisionCheck() { return false; }
