/*
 * Checks the byte layout of a save record, first one chunk at a time on hand-written bytes, then
 * as a whole record, then against the shape rules in RECORD_ROWS. A chunk is a zero-terminated
 * name, a four-byte big-endian length and the big-endian values. The whole-record tests fill a
 * Game with fillWorld, turn it into bytes with writeSaveRecord and compare those with sizes, names
 * and counts written out here by hand. The shape test also reads the record into a SaveStage,
 * bends one array at a time and restores it before the next.
 */
#include <algorithm>

#include "SaveFixture.h"
#include "persistence/SaveRecord.h"
#include "world/Grid.h"

namespace savetest {
namespace {

// Takes ints so that values above 0x7F can stand in a braced list without a narrowing error; the
// cast turns 0xFF into -1.
std::vector<int8_t> bytes(std::initializer_list<int> b) {
    std::vector<int8_t> v;
    for (int x : b) v.push_back(static_cast<int8_t>(x));
    return v;
}

TEST(SaveChunk, TheShortVectorChunkByteForByte) {
    std::vector<int16_t> swa = {7, 8, 8, 512, 512};
    DataOutputStream out;
    writeChunk(out, "m_swa.bin", swa);
    // Nine name bytes, the zero, the length 10 in four bytes, then five shorts of two bytes: 9 + 1
    // + 4 + 10 = 24. 512 shows the byte order, as it is written 02 00.
    const std::vector<int8_t> expected = bytes({0x6D, 0x5F, 0x73, 0x77, 0x61, 0x2E, 0x62, 0x69, 0x6E, 0x00, 0x00, 0x00,
                                                0x00, 0x0A, 0x00, 0x07, 0x00, 0x08, 0x00, 0x08, 0x02, 0x00, 0x02, 0x00});
    EXPECT_EQ(out.bytes(), expected);

    std::vector<int16_t> back(5);
    DataInputStream in(out.bytes());
    // The result counts the whole chunk, with name, zero and length, not just the 10 bytes of
    // values.
    EXPECT_EQ(readChunk(in, back), 24);
    EXPECT_EQ(back, swa);
    EXPECT_EQ(in.remaining(), 0);
}

TEST(SaveChunk, SizesOfTheFourWidths) {
    VirtualHost host;
    Game mc(host);
    WorldState& v = mc.worldForTest();
    // byteSize counts the values alone: 12 of one byte, 5 of two, 15 of four and 5 of eight.
    EXPECT_EQ(RECORD_ROWS[SBA].byteSize(v), 12);
    EXPECT_EQ(RECORD_ROWS[SWA].byteSize(v), 10);
    EXPECT_EQ(RECORD_ROWS[SDWA].byteSize(v), 60);
    EXPECT_EQ(RECORD_ROWS[LA].byteSize(v), 40);
}

// The limit a record file is read up to, as it has always been: the empty-table record
// (296073 bytes), every table at its limit (junctions 13 bytes a slot, stations 20, trains
// 177, track 8, route points 88) and every name as long as the reader takes.
TEST(SaveChunk, TheLargestRecordIsTheRecordAtTheTableLimits) {
    // The 47 full-length names come on top of the real names already inside the 296073 bytes, so
    // this is an upper bound, not the size of a record that can be written.
    EXPECT_EQ(maxRecordBytes(), 296073 + 13 * 128 + 20 * 40 + 177 * 1000 + 8 * 4096 + 88 * 36864 + 47 * 4096);
    // 296073 + 1664 + 800 + 177000 + 32768 + 3244032 + 192512.
    EXPECT_EQ(maxRecordBytes(), 3944849);
}

TEST(SaveChunk, ANameIsSkippedUpToItsZeroOrFourKilobytes) {
    DataInputStream shortName(bytes({'a', 'b', 0, 9}));
    // The zero is consumed but not counted: the result is 2, yet the next byte read is the 9
    // behind it.
    EXPECT_EQ(skipChunkName(shortName), 2);
    EXPECT_EQ(shortName.readByte(), 9);
    std::vector<int8_t> longName(5000, 'x');
    DataInputStream in(longName);
    // Without a zero, reading stops after exactly 4096 bytes and the other 904 stay in the stream.
    EXPECT_EQ(skipChunkName(in), 4096);
    EXPECT_EQ(in.remaining(), 5000 - 4096);
}

// The length prefix is checked before the array is touched.
TEST(SaveChunk, BadLengthsAreRefused) {
    // The negative length is -2 and the huge one 0x7FFFFFFE, both even, so the multiple-of-two
    // rule cannot be what refuses them. The eight-byte case has only four bytes left, and the
    // cut-off length has two of its four.
    const struct {
        const char* what;
        std::vector<int8_t> chunk;
    } cases[] = {
        {"negative", bytes({'n', 0, 0xFF, 0xFF, 0xFF, 0xFE, 0, 0})},
        {"not a multiple of two", bytes({'n', 0, 0, 0, 0, 3, 0, 1, 2})},
        {"more than is left", bytes({'n', 0, 0, 0, 0, 8, 0, 1, 0, 2})},
        {"huge", bytes({'n', 0, 0x7F, 0xFF, 0xFF, 0xFE, 0, 1})},
        {"length cut off", bytes({'n', 0, 0, 0})},
        {"name without end", bytes({'n', 'a'})},
    };
    for (const auto& c : cases) {
        std::vector<int16_t> a = {1, 2, 3};
        DataInputStream in(c.chunk);
        bool refused = false;
        try {
            readChunk(in, a);
        } catch (const IOException&) {
            refused = true;
        } catch (const EOFException&) {
            refused = true;
        }
        EXPECT_TRUE(refused) << c.what;
        EXPECT_EQ(a, (std::vector<int16_t>{1, 2, 3})) << c.what;
    }
}

class Record : public SaveTest {};

TEST_F(Record, SizeFollowsTheTableSizes) {
    // The cases with a single one add one slot to one table, so a wrong slot size shows up alone:
    // one junction must add 13 bytes, one station 20.
    const TableSizes cases[] = {{0, 0, 0, 0, 0}, {1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {0, 0, 1, 0, 0},
                                {0, 0, 0, 1, 0}, {0, 0, 0, 0, 1}, FULL,            {128, 40, 40, 4096, 160}};
    Game mc(host, settings());
    for (const TableSizes& n : cases) {
        // The same Game is refilled for each case, so fillWorld has to shrink tables as well as
        // grow them.
        fillWorld(mc, 1, n);
        EXPECT_EQ(static_cast<int64_t>(writeSaveRecord(mc.world()).size()), recordSize(n))
            << n.nB << " " << n.nS << " " << n.nT << " " << n.nR << " " << n.nF;
    }
}

TEST_F(Record, ChunksComeInOrderWithTheirNames) {
    Game mc(host, settings());
    fillWorld(mc, 1, FULL);
    WorldState& v = mc.worldForTest();
    ASSERT_EQ(RECORD_ROWS.size(), 47u);
    const char* names[] = {
        "m_sba.bin", "m_swa.bin", "m_sdwa.bin", "m_la.bin", "m_sbaMapTyp.bin", "m_sbaMapPrm.bin",
        "m_sbaMapPr2.bin", "m_sbaMapVal.bin", "Bunki-m_sbaDia.bin", "Bunki-m_y.bin", "Bunki-m_x.bin",
        "RndMap.bin", "Station::m_Y.bin", "Station::m_X.bin", "Station::m_PDH.bin", "Station::m_PDO.bin",
        "Station::m_PLM.bin", "Station::m_PTM.bin", "Train-m_aSS.bin", "Train-m_n.bin", "Train-m_aRN.bin",
        "Train-m_aRP.bin", "Train-m_NF.bin", "Train-m_NP.bin", "Train-m_aPaH.bin", "Train-m_aPaO.bin",
        "Train-m_SP.bin", "Train-m_Typ.bin", "Train-m_Clr.bin", "Train-m_IncomeD.bin", "Train-m_IncomeM.bin",
        "Train-m_IncomeY.bin", "Train-m_aMY.bin", "Train-m_aMX.bin", "Train-m_aRY.bin", "Train-m_aRX.bin",
        "BuyTrainClr.bin", "Rail-m_iFY.bin", "Rail-m_iFX.bin", "Rail-m_iTY.bin", "Rail-m_iTX.bin",
        "Form-m_station.bin", "Form-m_rail.bin", "Form-m_rp.bin", "Form::m_DD.bin", "Form::m_my.bin",
        "Form::m_mx.bin"};
    // Each chunk starts with its name, a zero and its length, right after the previous one.
    std::vector<int8_t> rec = writeSaveRecord(mc.world());
    // Offset of the current chunk's first name byte.
    size_t pos = 0;
    for (size_t i = 0; i < 47; ++i) {
        EXPECT_STREQ(RECORD_ROWS[i].name, names[i]) << i;
        std::string name = names[i];
        // The 5 is the closing zero plus the length. This has to stop the test, because the reads
        // below index rec up to that point.
        ASSERT_LE(pos + name.size() + 5, rec.size()) << i;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(rec.data() + pos), name.size()), name) << i;
        EXPECT_EQ(rec[pos + name.size()], 0) << i;
        DataInputStream len(std::vector<int8_t>(rec.begin() + static_cast<long>(pos + name.size() + 1),
                                                rec.begin() + static_cast<long>(pos + name.size() + 5)));
        int32_t l = len.readInt();
        EXPECT_EQ(l, RECORD_ROWS[i].byteSize(v)) << i;
        // The first chunk takes 9 + 5 + 12 = 26 bytes, so the second name starts at offset 26.
        pos += name.size() + 5 + static_cast<size_t>(l);
    }
    EXPECT_EQ(pos, rec.size());
}

// Every fixed and per-slot rule of the table holds for a saved world and is what refuses a
// record one element off; the fixed ones already on a partial read (the title's look), the
// per-slot ones once the whole record is there.
TEST_F(Record, EveryShapeRuleRefusesAnArrayOneElementOff) {
    Game mc(host, settings());
    fillWorld(mc, 1, FULL);
    const std::vector<int8_t> rec = writeSaveRecord(mc.world());
    SaveStage stage;
    DataInputStream dis(rec);
    readRecordChunks(dis, stage.world, 0, SaveStage::CHUNKS);
    ASSERT_TRUE(isRecordShapeValid(stage.world, SaveStage::CHUNKS));
    // The rules as the loader has always applied them: fixed counts, and per table the
    // chunks that hold a multiple of its first chunk's slot count.
    const struct {
        size_t chunk, count;
    } fixedCounts[] = {{0, 12},
                       {1, 5},
                       {2, 15},
                       {3, 5},
                       {4, Grid::MAP_CELLS},
                       {5, Grid::MAP_CELLS},
                       {6, Grid::MAP_CELLS},
                       {7, Grid::MAP_CELLS},
                       {11, Grid::MAP_CELLS},
                       {36, 28}};
    const struct {
        // {9, 8, 9} reads: chunk 8 holds nine elements for each element of chunk 9. The ruled
        // chunk may come before the one it is measured by, as here.
        size_t first, chunk, perSlot;
    } perSlot[] = {{9, 8, 9},    {9, 10, 1},  {12, 13, 1}, {12, 14, 1}, {12, 15, 1},  {12, 16, 1},  {12, 17, 1},
                   {19, 20, 2},  {19, 21, 2}, {19, 22, 1}, {19, 23, 1}, {19, 24, 16}, {19, 25, 16}, {19, 26, 1},
                   {19, 27, 1},  {19, 28, 1}, {19, 29, 1}, {19, 30, 1}, {19, 31, 1},  {19, 32, 2},  {19, 33, 2},
                   {19, 34, 2},  {19, 35, 2}, {37, 38, 1}, {37, 39, 1}, {37, 40, 1},  {41, 42, 1},  {41, 43, 1},
                   {41, 44, 72}, {41, 45, 1}, {41, 46, 1}};
    // Reaches 41, from 10 fixed and 31 per-slot rules, which leaves 6 of the 47 rows free. A rule
    // added to RECORD_ROWS but not listed here breaks that count.
    size_t ruled = 0;
    for (const auto& f : fixedCounts) {
        EXPECT_EQ(RECORD_ROWS[f.chunk].shape, RecordShape::Fixed) << f.chunk;
        EXPECT_EQ(RECORD_ROWS[f.chunk].count, f.count) << f.chunk;
        ++ruled;
    }
    for (const auto& t : perSlot) {
        EXPECT_EQ(RECORD_ROWS[t.chunk].shape, RecordShape::PerSlot) << t.chunk;
        EXPECT_EQ(RECORD_ROWS[t.chunk].table, t.first) << t.chunk;
        EXPECT_EQ(RECORD_ROWS[t.chunk].count, t.perSlot) << t.chunk;
        ++ruled;
    }
    // The rest (the tables' first chunks and the boarding stations) are free.
    EXPECT_EQ(std::count_if(RECORD_ROWS.begin(), RECORD_ROWS.end(),
                            [](const RecordRow& r) { return r.shape != RecordShape::Free; }),
              static_cast<long>(ruled));
    for (size_t i = 0; i < RECORD_CHUNKS; ++i) {
        const RecordRow& r = RECORD_ROWS[i];
        // A check over upTo chunks just includes chunk i; a check over i chunks just leaves it
        // out.
        const int upTo = static_cast<int>(i) + 1;
        r.visit(stage.world, [](auto& a) { a.push_back(0); });
        if (r.shape == RecordShape::Free) {
            // A table's first chunk: its per-slot chunks no longer agree with it.
            const bool first = std::any_of(RECORD_ROWS.begin(), RECORD_ROWS.end(), [&](const RecordRow& o) {
                return o.shape == RecordShape::PerSlot && o.table == i;
            });
            // The boarding stations (chunk 18) are free and measure no other chunk, so the shape
            // check still accepts them one element longer.
            EXPECT_EQ(isRecordShapeValid(stage.world, SaveStage::CHUNKS), !first) << r.name;
        } else {
            EXPECT_FALSE(isRecordShapeValid(stage.world, SaveStage::CHUNKS)) << r.name;
            // A per-slot chunk passes the partial check until upTo covers the whole record, which
            // happens for the last chunk.
            EXPECT_EQ(isRecordShapeValid(stage.world, upTo), r.shape != RecordShape::Fixed && upTo < SaveStage::CHUNKS)
                << r.name;
        }
        EXPECT_TRUE(isRecordShapeValid(stage.world, static_cast<int>(i))) << r.name;
        // Undoes the change, or the next round would fail because of this chunk.
        r.visit(stage.world, [](auto& a) { a.pop_back(); });
    }
    DataOutputStream again;
    // Equal bytes show that the loop left the stage as it was read.
    writeRecord(again, stage.world);
    EXPECT_EQ(again.bytes(), rec);
}

}  // namespace
}  // namespace savetest
