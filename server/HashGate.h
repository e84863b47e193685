#pragma once
// Admission to the slow password hash. Each hash takes 64 MiB and a core for a tenth of a
// second, so only a few run at once. Waiting checks form three lines, each served only while
// the ones before it are empty: addresses that logged in before, addresses with no record,
// and addresses with wrong passwords on record. The last may hold all slots but one, so one is
// always free for the others. The lines of the last two are short and refused when full, so
// that waiting checks cannot take every request thread. A flood of wrong
// passwords, even from many fresh addresses, thus neither holds the returning players' logins
// up nor ties up the request threads.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <array>
#include <list>
#include <mutex>

namespace server {

enum class Lane { Known, First, Later };

class HashGate {
public:
    HashGate(int slots, size_t firstWaiting, size_t laterWaiting, std::chrono::milliseconds laterPatience);
    // Waits for a slot; false when the First or Later line is full or a Later wait ran out.
    bool enter(Lane lane);
    void leave(Lane lane);
    size_t waiting(Lane lane);

private:
    struct Waiter {};
    bool mayGo(Lane lane, const Waiter* w) const;

    const int m_slots;
    const size_t m_firstWaiting;
    const size_t m_laterWaiting;
    const std::chrono::milliseconds m_laterPatience;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    int m_active = 0;
    int m_activeLater = 0;
    std::array<std::list<const Waiter*>, 3> m_lines;  // by Lane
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
