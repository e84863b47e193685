#pragma once
// How many accounts one address may register in an hour, so that one client cannot fill the
// database with accounts (or the password hash with work).
#include <chrono>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>

#include "Throttle.h"

namespace server {

class RegistrationLimit {
public:
    explicit RegistrationLimit(int perHour, std::function<Clock::time_point()> now = Clock::now);
    // Counts an attempt from address; false (and not counted) when the address has used up its hour.
    bool admit(const std::string& address);

private:
    static constexpr auto kWindow = std::chrono::hours(1);
    static constexpr size_t kMaxAddresses = 100000;
    const int m_perHour;
    std::function<Clock::time_point()> m_now;
    std::mutex m_mutex;
    std::unordered_map<std::string, std::deque<Clock::time_point>> m_recent;
};

}  // namespace server
