#include "FrontDoor.h"

#include "Throttle.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <unordered_map>
#include <vector>

namespace server {

using Clock = std::chrono::steady_clock;

namespace {

constexpr size_t kHeadMax = 16384;  // the request line (8 KiB at most) and the headers
constexpr size_t kReadChunk = 16384;
constexpr int kBacklog = 1024;
constexpr int kMaxEvents = 256;
constexpr auto kAcceptPause = std::chrono::milliseconds(100);  // out of file descriptors
constexpr auto kIdleTick = std::chrono::milliseconds(1000);
// The clients of one IPv6 /48 (one site) together may hold this many times one client's share.
constexpr int kNetworkShare = 4;
constexpr int kWorkerShare = 4;
// Descriptors kept free of connections: the database, its journal, the log, the listeners.
constexpr rlim_t kFdReserve = 64;  // by default one client may hold a quarter of the workers

// Short replies written straight from the event thread; the game reads any body that does not
// start with '0' as a failure.
constexpr std::string_view kBusy =
    "HTTP/1.1 503 Service Unavailable\r\nContent-Type: text/plain; charset=Shift_JIS\r\n"
    "Content-Length: 6\r\nRetry-After: 10\r\nConnection: close\r\n\r\n1 busy";
constexpr std::string_view kTimeout =
    "HTTP/1.1 408 Request Timeout\r\nContent-Type: text/plain; charset=Shift_JIS\r\n"
    "Content-Length: 9\r\nConnection: close\r\n\r\n1 timeout";
constexpr std::string_view kHeadTooLarge =
    "HTTP/1.1 431 Request Header Fields Too Large\r\nContent-Type: text/plain; charset=Shift_JIS\r\n"
    "Content-Length: 12\r\nConnection: close\r\n\r\n1 head large";

std::string errnoText() { return std::strerror(errno); }

std::string tlsErrors() {
    std::string out;
    while (unsigned long e = ERR_get_error()) {
        char buf[256];
        ERR_error_string_n(e, buf, sizeof buf);
        if (!out.empty()) out += "; ";
        out += buf;
    }
    return out;
}

// Where the head ends (the blank line), searching from `from`; npos while it does not. Only
// CRLF lines end it: the parser behind us reads on past a bare LF, so a head ended that way
// would reach a worker unfinished and hold it.
size_t headEnd(std::string_view in, size_t from) {
    size_t at = in.find("\r\n\r\n", from);
    return at == std::string_view::npos ? at : at + 4;
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// What the head says about the body: its length, or that it is chunked (or unclear), in which
// case the connection is not reused after the reply.
struct BodyShape {
    size_t length = 0;
    bool known = true;
};

BodyShape bodyShape(std::string_view head) {
    BodyShape shape;
    std::string h = lower(head);
    if (h.find("\ntransfer-encoding:") != std::string::npos) shape.known = false;
    size_t at = h.find("\ncontent-length:");
    if (at != std::string::npos) {
        if (h.find("\ncontent-length:", at + 1) != std::string::npos) shape.known = false;
        const char* p = h.c_str() + at + 16;
        while (*p == ' ' || *p == '\t') ++p;
        char* end = nullptr;
        errno = 0;
        unsigned long long n = std::strtoull(p, &end, 10);
        if (end == p || errno != 0) shape.known = false;
        else shape.length = static_cast<size_t>(n);
    }
    return shape;
}

void numericName(const sockaddr* sa, socklen_t len, std::string& host, int& port) {
    char h[NI_MAXHOST], s[NI_MAXSERV];
    if (getnameinfo(sa, len, h, sizeof h, s, sizeof s, NI_NUMERICHOST | NI_NUMERICSERV) == 0) {
        host = h;
        port = std::atoi(s);
    }
}

}  // namespace

struct FrontDoor::State {
    DoorLimits limits;
    SSL_CTX* tls = nullptr;
    int listenFd = -1;
    int epollFd = -1;
    int wakeFd = -1;
    int port = 0;
    std::atomic<bool> stopping{false};
    // After stop(): when requests under way are given up (steady clock ticks).
    std::atomic<Clock::rep> givenUpAt{Clock::time_point::max().time_since_epoch().count()};
    std::string uncappedKey;  // the uncapped address as its clients are counted
    int workerShare = 1;      // workers one client may hold

