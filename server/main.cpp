// suisen-server: the game server (accounts, stored games, ranking) over HTTP.
#include <httplib.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <chrono>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Credentials.h"
#include "support/CommandLine.h"
#include "Db.h"
#include "FrontDoor.h"
#include "GameServer.h"

namespace {

// Upper bound for --registrations-per-hour, low enough for the value to fit an int.
constexpr long kMostRegistrations = 1000000;

void usage(std::ostream& out) {
    out << "usage: suisen-server [--listen HOST:PORT] [--db FILE|URL] [--data-dir DIR] [--tls-cert FILE --tls-key FILE]\n"
           "       suisen-server [--db FILE|URL] --migrate-to URL\n"
           "  --listen    address to serve on (default 127.0.0.1:8080; port 0 picks a free one)\n"
           "  --db        SQLite database file (default DIR/server.db), or postgresql://... for PostgreSQL\n"
           "  --migrate-to URL  copy every account, stored game and score into an empty database, then exit\n"
           "  --data-dir  data directory (default $XDG_DATA_HOME/suisen, else ~/.local/share/suisen)\n"
           "  --tls-cert, --tls-key  serve https with this certificate chain and private key (PEM)\n"
           "  --trusted-proxy ADDR   a reverse proxy at ADDR names the client in X-Forwarded-For\n"
           "  --registrations-per-hour N  accounts one address may register in an hour (default 10)\n"
           "  --head-timeout S   seconds a client has for a whole request head (default 10)\n"
           "  --per-address N    open connections one client (IPv4 address, IPv6 /64) may hold (default 8)\n"
           "  -h, --help  this list;  --version  the version\n";
}

// Creates every missing folder of path, owner-only.
bool makeDirs(const std::string& path) {
    // For "/a/b" this makes "/a" and then "/a/b". Starting at 1 skips the leading slash, which
    // would give an empty name.
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            std::string part = path.substr(0, i);
            // A folder that exists already is no failure, so later starts pass through here
            // unchanged. On any other error errno is left for the caller's message.
            if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        }
    }
    return true;
}

constexpr int kMaxHeadTimeout = 3600;
constexpr int kMaxPerAddress = 100000;

// A decimal number from 1 to max, nothing else.
std::optional<int> positiveNumber(const std::string& s, int max) {
    // Nine digits make at most 999999999, which fits an int, so atoi cannot overflow. Signs,
    // spaces and an empty string are refused here too.
    if (s.empty() || s.size() > 9 || s.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    int n = std::atoi(s.c_str());
    if (n < 1 || n > max) return std::nullopt;
    return n;
}

// Every connection takes a descriptor: use all the system allows (the hard limit).
void raiseFileLimit() {
    rlimit fds{};
    // Only the soft limit is raised, which needs no privilege. If either call fails, the server
    // runs on with the limit it had.
    if (getrlimit(RLIMIT_NOFILE, &fds) == 0 && fds.rlim_cur < fds.rlim_max) {
        fds.rlim_cur = fds.rlim_max;
        setrlimit(RLIMIT_NOFILE, &fds);
    }
}

// Wakes and joins the signal thread however serving ends, also by an exception.
class StopperGuard {
public:
    explicit StopperGuard(std::thread& t) : m_t(t) {}
    ~StopperGuard() {
        if (m_t.joinable()) {
            // The signal goes to this one thread, where it ends the sigwait() that would otherwise
            // block the join for ever. If a real signal has ended the wait already, the join just
            // collects the finished thread.
            pthread_kill(m_t.native_handle(), SIGTERM);
            m_t.join();
        }
    }
    StopperGuard(const StopperGuard&) = delete;
    StopperGuard& operator=(const StopperGuard&) = delete;

private:
    // Held by reference, so the thread object must outlive the guard.
    std::thread& m_t;
};

std::string defaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A variable that is set but empty counts as unset. With neither variable usable, the path
    // starts at the current directory.
    if (xdg && *xdg) return std::string(xdg) + "/suisen";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.local/share/suisen";
}

}  // namespace

