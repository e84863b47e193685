// The saved bytes of fixed worlds, pinned by digest: a faster writer or reader must not move
// a single byte of the files.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "SaveFixture.h"
#include "persistence/GameSaves.h"
#include "persistence/LoginAccount.h"
#include "persistence/SaveRecord.h"

namespace savetest {
namespace {

// 64-bit FNV-1a.
uint64_t digest(const std::string& bytes) {
    uint64_t h = 0xcbf29ce484222325ULL;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 0x100000001b3ULL;
    }
    return h;
}

class RecordDigest : public SaveTest {};

TEST_F(RecordDigest, SavedFilesKeepTheirBytes) {
    static constexpr struct {
        TableSizes sizes;
        int seed;
        uint64_t record;
    } CASES[] = {
        {{0, 0, 0, 0, 0}, 0, 0xec5051ace21267d5ULL},
        {FULL, 3, 0xd61f99279320a251ULL},
        {{128, 40, 40, 2000, 160}, 11, 0xd7f8fa0810842200ULL},
    };
    for (const auto& c : CASES) {
        SCOPED_TRACE(c.seed);
        SetUp();
        Game mc(host, settings());
        fillWorld(mc, c.seed, c.sizes);
        mc.loginForTest().LoginID = {'t', 'r', 'a', 'i', 'n', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        mc.loginForTest().LoginOpt = {3, -4};
        ASSERT_TRUE(mc.savesForTest().saveGame(2, 0));
        const std::string rec = readFile(recordPath());
        EXPECT_EQ(static_cast<int64_t>(rec.size()), recordSize(c.sizes));
        EXPECT_EQ(digest(rec), c.record);
        EXPECT_EQ(digest(asString(writeSaveRecord(mc.world()))), c.record);
        // The header: version 1, the login ID, an empty password field, the option bytes.
        std::string head = readFile(headerPath());
        EXPECT_EQ(head, std::string("\x01train\0\0\0\0\0\0\0\0\0\0", 16) + std::string(15, '\0') + "\x03\xfc");
        // Read back chunk by chunk into fresh arrays, the same bytes come out again. The
        // game's loader refuses these worlds: their indices name slots that are not there.
        SetUp();
        Game back(host, settings());
        SaveStage stage;
        DataInputStream dis(std::vector<int8_t>(rec.begin(), rec.end()));
        readRecordChunks(dis, stage.world, 0, SaveStage::CHUNKS);
        DataOutputStream again;
        writeRecord(again, stage.world);
        EXPECT_EQ(digest(asString(again.m_ca)), c.record);
        EXPECT_FALSE(back.savesForTest().loadGame(1, 0));
    }
}

// Worlds the loader takes load into an empty world and save to the same bytes.
TEST_F(RecordDigest, LoadedWorldsSaveTheSameBytes) {
    static constexpr struct {
        TableSizes sizes;
        int seed;
        uint64_t record;
    } CASES[] = {
        {{0, 0, 0, 0, 0}, 0, 0xc2db78ad8d5b5746ULL},
        {FULL, 3, 0x51dd5d59d231e484ULL},
        {{128, 40, 40, 2000, 160}, 11, 0x1e2830c002dc24d0ULL},
    };
    for (const auto& c : CASES) {
        SCOPED_TRACE(c.seed);
        SetUp();
        Game mc(host, settings());
        fillPlayableWorld(mc, c.seed, c.sizes);
        ASSERT_TRUE(mc.savesForTest().saveGame(2, 0));
        const std::string rec = readFile(recordPath());
        EXPECT_EQ(static_cast<int64_t>(rec.size()), recordSize(c.sizes));
        EXPECT_EQ(digest(rec), c.record);
        SetUp();
        Game back(host, settings());
        ASSERT_TRUE(back.savesForTest().loadGame(1, 0));
        EXPECT_EQ(digest(asString(writeSaveRecord(back.world()))), c.record);
    }
}

}  // namespace
}  // namespace savetest
