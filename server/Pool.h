#pragma once
// Database connections shared by the request threads: each call takes one that no other thread
// uses, and gives it back after. New ones are made when all are taken, so there are at most as
// many as threads that ever used the store at once.
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace server {

template <class T>
class Pool {
public:
    explicit Pool(std::function<std::unique_ptr<T>()> make) : m_make(std::move(make)) {}

    class Lease {
    public:
        Lease(Pool& pool, std::unique_ptr<T> item) : m_pool(pool), m_item(std::move(item)) {}
        ~Lease() {
            if (m_item) m_pool.give(std::move(m_item));
        }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        T& operator*() const { return *m_item; }
        T* operator->() const { return m_item.get(); }
        // For a connection that broke: it is closed instead of given back.
        void discard() { m_item.reset(); }

    private:
        Pool& m_pool;
        std::unique_ptr<T> m_item;
    };

    Lease take() {
        {
            std::lock_guard lock(m_mutex);
            if (!m_free.empty()) {
                std::unique_ptr<T> item = std::move(m_free.back());
                m_free.pop_back();
                return Lease(*this, std::move(item));
            }
        }
        return Lease(*this, m_make());
    }

private:
    void give(std::unique_ptr<T> item) {
        std::lock_guard lock(m_mutex);
        m_free.push_back(std::move(item));
    }

    std::function<std::unique_ptr<T>()> m_make;
    std::mutex m_mutex;
    std::vector<std::unique_ptr<T>> m_free;
};

}  // namespace server
