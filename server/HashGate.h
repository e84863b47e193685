#pragma once
// Admission to the slow password hash. Each hash takes 64 MiB and a core for a tenth of a
// second, so only a few run at once. Waiting checks form two lines: addresses with no wrong
// passwords on record go first, and the others may hold all slots but one, so one is always
// free for the first line; their line is short and refused when full. A flood of wrong
// passwords thus neither holds the good logins up nor ties up the request threads.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <list>
#include <mutex>

namespace server {

enum class Lane { First, Later };

class HashGate {
public:
    HashGate(int slots, size_t laterWaiting, std::chrono::milliseconds laterPatience);
    // Waits for a slot; false when the Later line is full or the wait ran out.
    bool enter(Lane lane);
    void leave(Lane lane);
    size_t waiting(Lane lane);

private:
    struct Waiter {};
    bool mayGo(Lane lane, const Waiter* w) const;

    const int m_slots;
    const size_t m_laterWaiting;
    const std::chrono::milliseconds m_laterPatience;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    int m_active = 0;
    int m_activeLater = 0;
    std::list<const Waiter*> m_first, m_later;
};

// Holds a slot for a scope.
class GatePass {
public:
    GatePass(HashGate& gate, Lane lane) : m_gate(gate), m_lane(lane), m_in(gate.enter(lane)) {}
    ~GatePass() {
        if (m_in) m_gate.leave(m_lane);
    }
    GatePass(const GatePass&) = delete;
    GatePass& operator=(const GatePass&) = delete;
    explicit operator bool() const { return m_in; }

private:
    HashGate& m_gate;
    Lane m_lane;
    bool m_in;
};

}  // namespace server
