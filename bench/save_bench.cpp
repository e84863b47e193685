// Saving and loading a full game world, against copying the same bytes to and from files.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../tests/persistence/PlayableWorld.h"
#include "game/Game.h"
#include "persistence/GameHistory.h"
#include "persistence/GameSaves.h"
#include "persistence/LoginAccount.h"
#include "persistence/SaveRecord.h"
#include "ratio.h"
#include "support/AtomicFile.h"

namespace {

namespace fs = std::filesystem;

// Times saving and loading of a prebuilt game world and, beside it, moving comparable bytes with
// bare file or memory copies, so that the ratios show what the game's own work adds. The
// benchmarks share one temporary directory, made on first use and removed at exit, and two worlds
// that are each built once and keep their state from one benchmark to the next. Those that read
// saved files save once before their timed loop, so the files exist whichever benchmarks are
// selected.
std::string benchDir() {
    static std::string dir = [] {
        std::string t = (fs::temp_directory_path() / "suisen-bench-XXXXXX").string();
        // mkdtemp replaces the X's in place, so it needs a writable, null-terminated copy of the
        // template.
        std::vector<char> b(t.begin(), t.end());
        b.push_back('\0');
        // The exit handler is a lambda without captures, so the path has to sit in static storage
        // to be reachable when the program ends.
        static char made[4096];
        std::snprintf(made, sizeof made, "%s", mkdtemp(b.data()));
        std::atexit([] { fs::remove_all(made); });
        return std::string(made);
    }();
    return dir;
}

// A busy world the loader takes: the table limits of stations, junctions and trains, and a
// large network, saving into a folder of its own under the bench directory.
struct BusyWorld {
    explicit BusyWorld(const std::string& folder)
        : mc(host, [&] {
              // Each world has its own data folder, so saving one leaves the other's files alone;
              // the config folder is common to both.
              Settings s;
              s.dataDir = benchDir() + "/" + folder;
              s.configDir = benchDir() + "/config";
              return s;
          }()) {
        playable::fillPlayableWorld(mc, 1, {128, 40, 40, 2000, 160});
        mc.worldForTest().setGameMode(1);
    }
    // Must stay declared before mc: members are built in declaration order and mc's constructor
    // takes host. Destruction runs the other way, so host also outlives mc.
    VirtualHost host;
    Game mc;
};

Game& world() {
    static BusyWorld w("saves");
    return w.mc;
}

// The same world in a folder of its own, with ten game years of history (every month with
// every station), so that a load also reads and checks the history file.
Game& worldWithHistory() {
    static BusyWorld w("saves-history");
    // The static initialiser makes the history fill run once, however many times the function is
    // called.
    static bool filled = [] {
        constexpr int MONTHS = 120;
        // A month counts as 30 days here: 30 * 86,400,000 ms. The LL suffix keeps the products
        // below in 64 bits.
        constexpr int64_t MONTH_MS = 2592000000LL;
        Game& mc = w.mc;
        const int64_t now = mc.world().clock();
        // Runs from the oldest month to the newest: i = 120 sets the clock 3600 days back, i = 1
        // sets it 30 days back.
        for (int i = MONTHS; i > 0; --i) {
            mc.worldForTest().setClock(now - i * MONTH_MS);
            mc.gameHistoryForTest().recordMonth();
        }
        // Puts the clock back, so the world is saved at its own date and not at that of the last
        // recorded month.
        mc.worldForTest().setClock(now);
        return true;
    }();
    (void)filled;
    return w.mc;
}

// Stands in for the header by size alone; the copy benchmarks only move the bytes, so their values
// do not matter.
std::vector<int8_t> headerBytes() { return std::vector<int8_t>(LoginAccount::HEADER_SIZE, 1); }

void writeDurable(const std::string& dir, const std::string& name, const std::vector<int8_t>& bytes) {
    int err = 0;
    std::unique_ptr<AtomicFile> f = AtomicFile::create(dir, name, 0600, err);
    f->write(bytes.data(), bytes.size());
    f->commit(err);
}

void writePlain(const std::string& path, const std::vector<int8_t>& bytes) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ssize_t w = write(fd, bytes.data(), bytes.size());
    benchmark::DoNotOptimize(w);
    close(fd);
}

std::vector<int8_t> readPlain(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // Seeking to the end gives the file size; the offset must then go back to 0, or the read would
    // start at the end and return nothing.
    std::vector<int8_t> b(static_cast<size_t>(lseek(fd, 0, SEEK_END)));
    lseek(fd, 0, SEEK_SET);
    ssize_t r = read(fd, b.data(), b.size());
    benchmark::DoNotOptimize(r);
    close(fd);
    return b;
}

void BM_SaveGame(benchmark::State& state) {
    Game& mc = world();
    for (auto _ : state) benchmark::DoNotOptimize(mc.savesForTest().saveGame(2, 0));
    // Serialises the world once more after the timed loop, just to learn the record's size. The
    // throughput therefore counts the record without the header.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(writeSaveRecord(mc.world()).size()));
}
BENCHMARK(BM_SaveGame);

// A save whose header changed since the last one (a login), so both files are written anew.
void BM_SaveGameNewHeader(benchmark::State& state) {
    Game& mc = world();
    for (auto _ : state) {
        // Flips the lowest bit, so 6 becomes 7 and then 6 again: the header differs from the
        // previous save in each round, yet never drifts.
        mc.loginForTest().LoginOpt[0] = static_cast<int8_t>(mc.loginForTest().LoginOpt[0] ^ 1);
        benchmark::DoNotOptimize(mc.savesForTest().saveGame(2, 0));
    }
}
BENCHMARK(BM_SaveGameNewHeader);

