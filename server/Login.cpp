/*
 * Runs a login attempt through fixed steps: the throttle may refuse it before any lookup or hash,
 * the address's record then picks the lane, and the credentials judge the password in that lane.
 * Only a judged password is reported back to the throttle, so a throttled or busy attempt leaves
 * the failure record as it was.
 */
#include "Login.h"

#include "Credentials.h"
#include "Throttle.h"

namespace server {
namespace {

constexpr std::chrono::seconds kBusyRetry{1};

}  // namespace

Login::Login(Credentials& credentials, Throttle& throttle, Lookup lookup)
    : m_cred(credentials), m_throttle(throttle), m_lookup(std::move(lookup)) {}

LoginOutcome Login::check(const std::string& id, const std::string& password, const std::string& address) {
    LoginOutcome out;
    if (auto w = m_throttle.wait(id, address); w > Clock::duration::zero()) {
        // A wait of 1.2 seconds is reported as 2, so a client that obeys it does not return too
        // early.
        out.result = LoginResult::Throttled;
        // Whole seconds, rounded up, as Retry-After wants them.
        out.retryAfter = std::chrono::ceil<std::chrono::seconds>(w);
        return out;
    }
    // Wrong passwords on record outweigh an earlier good login (one account of an attacker's).
    Lane lane = m_throttle.suspect(address) ? Lane::Later : m_throttle.known(address) ? Lane::Known : Lane::First;
    std::optional<Account> account = m_lookup(id);
    Check c = account ? m_cred.verify(account->id, account->pwhash, password, lane) : m_cred.verifyUnknown(password, lane);
    if (c == Check::Busy) {
        out.result = LoginResult::Busy;
        out.retryAfter = kBusyRetry;
        return out;
    }
    if (c == Check::Wrong) {
        m_throttle.failed(id, address);
        // out still holds its default result, Wrong.
        return out;
    }
    m_throttle.succeeded(id, address);
    out.result = LoginResult::Ok;
    out.account = std::move(account);
    return out;
}

}  // namespace server
