// The month history file: what is written reads back the same; a damaged file, a file of
// another save, a missing one and files that are not plain files are told apart; the size
// stays bounded; a file that older games wrote still reads.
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

// Entry i of a made-up game, fixed by i alone. Clocks rise by 2592000000 a month, as the decoder
// wants them in order, and funds fall by 50000, so they are 0 at i = 2 and negative from i = 3.
// For i = 1 the default stations are (10, 20, 1) and (11, 21, 2).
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

// Months 0 to n - 1, oldest first. Two calls with the same n compare equal, so the tests use a
// second call as the expected value.
MonthHistory history(int n) {
    MonthHistory h;
    for (int i = 0; i < n; ++i) h.add(month(i));
    return h;
}

// The bytes of a save record file a history is tied to (the history does not look into them).
const std::vector<int8_t> kRecord = {'a', ' ', 's', 'a', 'v', 'e', ' ', 'r', 'e', 'c', 'o', 'r', 'd'};
// Same length as kRecord and different only in the last letter, so the length cannot be what tells
// them apart.
const std::vector<int8_t> kOtherRecord = {'a', ' ', 's', 'a', 'v', 'e', ' ', 'r', 'e', 'c', 'o', 'r', 'D'};
// The greatest clock there is, for tests in which no month may count as later than the save.
constexpr int64_t kLate = INT64_MAX;

// Recomputes the trailing digest after an edit (with the function of the version the file
// says), so that only the edited field is wrong.
void reseal(std::vector<uint8_t>& b) {
    // The digest is the last 8 bytes and covers all bytes before it, so b must hold at least 8;
    // the case that empties the file is therefore not resealed.
    const size_t body = b.size() - 8;
    const uint64_t d = b[4] == 1 ? digestOf(b.data(), body) : xxh64(b.data(), body);
    // The digest is stored lowest byte first.
    for (size_t i = 0; i < 8; ++i) b[body + i] = static_cast<uint8_t>(d >> (8 * i));
}

// history(2) tied to kRecord, as games before version 2 wrote it (FNV-1a digests).
const std::vector<uint8_t> kVersion1File = {
    0x53, 0x4E, 0x48, 0x49, 0x01, 0x00, 0x42, 0x73, 0xC2, 0xDD, 0x37, 0x9F, 0x69, 0x68, 0x02, 0x00, 0x00, 0x58,
    0x7C, 0xCF, 0x01, 0x00, 0x00, 0x00, 0xA0, 0x86, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0xE8, 0x03, 0x00, 0x00, 0xD0, 0x07, 0x00, 0x00, 0x28, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x02, 0x0A, 0x00, 0x14, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0B, 0x00, 0x15, 0x00, 0x01, 0x00, 0x00,
    0x00, 0x00, 0x20, 0xFB, 0x69, 0x02, 0x00, 0x00, 0x00, 0x50, 0xC3, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xB8,
    0x0B, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xE9, 0x03, 0x00, 0x00, 0xD1, 0x07, 0x00, 0x00, 0x29, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x0A, 0x00, 0x14, 0x00, 0x01, 0x00, 0x00, 0x00, 0x0B, 0x00, 0x15, 0x00,
    0x02, 0x00, 0x00, 0x00, 0xBF, 0xC6, 0xFE, 0x0E, 0x8F, 0xD5, 0xDB, 0x5C,
};

TEST(HistoryTest, TheDigestsAreTheirPublishedFunctions) {
    // XXH64 as its reference implementation gives it, over every tail length the stripes leave.
    std::vector<uint8_t> pat(111);
    // The cast wraps the value at 256: byte 36 is 255 and byte 37 is 6.
    for (size_t i = 0; i < pat.size(); ++i) pat[i] = static_cast<uint8_t>(i * 7 + 3);
    // XXH64 takes 32-byte stripes, then 8, 4 and single bytes. 15 never fills a stripe, 32 is
    // exactly one, and 111 is three stripes with 15 bytes left, which uses each kind of tail step.
    // The seeded cases check that the seed enters both the long and the short path.
    const struct {
        size_t n;
        uint64_t seed;
        uint64_t digest;
    } cases[] = {
        {0, 0, 0xEF46DB3751D8E999ULL},
        {15, 0, 0x1B47CB8243CC8E32ULL},
        {32, 0, 0x23C3C17EF790FD97ULL},
        {111, 0, 0x6638CBBDD5D3E9ACULL},
        {111, 0x9E3779B185EBCA87ULL, 0xF6D53968EDC69C1EULL},
        {5, 42, 0x3A5B6C30A6B1184EULL},
    };
    for (const auto& c : cases) EXPECT_EQ(xxh64(pat.data(), c.n, c.seed), c.digest) << c.n << " seed " << c.seed;
    EXPECT_EQ(xxh64("a", 1), 0xD24EC4F1A98C6E5BULL);
    EXPECT_EQ(digestOf("a", 1), 0xAF63DC4C8601EC8CULL);  // FNV-1a 64
}

