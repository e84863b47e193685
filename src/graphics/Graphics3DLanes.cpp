/*
 * Hands one job at a time to waiting threads through a round counter under one mutex: run
 * publishes the job, raises the counter and works as lane 0 itself, then waits until each serve
 * loop has counted itself out.
 */
#include "graphics/Graphics3DLanes.h"

#include <system_error>

WorkLanes::WorkLanes(int lanes) {
    for (int k = 1; k < lanes; ++k) {
        try {
            m_threads.emplace_back(&WorkLanes::serve, this, k);
        } catch (const std::system_error&) {
            break;
        }
    }
}

WorkLanes::~WorkLanes() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_start.notify_all();
    for (std::thread& t : m_threads) t.join();
}

void WorkLanes::run(const std::function<void(int)>& work) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_work = &work;
        m_pending = static_cast<int>(m_threads.size());
        ++m_round;
    }
    m_start.notify_all();
    work(0);
    std::unique_lock<std::mutex> lock(m_mutex);
    m_done.wait(lock, [this] { return m_pending == 0; });
    m_work = nullptr;
}

void WorkLanes::serve(int lane) {
    uint64_t seen = 0;
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        // Comparing rounds lets a thread that was not yet waiting when the notify came still find
        // the job, and stops it from doing one round twice.
        m_start.wait(lock, [&] { return m_stop || m_round != seen; });
        if (m_stop) return;
        seen = m_round;
        const std::function<void(int)>* work = m_work;
        lock.unlock();
        (*work)(lane);
        lock.lock();
        if (--m_pending == 0) m_done.notify_one();
    }
}
