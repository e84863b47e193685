#pragma once
// The request handlers of the game server: the file script, the ranking, the web pages and
// the request log.
#include <cstddef>
#include <mutex>
#include <ostream>
#include <string>

#include "Login.h"
#include "RegistrationLimit.h"
#include "Throttle.h"

namespace httplib {
class Server;
struct Request;
}

namespace server {

class Db;
class Credentials;

struct Limits {
    size_t fileCap = 4u << 20;         // bytes one stored file may hold
    size_t accountCap = 4u << 20;      // bytes all files of one account may hold together
    size_t bodyCap = (4u << 20) + 4096; // bytes of one request body
    size_t commentCap = 1024;          // bytes of a ranking comment
    size_t formCap = 8192;             // bytes of a browser form
    int registrationsPerHour = 10;     // accounts one address may register in an hour
    // A reverse proxy in front of the server: for its requests the client is the last address
    // of X-Forwarded-For. Empty: none, the peer is the client.
    std::string trustedProxy;
};

class GameServer {
public:
    GameServer(Db& db, Credentials& credentials, std::ostream& log, Limits limits = {});
    // Registers the routes, the error handlers and the request log on http.
    void install(httplib::Server& http);

private:
    std::string clientAddress(const httplib::Request& req) const;

    Db& m_db;
    Credentials& m_cred;
    std::ostream& m_log;
    std::mutex m_logMutex;
    Limits m_limits;
    Throttle m_throttle;
    Login m_login;
    RegistrationLimit m_registrations;
};

// The game's own application id, whose ranking the top page links to; its saved game and
// ranking are kept under it, and they are the only ones kept. The game logs in under
// kLoginApl.
inline constexpr const char* kGameApl = "kvl7r3";
inline constexpr const char* kLoginApl = "kvl7r1";

}  // namespace server
