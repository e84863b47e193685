/*
 * Gives the save tests private directories, a host that keeps message texts, whole-file byte
 * helpers and a filler for the saved arrays. A test builds one or more Game objects from the same
 * host and settings(), so what one of them writes is there for the next to load. The fixture's
 * members outlive the Game objects local to a test body, and the directories go when the fixture
 * is destroyed. recordSize gives the file length that a world of given table sizes must produce.
 */
#pragma once
// A game world with every saved array filled, in a temporary data directory.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "PlayableWorld.h"
#include "game/Game.h"
#include "support/Text.h"
#include "world/Bunki.h"
#include "world/Form.h"
#include "world/Grid.h"
#include "world/Rail.h"
#include "world/Station.h"
#include "world/Train.h"

namespace savetest {

namespace fs = std::filesystem;

// Owns one directory from construction to destruction. Copying is deleted because two owners would
// both remove the same tree.
class TempDir {
public:
    TempDir() {
        std::string t = (fs::temp_directory_path() / "suisen-save-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so it needs a writable buffer that ends
        // in a zero byte.
        std::vector<char> b(t.begin(), t.end());
        b.push_back('\0');
        // The returned pointer is into b, which ends with the constructor; path keeps its own
        // copy.
        path = mkdtemp(b.data());
    }
    ~TempDir() { fs::remove_all(path); }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string path;
};

class RecordingHost : public VirtualHost {
public:
    std::vector<std::string> messages;  // as UTF-8
    // The base class handles the text first, then it is kept in call order, so tests can check
    // both the count and the order of messages.
    void messageBox(const J_String& text) override {
        VirtualHost::messageBox(text);
        messages.push_back(cp932ToUtf8(text));
    }
};

// A file that cannot be opened gives an empty string, the same as an empty file; tests that care
// about the difference use fs::exists.
inline std::string readFile(const std::string& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// Replaces the whole content in place. Parent directories are not created, so they must exist
// already.
inline void writeFile(const std::string& p, const std::string& s) {
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f.write(s.data(), static_cast<std::streamsize>(s.size()));
}

inline std::string asString(const std::vector<int8_t>& v) {
    return std::string(reinterpret_cast<const char*>(v.data()), v.size());
}

using playable::fillPlayableWorld;
using TableSizes = playable::TableSizes;

// Fills every saved array of the world with values that differ by seed, including the free
// slot markers (-1, -2), negative 16-bit values and 64-bit values above 2^32. The indices
// and values are any, so the loader refuses such a world (fillPlayableWorld is one it takes):
// it shows what the writer makes of any array.
inline void fillWorld(Game& mc, int seed, TableSizes n) {
    // The size_t subtraction wraps, and the cast keeps the low eight bits: seed 3 and i 0 give 39
    // - 128 = -89. As 7 is odd, 256 consecutive indices run through all int8_t values.
    auto v8 = [&](size_t i) { return static_cast<int8_t>((i * 7 + static_cast<size_t>(seed) * 13) % 256 - 128); };
    for (size_t i = 0; i < mc.worldForTest().recordVectors().m_sba.size(); ++i)
        mc.worldForTest().recordVectors().m_sba[i] = static_cast<int8_t>(i + static_cast<size_t>(seed));
    // Comes after the loop over m_sba: the save status is a byte of the record's first chunk, and
    // the loop would overwrite it.
    mc.worldForTest().setSaveStatus(2);
    mc.worldForTest().setPauseBits(static_cast<int8_t>(seed & 1));  // a load clears the menu bit
    mc.worldForTest().setGameMode(1);
    mc.worldForTest().recordVectors().m_swa = {7, 8, 8, 512, static_cast<int16_t>(-300 - seed)};
    // The low elements are negative and the sign changes on the way: seed 3 gives -699997 at index
    // 0 and 24 at index 7.
    for (size_t i = 0; i < mc.worldForTest().recordVectors().m_sdwa.size(); ++i)
        mc.worldForTest().recordVectors().m_sdwa[i] =
            static_cast<int32_t>(i * 100003 + static_cast<size_t>(seed)) - 700000;
    mc.worldForTest().recordVectors().m_la = {7776000000LL + seed, -5000000000LL - seed, 123456789012LL,
                                              9876543210LL + seed, 0};
    for (size_t i = 0; i < Grid::MAP_CELLS; ++i) {
        mc.worldForTest().recordVectors().m_sbaMapTyp[i] = static_cast<int8_t>((i + static_cast<size_t>(seed)) % 31);
        mc.worldForTest().recordVectors().m_sbaMapPrm[i] = v8(i);
        mc.worldForTest().recordVectors().m_sbaMapPr2[i] = v8(i + 1);
        mc.worldForTest().recordVectors().m_sbaMapVal[i] = static_cast<int8_t>((i + static_cast<size_t>(seed)) % 128);
        // The multiplier scatters neighbouring cells, and the modulo keeps each value a valid cell
        // index, from 0 to MAP_CELLS - 1.
        mc.worldForTest().recordVectors().RndMap[i] =
            static_cast<int32_t>((i * 7919 + static_cast<size_t>(seed)) % Grid::MAP_CELLS);
    }
    // Each step lowers the three low bytes by one: with seed 0, element 0 is 0xFFFFFF and element
    // 1 is 0xFEFEFE.
    for (size_t i = 0; i < mc.worldForTest().recordVectors().BuyTrainClr.size(); ++i)
        mc.worldForTest().recordVectors().BuyTrainClr[i] =
            static_cast<int32_t>(0xFFFFFF - i * 0x10101 - static_cast<size_t>(seed));

    // Computed as int and then narrowed, so long arrays wrap: base 255, seed 3 and i 30 give
    // -33072, stored as 32464.
    auto s16 = [&](size_t count, int base) {
        std::vector<int16_t> a(count);
        for (size_t i = 0; i < count; ++i) a[i] = static_cast<int16_t>(base - static_cast<int>(i) * 1111 + seed);
        return a;
    };
    auto s32 = [&](size_t count, int base) {
        std::vector<int32_t> a(count);
        for (size_t i = 0; i < count; ++i) a[i] = base - static_cast<int>(i) * 77777 + seed;
        return a;
    };
    // The step is larger than 2^32, so neighbouring elements differ in their upper halves too.
    auto s64 = [&](size_t count, int64_t base) {
        std::vector<int64_t> a(count);
        for (size_t i = 0; i < count; ++i) a[i] = base - static_cast<int64_t>(i) * 18432000000LL + seed;
        return a;
    };
    auto s8 = [&](size_t count) {
        std::vector<int8_t> a(count);
        for (size_t i = 0; i < count; ++i) a[i] = v8(i * 3);
        return a;
    };
    size_t b = static_cast<size_t>(n.nB), s = static_cast<size_t>(n.nS), t = static_cast<size_t>(n.nT),
           r = static_cast<size_t>(n.nR), f = static_cast<size_t>(n.nF);
    mc.worldForTest().junctions.recordVectors().m_sbaDia = s8(9 * b);
    mc.worldForTest().junctions.recordVectors().m_y = s16(b, 5000);
    // The marker goes in after the whole array is assigned, or the assignment would erase it. The
    // guard lets a table be empty.
    if (b > 0) mc.worldForTest().junctions.setY(0, -1);
    mc.worldForTest().junctions.recordVectors().m_x = s16(b, 4000);
    mc.worldForTest().stations.recordVectors().m_Y = s16(s, 100);
    if (s > 0) mc.worldForTest().stations.setY(s - 1, -1);
    mc.worldForTest().stations.recordVectors().m_X = s16(s, 90);
    // The four bases differ, so two of these equally long arrays written in the wrong order would
    // show.
    mc.worldForTest().stations.recordVectors().m_PDH = s32(s, 1000);
    mc.worldForTest().stations.recordVectors().m_PDO = s32(s, 2000);
    mc.worldForTest().stations.recordVectors().m_PLM = s32(s, 3000);
    mc.worldForTest().stations.recordVectors().m_PTM = s32(s, 4000);
    // Sized by the train count although it belongs to the stations: 16 bytes for each train.
    mc.worldForTest().stations.recordVectors().m_aSS = s8(16 * t);
    mc.worldForTest().trains.m_n = s16(t, 39);
    mc.worldForTest().trains.m_aRN = s16(2 * t, 16384 + 5);
    if (t > 0) mc.worldForTest().trains.m_aRN[0] = -2;
    // Index 2 exists from two trains on, since the array has two elements per train.
    if (t > 1) mc.worldForTest().trains.m_aRN[2] = -1;
    mc.worldForTest().trains.m_aRP = s64(2 * t, 101260800000LL);
    mc.worldForTest().trains.m_NF = s16(t, -2);
    mc.worldForTest().trains.m_NP = s64(t, 9331200000LL);
    mc.worldForTest().trains.m_aPaH = s16(16 * t, 255);
    mc.worldForTest().trains.m_aPaO = s16(16 * t, 128);
    mc.worldForTest().trains.m_SP = s32(t, -30000);
    mc.worldForTest().trains.m_Typ = s8(t);
    mc.worldForTest().trains.m_Clr = s32(t, 0xFFFFFF);
    mc.worldForTest().trains.m_IncomeD = s64(t, 300000LL * 5000000LL);
    // The base is -(2^32) - 1, so a value cut to 32 bits would come out small and plausible but
    // wrong.
    mc.worldForTest().trains.m_IncomeM = s64(t, -4294967297LL);
    mc.worldForTest().trains.m_IncomeY = s64(t, 1LL << 40);
    mc.worldForTest().trains.aMY() = s32(2 * t, 191);
    mc.worldForTest().trains.aMX() = s32(2 * t, 0);
    mc.worldForTest().trains.aRY() = s32(2 * t, 12287);
    mc.worldForTest().trains.aRX() = s32(2 * t, 32);
    mc.worldForTest().rails.recordVectors().m_iFY = s16(r, 32);
    mc.worldForTest().rails.recordVectors().m_iFX = s16(r, 352);
    mc.worldForTest().rails.recordVectors().m_iTY = s16(r, -32);
    mc.worldForTest().rails.recordVectors().m_iTX = s16(r, 12000);
    mc.worldForTest().forms.recordVectors().m_station = s16(f, 3);
    if (f > 0) mc.worldForTest().forms.setStation(0, -1);
    mc.worldForTest().forms.recordVectors().m_rail = s16(f, 4095);
    mc.worldForTest().forms.recordVectors().m_rp = s64(f, 92160000000LL);
    mc.worldForTest().forms.recordVectors().m_DD = s8(72 * f);
    mc.worldForTest().forms.recordVectors().m_my = s16(f, 10);
    mc.worldForTest().forms.recordVectors().m_mx = s16(f, 11);
}

// Each factor is the bytes one table row adds over all its arrays, such as 9 + 2 + 2 = 13 for nB
// and 72 + 8 + 4 * 2 = 88 for nF. The constant is the part that does not depend on the tables.
// FULL gives 296073 + 39 + 40 + 531 + 40 + 352 = 297075. A new saved array has to be added here.
inline int64_t recordSize(TableSizes n) {
    return 296073LL + 13LL * n.nB + 20LL * n.nS + 177LL * n.nT + 8LL * n.nR + 88LL * n.nF;
}

// In the order nB, nS, nT, nR, nF. Tests index into this size, for example m_aRN[2] and rail 3, so
// smaller counts would break them.
constexpr TableSizes FULL{3, 2, 3, 5, 4};

// GoogleTest builds a new fixture for each test, so every test starts with two empty directories.
// Data and config are apart so that a test can tell which of them a file went to.
class SaveTest : public ::testing::Test {
protected:
    TempDir data;
    TempDir config;
    RecordingHost host;
    // Neither subdirectory exists yet: creating them is left to the code under test, and a test
    // that writes into "saves" before any save must create it first.
    Settings settings() const {
        Settings s;
        s.dataDir = data.path + "/saves";
        s.configDir = config.path + "/suisen";
        return s;
    }
    std::string headerPath() const { return data.path + "/saves/savedata_0.bin"; }
    std::string recordPath() const { return data.path + "/saves/savedata_256.bin"; }
};

}  // namespace savetest
