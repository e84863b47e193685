#pragma once
// The check of an ID and password in a game request: throttled, and as slow for an ID that
// has no account as for a wrong password.
#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "Db.h"

namespace server {

class Credentials;
class Throttle;

enum class LoginResult { Ok, Wrong, Throttled, Busy };

struct LoginOutcome {
    LoginResult result = LoginResult::Wrong;
    std::optional<Account> account;          // with Ok
    std::chrono::seconds retryAfter{0};      // with Throttled and Busy
};

class Login {
public:
    using Lookup = std::function<std::optional<Account>(const std::string& id)>;
    Login(Credentials& credentials, Throttle& throttle, Lookup lookup);
    // id and password of a shape the game can send; address: where the request came from.
    LoginOutcome check(const std::string& id, const std::string& password, const std::string& address);

private:
    Credentials& m_cred;
    Throttle& m_throttle;
    Lookup m_lookup;
};

}  // namespace server