    // The event thread's own: connections waiting for a whole request head, by descriptor, and
    // their deadlines.
    std::unordered_map<int, std::unique_ptr<Conn>> waiting;
    std::set<std::pair<Clock::time_point, int>> deadlines;
    bool listening = false;
    Clock::time_point acceptPausedUntil{};

    // Hand-over between the event thread and the workers.
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<std::unique_ptr<Conn>> queue;     // a whole head received: for a worker
    std::deque<std::unique_ptr<Conn>> returned;  // kept open after a reply: back to the event thread
    int busy = 0;
    std::map<std::string, int> busyBy;  // workers held, by client key
    bool workersQuit = false;

    // Open connections by client key and by IPv6 /48, and in all.
    std::mutex countMutex;
    std::map<std::string, int> perAddress;
    std::map<std::string, int> perNetwork;
    int open = 0;

    bool uncapped(const std::string& key) const { return !uncappedKey.empty() && key == uncappedKey; }
    Clock::time_point givenUp() const { return Clock::time_point(Clock::duration(givenUpAt.load())); }

    void wake() const {
        uint64_t one = 1;
        ssize_t n = ::write(wakeFd, &one, sizeof one);
        (void)n;
    }
    bool admit(const std::string& key, const std::string& net) {
        std::lock_guard lock(countMutex);
        if (open >= limits.connections) return false;
        if (!uncapped(key)) {
            auto a = perAddress.find(key);
            if (a != perAddress.end() && a->second >= limits.perAddress) return false;
            auto n = net.empty() ? perNetwork.end() : perNetwork.find(net);
            if (n != perNetwork.end() && n->second >= kNetworkShare * limits.perAddress) return false;
        }
        ++perAddress[key];
        if (!net.empty()) ++perNetwork[net];
        ++open;
        return true;
    }
    void forget(const std::string& key, const std::string& net) {
        std::lock_guard lock(countMutex);
        auto drop = [](std::map<std::string, int>& counts, const std::string& k) {
            auto it = counts.find(k);
            if (it != counts.end() && --it->second <= 0) counts.erase(it);
        };
        drop(perAddress, key);
        if (!net.empty()) drop(perNetwork, net);
        --open;
    }
    // The first queued connection whose client has a worker to spare (under mutex); those
    // whose time ran out while they waited are closed on the way.
    std::unique_ptr<Conn> takeNext();
};

// One client connection. Counted against its address from accept to close.
struct Conn {
    FrontDoor::State* owner = nullptr;
    int fd = -1;
    SSL* ssl = nullptr;
    bool handshaken = false;
    std::string addr, localAddr;
    std::string key, net;  // the client and its network (IPv6 /48) as they are counted
    int port = 0, localPort = 0;
    std::string in;  // received, not yet taken by the parser
    size_t inPos = 0;
    Clock::time_point deadline;
    int served = 0;
    BodyShape body;      // of the request whose head is complete
    size_t headBytes = 0;
    size_t scanned = 0;  // where the search for the head's end goes on

    Conn(FrontDoor::State* o, int f, std::string a)
        : owner(o), fd(f), addr(std::move(a)), key(addressKey(addr)), net(networkKey(addr)) {}
    ~Conn() {
        if (ssl) {
            SSL_shutdown(ssl);
            SSL_free(ssl);
        }
        if (fd >= 0) ::close(fd);
        if (owner) owner->forget(key, net);
    }
    size_t buffered() const { return in.size() - inPos; }
    // Writes a short reply without waiting; what does not fit is dropped with the connection.
    void sendNow(std::string_view reply) {
        if (ssl) {
            if (handshaken) SSL_write(ssl, reply.data(), static_cast<int>(reply.size()));
        } else {
            ssize_t n = ::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            (void)n;
        }
    }
};

namespace {

// The request's bytes for cpp-httplib: first what the event thread already read, then the
// socket, every wait bounded by the I/O timeout, the request's deadline (which began when its
// head was whole, so time spent queued counts) and, once stopping, the grace for the stop.
class ConnStream final : public httplib::Stream {
public:
    ConnStream(Conn& c, const FrontDoor::State& s) : m_c(c), m_s(s) {}

