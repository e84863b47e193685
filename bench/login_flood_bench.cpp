// Good logins while floods of wrong passwords run, against good logins on a quiet server, in
// one run on one real suisen-server over loopback. Each good login is of an account not yet
// logged in, so each costs the slow password hash. A flood is 16 senders of wrong passwords for
// existing and unknown IDs, as fast as the server answers: first from 200 addresses
// (127.0.1.0/24; each has some hashed before it is held back), then from two (held back at
// once, so that flood costs connections only). Counters: p50/p99 of the good logins in ms;
// `p99_ratio` (flooded over quiet) and `cheap_p99_ratio` (the two-address flood over quiet);
// failed good logins; what the flood got (hashed, 403; refused at once, 429/503). The flood's
// senders run on the same machine as the server.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "../tests/server/GameBodies.h"
#include "../tests/server/ServerProcess.h"

namespace {

using Clock = std::chrono::steady_clock;
using servertest::Reply;
using servertest::ServerProcess;

constexpr int kGoodLogins = 60;     // per phase
constexpr int kAccounts = 3 * kGoodLogins;
constexpr int kFloodClients = 16;   // concurrent wrong-password senders
constexpr int kFloodAddresses = 200;
constexpr const char* kPass = "goodpass1";

Reply login(const ServerProcess& s, const std::string& from, const std::string& id, const std::string& pass) {
    return s.postFrom(from, "/personal/wkfile.php", servertest::fileHead(id, pass, "kvl7r1", "AUTH", ""));
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t i = static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

struct Phase {
    std::vector<double> ms;
    int failed = 0;
};

// One good login after another, each of a fresh account, from the players' own address.
Phase goodLogins(const ServerProcess& s, int first) {
    Phase p;
    for (int i = first; i < first + kGoodLogins; ++i) {
        auto t0 = Clock::now();
        Reply r = login(s, "127.0.0.1", "good" + std::to_string(i), kPass);
        p.ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        if (r.status != 200 || r.body.empty() || r.body[0] != '0') ++p.failed;
    }
    return p;
}

struct Flood {
    Phase good;
    int hashed = 0, refused = 0, other = 0;
};

// Good logins while kFloodClients senders of wrong passwords run from `addresses` addresses.
Flood underFlood(const ServerProcess& s, int firstAccount, int addresses, int tag) {
    std::atomic<bool> stop{false};
    std::atomic<int> hashed{0}, refused{0}, other{0};
    std::vector<std::thread> flood;
    for (int c = 0; c < kFloodClients; ++c) {
        flood.emplace_back([&, c] {
            for (int n = 0; !stop; ++n) {
                int a = (c + n * kFloodClients) % addresses;
                std::string from = "127.0." + std::to_string(tag) + "." + std::to_string(a + 1);
                // Existing IDs and unknown ones alike.
                std::string id = n % 2 ? "good" + std::to_string(n % kAccounts) : "nobody" + std::to_string(n);
                Reply r = login(s, from, id, "wrong" + std::to_string(n));
                if (r.status == 403) ++hashed;
                else if (r.status == 429 || r.status == 503) ++refused;
                else ++other;
            }
        });
    }
    // Let the flood fill the server first.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    Flood f;
    f.good = goodLogins(s, firstAccount);
    stop = true;
    for (auto& t : flood) t.join();
    f.hashed = hashed;
    f.refused = refused;
    f.other = other;
    return f;
}

void BM_GoodLoginUnderPasswordFlood(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        ServerProcess s({"--registrations-per-hour", "100000"});
        if (!s.ok()) {
            state.SkipWithError(("server did not start: " + s.error()).c_str());
            return;
        }
        for (int i = 0; i < kAccounts; ++i)
            s.post("/personal/entry.php", "id=good" + std::to_string(i) + "&pass=" + kPass + "&pass2=" + kPass + "&nick=g");
        state.ResumeTiming();

        Phase quiet = goodLogins(s, 0);
        // Many addresses: each gets some wrong passwords hashed before it is held back.
        Flood wide = underFlood(s, kGoodLogins, kFloodAddresses, 1);
        // Two addresses, held back at once: the flood costs connections, not hashes.
        Flood narrow = underFlood(s, 2 * kGoodLogins, 2, 2);

        double quiet99 = percentile(quiet.ms, 0.99);
        auto ratio = [&](const Phase& p) { return quiet99 > 0 ? percentile(p.ms, 0.99) / quiet99 : 0; };
        state.counters["quiet_p50_ms"] = percentile(quiet.ms, 0.5);
        state.counters["quiet_p99_ms"] = quiet99;
        state.counters["flood_p50_ms"] = percentile(wide.good.ms, 0.5);
        state.counters["flood_p99_ms"] = percentile(wide.good.ms, 0.99);
        state.counters["p99_ratio"] = ratio(wide.good);
        state.counters["flood_hashed"] = wide.hashed;
        state.counters["flood_refused"] = wide.refused;
        state.counters["cheap_p99_ms"] = percentile(narrow.good.ms, 0.99);
        state.counters["cheap_p99_ratio"] = ratio(narrow.good);
        state.counters["cheap_hashed"] = narrow.hashed;
        state.counters["good_failed"] = quiet.failed + wide.good.failed + narrow.good.failed;
        state.counters["flood_other"] = wide.other + narrow.other;
        state.counters["cores"] = std::thread::hardware_concurrency();
    }
}
BENCHMARK(BM_GoodLoginUnderPasswordFlood)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
