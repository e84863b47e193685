// The month history file: what is written reads back the same; a damaged file, a file of
// another save, a missing one and files that are not plain files are told apart; the size
// stays bounded.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "persistence/History.h"

namespace {

namespace fs = std::filesystem;

MonthEntry month(int64_t i, size_t stations = 2) {
    MonthEntry e;
    e.clock = 7776000000LL + i * 2592000000LL;
    e.funds = 100000 - 50000 * i;
    e.assets = 3000 * i;
    e.sales = static_cast<int32_t>(1000 + i);
    e.expenses = static_cast<int32_t>(2000 + i);
    e.passengers = 40 + i;
    for (size_t s = 0; s < stations; ++s)
        e.stations.push_back({static_cast<int16_t>(10 + s), static_cast<int16_t>(20 + s), static_cast<int32_t>(i + s)});
    return e;
}

MonthHistory history(int n) {
    MonthHistory h;
    for (int i = 0; i < n; ++i) h.add(month(i));
    return h;
}

constexpr uint64_t kDigest = 0x1234567890ABCDEFULL;
constexpr int64_t kLate = INT64_MAX;

// Recomputes the trailing digest after an edit, so that only the edited field is wrong.
void reseal(std::vector<uint8_t>& b) {
    const size_t body = b.size() - 8;
    const uint64_t d = digestOf(b.data(), body);
    for (size_t i = 0; i < 8; ++i) b[body + i] = static_cast<uint8_t>(d >> (8 * i));
}

TEST(HistoryTest, WhatIsEncodedDecodesTheSame) {
    for (int n : {0, 1, 13}) {
        const MonthHistory h = history(n);
        MonthHistory back;
        ASSERT_EQ(decodeHistory(encodeHistory(h, kDigest), kDigest, kLate, back), HistoryRead::Ok) << n;
        EXPECT_TRUE(back == h) << n;
    }
}

TEST(HistoryTest, PastOneHundredYearsTheOldestMonthsGo) {
    MonthHistory h;
    const int n = static_cast<int>(MonthHistory::MAX_MONTHS) + 5;
    for (int i = 0; i < n; ++i) h.add(month(i, MonthHistory::MAX_STATIONS));
    ASSERT_EQ(h.size(), MonthHistory::MAX_MONTHS);
    EXPECT_EQ(h[0].clock, month(5).clock);
    EXPECT_EQ(h.back().clock, month(n - 1).clock);
    const std::vector<uint8_t> b = encodeHistory(h, kDigest);
    EXPECT_EQ(b.size(), maxHistoryFileSize());
    MonthHistory back;
    EXPECT_EQ(decodeHistory(b, kDigest, kLate, back), HistoryRead::Ok);
    EXPECT_EQ(back.size(), MonthHistory::MAX_MONTHS);
}

TEST(HistoryTest, DamagedFilesAreRefusedAsAWhole) {
    const std::vector<uint8_t> good = encodeHistory(history(3), kDigest);
    // Offsets: magic 0, version 4, digest 6, count 14, first month 16 (its clock, then the
    // station count at 16 + 40).
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> edit;
        bool resealed;
    } cases[] = {
        {"empty", [](std::vector<uint8_t>& b) { b.clear(); }, false},
        {"cut short", [](std::vector<uint8_t>& b) { b.resize(b.size() - 3); }, false},
        {"one byte flipped", [](std::vector<uint8_t>& b) { b[30] ^= 0x40; }, false},
        {"bytes added", [](std::vector<uint8_t>& b) { b.insert(b.end() - 8, 4, uint8_t{0}); }, true},
        {"another magic", [](std::vector<uint8_t>& b) { b[0] = 'X'; }, true},
        {"another version", [](std::vector<uint8_t>& b) { b[4] = 2; }, true},
        {"more months than there are", [](std::vector<uint8_t>& b) { b[14] = 4; }, true},
        {"more months than allowed", [](std::vector<uint8_t>& b) { b[14] = 0xFF; b[15] = 0xFF; }, true},
        {"too many stations", [](std::vector<uint8_t>& b) { b[16 + 40] = 41; }, true},
        {"months out of order", [](std::vector<uint8_t>& b) { b[16 + 7] = 0x7F; }, true},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> b = good;
        c.edit(b);
        if (c.resealed) reseal(b);
        MonthHistory out = history(1);
        EXPECT_EQ(decodeHistory(b, kDigest, kLate, out), HistoryRead::Damaged) << c.what;
        EXPECT_TRUE(out.empty()) << c.what;
    }
}

