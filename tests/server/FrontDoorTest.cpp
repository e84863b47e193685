// The server's sockets under clients that hold connections open: slow request heads, many
// connections from one address, and a second server on a port that is taken.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "ServerFixture.h"

namespace servertest {
namespace {

using Clock = std::chrono::steady_clock;

// A raw client connection from a chosen loopback address (all of 127.0.0.0/8 is local).
class Client {
public:
    Client(int port, const std::string& from) {
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in src{};
        src.sin_family = AF_INET;
        inet_pton(AF_INET, from.c_str(), &src.sin_addr);
        sockaddr_in dst{};
        dst.sin_family = AF_INET;
        dst.sin_port = htons(static_cast<uint16_t>(port));
        dst.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (m_fd < 0 || bind(m_fd, reinterpret_cast<sockaddr*>(&src), sizeof src) != 0 ||
            connect(m_fd, reinterpret_cast<sockaddr*>(&dst), sizeof dst) != 0) {
            if (m_fd >= 0) close(m_fd);
            m_fd = -1;
        }
    }
    ~Client() {
        if (m_fd >= 0) close(m_fd);
    }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    bool connected() const { return m_fd >= 0; }
    bool send(const std::string& bytes) const {
        return m_fd >= 0 && ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }
    // What arrives until the server closes the connection or `ms` pass without a byte.
    std::string readUntilClosed(int ms) const {
        std::string in;
        char buf[4096];
        for (;;) {
            pollfd p{m_fd, POLLIN, 0};
            if (poll(&p, 1, ms) <= 0) return in;
            ssize_t n = recv(m_fd, buf, sizeof buf, 0);
            if (n <= 0) {
                m_closed = true;
                return in;
            }
            in.append(buf, static_cast<size_t>(n));
        }
    }
    // Reads one reply with a Content-Length body; what comes after it waits for the next call.
    std::string readReply(int ms) const {
        std::string in;
        in.swap(m_rest);
        char buf[4096];
        for (;;) {
            size_t head = in.find("\r\n\r\n");
            if (head != std::string::npos) {
                size_t cl = in.find("Content-Length: ");
                if (cl != std::string::npos && cl < head) {
                    size_t end = head + 4 + std::strtoul(in.c_str() + cl + 16, nullptr, 10);
                    if (in.size() >= end) {
                        m_rest = in.substr(end);
                        in.resize(end);
                        return in;
                    }
                }
            }
            pollfd p{m_fd, POLLIN, 0};
            if (poll(&p, 1, ms) <= 0) return in;
            ssize_t n = recv(m_fd, buf, sizeof buf, 0);
            if (n <= 0) return in;
            in.append(buf, static_cast<size_t>(n));
        }
    }
    // Neither data nor the end of the connection has come.
    bool quietAndOpen() const {
        pollfd p{m_fd, POLLIN, 0};
        return m_fd >= 0 && poll(&p, 1, 0) == 0;
    }
    bool closedByServer() const { return m_closed; }

private:
    int m_fd = -1;
    mutable bool m_closed = false;
    mutable std::string m_rest;  // read past the last reply
};

std::string status(const std::string& reply) { return reply.substr(0, 12); }

const std::string kGetTop = "GET /personal/ HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";

TEST(FrontDoor, ASecondServerOnATakenPortStopsWithAClearMessage) {
    ServerProcess first;
    ASSERT_TRUE(first.ok()) << first.error();
    ServerProcess second({"--listen", "127.0.0.1:" + std::to_string(first.port())});
    EXPECT_FALSE(second.ok());
    EXPECT_EQ(second.exitStatus(), 1);
    EXPECT_NE(second.logText().find("already in use"), std::string::npos) << second.logText();
    // The first one still has all the traffic.
    EXPECT_EQ(first.get("/personal/").status, 200);
}

TEST(FrontDoor, SlowRequestHeadsDoNotStopTheService) {
    // 200 connections from 20 addresses, each sending its head a byte at a time.
    constexpr int kAddresses = 20, kEach = 10;
    ServerProcess server({"--per-address", std::to_string(kEach)});
    ASSERT_TRUE(server.ok()) << server.error();
    std::vector<std::unique_ptr<Client>> slow;
    for (int a = 0; a < kAddresses; ++a)
        for (int k = 0; k < kEach; ++k) {
            slow.push_back(std::make_unique<Client>(server.port(), "127.0.0." + std::to_string(2 + a)));
            ASSERT_TRUE(slow.back()->connected());
            ASSERT_TRUE(slow.back()->send("GET /personal/ HTTP/1.1\r\nX-Slow: "));
        }
    std::atomic<bool> done{false};
    std::thread trickle([&] {
        while (!done) {
            for (auto& c : slow) c->send("a");
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
    });
    // Meanwhile others register, log in and read pages as usual.
    Reply entry = server.post("/personal/entry.php", "id=patient&pass=wait1234&pass2=wait1234&nick=" + formValue("待つ"));
    Reply login = server.post("/personal/wkfile.php", fileHead("patient", "wait1234", "kvl7r1", "AUTH", ""));
    std::vector<int> pages;
    for (int i = 0; i < 10; ++i) pages.push_back(server.get("/personal/").status);
    int stillOpen = 0;
    for (auto& c : slow) stillOpen += c->quietAndOpen();
    done = true;
    trickle.join();

    EXPECT_EQ(entry.status, 200);
    EXPECT_EQ(login.status, 200) << login.body;
    for (int s : pages) EXPECT_EQ(s, 200);
    EXPECT_EQ(stillOpen, kAddresses * kEach);  // they were all held while the others were served
}

TEST(FrontDoor, AHeadMustBeWholeWithinTheDeadline) {
    ServerProcess server({"--head-timeout", "1"});
    ASSERT_TRUE(server.ok()) << server.error();
    Client silent(server.port(), "127.0.0.1");
    Client trickling(server.port(), "127.0.0.1");
    ASSERT_TRUE(trickling.send("GET /personal/ HTTP/1.1\r\nX-Slow: "));
    auto start = Clock::now();
    std::string got;
    // One byte every 200 ms would keep a per-read timeout from ever firing.
    while (!trickling.closedByServer() && Clock::now() - start < std::chrono::seconds(20)) {
        trickling.send("a");
        got += trickling.readUntilClosed(200);
    }
    EXPECT_TRUE(trickling.closedByServer());
    EXPECT_EQ(status(got), "HTTP/1.1 408");
    EXPECT_EQ(status(silent.readUntilClosed(20000)), "HTTP/1.1 408");
    EXPECT_TRUE(silent.closedByServer());

    // A head that comes whole in time is answered, also after a kept-alive reply.
    Client prompt(server.port(), "127.0.0.1");
    ASSERT_TRUE(prompt.send(kGetTop));
    EXPECT_EQ(status(prompt.readReply(20000)), "HTTP/1.1 200");
    // Several at once: each is found and answered in turn.
    constexpr int kPipelined = 3;
    std::string batch;
    for (int i = 0; i < kPipelined; ++i) batch += kGetTop;
    ASSERT_TRUE(prompt.send(batch));
    for (int i = 0; i < kPipelined; ++i) EXPECT_EQ(status(prompt.readReply(20000)), "HTTP/1.1 200") << i;
}

TEST(FrontDoor, ConnectionsOfOneAddressAreCapped) {
    constexpr int kCap = 4;
    ServerProcess server({"--per-address", std::to_string(kCap), "--trusted-proxy", "127.0.0.7"});
    ASSERT_TRUE(server.ok()) << server.error();
    std::vector<std::unique_ptr<Client>> held;
    for (int i = 0; i < kCap; ++i) {
        held.push_back(std::make_unique<Client>(server.port(), "127.0.0.5"));
        ASSERT_TRUE(held.back()->connected());
    }
    Client over(server.port(), "127.0.0.5");
    std::string refused = over.readUntilClosed(20000);
    EXPECT_EQ(status(refused), "HTTP/1.1 503");
    EXPECT_TRUE(over.closedByServer());
    for (auto& c : held) EXPECT_TRUE(c->quietAndOpen());

    // Another address is not affected.
    Client other(server.port(), "127.0.0.6");
    ASSERT_TRUE(other.send(kGetTop));
    EXPECT_EQ(status(other.readReply(20000)), "HTTP/1.1 200");

    // A reverse proxy brings every client from its one address: it is not capped.
    std::vector<std::unique_ptr<Client>> proxied;
    for (int i = 0; i < kCap + 2; ++i) proxied.push_back(std::make_unique<Client>(server.port(), "127.0.0.7"));
    ASSERT_TRUE(proxied.back()->send(kGetTop));
    EXPECT_EQ(status(proxied.back()->readReply(20000)), "HTTP/1.1 200");

    // Once one of the held connections ends, the address gets in again.
    held.pop_back();
    std::string reply;
    for (int attempt = 0; attempt < 100 && status(reply) != "HTTP/1.1 200"; ++attempt) {
        Client again(server.port(), "127.0.0.5");
        again.send(kGetTop);
        reply = again.readReply(20000);
        if (status(reply) != "HTTP/1.1 200") std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(status(reply), "HTTP/1.1 200");
}

// Connections from one address that each send a request head announcing a large body and
// then a byte now and then, which keeps every read within its I/O timeout.
class SlowBodies {
public:
    SlowBodies(int port, const std::string& from, int count) {
        for (int i = 0; i < count; ++i) {
            m_conns.push_back(std::make_unique<Client>(port, from));
            m_conns.back()->send("POST /personal/wkfile.php HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                 "Content-Type: application/octet-stream\r\nContent-Length: 100000\r\n\r\n");
        }
        m_trickle = std::thread([this] {
            while (!m_done) {
                for (auto& c : m_conns) c->send("a");
                for (int i = 0; i < 20 && !m_done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        });
    }
    ~SlowBodies() {
        m_done = true;
        m_trickle.join();
    }
    SlowBodies(const SlowBodies&) = delete;
    SlowBodies& operator=(const SlowBodies&) = delete;

private:
    std::vector<std::unique_ptr<Client>> m_conns;
    std::atomic<bool> m_done{false};
    std::thread m_trickle;
};

const std::string kHealth = "GET /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";

TEST(FrontDoor, SlowBodiesFromOneAddressLeaveWorkersForOthers) {
    // Far more slow connections than there are workers, all let in: only the share of the
    // workers one client may hold stands between them and everyone else.
    constexpr int kSlow = 200;
    ServerProcess server({"--per-address", std::to_string(kSlow)});
    ASSERT_TRUE(server.ok()) << server.error();
    SlowBodies slow(server.port(), "127.0.0.1", kSlow);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // their heads are in
    // Held this way they would keep the workers for the whole request deadline (30 s and more).
    auto start = Clock::now();
    Client probe(server.port(), "127.0.0.5");
    ASSERT_TRUE(probe.send(kHealth));
    std::string reply = probe.readReply(20000);
    EXPECT_EQ(status(reply), "HTTP/1.1 200") << reply;
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
}

TEST(FrontDoor, AHeadEndedByBareLineFeedsIsHeldToTheHeadDeadline) {
    // The parser behind the door only ends a head on CRLF lines: handed on, this one would hold
    // a worker for the I/O timeout (10 s) and get a 400.
    ServerProcess server({"--head-timeout", "1"});
    ASSERT_TRUE(server.ok()) << server.error();
    Client c(server.port(), "127.0.0.1");
    ASSERT_TRUE(c.send("GET /healthz HTTP/1.1\r\nA: b\n\n"));
    EXPECT_EQ(status(c.readUntilClosed(20000)), "HTTP/1.1 408");
    EXPECT_TRUE(c.closedByServer());
}

TEST(FrontDoor, AStopGivesSlowRequestsUnderWayAShortGrace) {
    ServerProcess server;
    ASSERT_TRUE(server.ok()) << server.error();
    SlowBodies slow(server.port(), "127.0.0.1", 4);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // The service manager waits 30 s for the exit: the slow ones must not use all of it.
    auto start = Clock::now();
    int status = server.terminate();
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(20));
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(FrontDoor, AnIpv4MappedPeerIsTheSameAddressAsItsIpv4Form) {
    // Served on an IPv6 socket, IPv4 peers arrive as ::ffff:a.b.c.d; the proxy named in its
    // IPv4 form is still the proxy, exempt from the per-address cap.
    constexpr int kCap = 2;
    ServerProcess server({"--listen", "[::]:0", "--per-address", std::to_string(kCap), "--trusted-proxy", "127.0.0.7"});
    ASSERT_TRUE(server.ok()) << server.error();
    std::vector<std::unique_ptr<Client>> proxied;
    for (int i = 0; i < kCap + 2; ++i) proxied.push_back(std::make_unique<Client>(server.port(), "127.0.0.7"));
    ASSERT_TRUE(proxied.back()->send(kGetTop));
    EXPECT_EQ(status(proxied.back()->readReply(20000)), "HTTP/1.1 200");
}

TEST(FrontDoor, ConnectionsStayWithinTheOpenFileLimit) {
    // More connections than the server may have files when it starts, from enough addresses
    // that no per-address cap stops them.
    constexpr int kAddresses = 20, kEach = 8, kFiles = 128;
    struct Case {
        const char* what;
        FileLimit files;
        bool allHeld;  // every connection is let in
    } cases[] = {
        {"a low soft limit is raised to the hard one", {kFiles, 0}, true},
        {"a low hard limit caps the connections, leaving files for the database", {kFiles, kFiles}, false},
    };
    for (const Case& c : cases) {
        ServerProcess server({}, {}, c.files);
        ASSERT_TRUE(server.ok()) << c.what << ": " << server.error();
        std::vector<std::unique_ptr<Client>> held;
        for (int a = 0; a < kAddresses; ++a)
            for (int k = 0; k < kEach; ++k) {
                held.push_back(std::make_unique<Client>(server.port(), "127.0.0." + std::to_string(2 + a)));
                ASSERT_TRUE(held.back()->send("GET /healthz HTTP/1.1\r\nX-Slow: "));
            }
        // The connections are taken at once or told "busy"; none waits unanswered to be let in.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        int busy = 0, open = 0;
        for (auto& h : held) {
            std::string got = h->readUntilClosed(10);
            if (got.find("1 busy") != std::string::npos) ++busy;
            else if (got.empty() && !h->closedByServer()) ++open;
        }
        EXPECT_EQ(busy + open, kAddresses * kEach) << c.what;
        if (c.allHeld) {
            EXPECT_EQ(busy, 0) << c.what;
        } else {
            EXPECT_GT(busy, 0) << c.what;
        }
        // While they are held the database still has the files it needs.
        Client probe(server.port(), "127.0.0.100");
        probe.send(kHealth);
        std::string reply = probe.readReply(20000);
        if (c.allHeld) {
            EXPECT_EQ(status(reply), "HTTP/1.1 200") << c.what << ": " << reply;
        }
        held.clear();
        Reply after;
        for (int attempt = 0; attempt < 100 && after.status != 200; ++attempt) {
            after = server.get("/healthz");
            if (after.status != 200) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        EXPECT_EQ(after.status, 200) << c.what << ": " << after.body;
    }
}

TEST(FrontDoor, ServingThatCannotStartItsWorkersEndsWithAMessage) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer needs more address space than this test leaves";
#endif
    // Each thread reserves the stack limit: in this address space the signal thread fits, but
    // not the workers, so the serving loop fails as it starts them.
    constexpr size_t kMiB = 1u << 20;
    ServerProcess server({}, {}, {}, {256 * kMiB, 1200 * kMiB});
    ASSERT_TRUE(server.ok()) << server.error();
    EXPECT_EQ(server.exitStatus(), 1) << server.logText();
    EXPECT_NE(server.logText().find("suisen-server: "), std::string::npos) << server.logText();
}

TEST(FrontDoor, LimitOptionsMustBeNumbersInRange) {
    for (const char* bad : {"0", "-1", "x", "1s", "99999999999"}) {
        ServerProcess head({"--head-timeout", bad});
        EXPECT_FALSE(head.ok()) << bad;
        EXPECT_EQ(head.exitStatus(), 2) << bad;
        ServerProcess per({"--per-address", bad});
        EXPECT_FALSE(per.ok()) << bad;
        EXPECT_EQ(per.exitStatus(), 2) << bad;
    }
}

}  // namespace
}  // namespace servertest