    bool is_readable() const override {
        return m_c.buffered() > 0 || (m_c.ssl && SSL_pending(m_c.ssl) > 0) || waitFor(POLLIN);
    }
    bool is_writable() const override { return waitFor(POLLOUT); }

    ssize_t read(char* ptr, size_t size) override {
        if (size == 0) return 0;
        if (m_c.buffered() > 0) {
            size_t n = std::min(size, m_c.buffered());
            std::memcpy(ptr, m_c.in.data() + m_c.inPos, n);
            m_c.inPos += n;
            if (m_c.inPos == m_c.in.size()) {
                m_c.in.clear();
                m_c.inPos = 0;
            }
            m_taken += n;
            return static_cast<ssize_t>(n);
        }
        size = std::min<size_t>(size, INT_MAX);
        for (;;) {
            short want = POLLIN;
            if (m_c.ssl) {
                int n = SSL_read(m_c.ssl, ptr, static_cast<int>(size));
                if (n > 0) {
                    m_taken += static_cast<size_t>(n);
                    return n;
                }
                int e = SSL_get_error(m_c.ssl, n);
                if (e == SSL_ERROR_ZERO_RETURN) return 0;
                if (e == SSL_ERROR_WANT_WRITE) want = POLLOUT;
                else if (e != SSL_ERROR_WANT_READ) return -1;
            } else {
                ssize_t n = ::recv(m_c.fd, ptr, size, 0);
                if (n >= 0) {
                    m_taken += static_cast<size_t>(n);
                    return n;
                }
                if (errno == EINTR) continue;
                if (errno != EAGAIN && errno != EWOULDBLOCK) return -1;
            }
            if (!waitFor(want)) return -1;
        }
    }

    ssize_t write(const char* ptr, size_t size) override {
        size_t done = 0;
        while (done < size) {
            short want = POLLOUT;
            size_t part = std::min<size_t>(size - done, INT_MAX);
            if (m_c.ssl) {
                int n = SSL_write(m_c.ssl, ptr + done, static_cast<int>(part));
                if (n > 0) {
                    done += static_cast<size_t>(n);
                    continue;
                }
                int e = SSL_get_error(m_c.ssl, n);
                if (e == SSL_ERROR_WANT_READ) want = POLLIN;
                else if (e != SSL_ERROR_WANT_WRITE) return -1;
            } else {
                ssize_t n = ::send(m_c.fd, ptr + done, part, MSG_NOSIGNAL);
                if (n >= 0) {
                    done += static_cast<size_t>(n);
                    continue;
                }
                if (errno == EINTR) continue;
                if (errno != EAGAIN && errno != EWOULDBLOCK) return -1;
            }
            if (!waitFor(want)) return -1;
        }
        return static_cast<ssize_t>(size);
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        ip = m_c.addr;
        port = m_c.port;
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        ip = m_c.localAddr;
        port = m_c.localPort;
    }
    socket_t socket() const override { return m_c.fd; }

    // Bytes the parser took of this request.
    size_t taken() const { return m_taken; }

private:
    bool waitFor(short events) const {
        auto until = std::min(m_c.deadline, m_s.givenUp());
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
        left = std::min(left, m_s.limits.ioTimeout);
        if (left.count() <= 0) return false;
        pollfd p{m_c.fd, events, 0};
        int r;
        do r = ::poll(&p, 1, static_cast<int>(left.count()));
        while (r < 0 && errno == EINTR);
        return r > 0;
    }

