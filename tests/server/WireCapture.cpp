/*
 * Listens on a loopback port and takes a single HTTP connection on a background thread. The
 * constructor opens the socket and starts serve(), which collects the request and sends the set
 * reply. The accessors go through request(), which joins the thread first, so the bytes are read
 * only once nobody writes them. A client must therefore send its request before an accessor is
 * called, or the call blocks until the wait runs out. A failed setup leaves port 0 and no thread.
 */
#include "WireCapture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace servertest {
namespace {

// The limit holds for each single wait, so a client that sends slowly but steadily can take longer
// in total.
constexpr int kWaitMs = 20000;

std::string lower(std::string s) {
    // The cast to unsigned char matters because tolower is undefined for negative values, which
    // bytes above 0x7F can give.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

}  // namespace

WireCapture::WireCapture(std::string reply) : m_reply(std::move(reply)) {
    m_fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (m_fd < 0 || bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(m_fd, 1) != 0 ||
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &len) != 0)
        return;
    m_port = ntohs(a.sin_port);
    // Started last, when the socket listens and m_port is set.
    m_thread = std::thread([this] { serve(); });
}

WireCapture::~WireCapture() {
    // The thread uses m_fd, so it must end before the socket is closed.
    if (m_thread.joinable()) m_thread.join();
    if (m_fd >= 0) close(m_fd);
}

void WireCapture::serve() {
    pollfd p{m_fd, POLLIN, 0};
    if (poll(&p, 1, kWaitMs) <= 0) return;
    int c = accept(m_fd, nullptr, nullptr);
    if (c < 0) return;
    // Read the head, then as many body bytes as Content-Length names.
    size_t want = std::string::npos;
    while (want == std::string::npos || m_request.size() < want) {
        pollfd q{c, POLLIN, 0};
        if (poll(&q, 1, kWaitMs) <= 0) break;
        char buf[65536];
        ssize_t n = read(c, buf, sizeof buf);
        if (n <= 0) break;
        m_request.append(buf, static_cast<size_t>(n));
        size_t end = m_request.find("\r\n\r\n");
        if (want == std::string::npos && end != std::string::npos) {
            std::string head = lower(m_request.substr(0, end));
            size_t cl = head.find("\r\ncontent-length:");
            // The header name with its line break and colon is 17 characters, and strtoul skips
            // the space after it. With a head of 100 bytes and a length of 40, want is 144;
            // without the header it stops at the empty line.
            want = end + 4 + (cl == std::string::npos ? 0 : std::strtoul(head.c_str() + cl + 17, nullptr, 10));
        }
    }
    std::string out = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\nContent-Length: " +
                      std::to_string(m_reply.size()) + "\r\n\r\n" + m_reply;
    for (size_t sent = 0; sent < out.size();) {
        // One write may take only part of the data, so the loop goes on from what was sent.
        ssize_t n = write(c, out.data() + sent, out.size() - sent);
        if (n <= 0) break;
        sent += static_cast<size_t>(n);
    }
    close(c);
}

const std::string& WireCapture::request() {
    if (m_thread.joinable()) m_thread.join();
    return m_request;
}

std::string WireCapture::requestLine() {
    const std::string& r = request();
    return r.substr(0, r.find("\r\n"));
}

std::string WireCapture::header(const std::string& name) {
    const std::string& r = request();
    // The 2 keeps the last header's line break, which the search for the value's end relies on.
    std::string head = r.substr(0, r.find("\r\n\r\n") + 2);
    std::string key = "\r\n" + lower(name) + ":";
    // Lowering changes no lengths, so the position also fits head, from which the value is cut in
    // its original case.
    size_t at = lower(head).find(key);
    if (at == std::string::npos) return "";
    size_t from = at + key.size();
    while (from < head.size() && head[from] == ' ') ++from;
    return head.substr(from, head.find("\r\n", from) - from);
}

std::string WireCapture::body() {
    const std::string& r = request();
    size_t end = r.find("\r\n\r\n");
    return end == std::string::npos ? "" : r.substr(end + 4);
}

}  // namespace servertest