int main(int argc, char** argv) {
    std::string listen = "127.0.0.1:8080", db, dataDir, tlsCert, tlsKey, registrations;
    server::Limits limits;
    server::DoorLimits doorLimits;
    std::string migrateTo;
    // Starting at 256 keeps these codes apart from the character codes of short options such as
    // 'h'.
    enum { kListen = 256, kDb, kDataDir, kTlsCert, kTlsKey, kTrustedProxy, kRegistrations, kVersion, kHeadTimeout, kPerAddress, kMigrateTo };
    const std::vector<CommandLineOption> options = {
        {"listen", CommandLineOption::kRequired, kListen},
        {"db", CommandLineOption::kRequired, kDb},
        {"data-dir", CommandLineOption::kRequired, kDataDir},
        {"tls-cert", CommandLineOption::kRequired, kTlsCert},
        {"tls-key", CommandLineOption::kRequired, kTlsKey},
        {"trusted-proxy", CommandLineOption::kRequired, kTrustedProxy},
        {"registrations-per-hour", CommandLineOption::kRequired, kRegistrations},
        {"help", CommandLineOption::kNone, 'h'},
        {"version", CommandLineOption::kNone, kVersion},
        {"head-timeout", CommandLineOption::kRequired, kHeadTimeout},
        {"per-address", CommandLineOption::kRequired, kPerAddress},
        {"migrate-to", CommandLineOption::kRequired, kMigrateTo},
    };
    const ParsedCommandLine cmd = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc), "h", options, false);
    // Operands are reported only when parsing itself succeeded; otherwise the parser's message
    // below comes first. Mistakes on the command line exit with 2, failures while running with 1.
    if (cmd.error.empty() && !cmd.operands.empty()) {
        std::cerr << "suisen-server: unexpected argument " << cmd.operands.front() << "\n";
        usage(std::cerr);
        return 2;
    }
    if (!cmd.error.empty()) {
        std::cerr << "suisen-server: " << cmd.error << "\n";
        usage(std::cerr);
        return 2;
    }
    // Entries are applied in order, so a later one overwrites an earlier one for the same setting,
    // and help or version ends the program as soon as it is reached.
    for (const ParsedOption& o : cmd.options) {
        const std::string value = o.value.value_or("");
        switch (o.code) {
        case kListen: listen = value; break;
        case kDb: db = value; break;
        case kDataDir: dataDir = value; break;
        case kTlsCert: tlsCert = value; break;
        case kTlsKey: tlsKey = value; break;
        case kMigrateTo: migrateTo = value; break;
        case kTrustedProxy: limits.trustedProxy = value; break;
        case kRegistrations: {
            char* end = nullptr;
            long n = std::strtol(value.c_str(), &end, 10);
            // The digit check rejects signs and spaces that strtol would accept. A number too
            // large for long comes back as LONG_MAX, so the upper bound refuses it as well. Zero
            // is accepted here, unlike in positiveNumber().
            if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos || *end ||
                n > kMostRegistrations) {
                std::cerr << "suisen-server: --registrations-per-hour wants a number, not " << value << "\n";
                return 2;
            }
            limits.registrationsPerHour = static_cast<int>(n);
            break;
        }
        case kHeadTimeout:
        case kPerAddress: {
            // Both options share the parsing and differ only in their upper bound and in the field
            // they set.
            const int most = o.code == kHeadTimeout ? kMaxHeadTimeout : kMaxPerAddress;
            auto n = positiveNumber(value, most);
            if (!n) {
                std::cerr << "suisen-server: --" << (o.code == kHeadTimeout ? "head-timeout" : "per-address")
                          << " wants a number from 1 to " << most << ", not " << value << "\n";
                return 2;
            }
            if (o.code == kHeadTimeout) doorLimits.headDeadline = std::chrono::seconds(*n);
            else doorLimits.perAddress = *n;
            break;
        }
        case 'h':
            usage(std::cout);
            return 0;
        case kVersion:
            std::cout << versionText("suisen-server");
            return 0;
        }
    }
    // The last colon separates the port, because an IPv6 host has colons of its own.
    size_t colon = listen.rfind(':');
    int port = -1;
    if (colon != std::string::npos && colon + 1 < listen.size() && colon + 6 >= listen.size() &&
        listen.find_first_not_of("0123456789", colon + 1) == std::string::npos)
        port = std::atoi(listen.c_str() + colon + 1);
    if (colon == 0 || port < 0 || port > 65535) {
        std::cerr << "suisen-server: --listen wants HOST:PORT, not " << listen << "\n";
        return 2;
    }
    // Both empty means plain http, both set means https; one alone is refused before any file is
    // touched.
    if (tlsCert.empty() != tlsKey.empty()) {
        std::cerr << "suisen-server: --tls-cert and --tls-key go together\n";
        return 2;
    }
    std::string host = listen.substr(0, colon);
    // The brackets of an IPv6 host only mark it off from the port, so "[::1]" is passed on as
    // "::1".
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);

    // The data directory matters only when no --db was given; otherwise it is neither worked out
    // nor created.
    if (db.empty()) {
        if (dataDir.empty()) dataDir = defaultDataDir();
        if (!makeDirs(dataDir)) {
            std::cerr << "suisen-server: cannot create " << dataDir << ": " << std::strerror(errno) << "\n";
            return 1;
        }
        db = dataDir + "/server.db";
    }

    // The database holds password hashes: owner-only files.
    umask(0077);

    // SIGINT and SIGTERM are taken by a thread of their own, which stops the server cleanly.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Threads inherit the mask, so blocking must come before any are started. Otherwise a signal
    // could reach a thread that does not wait for it and end the process by its default action.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Writing to a connection the client has closed then returns an error instead of killing the
    // server.
    signal(SIGPIPE, SIG_IGN);

    try {
        // Declared first and so destroyed last: the game server is given a reference to the store
        // and must be gone before it.
        std::unique_ptr<server::Db> store = server::openDb(db);
        // A migration ends here, before any socket is opened. The target does the copying and
        // reads from the store named by --db or the default one.
        if (!migrateTo.empty()) {
            std::unique_ptr<server::Db> target = server::openDb(migrateTo);
            int copied = target->copyFrom(*store);
            std::cout << "suisen-server: copied " << copied << " accounts from " << server::describeStore(db) << " to "
                      << server::describeStore(migrateTo) << std::endl;
            return 0;
        }
        server::Credentials credentials;
        server::GameServer game(*store, credentials, std::cerr, limits);
        std::string error;
        raiseFileLimit();
        // Behind a reverse proxy every client comes from the proxy's address.
        doorLimits.uncapped = limits.trustedProxy;
        server::FrontDoor http(doorLimits);
        if (!tlsCert.empty() && !http.useTls(tlsCert, tlsKey, error)) {
            std::cerr << "suisen-server: " << error << "\n";
            return 1;
        }
        // The game server is attached before the port is bound, and serving starts only after
        // both.
        game.install(http);

        // Binding comes before the signal thread exists, so a failure can return without having a
        // thread to join.
        if (!http.bind(host, port, error)) {
            std::cerr << "suisen-server: cannot listen on " << listen << ": " << error << "\n";
            return 1;
        }
        // The stop runs in an ordinary thread, not in a signal handler, so it is not restricted to
        // async-signal-safe calls.
        std::thread stopper([&] {
            int sig = 0;
            sigwait(&stopSignals, &sig);
            http.stop();
        });
        // It must directly follow the thread, since destroying a std::thread that is still
        // joinable terminates the program. Being declared after http, it also joins before http is
        // destroyed, which the thread uses.
        StopperGuard stopperGuard(stopper);
        // An IPv6 host gets its brackets back, so that the printed URL keeps host and port apart.
        const std::string shownHost = host.find(':') == std::string::npos ? host : "[" + host + "]";
        // The port is asked from http because port 0 lets the system choose one. The flush by endl
        // shows the line before serve() takes over.
        std::cout << "suisen-server: listening on " << (tlsCert.empty() ? "http" : "https") << "://" << shownHost << ":"
                  << http.port() << " (database " << server::describeStore(db) << ")" << std::endl;
        http.serve();
        std::cout << "suisen-server: stopped" << std::endl;
        return 0;
    } catch (const std::exception& e) {
        // Errors thrown while opening, copying or serving end here, after unwinding has joined the
        // signal thread if it was running.
        std::cerr << "suisen-server: " << e.what() << "\n";
        return 1;
    }
}
