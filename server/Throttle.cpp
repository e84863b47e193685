/*
 * Counts wrong passwords in three tables and turns the counts into waiting times. An attempt first
 * asks wait(), and its outcome then goes to failed(), which adds to all three tables, or to
 * succeeded(), which clears one count and records the address as good for a while. Addresses are
 * reduced to a key first, so that one client is counted in one place. The public methods take the
 * mutex, and the private helpers rely on it being held already.
 */
#include "Throttle.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace server {
namespace {

// Without the separator, ID "ab" with address "c" and ID "a" with "bc" would share one record.
std::string pairKey(const std::string& id, const std::string& address) { return id + '\n' + address; }

}  // namespace

namespace {

// An IPv4 address, or the IPv6 one with `keep` leading bytes kept and the rest zero and `tail`
// after it; an IPv4 client seen through an IPv6 socket is that IPv4 address.
std::string normalised(const std::string& address, size_t keep, const char* tail) {
    in_addr v4{};
    char text[INET6_ADDRSTRLEN];
    if (inet_pton(AF_INET, address.c_str(), &v4) == 1)
        return inet_ntop(AF_INET, &v4, text, sizeof text) ? text : address;
    in6_addr v6{};
    if (inet_pton(AF_INET6, address.c_str(), &v6) != 1) return address;
    const unsigned char* b = v6.s6_addr;
    // This has to be tested before bytes are zeroed, since the IPv4 address sits in the last four
    // bytes, which a keep of 8 or 6 would wipe.
    bool mapped = std::all_of(b, b + 10, [](unsigned char c) { return c == 0; }) && b[10] == 0xFF && b[11] == 0xFF;
    if (mapped) {
        std::memcpy(&v4, b + 12, 4);
        return inet_ntop(AF_INET, &v4, text, sizeof text) ? text : address;
    }
    // A keep of 8 clears bytes 8 to 15; a keep of 16 makes the range empty and leaves the address
    // whole.
    std::fill(v6.s6_addr + keep, v6.s6_addr + 16, 0);
    return inet_ntop(AF_INET6, &v6, text, sizeof text) ? std::string(text) + tail : address;
}

}  // namespace

std::string addressKey(const std::string& address) { return normalised(address, 8, "/64"); }

std::string networkKey(const std::string& address) { return normalised(address, 6, "/48"); }

std::string canonicalAddress(const std::string& address) { return normalised(address, 16, ""); }

Throttle::Throttle(ThrottlePolicy policy, std::function<Clock::time_point()> now)
    : m_policy(policy), m_now(std::move(now)) {}

Clock::duration Throttle::left(Table& table, const std::string& key, Clock::time_point now) {
    auto it = table.find(key);
    if (it == table.end()) return Clock::duration::zero();
    // A record goes only when its lock is over and its last failure is old enough; until then the
    // count must stay, or the next failure would start again at one.
    if (it->second.until <= now && now - it->second.last >= m_policy.forget) {
        table.erase(it);
        return Clock::duration::zero();
    }
    return std::max(it->second.until - now, Clock::duration::zero());
}

bool Throttle::trusted(const std::string& pair, Clock::time_point now) {
    auto it = m_trusted.find(pair);
    return it != m_trusted.end() && it->second > now;
}

Clock::duration Throttle::wait(const std::string& id, const std::string& address) {
    std::string a = addressKey(address), pair = pairKey(id, a);
    auto now = m_now();
    std::lock_guard lock(m_mutex);
    Clock::duration w = std::max(left(m_pairs, pair, now), left(m_addresses, a, now));
    // Only the count per ID is skipped for a trusted pair; its own failures and those of its
    // address still hold it back.
    if (!trusted(pair, now)) w = std::max(w, left(m_ids, id, now));
    return w;
}

void Throttle::makeRoom(Table& table, Clock::time_point now) {
    if (table.size() < m_policy.maxRecords) return;
    std::erase_if(table, [&](const auto& e) { return e.second.until <= now && now - e.second.last >= m_policy.forget; });
    if (table.size() < m_policy.maxRecords) return;
    // Still full: keep the newer half.
    std::vector<Clock::time_point> times;
    times.reserve(table.size());
    for (const auto& e : table) times.push_back(e.second.last);
    // The median time of the last failure is the cut. Records exactly at the cut stay, so equal
    // times can leave the table full.
    auto mid = times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2);
    std::nth_element(times.begin(), mid, times.end());
    Clock::time_point cut = *mid;
    std::erase_if(table, [&](const auto& e) { return e.second.last < cut; });
    if (table.size() >= m_policy.maxRecords) table.clear();  // all equally old
}

void Throttle::fail(Table& table, const std::string& key, int free, Clock::time_point now) {
    // Room is made only for a new key and before the insertion, which keeps the table within
    // maxRecords.
    if (!table.count(key)) makeRoom(table, now);
    Record& r = table[key];
    if (r.until <= now && r.failures > 0 && now - r.last >= m_policy.forget) r = Record{};
    ++r.failures;
    r.last = now;
    if (r.failures < free) return;
    // The lock doubles with each failure past the free ones, up to the longest.
    Clock::duration d = m_policy.firstDelay;
    // With 5 free and a first delay of 2 s, the fifth failure locks for 2 s, the sixth for 4 s and
    // the fourteenth for 900 s, cut down from 1024. Stopping at maxDelay also keeps d from
    // overflowing on high counts.
    for (int k = free; k < r.failures && d < m_policy.maxDelay; ++k) d *= 2;
    r.until = now + std::min(d, m_policy.maxDelay);
}

void Throttle::failed(const std::string& id, const std::string& address) {
    std::string a = addressKey(address);
    auto now = m_now();
    std::lock_guard lock(m_mutex);
    fail(m_pairs, pairKey(id, a), m_policy.idAddressFree, now);
    fail(m_addresses, a, m_policy.addressFree, now);
    fail(m_ids, id, m_policy.idFree, now);
}

void Throttle::succeeded(const std::string& id, const std::string& address) {
    std::string a = addressKey(address), pair = pairKey(id, a);
    auto now = m_now();
    std::lock_guard lock(m_mutex);
    // The counts per address and per ID stay, so a login to one ID does not wipe out failures
    // against others.
    m_pairs.erase(pair);
    if (!m_trusted.count(pair) && m_trusted.size() >= m_policy.maxRecords)
        std::erase_if(m_trusted, [&](const auto& e) { return e.second <= now; });
    // If the table is still full after the expired entries went, the login is simply not recorded.
    if (m_trusted.size() < m_policy.maxRecords) m_trusted[pair] = now + m_policy.trust;
    if (!m_known.count(a) && m_known.size() >= m_policy.maxRecords)
        std::erase_if(m_known, [&](const auto& e) { return e.second <= now; });
    if (m_known.size() < m_policy.maxRecords) m_known[a] = now + m_policy.trust;
}

bool Throttle::known(const std::string& address) {
    std::string a = addressKey(address);
    auto now = m_now();
    std::lock_guard lock(m_mutex);
    auto it = m_known.find(a);
    return it != m_known.end() && it->second > now;
}

bool Throttle::suspect(const std::string& address) {
    std::string a = addressKey(address);
    auto now = m_now();
    std::lock_guard lock(m_mutex);
    auto it = m_addresses.find(a);
    // One failure within the forget period is enough, whether or not it led to a lock.
    return it != m_addresses.end() && now - it->second.last < m_policy.forget;
}

}  // namespace server
