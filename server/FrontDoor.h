#pragma once
// The server's sockets. cpp-httplib's own accept loop hands every connection to a pool thread
// from its first byte, so a few clients that send their request head slowly hold every thread.
// Here one event thread owns the listening socket and every connection until its request head
// is complete (within a deadline counted from the connection's start), caps the connections of
// each client address, and only then passes the connection to a worker, which lets cpp-httplib
// parse, route and answer the request on a stream of ours.
#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

namespace server {

struct Conn;

struct DoorLimits {
    std::chrono::milliseconds headDeadline{10000};    // a whole request head, TLS handshake included
    std::chrono::milliseconds ioTimeout{10000};       // a body read or reply write that makes no progress
    // The body and the reply of one request, counted from its whole head: the largest upload
    // (about 150 KB) needs only 5 KB/s to make it.
    std::chrono::milliseconds requestDeadline{30000};
    // After stop(), what requests under way still get before their connections are given up.
    std::chrono::milliseconds stopGrace{5000};
    int perAddress = 8;       // open connections of one client (an IPv4 address, an IPv6 /64)
    std::string uncapped;     // an address without the caps (a reverse proxy's)
    int connections = 4096;   // open connections in all
    int workers = 0;          // threads answering requests; 0: twice the cores, at least 16
    int workersPerAddress = 0;  // workers one client may hold at once; 0: a quarter of them
    int keepAliveRequests = 100;  // requests on one connection before it is closed
};

class FrontDoor : public httplib::Server {
public:
    explicit FrontDoor(DoorLimits limits = {});
    ~FrontDoor() override;
    FrontDoor(const FrontDoor&) = delete;
    FrontDoor& operator=(const FrontDoor&) = delete;

    // Serve https with this PEM certificate chain and key; false with the reason in error.
    bool useTls(const std::string& certFile, const std::string& keyFile, std::string& error);
    // Binds host:port (port 0: a free one) for this process alone: a port that another program
    // listens on is an error, never shared. False with the reason in error.
    bool bind(const std::string& host, int port, std::string& error);
    int port() const;
    // Answers requests until stop(); then lets the requests under way finish and returns.
    void serve();
    // Safe from any thread.
    void stop();

    struct State;  // the sockets and the hand-over between the threads

private:
    std::unique_ptr<State> m_state;
    void work();
    bool answer(Conn& c);
    friend struct Conn;
};

}  // namespace server
