/*
 * Checks how a standing train finds the station beside it and takes on passengers from the cells
 * around that station. Each test lays a straight track, puts train 0 on it, adds stations and
 * houses, and then calls the search or the boarding step directly. Passengers ride in groups, each
 * with its own boarding station, and amounts are reckoned in sixteenths of a person. A cell's
 * parameter shows afterwards whether boarding asked it.
 */
#include <gtest/gtest.h>

#include "SimFixture.h"
#include "world/Form.h"
#include "world/Rail.h"
#include "world/Station.h"
#include "world/Train.h"

namespace {

constexpr int64_t kEight = 7776000000LL + 8 * 3600000LL;  // 08:00 of the first day

class Boarding : public SimTest {
protected:
    int s = -1;

    void SetUp() override {
        blankMap();
        mc.worldForTest().rails.resize(0);
        mc.worldForTest().forms.resize(0);
        mc.worldForTest().stations.resize(0);
        // Down to zero and then to one, because SetUp also runs between the cases of a table and
        // the previous case's train must not carry over.
        mc.worldForTest().resizeTrains(0);
        mc.worldForTest().resizeTrains(1);
        mc.worldForTest().setClock(kEight);
    }
    int station(int y, int x) {
        // The slot comes first, since the station's cell stores its index as the parameter.
        const int st = mc.worldForTest().stations.add(y, x);
        put(y, x, 6, st);
        return st;
    }
    // Train 0 standing in cell (row, 100) heading +x on a straight track along that row.
    void standingTrain(int row) {
        for (int x = 95; x <= 105; ++x) put(row, x, 4, 17, -1);
        // A cell is 64 units wide, so 64 * n + 32 is the middle of cell n. The rail spans the same
        // columns, 95 to 105, as the track cells above.
        mc.worldForTest().rails.add(64 * row + 32, 64 * 95 + 32, 64 * row + 32, 64 * 105 + 32);
        mc.worldForTest().trains.m_aRN[0] = -1;
        // The head stops on the cell border and keeps the cell it came through.
        mc.worldForTest().trains.aMY()[0] = row;
        mc.worldForTest().trains.aMX()[0] = 100;
        mc.worldForTest().trains.setRail(mc.track(), 0, 64 * row + 32, 64 * 100 + 32, 0, 1);
        ASSERT_EQ(mc.world().trains.getMY(0, 1), row);
        ASSERT_EQ(mc.world().trains.getMX(0, 1), 100);
        ASSERT_EQ(mc.world().trains.getAngle8(mc.track(), 0), 0);
    }
};

TEST_F(Boarding, TheStationBesideTheTrain) {
    struct Case {
        int stationRow, stationCol;
        bool found;
    };
    // The train stands in row 99, column 100, heading +x.
    const Case cases[] = {{100, 100, true}, {98, 100, true}, {99, 101, false}, {100, 101, false}, {101, 100, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.stationRow << "," << c.stationCol);
        SetUp();
        standingTrain(99);
        const int st = station(c.stationRow, c.stationCol);
        EXPECT_EQ(mc.simForTest().searchStopStation(0), c.found ? st : -1);
    }
}

TEST_F(Boarding, AStationCellNamingNoSlotIsNoStation) {
    standingTrain(99);
    const int st = station(98, 100);
    put(100, 100, 6, 25);  // a damaged save: slot 25 does not exist
    // The bad cell is passed over and the search goes on to the other side, rather than ending
    // with no station.
    EXPECT_EQ(mc.simForTest().searchStopStation(0), st);
    put(98, 100, 6, -5);
    EXPECT_EQ(mc.simForTest().searchStopStation(0), -1);
}

TEST_F(Boarding, ALevelOneHouseNextToTheStationAtEight) {
    s = station(100, 100);
    standingTrain(99);
    put(101, 100, 7);
    // Fixes the random draw, so that the number of passengers below is exact.
    nextDrawGives(50, 0);
    mc.simForTest().takeTrain(0);
    // Only whole people board: 46 / 16 is 2 with 14 left over, while the house's cell keeps the
    // full 46.
    EXPECT_EQ(mc.world().trains.m_aPaH[0], 2);  // 46 sixteenths
    EXPECT_EQ(mc.world().trains.m_aPaO[0], 0);
    EXPECT_EQ(mc.world().stations.aSS(0), s);
    EXPECT_EQ(mc.world().getMapPrm(101, 100), 46);
}

TEST_F(Boarding, NobodyWantsToGoAtNoonAndTheGroupStaysEmpty) {
    s = station(100, 100);
    standingTrain(99);
    put(101, 100, 7);
    mc.worldForTest().setClock(kEight + 4 * 3600000LL);
    mc.simForTest().takeTrain(0);
    EXPECT_EQ(mc.world().trains.m_aPaH[0], 0);
    EXPECT_EQ(mc.world().trains.searchTakeIndex(0), 0);
}

TEST_F(Boarding, ANearlyFullTrainTakesOnlyWhatFits) {
    const int other = station(100, 130);
    s = station(100, 100);
    standingTrain(99);
    // With 250 aboard and a limit of 255 there is room for 5 people, or 80 sixteenths. They come
    // from another station than group 0 and so need group 1.
    mc.worldForTest().trains.m_aPaH[0] = 250;
    mc.worldForTest().stations.setASS(0, static_cast<int8_t>(other));
    // Ring 1 in scan order: (99,100) is the track, then (100,99), (100,101), (101,100).
    put(100, 99, 8);   // 184 sixteenths or more: fills the 80 left
    put(100, 101, 8);  // rest of ring 1: not asked
    put(98, 100, 8);   // first cell of ring 2: asked, finds no room
    put(99, 99, 8);    // after it in ring 2: not asked
    mc.simForTest().takeTrain(0);
    EXPECT_EQ(mc.world().trains.m_aPaH[1], 5);
    EXPECT_EQ(mc.world().stations.aSS(1), s);
    EXPECT_EQ(mc.world().trains.getTakeP(0), 255);
    EXPECT_GT(mc.world().getMapPrm(100, 99), 0);
    EXPECT_EQ(mc.world().getMapPrm(100, 101), 0);
    EXPECT_GT(mc.world().getMapPrm(98, 100), 0);
    EXPECT_EQ(mc.world().getMapPrm(99, 99), 0);
}

TEST_F(Boarding, NoRoomForAnotherGroupOrNoStation) {
    struct Case {
        const char* what;
        bool station, full;
    };
    const Case cases[] = {{"all 16 groups in use", true, true}, {"no station beside", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        if (c.station) s = station(100, 100);
        standingTrain(99);
        put(101, 100, 7);
        if (c.full)
            for (int k = 0; k < 16; ++k) mc.worldForTest().trains.m_aPaO[k] = 1;
        // Unchanged random counters show that boarding gave up before its first draw, which also
        // keeps later draws the same.
        const int32_t count = mc.sim().RND_count, type = mc.sim().RND_type;
        mc.simForTest().takeTrain(0);
        EXPECT_EQ(mc.sim().RND_count, count);
        EXPECT_EQ(mc.sim().RND_type, type);
        EXPECT_EQ(mc.world().getMapPrm(101, 100), 0);
        // The total includes m_aPaO, so sixteen groups of one make 16, and nobody was added.
        EXPECT_EQ(mc.world().trains.getTakeP(0), c.full ? 16 : 0);
    }
}

}  // namespace
