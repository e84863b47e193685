// Load on the game server over loopback: a bounded number of clients, each registering, logging
// in, uploading its game chunk by chunk, reading it back, sending scores and reading the
// ranking page, spread over one or more server processes. Run on one process with SQLite, one
// with PostgreSQL and four on one PostgreSQL database; each prints requests per second, the
// median and 99th percentile latency and the errors, and every game read back must equal what
// was uploaded. The four/one ratio is printed at the end of the last run. A request told to
// come back while other players' password hashes run is sent again (busy_retries).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "../tests/server/GameBodies.h"
#include "../tests/server/PgTestDb.h"
#include "../tests/server/ServerProcess.h"

namespace {

using servertest::Reply;
using servertest::ServerProcess;
using Clock = std::chrono::steady_clock;

constexpr int kClients = 24;  // at once; each its own account and source address
constexpr int kRounds = 3;    // uploads, downloads and score rounds per client
constexpr int kScoresPerRound = 3;
// A request that needs the password hash may be told to come back (503, nothing done) while the
// hashes of other players run: each process hashes a password once before it remembers the
// login. The client then sends it again after a pause, at most this often.
constexpr int kAttempts = 100;
constexpr auto kBusyPause = std::chrono::milliseconds(20);

// A private PostgreSQL cluster for the run, made by the tests' own script.
class Cluster {
public:
    Cluster() : m_dir("/tmp/suisen-pg-bench-" + std::to_string(getpid())) {
        // Synced to disk like the SQLite file, so that the two are compared fairly.
        std::string cmd = "bash " + script() + " start " + m_dir + " durable >/dev/null";
        m_ok = std::system(cmd.c_str()) == 0;
        if (m_ok) setenv("SUISEN_TEST_PG", m_dir.c_str(), 1);
    }
    ~Cluster() {
        unsetenv("SUISEN_TEST_PG");
        std::string cmd = "bash " + script() + " stop " + m_dir;
        if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "server bench: cluster %s not stopped\n", m_dir.c_str());
    }
    bool ok() const { return m_ok; }

private:
    static std::string script() { return std::string(SUISEN_SOURCE_DIR) + "/tests/server/pg-cluster.sh"; }
    std::string m_dir;
    bool m_ok = false;
};

struct Stats {
    std::mutex mutex;
    std::vector<double> latencyMs;
    int errors = 0;
    int mismatches = 0;
    int busyRetries = 0;
};

bool succeeded(const Reply& r) { return r.status == 200 && !r.body.empty() && r.body[0] == '0'; }

// One client's whole session; every request goes to the next server in turn, as behind a
// load balancer.
void client(int index, const std::vector<std::unique_ptr<ServerProcess>>& servers, Stats& stats) {
    const std::string id = "load" + std::to_string(index), pass = "pass" + std::to_string(index);
    const std::string from = "127.0." + std::to_string(10 + index / 200) + "." + std::to_string(1 + index % 200);
    size_t turn = static_cast<size_t>(index);
    std::vector<double> mine;
    int errors = 0, mismatches = 0, busy = 0;
    auto send = [&](const std::string& path, const std::string& body, bool get = false) {
        Reply r;
        for (int attempt = 0; attempt < kAttempts; ++attempt) {
            const ServerProcess& s = *servers[turn++ % servers.size()];
            auto t0 = Clock::now();
            r = get ? s.get(path) : s.postFrom(from, path, body);
            mine.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
            if (r.status != 503 || attempt + 1 == kAttempts) break;
            ++busy;
            std::this_thread::sleep_for(kBusyPause);
        }
        bool good = get ? r.status == 200 : (path == "/personal/entry.php" ? r.status == 200 : succeeded(r));
        if (!good) ++errors;
        return r;
    };
    send("/personal/entry.php", "id=" + id + "&pass=" + pass + "&pass2=" + pass + "&nick=" + id);
    send("/personal/wkfile.php", servertest::fileHead(id, pass, "kvl7r1", "AUTH", ""));
    for (int round = 0; round < kRounds; ++round) {
        std::vector<std::string> chunks = servertest::record(static_cast<uint32_t>(index * 100 + round));
        send("/personal/wkfile.php", servertest::fileHead(id, pass, "kvl7r3", "WRITE", "CREATE") + "&data=");
        for (const std::string& c : chunks)
            send("/personal/wkfile.php", servertest::fileHead(id, pass, "kvl7r3", "WRITE", "ADD") + "&data=" + c);
        size_t offset = 0;
        for (const std::string& c : chunks) {
            std::string at = "P";  // appended, not "P" + ...: GCC 12 at -O3 warns wrongly of overlap
            at += std::to_string(offset);
            Reply r = send("/personal/wkfile.php", servertest::fileHead(id, pass, "kvl7r3", "READ", at));
            if (!succeeded(r) || r.body.compare(2, std::string::npos, c) != 0) ++mismatches;
            offset += c.size();
        }
        for (int k = 0; k < kScoresPerRound; ++k)
            send("/personal/rank.php",
                 servertest::rankBody(id, pass, std::to_string((index * 31 + round * 7 + k) % 1000), "c"));
        send("/personal/putrank.php?ap=kvl7r3", "", true);
    }
    std::lock_guard lock(stats.mutex);
    stats.latencyMs.insert(stats.latencyMs.end(), mine.begin(), mine.end());
    stats.errors += errors;
    stats.mismatches += mismatches;
    stats.busyRetries += busy;
}

