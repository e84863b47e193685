// Saving and loading a full game world, against copying the same bytes to and from files.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ratio.h"
#include "support/AtomicFile.h"
#include "world/MainCanvas.h"

namespace {

namespace fs = std::filesystem;

std::string benchDir() {
    static std::string dir = [] {
        std::string t = (fs::temp_directory_path() / "suisen-bench-XXXXXX").string();
        std::vector<char> b(t.begin(), t.end());
        b.push_back('\0');
        static char made[4096];
        std::snprintf(made, sizeof made, "%s", mkdtemp(b.data()));
        std::atexit([] { fs::remove_all(made); });
        return std::string(made);
    }();
    return dir;
}

template <typename T>
void fill(std::vector<T>& a, size_t n, int seed) {
    a.resize(n);
    for (size_t i = 0; i < n; ++i) a[i] = static_cast<T>(static_cast<int64_t>(i) * 2654435761LL + seed);
}

// A busy world: the table limits of stations, junctions and trains, and a large network.
MainCanvas& world() {
    static VirtualHost host;
    static MainCanvas mc(host, [] {
        Settings s;
        s.dataDir = benchDir() + "/saves";
        s.configDir = benchDir() + "/config";
        return s;
    }());
    static bool filled = [] {
        MainCanvas& m = mc;
        std::vector<MTP> ary = m.getSaveAry();
        const size_t nB = 128, nS = 40, nT = 40, nR = 2000, nF = 160;
        const size_t counts[47] = {12, 5, 15, 5, 36864, 36864, 36864, 36864, 9 * nB, nB, nB, 36864,
                                   nS, nS, nS, nS, nS, nS, 16 * nT, nT, 2 * nT, 2 * nT, nT, nT,
                                   16 * nT, 16 * nT, nT, nT, nT, nT, nT, nT, 2 * nT, 2 * nT, 2 * nT, 2 * nT,
                                   28, nR, nR, nR, nR, nF, nF, nF, 72 * nF, nF, nF};
        for (size_t i = 0; i < ary.size(); ++i) {
            int seed = static_cast<int>(i);
            if (ary[i].sb) fill(*ary[i].sb, counts[i], seed);
            if (ary[i].sw) fill(*ary[i].sw, counts[i], seed);
            if (ary[i].sdw) fill(*ary[i].sdw, counts[i], seed);
            if (ary[i].sqw) fill(*ary[i].sqw, counts[i], seed);
        }
        m.m_sba[5] = 1;
        return true;
    }();
    (void)filled;
    return mc;
}

std::vector<int8_t> headerBytes() { return std::vector<int8_t>(MainCanvas::HEADER_SIZE, 1); }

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
    std::vector<int8_t> b(static_cast<size_t>(lseek(fd, 0, SEEK_END)));
    lseek(fd, 0, SEEK_SET);
    ssize_t r = read(fd, b.data(), b.size());
    benchmark::DoNotOptimize(r);
    close(fd);
    return b;
}

void BM_SaveGame(benchmark::State& state) {
    MainCanvas& mc = world();
    for (auto _ : state) benchmark::DoNotOptimize(mc.saveGame(2, 0));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(mc.writeSaveRecord().size()));
}
BENCHMARK(BM_SaveGame);

// A save whose header changed since the last one (a login), so both files are written anew.
void BM_SaveGameNewHeader(benchmark::State& state) {
    MainCanvas& mc = world();
    for (auto _ : state) {
        mc.LoginOpt[0] = static_cast<int8_t>(mc.LoginOpt[0] ^ 1);
        benchmark::DoNotOptimize(mc.saveGame(2, 0));
    }
}
BENCHMARK(BM_SaveGameNewHeader);

// The same two files' bytes, replaced the same durable way (temporary file, sync, rename).
void BM_CopyBytesDurable(benchmark::State& state) {
    MainCanvas& mc = world();
    const std::vector<int8_t> rec = mc.writeSaveRecord(), head = headerBytes();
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
    MainCanvas& mc = world();
    const std::vector<int8_t> rec = mc.writeSaveRecord(), head = headerBytes();
    const std::string dir = benchDir() + "/copy";
    fs::create_directories(dir);
    for (auto _ : state) {
        writePlain(dir + "/h.bin", head);
        writePlain(dir + "/r.bin", rec);
    }
}
BENCHMARK(BM_CopyBytesPlain);

void BM_LoadGame(benchmark::State& state) {
    MainCanvas& mc = world();
    mc.saveGame(2, 0);
    for (auto _ : state) benchmark::DoNotOptimize(mc.loadGame(1, 0));
}
BENCHMARK(BM_LoadGame);

// The record read and checked into fresh arrays, without installing it.
void BM_ReadRecordOnly(benchmark::State& state) {
    MainCanvas& mc = world();
    mc.saveGame(2, 0);
    for (auto _ : state) {
        SaveStage stage(mc.getSaveAry());
        DataInputStream dis = Connector::openDataInputStream(mc.scratchPad(), "scratchpad:///0;pos=256");
        MainCanvas::readSaveRecord(dis, stage, 0, SaveStage::CHUNKS);
        dis.close();
        benchmark::DoNotOptimize(stage.ary.data());
    }
}
BENCHMARK(BM_ReadRecordOnly);

void BM_ReadBytes(benchmark::State& state) {
    MainCanvas& mc = world();
    mc.saveGame(2, 0);
    const std::string dir = mc.m_settings.dataDir;
    for (auto _ : state) {
        benchmark::DoNotOptimize(readPlain(dir + "/savedata_0.bin"));
        benchmark::DoNotOptimize(readPlain(dir + "/savedata_256.bin"));
    }
}
BENCHMARK(BM_ReadBytes);

// The record alone, in memory, against copying its bytes.
void BM_RecordToMemory(benchmark::State& state) {
    MainCanvas& mc = world();
    for (auto _ : state) benchmark::DoNotOptimize(mc.writeSaveRecord());
}
BENCHMARK(BM_RecordToMemory);

void BM_CopyRecordInMemory(benchmark::State& state) {
    const std::vector<int8_t> rec = world().writeSaveRecord();
    for (auto _ : state) {
        std::vector<int8_t> copy(rec);
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_CopyRecordInMemory);

SUISEN_RATIO("save game / same bytes, durable copy", "BM_SaveGame", "BM_CopyBytesDurable");
SUISEN_RATIO("save game / same bytes, plain copy (no sync)", "BM_SaveGame", "BM_CopyBytesPlain");
SUISEN_RATIO("save game, header changed / same bytes, durable copy", "BM_SaveGameNewHeader", "BM_CopyBytesDurable");
SUISEN_RATIO("save game, header changed / same bytes, plain copy (no sync)", "BM_SaveGameNewHeader",
             "BM_CopyBytesPlain");
SUISEN_RATIO("load game / read the same bytes", "BM_LoadGame", "BM_ReadBytes");
SUISEN_RATIO("record read into fresh arrays, not installed / read the same bytes", "BM_ReadRecordOnly",
             "BM_ReadBytes");
SUISEN_RATIO("record to memory / copy of its bytes", "BM_RecordToMemory", "BM_CopyRecordInMemory");

}  // namespace