TEST(HistoryTest, AHistoryOfAnotherSaveOrOfALaterTimeIsNotShown) {
    const MonthHistory h = history(3);
    MonthHistory out;
    EXPECT_EQ(decodeHistory(encodeHistory(h, kDigest), kDigest + 1, kLate, out), HistoryRead::OtherGame);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(decodeHistory(encodeHistory(h, kDigest), kDigest, h.back().clock - 1, out), HistoryRead::OtherGame);
    EXPECT_EQ(decodeHistory(encodeHistory(h, kDigest), kDigest, h.back().clock, out), HistoryRead::Ok);
}

class HistoryFile : public ::testing::Test {
protected:
    void SetUp() override {
        std::string t = (fs::temp_directory_path() / "suisen-history-XXXXXX").string();
        ASSERT_NE(mkdtemp(t.data()), nullptr);
        dir = t;
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string path() const { return dir + "/" + HISTORY_FILE; }
    std::string dir;
};

TEST_F(HistoryFile, WrittenDurablyAndReadBack) {
    MonthHistory out;
    EXPECT_EQ(readHistoryFile(dir, kDigest, kLate, out), HistoryRead::Missing);
    int err = 0;
    ASSERT_TRUE(writeHistoryFile(dir, history(4), kDigest, err)) << err;
    EXPECT_EQ(readHistoryFile(dir, kDigest, kLate, out), HistoryRead::Ok);
    EXPECT_TRUE(out == history(4));
    // Nothing but the file itself is left in the folder.
    int files = 0;
    for (const auto& e : fs::directory_iterator(dir)) files += e.path().filename() == HISTORY_FILE ? 1 : 100;
    EXPECT_EQ(files, 1);
}

TEST_F(HistoryFile, AFolderThatCannotBeWrittenKeepsTheOldFile) {
    int err = 0;
    ASSERT_TRUE(writeHistoryFile(dir, history(2), kDigest, err));
    if (geteuid() == 0) {
        // Root writes anyway: make the folder a file's place instead.
        EXPECT_FALSE(writeHistoryFile(path() + "/sub", history(3), kDigest, err));
    } else {
        chmod(dir.c_str(), 0500);
        EXPECT_FALSE(writeHistoryFile(dir, history(3), kDigest, err));
        chmod(dir.c_str(), 0700);
    }
    EXPECT_NE(err, 0);
    MonthHistory out;
    EXPECT_EQ(readHistoryFile(dir, kDigest, kLate, out), HistoryRead::Ok);
    EXPECT_TRUE(out == history(2));
}

TEST_F(HistoryFile, NoPlainFileOrAnOversizedOneIsDamagedAndNeverWaitedOn) {
    MonthHistory out;
    ASSERT_EQ(mkfifo(path().c_str(), 0600), 0);
    EXPECT_EQ(readHistoryFile(dir, kDigest, kLate, out), HistoryRead::Damaged) << "a FIFO";
    fs::remove(path());
    fs::create_directory(path());
    EXPECT_EQ(readHistoryFile(dir, kDigest, kLate, out), HistoryRead::Damaged) << "a folder";
    fs::remove(path());
    {
        std::ofstream f(path(), std::ios::binary);
        std::vector<char> big(maxHistoryFileSize() + 1, 0);
        f.write(big.data(), static_cast<std::streamsize>(big.size()));
    }
    EXPECT_EQ(readHistoryFile(dir, kDigest, kLate, out), HistoryRead::Damaged) << "too large";
}

}  // namespace
