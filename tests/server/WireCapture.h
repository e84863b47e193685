#pragma once
// A loopback listener that takes one HTTP request, keeps its bytes exactly as they arrived and
// answers with a set reply: what the game's client puts on the wire, seen from the other end.
#include <string>
#include <thread>

namespace servertest {

class WireCapture {
public:
    explicit WireCapture(std::string reply);
    ~WireCapture();
    WireCapture(const WireCapture&) = delete;
    WireCapture& operator=(const WireCapture&) = delete;

    int port() const { return m_port; }
    // Waits for the request to have been taken whole (or the listener to give up) and returns
    // its bytes: request line, header lines, the empty line and the body.
    const std::string& request();

    // The parts of the request.
    std::string requestLine();
    std::string header(const std::string& name);  // value of the first header of that name, or ""
    std::string body();

private:
    void serve();
    int m_fd = -1;
    int m_port = 0;
    std::string m_reply;
    std::string m_request;
    std::thread m_thread;
};

}  // namespace servertest
