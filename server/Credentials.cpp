#include "Credentials.h"

#include <sodium.h>

#include <stdexcept>

namespace server {
namespace {

constexpr auto kRemember = std::chrono::minutes(10);
constexpr size_t kRememberMax = 10000;
constexpr int kHashSlots = 2;
// Checks from addresses with wrong passwords on record: at most this many wait, each at most
// this long, so they keep most request threads free.
constexpr size_t kLaterWaiting = 2;
// Checks from addresses with no record (new players, and floods from fresh addresses).
constexpr size_t kFirstWaiting = 8;
constexpr auto kLaterPatience = std::chrono::seconds(5);
constexpr size_t kStandInBytes = 16;

bool noControlBytes(std::string_view s) {
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7F) return false;
    return true;
}

}  // namespace

bool validPassword(std::string_view p) {
    if (p.size() < 4 || p.size() > 15 || !noControlBytes(p)) return false;
    return p.find('&') == std::string_view::npos && p.find('=') == std::string_view::npos;
}

bool validNickname(std::string_view n) { return !n.empty() && n.size() <= 16 && noControlBytes(n); }

Credentials::Credentials() : m_gate(kHashSlots, kFirstWaiting, kLaterWaiting, kLaterPatience) {
    if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
    randombytes_buf(m_key, sizeof m_key);
    unsigned char secret[kStandInBytes];
    randombytes_buf(secret, sizeof secret);
    m_standIn = hash(std::string_view(reinterpret_cast<const char*>(secret), sizeof secret));
    sodium_memzero(secret, sizeof secret);
}

std::string Credentials::hash(std::string_view password) {
    // Registrations are bounded per address and hour already: they wait with the returning
    // players and are never refused.
    GatePass pass(m_gate, Lane::Known);
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("out of memory while hashing a password");
    return out;
}

std::string Credentials::tag(const std::string& id, std::string_view password) const {
    std::string msg = id;
    msg.push_back('\0');
    msg.append(password);
    unsigned char out[crypto_generichash_BYTES];
    crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char*>(msg.data()), msg.size(), m_key,
                       sizeof m_key);
    sodium_memzero(msg.data(), msg.size());
    return std::string(reinterpret_cast<const char*>(out), sizeof out);
}

Check Credentials::slowVerify(const std::string& storedHash, std::string_view password, Lane lane) {
    GatePass pass(m_gate, lane);
    if (!pass) return Check::Busy;
    ++m_slowChecks;
    return crypto_pwhash_str_verify(storedHash.c_str(), password.data(), password.size()) == 0 ? Check::Right
                                                                                               : Check::Wrong;
}

Check Credentials::verifyUnknown(std::string_view password, Lane lane) {
    Check c = slowVerify(m_standIn, password, lane);
    return c == Check::Busy ? c : Check::Wrong;
}

Check Credentials::verify(const std::string& id, const std::string& storedHash, std::string_view password, Lane lane) {
    std::string t = tag(id, password);
    auto now = std::chrono::steady_clock::now();
    {
        std::lock_guard lock(m_mutex);
        auto it = m_recent.find(id);
        if (it != m_recent.end() && it->second.second > now && it->second.first.size() == t.size() &&
            sodium_memcmp(it->second.first.data(), t.data(), t.size()) == 0)
            return Check::Right;
    }
    Check c = slowVerify(storedHash, password, lane);
    if (c == Check::Right) {
        std::lock_guard lock(m_mutex);
        if (m_recent.size() >= kRememberMax) m_recent.clear();
        m_recent[id] = {t, now + kRemember};
    }
    return c;
}

}  // namespace server