TEST(HistoryTest, AFileOlderGamesWroteStillReads) {
    MonthHistory out;
    ASSERT_EQ(decodeHistory(kVersion1File, kRecord, kLate, out), HistoryRead::Ok);
    EXPECT_TRUE(out == history(2));
    // out still holds the two months from the call before, so the next check shows that a refusal
    // clears it.
    EXPECT_EQ(decodeHistory(kVersion1File, kOtherRecord, kLate, out), HistoryRead::OtherGame);
    EXPECT_TRUE(out.empty());
    // Written again, it is the current version, tied to the same record.
    const std::vector<uint8_t> now = encodeHistory(history(2), kRecord);
    EXPECT_EQ(now[4], HISTORY_VERSION);
    // Both digests are 8 bytes wide, so the layout keeps its size: 16 bytes of header, two months
    // of 41 bytes plus two stations of 8 each, and the digest, 138 in all.
    EXPECT_EQ(now.size(), kVersion1File.size());
    EXPECT_EQ(decodeHistory(now, kRecord, kLate, out), HistoryRead::Ok);
    EXPECT_TRUE(out == history(2));
}

TEST(HistoryTest, WhatIsEncodedDecodesTheSame) {
    // 0 is the file with no months at all, just header and digest; 13 goes past one year and into
    // negative funds.
    for (int n : {0, 1, 13}) {
        const MonthHistory h = history(n);
        MonthHistory back;
        ASSERT_EQ(decodeHistory(encodeHistory(h, kRecord), kRecord, kLate, back), HistoryRead::Ok) << n;
        EXPECT_TRUE(back == h) << n;
    }
}

TEST(HistoryTest, PastOneHundredYearsTheOldestMonthsGo) {
    MonthHistory h;
    const int n = static_cast<int>(MonthHistory::MAX_MONTHS) + 5;
    // Five months too many, each with as many stations as allowed, so that the history ends up
    // full in both directions.
    for (int i = 0; i < n; ++i) h.add(month(i, MonthHistory::MAX_STATIONS));
    ASSERT_EQ(h.size(), MonthHistory::MAX_MONTHS);
    // Months 0 to 4 were dropped from the front, so the oldest one left is month 5 and the newest
    // is the last one added.
    EXPECT_EQ(h[0].clock, month(5).clock);
    EXPECT_EQ(h.back().clock, month(n - 1).clock);
    const std::vector<uint8_t> b = encodeHistory(h, kRecord);
    // maxHistoryFileSize must be exact, not just large enough: the reader's size limit is tested
    // against it further down, and a full history has to stay readable.
    EXPECT_EQ(b.size(), maxHistoryFileSize());
    MonthHistory back;
    EXPECT_EQ(decodeHistory(b, kRecord, kLate, back), HistoryRead::Ok);
    EXPECT_EQ(back.size(), MonthHistory::MAX_MONTHS);
}

TEST(HistoryTest, DamagedFilesAreRefusedAsAWhole) {
    const std::vector<uint8_t> good = encodeHistory(history(3), kRecord);
    // Offsets: magic 0, version 4, digest 6, count 14, first month 16 (its clock, then the
    // station count at 16 + 40).
    struct Case {
        // Each case breaks one thing in a good file of three months, 195 bytes long. The edit for
        // months out of order sets the top byte of the first clock, which puts it far after the
        // second month but still before kLate, so only the order can be at fault.
        const char* what;
        std::function<void(std::vector<uint8_t>&)> edit;
        // True when the digest is recomputed after the edit. The digest then matches, and the
        // decoder has to find the bad field itself; with false, the length or the digest gives the
        // damage away.
        bool resealed;
    } cases[] = {
        {"empty", [](std::vector<uint8_t>& b) { b.clear(); }, false},
        {"cut short", [](std::vector<uint8_t>& b) { b.resize(b.size() - 3); }, false},
        {"one byte flipped", [](std::vector<uint8_t>& b) { b[30] ^= 0x40; }, false},
        {"bytes added", [](std::vector<uint8_t>& b) { b.insert(b.end() - 8, 4, uint8_t{0}); }, true},
        {"another magic", [](std::vector<uint8_t>& b) { b[0] = 'X'; }, true},
        {"another version", [](std::vector<uint8_t>& b) { b[4] = 3; }, true},
        {"the old version, summed as the new one",
         [](std::vector<uint8_t>& b) {
             // The decoder picks the digest function by the version byte, so a version 1 file has
             // to carry FNV-1a. The XXH64 sum is written here by hand because reseal would choose
             // the matching function.
             b[4] = 1;
             const uint64_t d = xxh64(b.data(), b.size() - 8);
             for (size_t i = 0; i < 8; ++i) b[b.size() - 8 + i] = static_cast<uint8_t>(d >> (8 * i));
         },
         false},
        {"more months than there are", [](std::vector<uint8_t>& b) { b[14] = 4; }, true},
        {"more months than allowed",
         [](std::vector<uint8_t>& b) {
             // A count of 65535 months, both bytes of the field set.
             b[14] = 0xFF;
             b[15] = 0xFF;
         },
         true},
        {"too many stations", [](std::vector<uint8_t>& b) { b[16 + 40] = 41; }, true},
        {"months out of order", [](std::vector<uint8_t>& b) { b[16 + 7] = 0x7F; }, true},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> b = good;
        c.edit(b);
        if (c.resealed) reseal(b);
        // Starts with one month in it, so that an empty out afterwards proves the decoder cleared
        // it.
        MonthHistory out = history(1);
        EXPECT_EQ(decodeHistory(b, kRecord, kLate, out), HistoryRead::Damaged) << c.what;
        EXPECT_TRUE(out.empty()) << c.what;
    }
}