double percentile(std::vector<double>& v, double p) {
    if (v.empty()) return 0;
    size_t k = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())));
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
    return v[k];
}

std::map<std::string, double>& throughputs() {
    static std::map<std::string, double> m;
    return m;
}

// processes == 0: one process on SQLite; otherwise that many on one PostgreSQL database.
void BM_ServerLoad(benchmark::State& state) {
    const int processes = static_cast<int>(state.range(0));
    std::unique_ptr<Cluster> cluster;
    if (processes > 0) {
        cluster = std::make_unique<Cluster>();
        if (!cluster->ok()) return state.SkipWithError("no PostgreSQL cluster");
    }
    std::vector<std::unique_ptr<ServerProcess>> servers;
    servers.push_back(std::make_unique<ServerProcess>());
    if (!servers[0]->ok()) return state.SkipWithError(servers[0]->error().c_str());
    for (int i = 1; i < processes; ++i) {
        servers.push_back(std::make_unique<ServerProcess>(std::vector<std::string>{"--db", servers[0]->db()}));
        if (!servers.back()->ok()) return state.SkipWithError(servers.back()->error().c_str());
    }
    Stats stats;
    for (auto _ : state) {
        auto t0 = Clock::now();
        std::vector<std::thread> clients;
        for (int i = 0; i < kClients; ++i) clients.emplace_back([&, i] { client(i, servers, stats); });
        for (auto& t : clients) t.join();
        double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        state.SetIterationTime(seconds);
        double rps = static_cast<double>(stats.latencyMs.size()) / seconds;
        state.counters["req_per_s"] = rps;
        state.counters["p50_ms"] = percentile(stats.latencyMs, 0.50);
        state.counters["p99_ms"] = percentile(stats.latencyMs, 0.99);
        state.counters["errors"] = stats.errors;
        state.counters["games_not_identical"] = stats.mismatches;
        state.counters["busy_retries"] = stats.busyRetries;
        throughputs()[processes == 0 ? "sqlite" : std::to_string(processes) + "pg"] = rps;
    }
    servers.clear();
    auto& t = throughputs();
    if (processes == 4 && t.count("1pg") && t.count("4pg"))
        std::printf("server load: 4 processes / 1 process on PostgreSQL = %.2f x requests per second (%u cores); "
                    "1 PostgreSQL / 1 SQLite = %.2f x\n",
                    t["4pg"] / t["1pg"], std::thread::hardware_concurrency(),
                    t.count("sqlite") ? t["1pg"] / t["sqlite"] : 0.0);
}
BENCHMARK(BM_ServerLoad)->ArgName("pg_processes")->Arg(0)->Arg(1)->Arg(4)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
