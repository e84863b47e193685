/*
 * Drives train buying, train selling and timetable editing through the session's cursors and the
 * flow's steps, then reads the result back from the world. A timetable is a ring of 72 slots: one
 * edit call marks the start of a range, the slot cursor moves, and a second edit call writes the
 * range, which may run past slot 71 into the next day. Two derived fixtures lay the track that an
 * edit needs, a junction for one and a station for the other, and leave the map cursor on it so
 * that the index searches find it.
 */
#include "ConstructionFixture.h"
#include "construction/CommandSteps.h"
#include "flow/GameFlow.h"
#include "flow/Session.h"

namespace {

using Trains = Construction;

TEST_F(Trains, BuyingUnderANumberTakesTheFirstFreeSlot) {
    // Fills the default colours first, because the bought train's colour is compared with entry 4
    // of that table below.
    mc.flowForTest().steps().initBuyTrainClr();
    mc.sessionForTest().trainCursors().selectTrainRow(2, 3);  // number 5
    mc.sessionForTest().trainCursors().showBuyTrain(4);
    const int64_t funds = mc.world().funds();
    ASSERT_TRUE(buyTrain());
    EXPECT_EQ(mc.world().trains.toIndex(5), 0);
    EXPECT_TRUE(mc.world().trains.isNonPlacementFromNo(5));
    EXPECT_EQ(mc.world().trains.m_Typ[0], 4);
    EXPECT_EQ(mc.world().trains.m_Clr[0], mc.world().recordVectors().BuyTrainClr[4]);
    // A type 4 train costs 80000 in funds and enters the assets at 64000, so a purchase lowers
    // funds plus assets by 16000.
    EXPECT_EQ(mc.world().funds(), funds - 80000);
    EXPECT_EQ(mc.world().assets(), 64000);
    // Another number goes into the next slot; selling the first frees slot 0 for the next.
    mc.sessionForTest().trainCursors().selectTrainRow(2, 0);  // number 2
    ASSERT_TRUE(buyTrain());
    EXPECT_EQ(mc.world().trains.toIndex(2), 1);
    // The sale goes by slot, not by number: slot 0 holds number 5 here, while number 2 keeps slot
    // 1.
    ASSERT_TRUE(trainApply(mc).sellTrain(trainEstimate(mc).estimateSellTrain(0)));
    // Two purchases take 160000 and the sale gives 56000 back, so funds end 104000 lower. Assets
    // go from 128000 for two trains to 64000 for the one left.
    EXPECT_EQ(mc.world().funds(), funds - 160000 + 56000);
    EXPECT_EQ(mc.world().assets(), 64000);
    EXPECT_TRUE(mc.worldForTest().trains.isNonPurchaseFromNo(5));
    mc.sessionForTest().trainCursors().selectTrainRow(2, 4);  // number 6
    mc.sessionForTest().trainCursors().showBuyTrain(0);
    ASSERT_TRUE(buyTrain());
    // Number 6 lands in the freed slot 0 rather than in a new slot after number 2.
    EXPECT_EQ(mc.world().trains.toIndex(6), 0);
    EXPECT_TRUE(mc.world().trains.isNonPurchaseFromNo(5));
}

// A type 0 train needs funds and assets together to reach 20000, whichever of the two holds the
// money. Funds of -5000 with assets of 25000 are just enough, while 19999 on either side alone is
// refused.
TEST_F(Trains, PurchaseTestsFundsPlusAssets) {
    struct Case {
        int64_t funds, assets;
        bool bought;
    };
    const Case cases[] = {{20000, 0, true}, {19999, 0, false}, {-5000, 25000, true}, {0, 19999, false}};
    for (const Case& k : cases) {
        // All cases share one world, so the trains are emptied each time; otherwise a train from
        // an earlier case would upset the size check.
        mc.worldForTest().resizeTrains(0);
        mc.accountsForTest().setFund(mc.worldForTest(), k.funds);
        mc.worldForTest().setAssets(k.assets);
        mc.sessionForTest().trainCursors().showBuyTrain(0);
        EXPECT_EQ(buyTrain(), k.bought) << k.funds << " " << k.assets;
        EXPECT_EQ(mc.world().trains.size(), k.bought ? 1 : 0);
    }
}

TEST_F(Trains, DefaultColours) {
    mc.flowForTest().steps().initBuyTrainClr();
    EXPECT_EQ(mc.world().recordVectors().BuyTrainClr[0], 0xFFFFFF);
    EXPECT_EQ(mc.world().recordVectors().BuyTrainClr[1], 0xDDDDFF);
    EXPECT_EQ(mc.world().recordVectors().BuyTrainClr[3], 0xDDFFDD);
    EXPECT_EQ(mc.world().recordVectors().BuyTrainClr[9], 0xFFDDDD);
    EXPECT_EQ(mc.world().recordVectors().BuyTrainClr[27], 0xFF9999);
}

class Dia : public Construction {
protected:
    void SetUp() override {
        Construction::SetUp();
        // The second line leaves the first at (20, 20), and that branching makes the junction
        // which the tests edit.
        lay(20, 10, 20, 30);
        lay(20, 20, 25, 25);  // a junction at (20, 20)
        cursor(20, 20);
    }
    int pointSlot(int k) const {
        // Each junction has 72 slots packed as bits into 9 bytes, lowest bit first. For junction
        // n, slot 70 is bit 6 of byte n * 9 + 8.
        const int n = TrainEstimate(mc.world()).searchPointIndex();
        return (mc.world().junctions.sbaDia(n * 9 + k / 8) >> (k % 8)) & 1;
    }
};

TEST_F(Dia, JunctionRangeAcrossMidnight) {
    ASSERT_GE(TrainEstimate(mc.worldForTest()).searchPointIndex(), 0);
    mc.sessionForTest().trainCursors().placeDia(70);
    mc.flowForTest().steps().editPointDia(2);  // marks the start
    EXPECT_EQ(mc.sessionForTest().trainCursors().diaPF(), 70);
    for (int i = 0; i < 4; ++i) mc.sessionForTest().trainCursors().moveDiaPos(1);
    // While a range is open the position is not folded back into the day: 70 plus four steps gives
    // 74, so the end stays behind the start.
    EXPECT_EQ(mc.session().trainCursors().diaPos(), 74);
    mc.flowForTest().steps().editPointDia(2);
    // The range 70 to 74 is written as slots 70, 71, 0, 1 and 2, and the slots between must stay
    // clear.
    for (int k = 0; k < 72; ++k) EXPECT_EQ(pointSlot(k), (k >= 70 || k <= 2) ? 1 : 0) << k;
    // Closing the range folds the position, 74 - 72 = 2, and sets the start back to -1, meaning no
    // open range.
    EXPECT_EQ(mc.sessionForTest().trainCursors().diaPos(), 2);
    EXPECT_EQ(mc.session().trainCursors().diaPF(), -1);
    // Straight again over part of it.
    mc.sessionForTest().trainCursors().placeDia(1);
    mc.flowForTest().steps().editPointDia(1);
    mc.sessionForTest().trainCursors().moveDiaPos(1);
    mc.flowForTest().steps().editPointDia(1);
    // The second range covers slots 1 and 2, so slot 0 keeps the bit from the first edit.
    EXPECT_EQ(pointSlot(0), 1);
    EXPECT_EQ(pointSlot(1), 0);
    EXPECT_EQ(pointSlot(2), 0);
}

TEST_F(Dia, CursorMoves) {
    struct Case {
        // The position, the start of the range (-1 for none), the step length, the direction, and
        // the position expected after one move. From 14 with step 3, one move forward gives 17.
        int32_t pos, pf, ps, dir, after;
    };
    const Case cases[] = {
        {0, -1, 1, -1, 71},    // wraps back without a range
        {71, -1, 1, 1, 0},     // and forward
        {71, 70, 1, 1, 72},    // with a range it runs on past midnight
        {142, 70, 1, 1, 142},  // but not more than a day past the start
        {12, 12, 3, -1, 12},   // a block does not move before its start
        {14, 12, 3, 1, 17},
        {83, 12, 3, 1, 83},    // nor a whole day past it
        {5, 3, 1, -1, 4},
    };
    for (const Case& k : cases) {
        // Sets all three cursor values directly, so a case doesn't depend on the one before it.
        mc.sessionForTest().trainCursors().placeDia(k.pos, k.pf, k.ps);
        mc.sessionForTest().trainCursors().moveDiaPos(k.dir);
        EXPECT_EQ(mc.session().trainCursors().diaPos(), k.after) << k.pos << " " << k.pf << " " << k.ps << " " << k.dir;
    }
}

class FormDia : public Construction {
protected:
    int32_t f = -1;
    void SetUp() override {
        Construction::SetUp();
        lay(20, 10, 20, 20);
        // The station is built from (21, 15), beside the track. The cursor then goes onto the
        // track at (20, 15), and has to be there before the index is searched.
        cursor(21, 15);
        station();
        cursor(20, 15);
        f = TrainEstimate(mc.world()).searchFormIndex();
    }
    int dd(int k) const { return mc.world().forms.dd(f, k); }
};

TEST_F(FormDia, StopBlockWritesTheDepartureFlagAndPreselectsTheNext) {
    ASSERT_GE(f, 0);
    // A new station has code 2 in every slot, which lets the later checks recognise a slot that
    // was not written.
    for (int k = 0; k < 72; ++k) ASSERT_EQ(dd(k), 2);
    mc.sessionForTest().trainCursors().placeDia(9);
    mc.flowForTest().steps().editFormDia(1);
    mc.sessionForTest().trainCursors().moveDiaPos(1);
    mc.sessionForTest().trainCursors().moveDiaPos(1);
    mc.flowForTest().steps().editFormDia(1);
    EXPECT_EQ(dd(9), 0);
    EXPECT_EQ(dd(10), 0);
    // The last slot of the block carries the code plus 8 as its departure flag: 0 + 8 here, and 1
    // + 8 = 9 for the next block.
    EXPECT_EQ(dd(11), 8);
    // The next block is opened at once with the same length: slots 12 to 14, with the step now 3,
    // so each move adds a whole block.
    EXPECT_EQ(mc.sessionForTest().trainCursors().diaPF(), 12);
    EXPECT_EQ(mc.sessionForTest().trainCursors().diaPos(), 14);
    EXPECT_EQ(mc.session().trainCursors().diaPS(), 3);
    // One call is enough here, since the range 12 to 14 is already open.
    mc.flowForTest().steps().editFormDia(2);  // turn back in the next block
    EXPECT_EQ(dd(12), 1);
    EXPECT_EQ(dd(13), 1);
    EXPECT_EQ(dd(14), 9);
    EXPECT_EQ(dd(15), 2);
    // Cancel steps back: the block, then the range, then nothing left.
    EXPECT_TRUE(mc.sessionForTest().trainCursors().backFormDia());
    EXPECT_EQ(mc.sessionForTest().trainCursors().diaPS(), 1);
    EXPECT_EQ(mc.sessionForTest().trainCursors().diaPos(), 15);
    EXPECT_TRUE(mc.sessionForTest().trainCursors().backFormDia());
    EXPECT_EQ(mc.sessionForTest().trainCursors().diaPF(), -1);
    EXPECT_FALSE(mc.sessionForTest().trainCursors().backFormDia());
}

TEST_F(FormDia, OtherCodesFillTheRangeWithoutFlags) {
    for (int item : {3, 4, 5}) {
        mc.sessionForTest().trainCursors().placeDia(30);
        mc.flowForTest().steps().editFormDia(item);
        mc.sessionForTest().trainCursors().moveDiaPos(1);
        mc.sessionForTest().trainCursors().moveDiaPos(1);
        mc.sessionForTest().trainCursors().moveDiaPos(1);
        mc.flowForTest().steps().editFormDia(item);
        // These items write their number less one into the whole range. Slot 33, the last, gets
        // the plain code with no 8 added.
        for (int k = 30; k <= 33; ++k) EXPECT_EQ(dd(k), item - 1) << item << " " << k;
        EXPECT_EQ(dd(29), 2);
    }
}

TEST_F(FormDia, BlockAcrossMidnight) {
    mc.sessionForTest().trainCursors().placeDia(70);
    mc.flowForTest().steps().editFormDia(1);
    mc.sessionForTest().trainCursors().moveDiaPos(1);
    mc.sessionForTest().trainCursors().moveDiaPos(1);
    EXPECT_EQ(mc.session().trainCursors().diaPos(), 72);
    mc.flowForTest().steps().editFormDia(1);
    EXPECT_EQ(dd(70), 0);
    EXPECT_EQ(dd(71), 0);
    // Slots 70, 71 and 72 form the block, and 72 folds to slot 0, which therefore takes the flag.
    // The preselected block 73 to 75 folds to 1 to 3.
    EXPECT_EQ(dd(0), 8);
    EXPECT_EQ(mc.sessionForTest().trainCursors().diaPF(), 1);
    EXPECT_EQ(mc.session().trainCursors().diaPos(), 3);
}

}  // namespace