TEST(HistoryTest, AHistoryOfAnotherSaveOrOfALaterTimeIsNotShown) {
    const MonthHistory h = history(3);
    MonthHistory out;
    EXPECT_EQ(decodeHistory(encodeHistory(h, kRecord), kOtherRecord, kLate, out), HistoryRead::OtherGame);
    EXPECT_TRUE(out.empty());
    // The record a shorter or a longer file holds is another one too.
    const std::vector<int8_t> shorter(kRecord.begin(), kRecord.end() - 1);
    // Only a zero byte is added, so trailing zeros have to count as part of the record.
    std::vector<int8_t> longer = kRecord;
    longer.push_back(0);
    EXPECT_EQ(decodeHistory(encodeHistory(h, kRecord), shorter, kLate, out), HistoryRead::OtherGame);
    EXPECT_EQ(decodeHistory(encodeHistory(h, kRecord), longer, kLate, out), HistoryRead::OtherGame);
    // The last month may be as late as the given clock but not later: one unit less refuses the
    // history, and the equal clock on the next line accepts it.
    EXPECT_EQ(decodeHistory(encodeHistory(h, kRecord), kRecord, h.back().clock - 1, out), HistoryRead::OtherGame);
    EXPECT_EQ(decodeHistory(encodeHistory(h, kRecord), kRecord, h.back().clock, out), HistoryRead::Ok);
}

// Gives each test its own scratch folder, in which the store keeps one file named HISTORY_FILE.
class HistoryFile : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X in place, so it needs a writable string, and t holds the real
        // name afterwards.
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
    // Before the first write the answer is Missing, not Damaged, so a caller can tell a new folder
    // from a broken file.
    EXPECT_EQ(readHistoryFile(dir, kRecord, kLate, out), HistoryRead::Missing);
    int err = 0;
    ASSERT_TRUE(writeHistoryFile(dir, history(4), kRecord, err)) << err;
    EXPECT_EQ(readHistoryFile(dir, kRecord, kLate, out), HistoryRead::Ok);
    EXPECT_TRUE(out == history(4));
    // Nothing but the file itself is left in the folder.
    int files = 0;
    // The history file counts 1 and anything else 100, so the sum is 1 only when that file is
    // alone; a left temporary file would give 101.
    for (const auto& e : fs::directory_iterator(dir)) files += e.path().filename() == HISTORY_FILE ? 1 : 100;
    EXPECT_EQ(files, 1);
}

TEST_F(HistoryFile, AFolderThatCannotBeWrittenKeepsTheOldFile) {
    int err = 0;
    ASSERT_TRUE(writeHistoryFile(dir, history(2), kRecord, err));
    // Permission bits do not stop root, so the write is aimed below the history file itself. A
    // plain file cannot contain "sub", and the write fails for root as well.
    if (geteuid() == 0) {
        // Root writes anyway: make the folder a file's place instead.
        EXPECT_FALSE(writeHistoryFile(path() + "/sub", history(3), kRecord, err));
    } else {
        // Without the write bit no file can be created or renamed in the folder. The bit is put
        // back afterwards, since TearDown could not empty the folder without it.
        chmod(dir.c_str(), 0500);
        EXPECT_FALSE(writeHistoryFile(dir, history(3), kRecord, err));
        chmod(dir.c_str(), 0700);
    }
    EXPECT_NE(err, 0);
    MonthHistory out;
    EXPECT_EQ(readHistoryFile(dir, kRecord, kLate, out), HistoryRead::Ok);
    EXPECT_TRUE(out == history(2));
}

TEST_F(HistoryFile, NoPlainFileOrAnOversizedOneIsDamagedAndNeverWaitedOn) {
    MonthHistory out;
    // Opening a FIFO for reading normally blocks until a writer comes, and there is none here. A
    // reader that waited would hang the test instead of failing it.
    ASSERT_EQ(mkfifo(path().c_str(), 0600), 0);
    EXPECT_EQ(readHistoryFile(dir, kRecord, kLate, out), HistoryRead::Damaged) << "a FIFO";
    fs::remove(path());
    fs::create_directory(path());
    EXPECT_EQ(readHistoryFile(dir, kRecord, kLate, out), HistoryRead::Damaged) << "a folder";
    fs::remove(path());
    {
        // The inner scope closes the stream, so all bytes are in the file before it is read.
        std::ofstream f(path(), std::ios::binary);
        // One byte more than a full history needs.
        std::vector<char> big(maxHistoryFileSize() + 1, 0);
        f.write(big.data(), static_cast<std::streamsize>(big.size()));
    }
    EXPECT_EQ(readHistoryFile(dir, kRecord, kLate, out), HistoryRead::Damaged) << "too large";
}

}  // namespace