    Conn& m_c;
    const FrontDoor::State& m_s;
    size_t m_taken = 0;
};

}  // namespace

std::unique_ptr<Conn> FrontDoor::State::takeNext() {
    auto now = Clock::now();
    for (auto it = queue.begin(); it != queue.end();) {
        Conn& c = **it;
        if (c.deadline <= now) {
            c.sendNow(kBusy);
            it = queue.erase(it);
            continue;
        }
        if (uncapped(c.key) || busyBy[c.key] < workerShare) {
            std::unique_ptr<Conn> taken = std::move(*it);
            queue.erase(it);
            ++busyBy[taken->key];
            ++busy;
            return taken;
        }
        if (busyBy[c.key] == 0) busyBy.erase(c.key);
        ++it;
    }
    return nullptr;
}

FrontDoor::FrontDoor(DoorLimits limits) : m_state(std::make_unique<State>()) {
    if (limits.workers <= 0)
        limits.workers = std::max(16, 2 * static_cast<int>(std::thread::hardware_concurrency()));
    // Connections beyond the descriptors there are would starve the database of files.
    if (rlimit fds{}; getrlimit(RLIMIT_NOFILE, &fds) == 0 && fds.rlim_cur != RLIM_INFINITY) {
        rlim_t room = fds.rlim_cur > 2 * kFdReserve ? fds.rlim_cur - kFdReserve : fds.rlim_cur / 2;
        if (static_cast<rlim_t>(limits.connections) > room) limits.connections = static_cast<int>(room);
    }
    if (limits.workersPerAddress <= 0) limits.workersPerAddress = std::max(1, limits.workers / kWorkerShare);
    m_state->limits = limits;
    m_state->uncappedKey = limits.uncapped.empty() ? std::string() : addressKey(limits.uncapped);
    m_state->workerShare = limits.workersPerAddress;
    m_state->epollFd = epoll_create1(EPOLL_CLOEXEC);
    m_state->wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

FrontDoor::~FrontDoor() {
    State& s = *m_state;
    s.waiting.clear();
    s.queue.clear();
    s.returned.clear();
    if (s.listenFd >= 0) ::close(s.listenFd);
    if (s.epollFd >= 0) ::close(s.epollFd);
    if (s.wakeFd >= 0) ::close(s.wakeFd);
    if (s.tls) SSL_CTX_free(s.tls);
}

bool FrontDoor::useTls(const std::string& certFile, const std::string& keyFile, std::string& error) {
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    if (!ctx) {
        error = "cannot start TLS: " + tlsErrors();
        return false;
    }
    SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
    SSL_CTX_set_options(ctx, SSL_OP_NO_COMPRESSION | SSL_OP_NO_RENEGOTIATION);
    if (SSL_CTX_use_certificate_chain_file(ctx, certFile.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(ctx, keyFile.c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_check_private_key(ctx) != 1) {
        error = "cannot use the certificate " + certFile + " with the key " + keyFile + ": " + tlsErrors();
        SSL_CTX_free(ctx);
        return false;
    }
    if (m_state->tls) SSL_CTX_free(m_state->tls);
    m_state->tls = ctx;
    return true;
}

bool FrontDoor::bind(const std::string& host, int port, std::string& error) {
    State& s = *m_state;
    if (s.epollFd < 0 || s.wakeFd < 0) {
        error = "cannot make the event queue: " + errnoText();
        return false;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    std::string service = std::to_string(port);
    if (int rc = getaddrinfo(host.empty() ? nullptr : host.c_str(), service.c_str(), &hints, &found); rc != 0) {
        error = "cannot resolve " + host + ": " + gai_strerror(rc);
        return false;
    }
    error = "no address for " + host;
    for (addrinfo* ai = found; ai; ai = ai->ai_next) {
        int fd = ::socket(ai->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            error = "cannot make a socket: " + errnoText();
            continue;
        }
        // SO_REUSEADDR only lets a restart bind while old connections linger; the port is
        // never shared with another listener (no SO_REUSEPORT).
        int one = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        if (::bind(fd, ai->ai_addr, ai->ai_addrlen) != 0) {
            error = errno == EADDRINUSE
                        ? "port " + service + " on " + host + " is already in use (is another server running?)"
                        : "cannot bind " + host + ":" + service + ": " + errnoText();
            ::close(fd);
            continue;
        }
        if (::listen(fd, kBacklog) != 0) {
            error = "cannot listen on " + host + ":" + service + ": " + errnoText();
            ::close(fd);
            continue;
        }
        sockaddr_storage ss{};
        socklen_t len = sizeof ss;
        getsockname(fd, reinterpret_cast<sockaddr*>(&ss), &len);
        std::string ignored;
        numericName(reinterpret_cast<sockaddr*>(&ss), len, ignored, s.port);
        s.listenFd = fd;
        freeaddrinfo(found);
        error.clear();
        return true;
    }
    freeaddrinfo(found);
    return false;
}

int FrontDoor::port() const { return m_state->port; }

void FrontDoor::stop() {
    auto giveUp = (Clock::now() + m_state->limits.stopGrace).time_since_epoch().count();
    Clock::rep never = Clock::time_point::max().time_since_epoch().count();
    m_state->givenUpAt.compare_exchange_strong(never, giveUp);
    m_state->stopping = true;
    m_state->wake();
}

namespace {

void watch(int epollFd, int fd, uint32_t events, int op) {
    epoll_event ev{};
    ev.events = events;
    ev.data.fd = fd;
    epoll_ctl(epollFd, op, fd, &ev);
}

}  // namespace

void FrontDoor::serve() {
    State& s = *m_state;
    std::vector<std::thread> workers;
    try {
        for (int i = 0; i < s.limits.workers; ++i) workers.emplace_back([this] { work(); });
    } catch (...) {
        // Out of threads: the ones started must end before their handles go.
        {
            std::lock_guard lock(s.mutex);
            s.workersQuit = true;
        }
        s.ready.notify_all();
        for (auto& t : workers) t.join();
        throw;
    }

    auto drop = [&](int fd) {
        auto it = s.waiting.find(fd);
        if (it == s.waiting.end()) return;
        s.deadlines.erase({it->second->deadline, fd});
        epoll_ctl(s.epollFd, EPOLL_CTL_DEL, fd, nullptr);
        s.waiting.erase(it);
    };
    auto dispatch = [&](int fd) {
        auto it = s.waiting.find(fd);
        s.deadlines.erase({it->second->deadline, fd});
        epoll_ctl(s.epollFd, EPOLL_CTL_DEL, fd, nullptr);
        std::unique_ptr<Conn> c = std::move(it->second);
        s.waiting.erase(it);
        c->deadline = Clock::now() + s.limits.requestDeadline;
        {
            std::lock_guard lock(s.mutex);
            s.queue.push_back(std::move(c));
        }
        s.ready.notify_one();
    };
    // Reads what has arrived; hands the connection on once its head is whole.
    auto onEvent = [&](int fd) {
        Conn& c = *s.waiting.at(fd);
        if (c.ssl && !c.handshaken) {
            int r = SSL_accept(c.ssl);
            if (r != 1) {
                int e = SSL_get_error(c.ssl, r);
                if (e == SSL_ERROR_WANT_READ) watch(s.epollFd, fd, EPOLLIN, EPOLL_CTL_MOD);
                else if (e == SSL_ERROR_WANT_WRITE) watch(s.epollFd, fd, EPOLLOUT, EPOLL_CTL_MOD);
                else {
                    ERR_clear_error();
                    drop(fd);
                }
                return;
            }
            c.handshaken = true;
            watch(s.epollFd, fd, EPOLLIN, EPOLL_CTL_MOD);
        }
        char buf[kReadChunk];
        for (;;) {
            size_t end = headEnd(c.in, std::max(c.scanned, c.inPos));
            if (end != std::string::npos) {
                c.headBytes = end - c.inPos;
                c.body = bodyShape(std::string_view(c.in).substr(c.inPos, c.headBytes));
                return dispatch(fd);
            }
            size_t room = kHeadMax - std::min(kHeadMax, c.buffered());
            if (room == 0) {
                c.sendNow(kHeadTooLarge);
                return drop(fd);
            }
            c.scanned = c.in.size() > 3 ? c.in.size() - 3 : 0;
            size_t want = std::min(room, sizeof buf);
            ssize_t n;
            if (c.ssl) {
                int r = SSL_read(c.ssl, buf, static_cast<int>(want));
                if (r > 0) n = r;
                else {
                    int e = SSL_get_error(c.ssl, r);
                    if (e == SSL_ERROR_WANT_READ) return watch(s.epollFd, fd, EPOLLIN, EPOLL_CTL_MOD);
                    if (e == SSL_ERROR_WANT_WRITE) return watch(s.epollFd, fd, EPOLLOUT, EPOLL_CTL_MOD);
                    ERR_clear_error();
                    return drop(fd);
                }
            } else {
                n = ::recv(fd, buf, want, 0);
                if (n < 0 && errno == EINTR) continue;
                if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
                if (n <= 0) return drop(fd);
            }
            c.in.append(buf, static_cast<size_t>(n));
        }
    };
    auto track = [&](std::unique_ptr<Conn> c, uint32_t events) {
        int fd = c->fd;
        s.deadlines.insert({c->deadline, fd});
        s.waiting[fd] = std::move(c);
        watch(s.epollFd, fd, events, EPOLL_CTL_ADD);
    };
    auto acceptAll = [&] {
        for (;;) {
            sockaddr_storage ss{};
            socklen_t len = sizeof ss;
            int fd = accept4(s.listenFd, reinterpret_cast<sockaddr*>(&ss), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) {
                if (errno == EINTR || errno == ECONNABORTED) continue;
                if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                    // Out of descriptors: stop listening for a moment instead of spinning.
                    epoll_ctl(s.epollFd, EPOLL_CTL_DEL, s.listenFd, nullptr);
                    s.listening = false;
                    s.acceptPausedUntil = Clock::now() + kAcceptPause;
                }
                return;
            }
            std::string addr;
            int port = 0;
            numericName(reinterpret_cast<sockaddr*>(&ss), len, addr, port);
            if (!s.admit(addressKey(addr), networkKey(addr))) {
                if (!s.tls) {
                    ssize_t n = ::send(fd, kBusy.data(), kBusy.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
                    (void)n;
                }
                ::close(fd);
                continue;
            }
            auto c = std::make_unique<Conn>(&s, fd, addr);
            c->port = port;
            sockaddr_storage local{};
            socklen_t localLen = sizeof local;
            if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localLen) == 0)
                numericName(reinterpret_cast<sockaddr*>(&local), localLen, c->localAddr, c->localPort);
            int one = 1;
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            c->deadline = Clock::now() + s.limits.headDeadline;
            if (s.tls) {
                c->ssl = SSL_new(s.tls);
                if (!c->ssl || SSL_set_fd(c->ssl, fd) != 1) {
                    ERR_clear_error();
                    continue;
                }
                SSL_set_accept_state(c->ssl);
            }
            int cfd = c->fd;
            track(std::move(c), EPOLLIN);
            if (s.tls) onEvent(cfd);
        }
    };

    watch(s.epollFd, s.wakeFd, EPOLLIN, EPOLL_CTL_ADD);
    if (s.listenFd >= 0) {
        watch(s.epollFd, s.listenFd, EPOLLIN, EPOLL_CTL_ADD);
        s.listening = true;
    }
    bool closedDoor = false;
    epoll_event events[kMaxEvents];
    for (;;) {
        std::deque<std::unique_ptr<Conn>> back;
        {
            std::lock_guard lock(s.mutex);
            back.swap(s.returned);
        }
        for (auto& c : back) {
            if (s.stopping) continue;
            c->deadline = Clock::now() + s.limits.headDeadline;
            c->scanned = c->inPos;  // what is left is the next request, not searched yet
            int fd = c->fd;
            track(std::move(c), EPOLLIN);
            onEvent(fd);  // a pipelined request may already be here
        }
        if (s.stopping && !closedDoor) {
            // No new connections; those still sending a head are dropped; requests under way
            // and those already read are answered.
            if (s.listening) epoll_ctl(s.epollFd, EPOLL_CTL_DEL, s.listenFd, nullptr);
            s.listening = false;
            std::vector<int> fds;
            for (auto& [fd, c] : s.waiting) fds.push_back(fd);
            for (int fd : fds) drop(fd);
            closedDoor = true;
        }
        if (s.stopping) {
            std::lock_guard lock(s.mutex);
            if (s.queue.empty() && s.returned.empty() && s.busy == 0) break;
        }
        auto now = Clock::now();
        if (!s.listening && !s.stopping && s.listenFd >= 0 && now >= s.acceptPausedUntil) {
            watch(s.epollFd, s.listenFd, EPOLLIN, EPOLL_CTL_ADD);
            s.listening = true;
        }
        auto until = now + kIdleTick;
        if (!s.deadlines.empty()) until = std::min(until, s.deadlines.begin()->first);
        if (!s.listening && !s.stopping) until = std::min(until, s.acceptPausedUntil);
        int timeout = static_cast<int>(
            std::max<int64_t>(0, std::chrono::ceil<std::chrono::milliseconds>(until - now).count()));
        int n = epoll_wait(s.epollFd, events, kMaxEvents, timeout);
        for (int i = 0; i < n; ++i) {
            int fd = events[i].data.fd;
            if (fd == s.wakeFd) {
                uint64_t v;
                ssize_t r = ::read(s.wakeFd, &v, sizeof v);
                (void)r;
            } else if (fd == s.listenFd) {
                if (!s.stopping) acceptAll();
            } else if (s.waiting.count(fd)) {
                onEvent(fd);
            }
        }
        now = Clock::now();
        while (!s.deadlines.empty() && s.deadlines.begin()->first <= now) {
            int fd = s.deadlines.begin()->second;
            s.waiting.at(fd)->sendNow(kTimeout);
            drop(fd);
        }
    }
    {
        std::lock_guard lock(s.mutex);
        s.workersQuit = true;
    }
    s.ready.notify_all();
    for (auto& t : workers) t.join();
    if (s.listenFd >= 0) {
        ::close(s.listenFd);
        s.listenFd = -1;
    }
}

void FrontDoor::work() {
    State& s = *m_state;
    for (;;) {
        std::unique_ptr<Conn> c;
        {
            std::unique_lock lock(s.mutex);
            s.ready.wait(lock, [&] { return (c = s.takeNext()) || (s.workersQuit && s.queue.empty()); });
            if (!c) return;
        }
        bool keep = false;
        try {
            keep = answer(*c);
        } catch (...) {
            keep = false;
        }
        std::string key = c->key;
        if (!keep) c.reset();
        {
            std::lock_guard lock(s.mutex);
            --s.busy;
            if (--s.busyBy[key] <= 0) s.busyBy.erase(key);
            if (c) s.returned.push_back(std::move(c));
        }
        // A connection passed over while its client was at its share may go now.
        s.ready.notify_all();
        s.wake();
    }
}

bool FrontDoor::answer(Conn& c) {
    State& s = *m_state;
    ConnStream stream(c, s);
    bool last = ++c.served >= s.limits.keepAliveRequests || s.stopping;
    bool closed = false;
    bool written = process_request(stream, last, closed, nullptr);
    // The next request starts where this one's body ends: keep the connection only when the
    // parser took exactly that much.
    bool whole = c.body.known && stream.taken() == c.headBytes + c.body.length;
    return written && !closed && !last && whole && !s.stopping;
}

}  // namespace server
