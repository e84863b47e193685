#include "HashGate.h"

#include <algorithm>

namespace server {

HashGate::HashGate(int slots, size_t laterWaiting, std::chrono::milliseconds laterPatience)
    : m_slots(slots), m_laterWaiting(laterWaiting), m_laterPatience(laterPatience) {}

bool HashGate::mayGo(Lane lane, const Waiter* w) const {
    if (m_active >= m_slots) return false;
    if (lane == Lane::First) return m_first.front() == w;
    return m_first.empty() && m_later.front() == w && m_activeLater < std::max(1, m_slots - 1);
}

bool HashGate::enter(Lane lane) {
    std::unique_lock lock(m_mutex);
    Waiter self;
    auto& line = lane == Lane::First ? m_first : m_later;
    if (lane == Lane::Later && m_later.size() >= m_laterWaiting) return false;
    auto at = line.insert(line.end(), &self);
    bool go;
    if (lane == Lane::First) {
        m_cv.wait(lock, [&] { return mayGo(lane, &self); });
        go = true;
    } else {
        go = m_cv.wait_for(lock, m_laterPatience, [&] { return mayGo(lane, &self); });
    }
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
    return lane == Lane::First ? m_first.size() : m_later.size();
}

}  // namespace server
