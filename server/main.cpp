// suisen-server: the game server (accounts, stored games, ranking) over HTTP.
#include <httplib.h>
#include <signal.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

#include "Credentials.h"
#include "Db.h"
#include "GameServer.h"

namespace {

constexpr long kMostRegistrations = 1000000;

void usage(std::ostream& out) {
    out << "usage: suisen-server [--listen HOST:PORT] [--db FILE] [--data-dir DIR] [--tls-cert FILE --tls-key FILE]\n"
           "  --listen    address to serve on (default 127.0.0.1:8080; port 0 picks a free one)\n"
           "  --db        SQLite database (default DIR/server.db)\n"
           "  --data-dir  data directory (default $XDG_DATA_HOME/suisen, else ~/.local/share/suisen)\n"
           "  --tls-cert, --tls-key  serve https with this certificate chain and private key (PEM)\n"
           "  --trusted-proxy ADDR   a reverse proxy at ADDR names the client in X-Forwarded-For\n"
           "  --registrations-per-hour N  accounts one address may register in an hour (default 10)\n";
}

// Creates every missing folder of path, owner-only.
bool makeDirs(const std::string& path) {
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            std::string part = path.substr(0, i);
            if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        }
    }
    return true;
}

std::string defaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg) return std::string(xdg) + "/suisen";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.local/share/suisen";
}

}  // namespace

int main(int argc, char** argv) {
    std::string listen = "127.0.0.1:8080", db, dataDir, tlsCert, tlsKey, registrations;
    server::Limits limits;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                std::cerr << "suisen-server: " << a << " needs a value\n";
                std::exit(2);
            }
            out = argv[++i];
        };
        if (a == "--listen") value(listen);
        else if (a == "--db") value(db);
        else if (a == "--data-dir") value(dataDir);
        else if (a == "--tls-cert") value(tlsCert);
        else if (a == "--tls-key") value(tlsKey);
        else if (a == "--trusted-proxy") value(limits.trustedProxy);
        else if (a == "--registrations-per-hour") {
            value(registrations);
            char* end = nullptr;
            long n = std::strtol(registrations.c_str(), &end, 10);
            if (registrations.empty() || registrations.find_first_not_of("0123456789") != std::string::npos ||
                *end || n > kMostRegistrations) {
                std::cerr << "suisen-server: --registrations-per-hour wants a number, not " << registrations << "\n";
                return 2;
            }
            limits.registrationsPerHour = static_cast<int>(n);
        }
        else if (a == "--help" || a == "-h") {
            usage(std::cout);
            return 0;
        } else {
            std::cerr << "suisen-server: unknown option " << a << "\n";
            usage(std::cerr);
            return 2;
        }
    }
    size_t colon = listen.rfind(':');
    int port = -1;
    if (colon != std::string::npos && colon + 1 < listen.size() && colon + 6 >= listen.size() &&
        listen.find_first_not_of("0123456789", colon + 1) == std::string::npos)
        port = std::atoi(listen.c_str() + colon + 1);
    if (colon == 0 || port < 0 || port > 65535) {
        std::cerr << "suisen-server: --listen wants HOST:PORT, not " << listen << "\n";
        return 2;
    }
    if (tlsCert.empty() != tlsKey.empty()) {
        std::cerr << "suisen-server: --tls-cert and --tls-key go together\n";
        return 2;
    }
    std::string host = listen.substr(0, colon);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);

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
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    try {
        server::Db store(db);
        server::Credentials credentials;
        server::GameServer game(store, credentials, std::cerr, limits);
        std::unique_ptr<httplib::Server> server;
        if (tlsCert.empty()) {
            server = std::make_unique<httplib::Server>();
        } else {
            auto tls = std::make_unique<httplib::SSLServer>(tlsCert.c_str(), tlsKey.c_str());
            if (!tls->is_valid()) {
                std::cerr << "suisen-server: cannot use the certificate " << tlsCert << " with the key " << tlsKey << "\n";
                return 1;
            }
            server = std::move(tls);
        }
        httplib::Server& http = *server;
        game.install(http);

        int bound = port == 0 ? http.bind_to_any_port(host) : (http.bind_to_port(host, port) ? port : -1);
        if (bound < 0) {
            std::cerr << "suisen-server: cannot listen on " << listen << "\n";
            return 1;
        }
        std::thread stopper([&] {
            int sig = 0;
            sigwait(&stopSignals, &sig);
            http.stop();
        });
        std::cout << "suisen-server: listening on " << (tlsCert.empty() ? "http" : "https") << "://" << host << ":" << bound << " (database " << db << ")"
                  << std::endl;
        bool ok = http.listen_after_bind();
        // When the loop ended by itself, wake the signal thread so it can be joined.
        if (stopper.joinable()) {
            pthread_kill(stopper.native_handle(), SIGTERM);
            stopper.join();
        }
        std::cout << "suisen-server: stopped" << std::endl;
        return ok ? 0 : 1;
    } catch (const std::exception& e) {
        std::cerr << "suisen-server: " << e.what() << "\n";
        return 1;
    }
}
