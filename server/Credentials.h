#pragma once
// Password hashing and checking. Passwords are kept only as libsodium crypto_pwhash strings
// (salted, slow). Since the game sends the password with every request (an upload is 48 of
// them), a successful check is remembered for a while as a keyed hash under a key that lives
// only in this process, so the slow hash runs once per login rather than once per request.
#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <semaphore>
#include <string>
#include <string_view>

namespace server {

// A password the game can send: 4 to 15 bytes (the game's field is 15 bytes), none of them a
// control byte, '&' or '=' (the request format would read those as field separators).
bool validPassword(std::string_view cp932);

// Nicknames: 1 to 16 bytes in CP932 (the game's name field), no control bytes.
bool validNickname(std::string_view cp932);

class Credentials {
public:
    Credentials();  // throws when libsodium cannot start
    std::string hash(std::string_view password);
    bool verify(const std::string& id, const std::string& storedHash, std::string_view password);

private:
    std::string tag(const std::string& id, std::string_view password) const;
    unsigned char m_key[32];
    std::mutex m_mutex;
    std::map<std::string, std::pair<std::string, std::chrono::steady_clock::time_point>> m_recent;
    // Each hash takes 64 MiB; a few at a time keep a burst of logins from exhausting memory.
    std::counting_semaphore<2> m_slots{2};
};

}  // namespace server
