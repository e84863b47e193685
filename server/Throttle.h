#pragma once
// Login throttling. Wrong passwords are counted per account ID and address, per address, and
// per ID over all addresses; past a few of them further attempts are refused, before any
// password hash runs, for a delay that doubles with each further failure. An address that
// logged in to an ID is not held back by the failures others make for that ID, so a flood
// against one player's ID does not lock the player out.
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>

namespace server {

using Clock = std::chrono::steady_clock;

struct ThrottlePolicy {
    int idAddressFree = 5;  // wrong passwords one address may send for one ID
    int addressFree = 10;   // ... one address may send over all IDs (a family behind one router)
    int idFree = 20;        // ... for one ID over all addresses
    Clock::duration firstDelay = std::chrono::seconds(2);
    Clock::duration maxDelay = std::chrono::minutes(15);
    Clock::duration forget = std::chrono::hours(1);  // a record this long without a failure goes
    Clock::duration trust = std::chrono::hours(24 * 30);  // how long a good login exempts its address
    size_t maxRecords = 100000;  // per table; the oldest half goes when one is full
};

// The key a client is counted under: an IPv4 address, or the /64 network of an IPv6 one
// (one subscriber usually holds a whole /64). Anything unparsable is kept as it is.
std::string addressKey(const std::string& address);
// The IPv6 /48 (one site) an address is in; an IPv4 address as it is.
std::string networkKey(const std::string& address);
// One spelling of an address: IPv4 dotted, IPv6 compressed, an IPv4-mapped IPv6 one as IPv4.
std::string canonicalAddress(const std::string& address);

class Throttle {
public:
    explicit Throttle(ThrottlePolicy policy = {}, std::function<Clock::time_point()> now = Clock::now);

    // How long the attempt must wait; zero when it may go on.
    Clock::duration wait(const std::string& id, const std::string& address);
    void failed(const std::string& id, const std::string& address);
    void succeeded(const std::string& id, const std::string& address);
    // True when the address has wrong passwords on record (its hashes queue behind others').
    bool suspect(const std::string& address);
    // True when a login from the address succeeded within the trust period (its hashes go first).
    bool known(const std::string& address);

private:
    struct Record {
        int failures = 0;
        Clock::time_point last{};
        Clock::time_point until{};  // locked before this
    };
    using Table = std::unordered_map<std::string, Record>;

    void fail(Table& table, const std::string& key, int free, Clock::time_point now);
    Clock::duration left(Table& table, const std::string& key, Clock::time_point now);
    bool trusted(const std::string& pair, Clock::time_point now);
    void makeRoom(Table& table, Clock::time_point now);

    ThrottlePolicy m_policy;
    std::function<Clock::time_point()> m_now;
    std::mutex m_mutex;
    Table m_pairs, m_addresses, m_ids;
    std::unordered_map<std::string, Clock::time_point> m_trusted;  // ID and address -> until
    std::unordered_map<std::string, Clock::time_point> m_known;    // address -> until
};

}  // namespace server
