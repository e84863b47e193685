// What a save must hold to be loaded: the same check for the local file and the server's
// copy, refusing a record that breaks a rule and bringing tolerated values into range.
#include <climits>
#include <functional>

#include "SaveFixture.h"
#include "persistence/GameSaves.h"
#include "persistence/SaveRecord.h"
#include "world/Grid.h"

namespace savetest {
namespace {

// Three junctions, two stations, four trains, five rail slots and four route points. The cases
// below rely on these sizes: station 2, rail 5 and route point 4 are the first numbers past their
// tables, so a change here means changing those values too.
constexpr TableSizes WORLD{3, 2, 4, 5, 4};
// The running game is filled with SEED + 1, so its contents do not come from the same seed as the
// saved world.
constexpr int SEED = 5;
// In fillPlayableWorld(SEED, WORLD): train 2 is placed (on rail 2), train 1 bought but not
// placed; station 0 is in use and station 1 free; rail 3 is a free slot; route points 1 to 3
// are in use.
constexpr int PLACED = 2, UNPLACED = 1, FREE_RAIL = 3, POINT = 2;

// Returns the lowest cell index of that type, or -1 if the map has none. Callers cast the result
// straight to an index, so the world must hold a cell of each type they ask for: 4, 5 and 6 here.
int cellOfType(const Game& mc, int type) {
    for (int i = 0; i < Grid::MAP_CELLS; ++i)
        if (mc.world().recordVectors().m_sbaMapTyp[static_cast<size_t>(i)] == type) return i;
    return -1;
}

using Change = std::function<void(Game&)>;

// Each check needs two games: one that writes the changed world to the record file, and a second,
// already running, that tries to load it. loadChanged must come first, as it leaves behind both
// the file and the game that receiveSaved works on. The second game stays in a member so that a
// test can look at it after the load.
class SaveCheck : public SaveTest {
protected:
    // Saves the world with one change, then loads it locally into a running game; the
    // running game's record before the load, to compare with.
    bool loadChanged(const Change& change, std::vector<int8_t>* running = nullptr) {
        // Runs once more for every case, since one test loops over many of them and the framework
        // calls it only once per test.
        SetUp();
        {
            // The inner scope ends this game before the fixture is set up again for the next one.
            Game a(host, settings());
            fillPlayableWorld(a, SEED, WORLD);
            change(a);
            // With -1 the status set by the change reaches the file; otherwise the save status
            // case would have nothing to show. If the save itself fails the result is also false,
            // and game is not replaced.
            if (!a.savesForTest().saveGame(-1, 0)) return false;  // the status as it stands
        }
        // The record file has to outlive this call, because the load below reads what the first
        // game wrote.
        SetUp();
        game = std::make_unique<Game>(host, settings());
        // One slot in each table and another seed make this world differ from the saved one in
        // size and content, so a partly installed record would show in the comparison.
        fillPlayableWorld(*game, SEED + 1, {1, 1, 1, 1, 1});
        // Taken before the load, so that an equal record afterwards means the load changed
        // nothing.
        if (running) *running = writeSaveRecord(game->worldForTest());
        // The first argument 1 asks for the full load, where 0 is the title's look; the second
        // argument 0 takes the record from the file, where 1 takes it from the receive function.
        return game->savesForTest().loadGame(1, 0);
    }
    // The same record as the game server hands it over, chunk by chunk.
    bool receiveSaved() {
        // Captured by reference below, so it has to live until loadGame has returned.
        const std::string rec = readFile(recordPath());
        // Fills only the stage, not the world, and reports success even for a record that breaks a
        // rule. The refusal therefore has to come from loadGame's own check after the chunks have
        // arrived.
        game->savesForTest().m_fnReceiveRecord = [&](SaveStage& stage) {
            DataInputStream dis(std::vector<int8_t>(rec.begin(), rec.end()));
            readRecordChunks(dis, stage.world, 0, SaveStage::CHUNKS);
            return true;
        };
        return game->savesForTest().loadGame(1, 1);
    }
    std::unique_ptr<Game> game;
};

TEST_F(SaveCheck, TheWorldAsSavedLoadsUnchanged) {
    std::vector<int8_t> saved;
    // The copy is taken inside the change, after the world is filled and before it is saved,
    // because the first game no longer exists when loadChanged returns.
    ASSERT_TRUE(loadChanged([&](Game& a) { saved = writeSaveRecord(a.world()); }));
    EXPECT_EQ(writeSaveRecord(game->world()), saved);
    // Loads the same record again over the world just loaded, this time through the receive
    // function; the result must not differ from the file's.
    EXPECT_TRUE(receiveSaved());
    EXPECT_EQ(writeSaveRecord(game->world()), saved);
}

// Values no play makes, each of which the game would misread, read or write out of bounds
// with, overflow on or stand still for: the record is refused as a whole, from the file and
// from the server alike, and the running game stays as it was.
TEST_F(SaveCheck, ARecordThatBreaksARuleIsRefusedAsAWhole) {
    // Makes a train slot usable as a vector index. Arrays with two entries for each train hold the
    // head at 2 * slot and the tail at 2 * slot + 1; the passenger arrays hold 16 entries for each
    // train.
    auto train = [](int n) { return static_cast<size_t>(n); };
    // Many values lie one step outside their range, so that a limit moved by one is noticed. Rows
    // and columns run from 0 to 191, so 192 is refused. A day has 24 * 60 * 60 * 1000 = 86400000
    // milliseconds and a wait is a negative speed, so -86400001 is one too long. The junction at
    // 12288 + 32 sits on the centre of column 192, as 192 * 64 = 12288, so only the map edge can
    // refuse it.
    const struct Case {
        const char* what;
        // Runs on the filled world just before it is saved, so it should break one rule and leave
        // the others intact; otherwise the case no longer shows which rule refused the record.
        Change change;
    } cases[] = {
        {"save status 3", [](Game& a) { a.worldForTest().setSaveStatus(3); }},
        {"game mode 2", [](Game& a) { a.worldForTest().setGameMode(2); }},
        {"clock below zero", [](Game& a) { a.worldForTest().setClock(-1); }},
        {"clock at -2^63", [](Game& a) { a.worldForTest().setClock(INT64_MIN); }},
        {"clock past the last clock", [](Game& a) { a.worldForTest().setClock(WorldState::LAST_CLOCK + 1); }},
        {"funds of 2^63 - 1", [](Game& a) { a.worldForTest().setFunds(INT64_MAX); }},
        {"assets of -2^63", [](Game& a) { a.worldForTest().setAssets(INT64_MIN); }},
        {"running cost below zero", [](Game& a) { a.worldForTest().setRunningCost(-1); }},
        {"running cost of a whole unit", [](Game& a) { a.worldForTest().setRunningCost(300000); }},
        {"cell type 31", [](Game& a) { a.worldForTest().recordVectors().m_sbaMapTyp[100] = 31; }},
        {"cell type -1", [](Game& a) { a.worldForTest().recordVectors().m_sbaMapTyp[100] = -1; }},
        {"station cell naming no station slot",
         [](Game& a) { a.worldForTest().recordVectors().m_sbaMapPrm[static_cast<size_t>(cellOfType(a, 6))] = 2; }},
        {"track cell leaving in no direction",
         [](Game& a) { a.worldForTest().recordVectors().m_sbaMapPrm[static_cast<size_t>(cellOfType(a, 4))] = 0; }},
        {"track cell naming no station slot",
         [](Game& a) { a.worldForTest().recordVectors().m_sbaMapPr2[static_cast<size_t>(cellOfType(a, 4))] = 2; }},
        {"road of no axis",
         [](Game& a) { a.worldForTest().recordVectors().m_sbaMapPrm[static_cast<size_t>(cellOfType(a, 5))] = 16; }},
        {"growth order visiting a cell twice",
         [](Game& a) { a.worldForTest().recordVectors().RndMap[7] = a.worldForTest().recordVectors().RndMap[8]; }},
        {"growth order off the map", [](Game& a) { a.worldForTest().recordVectors().RndMap[7] = Grid::MAP_CELLS; }},
        {"129 junctions", [](Game& a) { a.worldForTest().junctions.resize(129); }},
        {"junction off a cell centre",
         [](Game& a) {
             // Cell centres lie 64 apart, so a step of 1 from a valid centre cannot land on
             // another.
             a.worldForTest().junctions.setY(1, static_cast<int16_t>(a.worldForTest().junctions.y(1) + 1));
         }},
        {"junction off the map", [](Game& a) { a.worldForTest().junctions.setX(1, 12288 + 32); }},
        {"41 stations", [](Game& a) { a.worldForTest().stations.resize(41); }},
        {"station off the map", [](Game& a) { a.worldForTest().stations.setX(0, 192); }},
        {"station row -5", [](Game& a) { a.worldForTest().stations.setY(0, -5); }},
        {"4097 rail slots", [](Game& a) { a.worldForTest().rails.resize(4097); }},
        {"segment end off a cell centre",
         [](Game& a) {
             // Three whole cells would end on a centre again; the extra 5 is what breaks the rule.
             a.worldForTest().rails.setITX(0, static_cast<int16_t>(a.worldForTest().rails.iTX(0) + 64 * 3 + 5));
         }},
        {"segment along no direction",
         [](Game& a) {
             // One cell along Y and two along X is neither straight nor diagonal. Both steps are
             // whole cells, so the ends stay on cell centres and only the direction is wrong.
             a.worldForTest().rails.setITY(0, static_cast<int16_t>(a.worldForTest().rails.iFY(0) + 64));
             a.worldForTest().rails.setITX(0, static_cast<int16_t>(a.worldForTest().rails.iFX(0) + 128));
         }},
        {"1001 train slots", [](Game& a) { a.worldForTest().resizeTrains(1001); }},
        {"train state -3", [&](Game& a) { a.worldForTest().trains.m_aRN[2 * train(UNPLACED)] = -3; }},
        {"rail number with a stray bit", [&](Game& a) { a.worldForTest().trains.m_aRN[2 * train(PLACED)] = 8192 + 2; }},
        {"tail rail number with a stray bit",
         [&](Game& a) { a.worldForTest().trains.m_aRN[2 * train(PLACED) + 1] = -5; }},
        {"two trains of one number",
         [&](Game& a) { a.worldForTest().trains.m_n[train(PLACED)] = a.worldForTest().trains.m_n[train(UNPLACED)]; }},
        {"train number 40", [&](Game& a) { a.worldForTest().trains.m_n[train(PLACED)] = 40; }},
        {"position of 2^62", [&](Game& a) { a.worldForTest().trains.m_aRP[2 * train(PLACED)] = int64_t{1} << 62; }},
        {"distance to the next stop of -2^62",
         [&](Game& a) { a.worldForTest().trains.m_NP[train(PLACED)] = -(int64_t{1} << 62); }},
        {"next route point past the table", [&](Game& a) { a.worldForTest().trains.m_NF[train(PLACED)] = 4; }},
        {"next route point -3", [&](Game& a) { a.worldForTest().trains.m_NF[train(PLACED)] = -3; }},
        {"passengers below zero", [&](Game& a) { a.worldForTest().trains.m_aPaH[16 * train(PLACED)] = -1; }},
        {"256 passengers", [&](Game& a) { a.worldForTest().trains.m_aPaO[16 * train(PLACED)] = 256; }},
        {"passengers after an empty group",
         [&](Game& a) { a.worldForTest().trains.m_aPaH[16 * train(PLACED) + 9] = 3; }},
        {"passengers from no station slot", [&](Game& a) { a.worldForTest().stations.setASS(16 * train(PLACED), 2); }},
        {"a longer boarding chunk",
         [](Game& a) {
             // RECORD_ROWS has no shape rule for this chunk, and the shape check alone accepts it
             // one element longer, so this case covers a check made beyond the shape table.
             a.worldForTest().stations.recordVectors().m_aSS.resize(
                 a.worldForTest().stations.recordVectors().m_aSS.size() + 1);
         }},
        // A speed off the acceleration steps froze the game for good.
        {"speed 799999", [&](Game& a) { a.worldForTest().trains.m_SP[train(PLACED)] = 799999; }},
        {"speed above the top speed",
         [&](Game& a) {
             // Asks the table for this train's own top speed, so the case stays above the limit
             // whichever train the seed produces.
             a.worldForTest().trains.m_SP[train(PLACED)] = a.worldForTest().trains.getMaxSP_um(PLACED) + 20;
         }},
        {"wait longer than a day", [&](Game& a) { a.worldForTest().trains.m_SP[train(PLACED)] = -86400001; }},
        {"wait of -2^31", [&](Game& a) { a.worldForTest().trains.m_SP[train(PLACED)] = INT32_MIN; }},
        {"train type 25", [&](Game& a) { a.worldForTest().trains.m_Typ[train(UNPLACED)] = 25; }},
        {"train type -8", [&](Game& a) { a.worldForTest().trains.m_Typ[train(PLACED)] = -8; }},
        {"train cell off the map", [&](Game& a) { a.worldForTest().trains.aMY()[2 * train(PLACED)] = 192; }},
        {"train point far off the map", [&](Game& a) { a.worldForTest().trains.aRX()[2 * train(PLACED) + 1] = 20000; }},
        {"income of 2^63 - 1", [&](Game& a) { a.worldForTest().trains.m_IncomeM[train(PLACED)] = INT64_MAX; }},
        // One 2-byte change to a real save: station 2 of 2 read and wrote past the table.
        {"route point of station 2", [](Game& a) { a.worldForTest().forms.setStation(POINT, 2); }},
        {"route point of station 30000", [](Game& a) { a.worldForTest().forms.setStation(POINT, 30000); }},
        {"route point of station -2", [](Game& a) { a.worldForTest().forms.setStation(POINT, -2); }},
        {"route point on no rail slot", [](Game& a) { a.worldForTest().forms.setRail(POINT, 5); }},
        {"route point at 2^62", [](Game& a) { a.worldForTest().forms.setRp(POINT, int64_t{1} << 62); }},
        {"route point off the map", [](Game& a) { a.worldForTest().forms.setMy(POINT, -1); }},
        {"two route points in one cell",
         [](Game& a) {
             a.worldForTest().forms.setMy(POINT, a.worldForTest().forms.my(POINT + 1));
             a.worldForTest().forms.setMx(POINT, a.worldForTest().forms.mx(POINT + 1));
         }},
        {"stop code 5", [](Game& a) { a.worldForTest().forms.setDD(POINT, 10, 5); }},
        {"stop code -1 in a free slot", [](Game& a) { a.worldForTest().forms.setDD(0, 3, -1); }},
    };
    for (const Case& c : cases) {
        // Declared anew for each case, as loadChanged builds a new running game every time.
        std::vector<int8_t> running;
        EXPECT_FALSE(loadChanged(c.change, &running)) << c.what;
        EXPECT_TRUE(writeSaveRecord(game->world()) == running) << c.what;
        // Uses the file and the game that loadChanged left behind, so it cannot come before it.
        EXPECT_FALSE(receiveSaved()) << c.what;
        // The snapshot from before the first load still applies, because that load was refused and
        // must have left the game alone.
        EXPECT_TRUE(writeSaveRecord(game->world()) == running) << c.what;
    }
}

// Values only a damaged save holds that the game reads as some value in range anyway: the
// record loads with that value in their place.
TEST_F(SaveCheck, ToleratedValuesAreBroughtIntoRange) {
    // The replacement differs by field. Some values go to the nearest limit: speed 23 becomes 22,
    // cursor row 500 becomes 191. Others lose their high bits: 0x1D is binary 11101 and keeps 101,
    // which is 5, and a colour keeps its low 24 bits, so -1 becomes 0xFFFFFF. Others fall back to
    // a set value: growth cursor 40000 becomes 0, not the last cell. A speed of 0 is left as it
    // is.
    const struct Case {
        const char* what;
        Change change;
        // Looks at the second game after the load. The tail cases read the head's entry, because a
        // tail past the rail table takes the whole train off its track and the head then holds -1.
        std::function<int64_t(Game&)> read;
        // The last case wants 1 as the result of a comparison: the head is still on a rail, so the
        // train stayed placed.
        int64_t want;
    } cases[] = {
        {"speed 23", [](Game& a) { a.worldForTest().setSpeed(23); }, [](Game& m) { return m.worldForTest().speed(); },
         22},
        {"speed -3", [](Game& a) { a.worldForTest().setSpeed(-3); }, [](Game& m) { return m.worldForTest().speed(); },
         1},
        {"speed 0 (never set)", [](Game& a) { a.worldForTest().setSpeed(0); },
         [](Game& m) { return m.worldForTest().speed(); }, 0},
        {"fund panel bits", [](Game& a) { a.worldForTest().setFundPanel(0x1D); },
         [](Game& m) { return m.worldForTest().fundPanel(); }, 5},
        {"3D view 5", [](Game& a) { a.worldForTest().setView3D(5); }, [](Game& m) { return m.worldForTest().view3D(); },
         1},
        {"train labels 3", [](Game& a) { a.worldForTest().setTrainLabels(3); },
         [](Game& m) { return m.worldForTest().trainLabels(); }, 0},
        {"boarding labels -1", [](Game& a) { a.worldForTest().setBoardingLabels(-1); },
         [](Game& m) { return m.worldForTest().boardingLabels(); }, 0},
        {"balance period 5", [](Game& a) { a.worldForTest().setBalancePeriod(5); },
         [](Game& m) { return m.worldForTest().balancePeriod(); }, 2},
        {"refresh interval 9", [](Game& a) { a.worldForTest().setRefreshSetting(9); },
         [](Game& m) { return m.worldForTest().refreshSetting(); }, 6},
        {"font size -1", [](Game& a) { a.worldForTest().setFontSize(-1); },
         [](Game& m) { return m.worldForTest().fontSize(); }, 2},
        {"ranking flag 7", [](Game& a) { a.worldForTest().setRankingSent(7); },
         [](Game& m) { return m.worldForTest().rankingSent(); }, 1},
        {"cursor row 500", [](Game& a) { a.worldForTest().setCursorY(500); },
         [](Game& m) { return m.worldForTest().cursorY(); }, 191},
        {"cursor column -4", [](Game& a) { a.worldForTest().setCursorX(-4); },
         [](Game& m) { return m.worldForTest().cursorX(); }, 0},
        {"3D focus -1", [](Game& a) { a.worldForTest().setFocusY(-1); },
         [](Game& m) { return m.worldForTest().focusY(); }, 0},
        {"3D focus 400000", [](Game& a) { a.worldForTest().setFocusX(400000); },
         [](Game& m) { return m.worldForTest().focusX(); }, 307199},
        {"growth cursor 40000", [](Game& a) { a.worldForTest().setGrowthCursor(40000); },
         [](Game& m) { return m.worldForTest().growthCursor(); }, 0},
        {"growth counter below zero", [](Game& a) { a.worldForTest().stations.setPDH(0, -5); },
         [](Game& a) { return a.worldForTest().stations.pDH(0); }, 0},
        {"passengers last month below zero", [](Game& a) { a.worldForTest().stations.setPLM(0, -1); },
         [](Game& a) { return a.worldForTest().stations.pLM(0); }, 0},
        {"train colour with high bits", [](Game& a) { a.worldForTest().trains.m_Clr[PLACED] = 0x7F123456; },
         [](Game& a) { return a.worldForTest().trains.m_Clr[PLACED]; }, 0x123456},
        {"purchase colour -1", [](Game& a) { a.worldForTest().recordVectors().BuyTrainClr[0] = -1; },
         [](Game& m) { return m.world().recordVectors().BuyTrainClr[0]; }, 0xFFFFFF},
        // Track that is not there: the train leaves it, as when its track is removed.
        {"head on a free rail slot", [](Game& a) { a.worldForTest().trains.m_aRN[2 * PLACED] = FREE_RAIL; },
         [](Game& a) { return a.worldForTest().trains.m_aRN[2 * PLACED]; }, -1},
        {"head past the rail table", [](Game& a) { a.worldForTest().trains.m_aRN[2 * PLACED] = 5 + Rail::REVERSE; },
         [](Game& a) { return a.worldForTest().trains.m_aRN[2 * PLACED]; }, -1},
        {"tail past the rail table", [](Game& a) { a.worldForTest().trains.m_aRN[2 * PLACED + 1] = 6; },
         [](Game& a) { return a.world().trains.m_aRN[2 * PLACED]; }, -1},
        // A tail on a freed slot is normal: the track right behind the train was removed.
        {"tail on a free rail slot", [](Game& a) { a.worldForTest().trains.m_aRN[2 * PLACED + 1] = FREE_RAIL; },
         [](Game& a) { return a.world().trains.m_aRN[2 * PLACED] >= 0; }, 1},
    };
    for (const Case& c : cases) {
        // Stops the whole test on a refused load, since read would otherwise look at the running
        // game's own values and not at the record's.
        ASSERT_TRUE(loadChanged(c.change)) << c.what;
        EXPECT_EQ(c.read(*game), c.want) << c.what;
    }
}

// The title's look at the save reads the first six chunks into the running state: the same
// rules hold for them, and a look at a record that breaks one installs nothing.
TEST_F(SaveCheck, TheTitlesLookChecksTheChunksItReads) {
    std::vector<int8_t> running;
    // The result is not needed here: the call puts a record with a bad cell type on disk and a
    // running game beside it.
    loadChanged([](Game& a) { a.worldForTest().recordVectors().m_sbaMapTyp[5] = 40; }, &running);
    // The look also returns false for a good record, as further down, so this result alone does
    // not prove a refusal; the unchanged world on the next line does.
    EXPECT_FALSE(game->savesForTest().loadGame(0, 0));
    EXPECT_TRUE(writeSaveRecord(game->worldForTest()) == running);
    loadChanged([](Game& a) { a.worldForTest().setSpeed(30); });
    // The full load has already brought 30 down to 22. Setting 9 here means that a 22 afterwards
    // can only come from the look.
    game->worldForTest().setSpeed(9);
    EXPECT_FALSE(game->savesForTest().loadGame(0, 0));
    // The look applies the same correction as a full load, 30 to 22, and does install what it
    // read.
    EXPECT_EQ(game->world().speed(), 22);
    EXPECT_EQ(game->world().saveStatus(), 2);
}

// No record is larger than the tables' limits allow: a larger file is not read at all.
TEST_F(SaveCheck, ARecordFileLargerThanAnyRecordIsNotRead) {
    ASSERT_TRUE(loadChanged([](Game&) {}));
    // Kept in memory because the loop overwrites the file; every case pads this record and not the
    // previous case's file.
    const std::string good = readFile(recordPath());
    // The first case shows that bytes after the last chunk do not stop a load. The other two pin
    // the limit from both sides: a file of exactly maxRecordBytes() is read, one byte more is not.
    const struct {
        size_t size;
        bool loads;
    } cases[] = {{good.size() + 100, true},
                 {static_cast<size_t>(maxRecordBytes()), true},
                 {static_cast<size_t>(maxRecordBytes()) + 1, false}};
    for (const auto& c : cases) {
        // The padding length is an unsigned difference, so no size may be below that of the good
        // record. That one comes to 296073 + 39 + 40 + 708 + 40 + 352 = 297252 bytes, far under
        // the limit of 3944849.
        writeFile(recordPath(), good + std::string(c.size - good.size(), '\0'));
        EXPECT_EQ(game->savesForTest().loadGame(1, 0), c.loads) << c.size;
    }
}

}  // namespace
}  // namespace savetest
