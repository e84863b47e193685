/*
 * Lets at most m_slots callers run at once and queues the others in one line per lane, first come
 * first served, with lower lanes going first. Each enter() that returns true needs one leave() for
 * the same lane; after false there must be none.
 */
#include "HashGate.h"

#include <algorithm>

namespace server {

HashGate::HashGate(int slots, size_t firstWaiting, size_t laterWaiting, std::chrono::milliseconds laterPatience)
    : m_slots(slots), m_firstWaiting(firstWaiting), m_laterWaiting(laterWaiting), m_laterPatience(laterPatience) {}

bool HashGate::mayGo(Lane lane, const Waiter* w) const {
    if (m_active >= m_slots) return false;
    size_t l = static_cast<size_t>(lane);
    for (size_t before = 0; before < l; ++before)
        if (!m_lines[before].empty()) return false;
    if (m_lines[l].front() != w) return false;
    // Later may hold all slots but one, so 3 of 4, which keeps a slot for the other lanes. With a
    // single slot, max() still lets it run.
    return lane != Lane::Later || m_activeLater < std::max(1, m_slots - 1);
}

bool HashGate::enter(Lane lane) {
    std::unique_lock lock(m_mutex);
    Waiter self;
    auto& line = m_lines[static_cast<size_t>(lane)];
    if (lane == Lane::Later && line.size() >= m_laterWaiting) return false;
    if (lane == Lane::First && line.size() >= m_firstWaiting) return false;
    auto at = line.insert(line.end(), &self);
    bool go;
    if (lane != Lane::Later) {
        m_cv.wait(lock, [&] { return mayGo(lane, &self); });
        go = true;
    } else {
        go = m_cv.wait_for(lock, m_laterPatience, [&] { return mayGo(lane, &self); });
    }
    // Done on giving up too: self dies with this call, and its stale pointer would block the line.
    line.erase(at);
    if (go) {
        ++m_active;
        if (lane == Lane::Later) ++m_activeLater;
    }
    // The next in line may be free to go now (another slot, or this one gave up).
    m_cv.notify_all();
    return go;
}

void HashGate::leave(Lane lane) {
    {
        std::lock_guard lock(m_mutex);
        --m_active;
        if (lane == Lane::Later) --m_activeLater;
    }
    m_cv.notify_all();
}

size_t HashGate::waiting(Lane lane) {
    std::lock_guard lock(m_mutex);
    return m_lines[static_cast<size_t>(lane)].size();
}

}  // namespace server
