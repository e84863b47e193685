/*
 * Checks the JSON snapshot of a running game and the hash taken over its map layers. The tests
 * build a Game on a virtual host, write known values straight into its world and session, call
 * dumpState and look the values up again by path. Table slots in use are set beside free or
 * removed ones, to show that the dump leaves the latter out yet keeps the original slot numbers.
 * Values have to be written before dumpState is called, because the returned Json is what gets
 * compared with them.
 */
#include <gtest/gtest.h>

#include "Dump.h"
#include "flow/Session.h"
#include "game/Game.h"
#include "support/Host.h"
#include "support/Text.h"
#include "world/Bunki.h"
#include "world/Form.h"
#include "world/Grid.h"
#include "world/Rail.h"
#include "world/Station.h"
#include "world/Train.h"

namespace {

// Looks up a number by path. gtest's ASSERT macros need a function that returns void, so a bad
// path is only recorded here and the caller's comparison still runs.
int64_t num(const Json& d, const std::string& path) {
    const JsonPathResult r = jsonPath(d, path);
    EXPECT_TRUE(r.ok) << path << ": " << r.error;
    return r.value.number();
}

std::string text(const Json& d, const std::string& path) {
    const JsonPathResult r = jsonPath(d, path);
    EXPECT_TRUE(r.ok) << path << ": " << r.error;
    return r.value.string();
}

TEST(MapHash, IsFnv1a64OverTheFourLayersInOrder) {
    // Published test vectors of FNV-1a 64.
    EXPECT_EQ(fnv1a64("", 0), 0xcbf29ce484222325ull);
    EXPECT_EQ(fnv1a64("a", 1), 0xaf63dc4c8601ec8cull);
    EXPECT_EQ(fnv1a64("foobar", 6), 0x85944171f73967e8ull);
    EXPECT_EQ(hex64(0xaf63dc4c8601ec8cull), "af63dc4c8601ec8c");
    // The result is padded to 16 digits, so 1 comes out as fifteen zeros and a 1.
    EXPECT_EQ(hex64(0x1ull), "0000000000000001");

    VirtualHost host;
    Game mc(host);
    // One mark lies near the start of the first layer and the other in the very last cell of the
    // last layer, so the comparison covers both ends of the joined bytes.
    mc.worldForTest().recordVectors().m_sbaMapTyp[5] = 3;
    mc.worldForTest().recordVectors().m_sbaMapVal[Grid::MAP_CELLS - 1] = -7;
    std::vector<int8_t> all;
    // The order of this list is the order of the hash. Listing the layers differently would join
    // other bytes and break the comparison below.
    for (auto* l : {&mc.world().recordVectors().m_sbaMapTyp, &mc.world().recordVectors().m_sbaMapPrm,
                    &mc.world().recordVectors().m_sbaMapPr2, &mc.world().recordVectors().m_sbaMapVal})
        all.insert(all.end(), l->begin(), l->end());
    ASSERT_EQ(all.size(), 4u * 36864u);
    EXPECT_EQ(mapHash(mc), fnv1a64(all.data(), all.size()));
    // Moving a value to another layer changes the hash.
    const uint64_t before = mapHash(mc);
    mc.worldForTest().recordVectors().m_sbaMapTyp[5] = 0;
    mc.worldForTest().recordVectors().m_sbaMapPrm[5] = 3;
    EXPECT_NE(mapHash(mc), before);
}

TEST(Dump, HoldsTheStateAndTheValidTableEntries) {
    VirtualHost host;
    Game mc(host);
    // Cells are numbered row * 192 + column, so row 3 and column 4 give index 580, the cell the
    // sale starts from.
    mc.worldForTest().setMapVal(3 * 192 + 4, 5);  // company land with a value, for the sale below
    mc.worldForTest().setFunds(123456);
    mc.worldForTest().setAssets(789);
    mc.worldForTest().setSpeed(9);
    mc.worldForTest().setCursorY(8);
    // A land sale pending from (3, 4) toward the cursor, priced.
    mc.sessionForTest().command().start(3, 4, PendingCommand::LAND_SELL);
    mc.sessionForTest().command().renew(mc.worldForTest());
    const int64_t cost = mc.session().command().cost();
    // The price is taken from the command, not written as a constant. Requiring it to be above
    // zero keeps the later check of "cost" from passing on a price that was never set.
    ASSERT_GT(cost, 0);
    mc.sessionForTest().showMessage(sj("駅数の上限です"), 2000);
    mc.worldForTest().recordVectors().m_sbaMapTyp[192 * 2 + 1] = 17;
    mc.sessionForTest().setCmdMenu(true);
    mc.sessionForTest().setRefreshMenu(true);
    mc.sessionForTest().setArrow(3);

    // A segment, a removed one (both ends equal) and another.
    mc.worldForTest().rails.add(10, 10, 10, 20);
    const int32_t gone = mc.worldForTest().rails.add(11, 10, 11, 20);
    mc.worldForTest().rails.add(12, 10, 14, 12);
    // Moving the far end onto the near one, here (11, 10) to (11, 10), is what marks slot 1 as
    // removed.
    mc.worldForTest().rails.setITY(gone, mc.worldForTest().rails.iFY(gone));
    mc.worldForTest().rails.setITX(gone, mc.worldForTest().rails.iFX(gone));
    const int32_t b = mc.worldForTest().junctions.add(10, 15);
    ASSERT_GE(b, 0);
    mc.worldForTest().junctions.setSbaDia(static_cast<size_t>(b) * Bunki::DIA_BYTES, 0x05);  // slots 0 and 2 curve
    const int32_t st = mc.worldForTest().stations.add(30, 31);
    ASSERT_GE(st, 0);
    mc.worldForTest().stations.setPTM(st, 77);
    // 288000000 * 40 is 11520000000, too large for 32 bits, so the check of "rp" also shows that
    // the dump keeps 64-bit values.
    const int32_t f = mc.worldForTest().forms.add(st, 2, 288000000LL * 40, 30, 30);
    ASSERT_GE(f, 0);
    mc.worldForTest().forms.setDD(f, 71, 4);
    mc.worldForTest().resizeTrains(2);
    mc.worldForTest().trains.m_n[1] = 5;
    // Each train has two entries in this array, so indices 2 and 3 are rn[0] and rn[1] of train
    // slot 1.
    mc.worldForTest().trains.m_aRN[2] = -1;  // bought, not placed
    mc.worldForTest().trains.m_aRN[3] = 0;
    mc.worldForTest().trains.m_SP[1] = -300;
    // The passenger arrays have 16 entries per train, so index 16 + n belongs to slot 1. The dump
    // adds both arrays up: 12 + 8 gives the 20 expected below.
    mc.worldForTest().trains.m_aPaH[16 + 3] = 12;
    mc.worldForTest().trains.m_aPaO[16 + 15] = 8;
    mc.worldForTest().trains.m_IncomeM[1] = 999;

    const Json d = dumpState(mc);
    EXPECT_EQ(num(d, "state"), 0);
    EXPECT_EQ(num(d, "cmdNow"), 0);
    EXPECT_EQ(num(d, "sba.length"), 12);
    EXPECT_EQ(num(d, "swa.length"), 5);
    EXPECT_EQ(num(d, "sdwa.length"), 15);
    EXPECT_EQ(num(d, "la.length"), 5);
    EXPECT_EQ(num(d, "sba[3]"), 9);
    EXPECT_EQ(num(d, "swa[1]"), 8);
    EXPECT_EQ(num(d, "funds"), 123456);
    EXPECT_EQ(num(d, "la[1]"), 123456);
    EXPECT_EQ(num(d, "assets"), 789);
    EXPECT_EQ(num(d, "cost"), cost);
    EXPECT_EQ(num(d, "FY"), 3);
    EXPECT_EQ(num(d, "FX"), 4);
    EXPECT_EQ(text(d, "msg"), "駅数の上限です");
    EXPECT_EQ(num(d, "msgWait"), 2000);
    EXPECT_EQ(num(d, "modes.cmd"), 1);
    EXPECT_EQ(num(d, "modes.cfcRRate"), 1);
    EXPECT_EQ(num(d, "modes.cFunc"), 0);
    EXPECT_EQ(num(d, "modes.arrow"), 3);
    EXPECT_EQ(num(d, "modes.trainNo"), -1);
    // The windows are made at start-up; before it no menu has a highlight.
    EXPECT_EQ(num(d, "menuPos.cmd"), -1);
    EXPECT_EQ(num(d, "menuPos.titleMenu"), -1);
    for (const char* layer : {"mapTyp", "mapPrm", "mapPr2", "mapVal"})
        EXPECT_EQ(num(d, std::string(layer) + ".length"), 36864) << layer;
    // Row 2, column 1 is 2 * 192 + 1 = 385.
    EXPECT_EQ(num(d, "mapTyp[385]"), 17);
    EXPECT_EQ(text(d, "mapHash"), hex64(mapHash(mc)));

    // Three segments were added and one removed. The second entry of the dump is therefore slot 2,
    // which shows that an index in the dump is not a slot number.
    ASSERT_EQ(num(d, "rails.length"), 2);
    EXPECT_EQ(num(d, "rails[1].slot"), 2);
    EXPECT_EQ(num(d, "rails[1].fy"), 12);
    EXPECT_EQ(num(d, "rails[1].tx"), 12);
    ASSERT_EQ(num(d, "bunki.length"), 1);
    EXPECT_EQ(num(d, "bunki[0].x"), 15);
    // The byte 0x05 is binary 101, written from the lowest bit up, one character per slot: 3 + 69
    // = 72 characters.
    EXPECT_EQ(text(d, "bunki[0].dia"), "101" + std::string(69, '0'));
    ASSERT_EQ(num(d, "stations.length"), 1);
    EXPECT_EQ(num(d, "stations[0].y"), 30);
    EXPECT_EQ(num(d, "stations[0].PTM"), 77);
    ASSERT_EQ(num(d, "forms.length"), 1);
    EXPECT_EQ(num(d, "forms[0].rp"), 288000000LL * 40);
    // The form was added with 2 for its slots and only slot 71, the last of 72, was changed to 4.
    EXPECT_EQ(text(d, "forms[0].dd"), std::string(71, '2') + "4");
    // Only the bought train; slot 0 is free.
    ASSERT_EQ(num(d, "trains.length"), 1);
    EXPECT_EQ(num(d, "trains[0].slot"), 1);
    EXPECT_EQ(num(d, "trains[0].no"), 5);
    EXPECT_EQ(num(d, "trains[0].rn[0]"), -1);
    EXPECT_EQ(num(d, "trains[0].sp"), -300);
    EXPECT_EQ(num(d, "trains[0].passengers"), 20);
    EXPECT_EQ(num(d, "trains[0].incomeM"), 999);

    // Without layers the hash stays; the text parses back to the same fields.
    const Json small = dumpState(mc, false);
    EXPECT_EQ(small.find("mapTyp"), nullptr);
    EXPECT_EQ(text(small, "mapHash"), text(d, "mapHash"));
    EXPECT_TRUE(pathNeedsLayers("mapVal[3]"));
    EXPECT_FALSE(pathNeedsLayers("mapHash"));
    const std::string out = d.dump();
    EXPECT_NE(out.find("\"msg\":\"駅数の上限です\""), std::string::npos);
    EXPECT_NE(out.find("\"date\":"), std::string::npos);
    EXPECT_NE(out.find("\"time\":"), std::string::npos);
}

}  // namespace
