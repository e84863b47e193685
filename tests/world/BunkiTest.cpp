/*
 * Checks the junction table through its slots: a position takes a free slot, loses it on removal,
 * and carries nine bytes of timetable bits. Asking for a slot, adding, searching and removing
 * share one rule, that a y of -1 marks a slot free. The tests fill the table from its first slot
 * up, so the slot numbers they expect depend on the order of the calls before them.
 */
#include <gtest/gtest.h>

#include "TablesFixture.h"

namespace {

using IA = std::vector<int32_t>;

class BunkiTest : public TablesTest {};

TEST_F(BunkiTest, StartsWithOneFreeSlot) {
    EXPECT_EQ(world.junctions.max(), 128);
    EXPECT_EQ(world.junctions.size(), 1);
    EXPECT_EQ(world.junctions.y(0), -1);
    EXPECT_EQ(world.junctions.recordVectors().m_sbaDia.size(), 9u);
    EXPECT_EQ(world.junctions.addIndex(), 0);
    EXPECT_EQ(world.junctions.size(), 1);
}

// addIndex only offers a slot; it is add that takes it. With slot 0 taken, asking appends slot 1,
// still free, and the timetable grows by 9 bytes to 18.
TEST_F(BunkiTest, AskingForASlotMayAppendAFreeOne) {
    EXPECT_EQ(world.junctions.add(32, 160), 0);
    EXPECT_EQ(world.junctions.addIndex(), 1);
    EXPECT_EQ(world.junctions.size(), 2);
    EXPECT_EQ(world.junctions.y(1), -1);
    EXPECT_EQ(world.junctions.recordVectors().m_sbaDia.size(), 18u);
    EXPECT_EQ(world.junctions.add(96, 224), 1);  // takes the appended slot
    EXPECT_EQ(world.junctions.size(), 2);
}

TEST_F(BunkiTest, The129thJunctionIsRefused) {
    // Row i / 16 and column i % 16 give 128 different positions. Number 5 lies in row 0, column 5,
    // which is why removing that position below frees slot 5.
    for (int32_t i = 0; i < 128; ++i) ASSERT_EQ(world.junctions.add(32 + 64 * (i / 16), 32 + 64 * (i % 16)), i);
    EXPECT_EQ(world.junctions.addIndex(), -1);
    EXPECT_EQ(world.junctions.add(1000, 1000), -1);
    EXPECT_EQ(world.junctions.size(), 128);
    EXPECT_EQ(world.junctions.searchIndex(1000, 1000), -1);
    EXPECT_TRUE(world.junctions.remove(32, 32 + 64 * 5));
    EXPECT_EQ(world.junctions.addIndex(), 5);
    EXPECT_EQ(world.junctions.add(1000, 1000), 5);
}

TEST_F(BunkiTest, FindAndRemoveByPosition) {
    world.junctions.add(32, 160);
    world.junctions.add(96, 224);
    EXPECT_EQ(world.junctions.searchIndex(96, 224), 1);
    EXPECT_EQ(world.junctions.searchIndex(IA{32, 160}), 0);
    EXPECT_EQ(world.junctions.searchIndex(32, 224), -1);
    EXPECT_FALSE(world.junctions.remove(32, 224));
    EXPECT_TRUE(world.junctions.remove(32, 160));
    EXPECT_EQ(world.junctions.y(0), -1);
    EXPECT_EQ(world.junctions.searchIndex(32, 160), -1);
    EXPECT_EQ(world.junctions.size(), 2);
}

TEST_F(BunkiTest, TimetableBitsPerJunctionAndSlot) {
    world.junctions.add(32, 160);
    world.junctions.add(96, 224);
    // Junction 0, slot 3 and junction 1, slot 0 (bit 72: byte 9, bit 0) take the branch.
    world.junctions.setSbaDia(0, 8);
    world.junctions.setSbaDia(9, 1);
    struct Case {
        int32_t n, t;
        bool straight;
    };
    // A set bit means the branch, so isStraight is false for it. It is also false for a junction
    // outside the table, so false alone does not prove that a junction exists.
    const Case cases[] = {{0, 3, false}, {0, 2, true}, {0, 71, true}, {1, 0, false}, {1, 1, true},
                          {2, 0, false} /* beyond the table */, {-1, 0, false}};
    for (const auto& c : cases) EXPECT_EQ(world.junctions.isStraight(c.n, c.t), c.straight) << c.n << " " << c.t;
    EXPECT_FALSE(world.junctions.isStraight(IA{32, 160}, 3));
    EXPECT_TRUE(world.junctions.isStraight(IA{96, 224}, 3));
    // This pairs the y of junction 0 with the x of junction 1. No junction lies there, and the
    // answer is false in all 72 slots.
    for (int32_t t = 0; t < 72; ++t) EXPECT_FALSE(world.junctions.isStraight(IA{32, 224}, t)) << t;
}

// The old bytes outlive the removal, so add has to clear all nine, or the new junction at (96, 96)
// would inherit branches from the one before it.
TEST_F(BunkiTest, RemoveKeepsTheTimetableAndAddClearsIt) {
    world.junctions.add(32, 160);
    world.junctions.setSbaDia(4, 0x7F);
    world.junctions.remove(32, 160);
    EXPECT_EQ(world.junctions.sbaDia(4), 0x7F);
    EXPECT_EQ(world.junctions.add(96, 96), 0);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(world.junctions.sbaDia(i), 0) << i;
}

TEST_F(BunkiTest, FreeingAllKeepsTheSize) {
    world.junctions.add(32, 160);
    world.junctions.add(96, 224);
    world.junctions.freeAll();
    EXPECT_EQ(world.junctions.size(), 2);
    EXPECT_EQ(world.junctions.recordVectors().m_y, (std::vector<int16_t>{-1, -1}));
    EXPECT_EQ(world.junctions.add(160, 160), 0);
}

}  // namespace
