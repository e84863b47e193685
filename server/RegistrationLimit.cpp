/*
 * Keeps a sliding one-hour list of admitted attempts for each address key and admits a new one
 * only while that list is shorter than the limit, all under one mutex.
 */
#include "RegistrationLimit.h"

namespace server {

RegistrationLimit::RegistrationLimit(int perHour, std::function<Clock::time_point()> now)
    : m_perHour(perHour), m_now(std::move(now)) {}

bool RegistrationLimit::admit(const std::string& address) {
    std::string key = addressKey(address);
    auto now = m_now();
    std::lock_guard lock(m_mutex);
    auto expired = [&](Clock::time_point t) { return now - t >= kWindow; };
    // The sweep over the whole table runs only when a new key meets a full one.
    if (!m_recent.count(key) && m_recent.size() >= kMaxAddresses)
        std::erase_if(m_recent, [&](auto& e) { return e.second.empty() || expired(e.second.back()); });
    if (!m_recent.count(key) && m_recent.size() >= kMaxAddresses) return false;  // a flood of addresses
    auto& times = m_recent[key];
    while (!times.empty() && expired(times.front())) times.pop_front();
    if (static_cast<int>(times.size()) >= m_perHour) return false;
    times.push_back(now);
    return true;
}

}  // namespace server
