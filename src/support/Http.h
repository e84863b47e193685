#pragma once
// The HTTP transport the game's server requests go through. The core only sees this interface;
// the desktop program and the harness install a real client (libcurl), tests may install
// their own. One transport serves the whole program.
#include <memory>
#include <string>

struct HttpReply {
    bool transportOk = false;  // false: no reply at all (unreachable, timeout, refused URL)
    int status = 0;            // HTTP status when transportOk
    std::string body;          // the reply's bytes, exactly as received (0x00 included)
    std::string error;         // what went wrong when !transportOk, for messages and logs

    bool ok() const { return transportOk && status >= 200 && status < 300; }
};

class HttpTransport {
public:
    virtual ~HttpTransport() = default;
    // POSTs body byte for byte to path (appended to the server URL the transport was made
    // with), with one extra header line such as "Content-Type: …". Blocks until the reply has
    // arrived or the transport's timeouts have passed.
    virtual HttpReply post(const std::string& path, const std::string& header, const std::string& body) = 0;
};

// The program's transport; null until one is installed.
std::shared_ptr<HttpTransport> httpTransport();
void setHttpTransport(std::shared_ptr<HttpTransport> transport);
