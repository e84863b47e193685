#pragma once
// A few threads kept waiting to share out one piece of work at a time: run(work) calls
// work(0) on the calling thread and work(1) .. work(size() - 1) on the others, and returns
// when all are done. Threads are made once (making one costs far more than waking it).
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class WorkLanes {
public:
    // Up to `lanes` lanes; fewer when threads cannot be had (at least the calling one).
    explicit WorkLanes(int lanes);
    ~WorkLanes();
    WorkLanes(const WorkLanes&) = delete;
    WorkLanes& operator=(const WorkLanes&) = delete;

    int size() const { return static_cast<int>(m_threads.size()) + 1; }
    void run(const std::function<void(int)>& work);

private:
    void serve(int lane);

    std::mutex m_mutex;
    std::condition_variable m_start, m_done;
    const std::function<void(int)>* m_work = nullptr;
    uint64_t m_round = 0;
    int m_pending = 0;
    bool m_stop = false;
    std::vector<std::thread> m_threads;
};
