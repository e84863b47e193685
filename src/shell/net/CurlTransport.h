#pragma once
// The game's HTTP transport on libcurl: one request per connection, the body sent with its
// exact size (it holds 0x00 bytes), and timeouts so that a dead or silent server costs
// seconds rather than freezing the game.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "support/Http.h"
#include "support/Settings.h"

struct CurlOptions {
    long connectTimeoutMs = 5000;
    long totalTimeoutMs = 15000;
    size_t maxReplyBytes = 16u << 20;  // a larger reply is dropped as a transport error
    // Certificates (PEM) that https servers are checked against instead of the system's.
    std::string caFile;
    // Asked while a transfer runs (a few times a second): true gives it up at once, as a
    // transport error. The game ending on a signal must not wait for a silent server.
    std::function<bool()> abandon;
};

class CurlTransport : public HttpTransport {
public:
    // serverUrl is "http://host[:port]" or "https://…", without a trailing path.
    explicit CurlTransport(std::string serverUrl, CurlOptions options = {});
    HttpReply post(const std::string& path, const std::string& header, const std::string& body) override;
    const std::string& serverUrl() const { return m_url; }

private:
    std::string m_url;
    CurlOptions m_options;
    std::string m_agent;
};

// The server URL: the option when given, else $SUISEN_SERVER, else http://127.0.0.1:8080;
// a trailing '/' is dropped.
std::string resolveServerUrl(const std::string& option);

// nullopt when url is an http or https URL with a host; otherwise what is wrong with it.
std::optional<std::string> serverUrlProblem(const std::string& url);

// Resolves the URL of the settings and installs a CurlTransport for it as the program's
// transport; false (with the reason on stderr) when the URL is unusable.
bool installCurlTransport(const Settings& settings, std::function<bool()> abandon = {});
