#pragma once
// Password hashing and checking. Passwords are kept only as libsodium crypto_pwhash strings
// (salted, slow). Since the game sends the password with every request (an upload is 48 of
// them), a successful check is remembered for a while as a keyed hash under a key that lives
// only in this process, so the slow hash runs once per login rather than once per request.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "HashGate.h"

namespace server {

// A password the game can send: 4 to 15 bytes (the game's field is 15 bytes), none of them a
// control byte, '&' or '=' (the request format would read those as field separators).
bool validPassword(std::string_view cp932);

// Nicknames: 1 to 16 bytes in CP932 (the game's name field), no control bytes.
bool validNickname(std::string_view cp932);

enum class Check { Right, Wrong, Busy };

class Credentials {
public:
    Credentials();  // throws when libsodium cannot start
    std::string hash(std::string_view password);
    Check verify(const std::string& id, const std::string& storedHash, std::string_view password, Lane lane);
    // For an ID that has no account: the same slow hash against a stand-in, so that an unknown
    // ID costs as long as a wrong password and IDs cannot be told apart by the reply's time.
    Check verifyUnknown(std::string_view password, Lane lane);
    // How many slow checks ran.
    uint64_t slowChecks() const { return m_slowChecks.load(); }

private:
    std::string tag(const std::string& id, std::string_view password) const;
    Check slowVerify(const std::string& storedHash, std::string_view password, Lane lane);
    unsigned char m_key[32];
    std::string m_standIn;  // a hash of a random password made at start
    std::mutex m_mutex;
    std::map<std::string, std::pair<std::string, std::chrono::steady_clock::time_point>> m_recent;
    // Each hash takes 64 MiB; a few at a time keep a burst of logins from exhausting memory.
    HashGate m_gate;
    std::atomic<uint64_t> m_slowChecks{0};
};

}  // namespace server