// The same two files' bytes, replaced the same durable way (temporary file, sync, rename).
void BM_CopyBytesDurable(benchmark::State& state) {
    Game& mc = world();
    // Both buffers are made before the loop, so the timing covers the file work and not the
    // serialising.
    const std::vector<int8_t> rec = writeSaveRecord(mc.world()), head = headerBytes();
    const std::string dir = benchDir() + "/copy";
    fs::create_directories(dir);
    for (auto _ : state) {
        writeDurable(dir, "h.bin", head);
        writeDurable(dir, "r.bin", rec);
    }
}
BENCHMARK(BM_CopyBytesDurable);

// The bytes written straight over the files, with no sync.
void BM_CopyBytesPlain(benchmark::State& state) {
    Game& mc = world();
    const std::vector<int8_t> rec = writeSaveRecord(mc.world()), head = headerBytes();
    const std::string dir = benchDir() + "/copy";
    fs::create_directories(dir);
    for (auto _ : state) {
        writePlain(dir + "/h.bin", head);
        writePlain(dir + "/r.bin", rec);
    }
}
BENCHMARK(BM_CopyBytesPlain);

void BM_LoadGame(benchmark::State& state) {
    Game& mc = world();
    mc.savesForTest().saveGame(2, 0);
    for (auto _ : state) benchmark::DoNotOptimize(mc.savesForTest().loadGame(1, 0));
}
BENCHMARK(BM_LoadGame);

void BM_LoadGameWithHistory(benchmark::State& state) {
    Game& mc = worldWithHistory();
    mc.savesForTest().saveGame(2, 0);
    for (auto _ : state) benchmark::DoNotOptimize(mc.savesForTest().loadGame(1, 0));
    // Without a history the time would say nothing about reading one, so the result is reported as
    // an error.
    if (mc.gameHistory().m_history.empty()) state.SkipWithError("the history did not load");
}
BENCHMARK(BM_LoadGameWithHistory);

// The record read and checked into fresh arrays, without installing it.
void BM_ReadRecordOnly(benchmark::State& state) {
    Game& mc = world();
    mc.savesForTest().saveGame(2, 0);
    for (auto _ : state) {
        // A new stage in each round puts building and freeing its arrays into the measured time.
        SaveStage stage;
        // Starts at position 256 of the scratchpad, so what lies before it is not part of this
        // read.
        DataInputStream dis = Connector::openDataInputStream(mc.savesForTest().scratchPad(), "scratchpad:///0;pos=256");
        readSaveRecord(dis, stage, 0, SaveStage::CHUNKS);
        dis.close();
        benchmark::DoNotOptimize(stage.world.rails.recordVectors().m_iFY.data());
    }
}
BENCHMARK(BM_ReadRecordOnly);

void BM_ReadBytes(benchmark::State& state) {
    Game& mc = world();
    mc.savesForTest().saveGame(2, 0);
    // Goes to the files directly, past the game's loader. The two names below have to match what
    // saveGame writes into this folder.
    const std::string dir = mc.settings().dataDir;
    for (auto _ : state) {
        benchmark::DoNotOptimize(readPlain(dir + "/savedata_0.bin"));
        benchmark::DoNotOptimize(readPlain(dir + "/savedata_256.bin"));
    }
}
BENCHMARK(BM_ReadBytes);

// The record alone, in memory, against copying its bytes.
void BM_RecordToMemory(benchmark::State& state) {
    Game& mc = world();
    for (auto _ : state) benchmark::DoNotOptimize(writeSaveRecord(mc.world()));
}
BENCHMARK(BM_RecordToMemory);

void BM_CopyRecordInMemory(benchmark::State& state) {
    // The outer call gives the shared game of this file, the inner one that game's world.
    const std::vector<int8_t> rec = writeSaveRecord(world().world());
    for (auto _ : state) {
        // The copy allocates a new vector in each round, as BM_RecordToMemory does for its result,
        // so both sides of the ratio pay for memory.
        std::vector<int8_t> copy(rec);
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_CopyRecordInMemory);

// The names must equal the registered benchmark names exactly, since main drops a figure it cannot
// look up. The ratios compare CPU time, so time spent blocked on the disk during a sync does not
// count.
SUISEN_RATIO("save game / same bytes, durable copy", "BM_SaveGame", "BM_CopyBytesDurable");
SUISEN_RATIO("save game / same bytes, plain copy (no sync)", "BM_SaveGame", "BM_CopyBytesPlain");
SUISEN_RATIO("save game, header changed / same bytes, durable copy", "BM_SaveGameNewHeader", "BM_CopyBytesDurable");
SUISEN_RATIO("save game, header changed / same bytes, plain copy (no sync)", "BM_SaveGameNewHeader",
             "BM_CopyBytesPlain");
SUISEN_RATIO("load game / read the same bytes", "BM_LoadGame", "BM_ReadBytes");
// BM_ReadRecordOnly is the baseline here and the measured side further down, which splits a load
// into the raw read, the decoding and the rest.
SUISEN_RATIO("load game / record read into fresh arrays", "BM_LoadGame", "BM_ReadRecordOnly");
SUISEN_RATIO("load game with ten years of history / record read into fresh arrays", "BM_LoadGameWithHistory",
             "BM_ReadRecordOnly");
SUISEN_RATIO("record read into fresh arrays, not installed / read the same bytes", "BM_ReadRecordOnly",
             "BM_ReadBytes");
SUISEN_RATIO("record to memory / copy of its bytes", "BM_RecordToMemory", "BM_CopyRecordInMemory");

}  // namespace
