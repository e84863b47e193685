// Every construction command is an estimate that reads the world and an apply that carries
// the estimate out: estimating changes nothing the save holds, however often it runs, and
// apply charges exactly the price the estimate gave (or refuses and changes nothing).
#include <functional>
#include <string>

#include "ConstructionFixture.h"
#include "construction/CommandResult.h"
#include "flow/Session.h"
#include "persistence/SaveRecord.h"

namespace {

using Deal = LandDeal;

// The fixture's helpers are protected, and the set-up lambdas of the case table are not members,
// so the class republishes the ones they call on an Estimate&. A helper needed by a new set-up has
// to be added to this list.
class Estimate : public Construction {
public:
    // For the set-ups of the case tables.
    using Construction::buyTrain;
    using Construction::cursor;
    using Construction::lay;
    using Construction::lv;
    using Construction::mc;
    using Construction::station;

    // The whole saved world: map layers, state vectors, every table.
    std::vector<int8_t> digest() { return writeSaveRecord(mc.worldForTest()); }
    // Fills the junction table up to `left` free slots.
    void fillJunctions(int32_t left) {
        Bunki& junctions = mc.worldForTest().junctions;
        // Adds max() - left entries without counting those already present, so the table must be
        // empty when this is called: with a maximum of 128 and left = 1 it adds 127. The dummies
        // sit on cell centres (64 * cell + 32) of row 190, away from the tracks that the tests
        // lay.
        for (int32_t i = 0; i < junctions.max() - left; ++i) junctions.add(64 * 190 + 32, 64 * i + 32);
    }
};

// How apply moves the funds for an estimate of price `cost`.
enum class Funds { Charge, LandSale, TrainSale, Free };

// The result is the signed change of the funds: a price of 1000 gives -1000 for Charge, 950 for
// LandSale and 700 for TrainSale. The multiplication comes before the division so that integer
// truncation happens once, at the end: a land price of 101 gives 9595 / 100 = 95.
int64_t fundsMoved(Funds f, int64_t cost) {
    switch (f) {
    case Funds::Charge: return -cost;
    case Funds::LandSale: return cost * 95 / 100;
    case Funds::TrainSale: return cost * 7 / 10;
    case Funds::Free: return 0;
    }
    // The four enumerators return above; this line gives a defined result for a value outside
    // them.
    return 0;
}

// One row of the table: setUp shapes the world, estimate is run twice on it, and apply receives
// the first result. Commands whose estimate carries more than a CommandResult ignore that argument
// and estimate again, because the stored result keeps only the common part.
struct Case {
    const char* what;
    std::function<void(Estimate&)> setUp;
    std::function<CommandResult(Game&)> estimate;
    std::function<void(Game&, const CommandResult&)> apply;
    Funds funds = Funds::Charge;
};

// Moves the start of the session's pending command to the same cell that the plan starts from.
// That state belongs to the session, while digest() reads only the world, so this move does not
// count as a change made by the estimate.
RailPlan railFrom(Game& mc, int32_t fy, int32_t fx, int32_t ty, int32_t tx) {
    mc.sessionForTest().command().moveStart(fy, fx);
    return trackEstimate(mc).estimateRail(fy, fx, ty, tx);
}

// The coordinates are captured by value because the lambdas run long after this function has
// returned. The explicit CommandResult return type reduces the RailPlan to its common part, so
// apply plans the run anew to get the full plan that constructRail takes.
Case track(const char* what, std::function<void(Estimate&)> setUp, int32_t fy, int32_t fx, int32_t ty, int32_t tx) {
    return {what, std::move(setUp), [=](Game& mc) -> CommandResult { return railFrom(mc, fy, fx, ty, tx); },
            [=](Game& mc, const CommandResult&) { trackApply(mc).constructRail(railFrom(mc, fy, fx, ty, tx)); }};
}

// Deal chooses three things that have to agree: how the region is priced, which apply runs, and
// how the funds should move. Buying costs the full price, selling brings in 95 percent of it.
Case land(const char* what, std::function<void(Estimate&)> setUp, Deal deal) {
    return {what, std::move(setUp), [=](Game& mc) { return landEstimate(mc).selectRegion(10, 10, 12, 14, deal); },
            [=](Game& mc, const CommandResult& r) {
                deal == Deal::Buy ? landApply(mc).buyTochi(r) : landApply(mc).sellTochi(r);
            },
            deal == Deal::Sell ? Funds::LandSale : Funds::Charge};
}

// For cases that need nothing beyond the open fields and the money from SetUp().
void none(Estimate&) {}

// A train of type 4 bought and placed on the middle of a run, heading along it (4).
void placedTrain(Estimate& t) {
    // The run lies along row 10. In Grid's numbering direction 4 is (0, -1), so a train heading 4
    // at (10, 13) points along the run toward smaller x.
    t.lay(10, 10, 10, 16);
    t.mc.sessionForTest().trainCursors().showBuyTrain(4);
    // A failed ASSERT leaves only this helper, not the test that called it; the calling loop goes
    // on to its own checks.
    ASSERT_TRUE(t.buyTrain());
    trainApply(t.mc).placeTrain(t.mc.track(), 0, trainEstimate(t.mc).estimatePlaceTrain(10, 13, 4));
    ASSERT_TRUE(t.mc.world().trains.isArrange(0));
}

// A junction at (20, 20) under the cursor.
void junction(Estimate& t) {
    // The diagonal leaves the straight run at (20, 20), which makes the junction there. The cursor
    // goes to that cell because searchPointIndex() takes no cell and has only the world to read it
    // from.
    t.lay(20, 10, 20, 30);
    t.lay(20, 20, 25, 25);
    t.cursor(20, 20);
}

// A station beside a run, with the cursor on the route point at (20, 15).
void routePoint(Estimate& t) {
    t.lay(20, 10, 20, 20);
    // The cursor moves twice: station() builds on the cursor cell, so it must be at (21, 15)
    // first, and searchFormIndex() then needs it on the track cell beside the station.
    t.cursor(21, 15);
    t.station();
    t.cursor(20, 15);
}

TEST_F(Estimate, ChangesNothingAndApplyChargesItsPrice) {
    auto straight = [](Estimate& t) { t.lay(20, 10, 20, 30); };
    // A diagonal from (20, 20) to (26, 26) starts on the row 20 run and meets the column 24 run at
    // (24, 24), so it asks for two junctions.
    auto twoTracks = [](Estimate& t) {
        t.lay(20, 10, 20, 30);
        t.lay(22, 24, 30, 24);
    };
    const Case cases[] = {
        track("a run over open fields", none, 10, 10, 10, 15),
        track(
            "a run over a forest and houses",
            [](Estimate& t) {
                // The layers are indexed y * 192 + x, so cell (10, 11) is 1931. Type 3 is forest
                // and type 9 a house of level 3 (7 + 3 - 1). recordVectors() also bumps the type
                // version, so results cached from the types are seen as out of date.
                t.mc.worldForTest().recordVectors().m_sbaMapTyp[10 * 192 + 11] = 3;
                t.mc.worldForTest().recordVectors().m_sbaMapTyp[10 * 192 + 12] = 9;
            },
            10, 10, 10, 14),
        track("a run ending in a junction", straight, 15, 15, 25, 25),
        track("a run starting with a junction", straight, 20, 20, 25, 25),
        track(
            "a junction in the start cell only",
            [](Estimate& t) {
                t.lay(20, 10, 20, 30);
                // Station type on (21, 21), the first cell of the diagonal after its start, leaves
                // only the start cell to build in.
                t.mc.worldForTest().recordVectors().m_sbaMapTyp[21 * 192 + 21] = 6;
            },
            20, 20, 25, 25),
        track(
            "a run cut short by the junction table",
            [](Estimate& t) {
                t.lay(20, 10, 20, 30);
                // Filling comes after the laying, which made no junction, so the table was still
                // empty as fillJunctions() requires. With no slot left the diagonal cannot join
                // the row at (20, 20).
                t.fillJunctions(0);
            },
            15, 15, 25, 25),
        track(
            "a run cut short by the track table",
            [](Estimate& t) {
                // The dummy segments join the centres of columns 0 and 1 in row 190 (x 32 to 96).
                // Filling stops two slots short of the limit so that the row 20 run below can
                // still be laid; the diagonal then meets a nearly full table.
                Rail& rails = t.mc.worldForTest().rails;
                while (rails.size() < Rail::MAX_SLOTS - 2) rails.add(64 * 190 + 32, 32, 64 * 190 + 32, 96);
                t.lay(20, 10, 20, 30);
            },
            15, 15, 25, 25),
        track(
            "two junctions and one junction slot",
            [](Estimate& t) {
                t.lay(20, 10, 20, 30);
                t.lay(22, 24, 30, 24);
                // One free slot serves the junction at the start, and none remains for the
                // crossing at (24, 24).
                t.fillJunctions(1);
            },
            20, 20, 26, 26),
        track("two junctions", twoTracks, 20, 20, 26, 26),
        land(
            "buying land, houses and forest",
            [](Estimate& t) {
                // The region mixes land that the company holds already (types 0 and 6, for which
                // isBuyLand() is false) with forest, a commercial building of level 2 (type 20 =
                // 19 + 2 - 1) and open fields.
                t.mc.worldForTest().recordVectors().m_sbaMapTyp[10 * 192 + 10] = 0;
                t.mc.worldForTest().recordVectors().m_sbaMapTyp[11 * 192 + 11] = 3;
                t.mc.worldForTest().recordVectors().m_sbaMapTyp[12 * 192 + 12] = 20;
                t.mc.worldForTest().recordVectors().m_sbaMapTyp[12 * 192 + 13] = 6;
            },
            Deal::Buy),
        land(
            "selling company land",
            [](Estimate& t) {
                for (int32_t x = 10; x <= 13; ++x) t.mc.worldForTest().recordVectors().m_sbaMapTyp[11 * 192 + x] = 0;
                // The four cells became company land by a direct write that books nothing, so
                // their value is put into the assets by hand to keep the two in step.
                t.mc.worldForTest().setAssets(4 * t.lv());
            },
            Deal::Sell),
        {"building a station beside track", [](Estimate& t) { t.lay(20, 10, 20, 20); },
         [](Game& mc) { return landEstimate(mc).estimateStation(21, 15); },
         [](Game& mc, const CommandResult& r) { landApply(mc).constructStation(r); }},
        {"building a station on a house",
         [](Estimate& t) {
             t.mc.worldForTest().recordVectors().m_sbaMapTyp[12 * 192 + 12] = 11;
             // Level 40 gives this cell another land value level than the 0 of the other fields. A
             // direct write is enough because a house (type 11, level 5) is not company held and
             // its value is not part of the assets.
             t.mc.worldForTest().recordVectors().m_sbaMapVal[12 * 192 + 12] = 40;
         },
         [](Game& mc) { return landEstimate(mc).estimateStation(12, 12); },
         [](Game& mc, const CommandResult& r) { landApply(mc).constructStation(r); }},
        {"removing a station",
         [](Estimate& t) {
             t.lay(20, 10, 20, 20);
             t.cursor(21, 15);
             t.station();
         },
         [](Game& mc) { return landEstimate(mc).estimateRemoveStation(21, 15); },
         [](Game& mc, const CommandResult& r) { landApply(mc).removeStation(r); }},
        {"removing the middle of a run", [](Estimate& t) { t.lay(10, 10, 10, 16); },
         [](Game& mc) { return trackEstimate(mc).estimateRemoveRail(10, 13); },
         [](Game& mc, const CommandResult& r) { trackApply(mc).removeRail(r); }},
        {"removing a junction",
         [](Estimate& t) {
             t.lay(20, 10, 20, 30);
             t.lay(20, 20, 25, 25);
         },
         [](Game& mc) { return trackEstimate(mc).estimateRemoveRail(20, 20); },
         [](Game& mc, const CommandResult& r) { trackApply(mc).removeRail(r); }},
        {"buying a train", [](Estimate& t) { t.mc.sessionForTest().trainCursors().showBuyTrain(4); },
         [](Game& mc) { return trainEstimate(mc).estimateBuyTrain(mc.sessionForTest().trainCursors().buyTrain()); },
         [](Game& mc, const CommandResult& r) {
             trainApply(mc).buyTrain(r, mc.session().trainCursors().buyTrain(),
                                     mc.session().trainCursors().getSelectedTrainNo());
         }},
        {"placing a train",
         [](Estimate& t) {
             t.lay(10, 10, 10, 16);
             t.buyTrain();
         },
         [](Game& mc) { return trainEstimate(mc).estimatePlaceTrain(10, 13, 4); },
         [](Game& mc, const CommandResult& r) { trainApply(mc).placeTrain(mc.track(), 0, r); }},
        {"selling a train", [](Estimate& t) { t.buyTrain(); },
         [](Game& mc) { return trainEstimate(mc).estimateSellTrain(0); },
         [](Game& mc, const CommandResult& r) { trainApply(mc).sellTrain(r); }, Funds::TrainSale},
        {"taking a train off the track", placedTrain, [](Game& mc) { return trainEstimate(mc).estimateRemoveTrain(0); },
         [](Game& mc, const CommandResult& r) { trainApply(mc).removeTrain(r); }},
        {"turning a train round", placedTrain, [](Game& mc) { return trainEstimate(mc).estimateTrainArrow(0, 0); },
         [](Game& mc, const CommandResult& r) { trainApply(mc).setTrainArrow(mc.track(), r); }, Funds::Free},
        {"a junction timetable across midnight", junction,
         [](Game& mc) -> CommandResult {
             // A day has 72 slots, so 74 means slot 2 of the following day and the range wraps
             // past midnight.
             return trainEstimate(mc).estimatePointDia(TrainEstimate(mc.world()).searchPointIndex(), 70, 74, 2);
         },
         [](Game& mc, const CommandResult&) {
             trainApply(mc).writePointDia(
                 trainEstimate(mc).estimatePointDia(TrainEstimate(mc.world()).searchPointIndex(), 70, 74, 2));
         },
         Funds::Free},
        {"a route-point timetable", routePoint,
         [](Game& mc) -> CommandResult {
             return trainEstimate(mc).estimateFormDia(TrainEstimate(mc.world()).searchFormIndex(), 9, 14, 3, 1);
         },
         [](Game& mc, const CommandResult&) {
             trainApply(mc).writeFormDia(
                 trainEstimate(mc).estimateFormDia(TrainEstimate(mc.world()).searchFormIndex(), 9, 14, 3, 1));
         },
         Funds::Free},
    };
    // The cases share one Game, so each has to start from a clean state. SetUp() restores the cell
    // types, land values and money but empties no table, hence the resets after it; a new table in
    // the world needs its own reset here.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        SetUp();
        mc.worldForTest().rails.resize(0);
        mc.worldForTest().junctions.init(128);
        mc.worldForTest().stations.resize(0);
        mc.worldForTest().forms.resize(0);
        mc.worldForTest().resizeTrains(0);
        k.setUp(*this);
        // Laying track in a set-up may leave a message behind. It is cleared here so that the
        // check below sees only what the estimates caused.
        mc.sessionForTest().clearMessage();
        // Taken after the set-up, so the first comparison covers just the two estimates and the
        // last one just the apply.
        const std::vector<int8_t> before = digest();
        const CommandResult first = k.estimate(mc);
        const CommandResult again = k.estimate(mc);
        EXPECT_EQ(digest(), before);
        EXPECT_EQ(mc.session().msgWait(), 0) << "an estimate tells nothing";
        EXPECT_EQ(again.cost, first.cost);
        EXPECT_EQ(again.cells, first.cells);
        // A refused estimate would make the apply a no-op and the checks below meaningless; the
        // ASSERT ends the test here, with the remaining cases not run.
        ASSERT_FALSE(first.refused());
        // Except for free commands the price must be positive, otherwise a funds change of 0 could
        // pass as a correct charge.
        if (k.funds == Funds::Free) EXPECT_EQ(first.cost, 0);
        else ASSERT_GT(first.cost, 0);
        const int64_t funds = mc.world().funds();
        k.apply(mc, first);
        EXPECT_EQ(mc.world().funds() - funds, fundsMoved(k.funds, first.cost));
        // Matters most for the free commands: their funds stay put, so this is the check that
        // shows the apply did something.
        EXPECT_NE(digest(), before);
    }
}

// The refusals of the one-cell commands: the estimate says why, apply changes nothing.
TEST_F(Estimate, RefusedCommandsChangeNothing) {
    // The order of this set-up counts: the run must be laid while the track table has room, and
    // the table is filled last.
    lay(10, 10, 10, 16);
    for (int32_t i = 0; i < Station::MAX_STATIONS; ++i) {
        cursor(30, 10 + 2 * i);
        // The returned index must equal i, which shows that the stations take the slots in order
        // from an empty table. Their columns are 10, 12, 14 and so on, leaving a free cell between
        // neighbours.
        ASSERT_EQ(station(), i);
    }
    // Train 0 is bought but not placed, which serves the cases that take it off or turn it; slot 1
    // stays empty for the sale.
    ASSERT_TRUE(buyTrain());
    // With no slot free, taking out (10, 13) is refused: it lies in the middle of the run from
    // column 10 to 16, and the two remaining pieces need more slots than the one run.
    while (mc.worldForTest().rails.size() < Rail::MAX_SLOTS)
        mc.worldForTest().rails.add(64 * 190 + 32, 32, 64 * 190 + 32, 96);
    struct Refusal {
        const char* what;
        std::function<CommandResult()> estimate;
        std::function<void(const CommandResult&)> apply;
        std::string says;
    };
    // These cases share one world without a reset between them, which works only as long as
    // refused commands leave it alone.
    const Refusal cases[] = {
        {"a station on track", [&] { return landEstimate(mc).estimateStation(10, 12); },
         [&](const CommandResult& r) { landApply(mc).constructStation(r); }, "建設できない場所です"},
        {"the 41st station", [&] { return landEstimate(mc).estimateStation(50, 50); },
         [&](const CommandResult& r) { landApply(mc).constructStation(r); }, "駅数の上限です"},
        {"no station to remove", [&] { return landEstimate(mc).estimateRemoveStation(50, 50); },
         [&](const CommandResult& r) { landApply(mc).removeStation(r); }, "駅がありません"},
        {"no track to remove", [&] { return trackEstimate(mc).estimateRemoveRail(50, 50); },
         [&](const CommandResult& r) { trackApply(mc).removeRail(r); }, "線路がありません"},
        {"a train placed off the track", [&] { return trainEstimate(mc).estimatePlaceTrain(50, 50, 0); },
         [&](const CommandResult& r) { trainApply(mc).placeTrain(mc.track(), 0, r); }, "線路がありません"},
        {"a train placed across the track", [&] { return trainEstimate(mc).estimatePlaceTrain(10, 12, 2); },
         [&](const CommandResult& r) { trainApply(mc).placeTrain(mc.track(), 0, r); }, "線路がありません"},
        {"a cut beyond the track table", [&] { return trackEstimate(mc).estimateRemoveRail(10, 13); },
         [&](const CommandResult& r) { trackApply(mc).removeRail(r); }, "線路数上限です"},
        {"selling an empty slot", [&] { return trainEstimate(mc).estimateSellTrain(1); },
         [&](const CommandResult& r) { trainApply(mc).sellTrain(r); }, "列車がありません"},
        {"taking off a train that is not placed", [&] { return trainEstimate(mc).estimateRemoveTrain(0); },
         [&](const CommandResult& r) { trainApply(mc).removeTrain(r); }, "列車がありません"},
        {"turning a train that is not placed", [&] { return trainEstimate(mc).estimateTrainArrow(0, 0); },
         [&](const CommandResult& r) { trainApply(mc).setTrainArrow(mc.track(), r); }, "列車がありません"},
        {"a timetable of no junction", [&] { return trainEstimate(mc).estimatePointDia(-1, 3, 5, 2); },
         [&](const CommandResult&) { trainApply(mc).writePointDia(trainEstimate(mc).estimatePointDia(-1, 3, 5, 2)); },
         "ダイヤがありません"},
        {"a timetable of no route point",
         [&] { return trainEstimate(mc).estimateFormDia(mc.world().forms.size(), 3, 5, 1, 1); },
         [&](const CommandResult&) {
             // Valid indices end at size() - 1, so size() is the first one that names no route
             // point; the junction case above uses -1, the value for nothing found.
             trainApply(mc).writeFormDia(trainEstimate(mc).estimateFormDia(mc.world().forms.size(), 3, 5, 1, 1));
         },
         "ダイヤがありません"},
    };
    for (const Refusal& k : cases) {
        SCOPED_TRACE(k.what);
        // Taken anew for each case, so a change made by one of them is not reported again under
        // the next.
        const std::vector<int8_t> before = digest();
        const CommandResult r = k.estimate();
        ASSERT_TRUE(r.refused());
        EXPECT_EQ(r.refusal, k.says);
        // The refused result is handed to apply on purpose: apply itself has to respect the
        // refusal, not just its caller.
        k.apply(r);
        EXPECT_EQ(digest(), before);
    }
}

// Track, land and stations are refused in the estimate when funds and assets together fall
// short of the price (for track: do not exceed it), and the refused apply changes nothing.
TEST_F(Estimate, FundsAndAssetsTogetherMustCoverThePrice) {
    // The track makes (21, 15) a cell beside a run for the station case, and the house at (12, 12)
    // lies in the region of the land purchase.
    lay(20, 10, 20, 20);
    mc.worldForTest().recordVectors().m_sbaMapTyp[12 * 192 + 12] = 11;
    struct Short {
        const char* what;
        std::function<CommandResult()> estimate;
        std::function<void(const CommandResult&)> apply;
        // The means must exceed the price, not only reach it.
        bool strict;
    };
    const Short cases[] = {
        {"a run", [&] { return railFrom(mc, 10, 10, 10, 15); },
         [&](const CommandResult&) { trackApply(mc).constructRail(railFrom(mc, 10, 10, 10, 15)); }, true},
        {"a station", [&] { return landEstimate(mc).estimateStation(21, 15); },
         [&](const CommandResult& r) { landApply(mc).constructStation(r); }, false},
        {"a land purchase", [&] { return landEstimate(mc).selectRegion(10, 10, 12, 14, Deal::Buy); },
         [&](const CommandResult& r) { landApply(mc).buyTochi(r); }, false},
    };
    constexpr int64_t kAssets = 100;
    for (const Short& k : cases) {
        // The previous case ended with scarce funds, so they are made ample again before the price
        // is taken.
        mc.accountsForTest().setFund(mc.worldForTest(), 100000000);
        const int64_t price = k.estimate().cost;
        // Keeps the smallest funds used below from going negative: price - 1 - 100 is at least 0
        // once the price exceeds 100.
        ASSERT_GT(price, kAssets);
        for (int64_t means : {price - 1, price, price + 1}) {
            SCOPED_TRACE(std::string(k.what) + " with " + std::to_string(means - price));
            // For a price of 1000 the funds become 899, 900 and 901, with 100 in assets. Funds
            // alone fall short in all three, so an accepted command shows that the assets were
            // counted.
            mc.accountsForTest().setFund(mc.worldForTest(), means - kAssets);
            mc.worldForTest().setAssets(kAssets);
            const CommandResult r = k.estimate();
            // The price must not depend on the means, and it is given even when the command is
            // refused.
            EXPECT_EQ(r.cost, price);
            // The two rules differ only where means equal the price: there a run is refused, while
            // a station or a land purchase goes through.
            const bool lacking = k.strict ? means <= price : means < price;
            EXPECT_EQ(r.refused(), lacking);
            // Accepted commands are not applied, so the world stays as it was for the next amount
            // and the next case.
            if (!lacking) continue;
            EXPECT_EQ(std::string(r.refusal), "資金不足です");
            const std::vector<int8_t> before = digest();
            k.apply(r);
            EXPECT_EQ(digest(), before);
        }
    }
}

// With one junction slot left, a run that would make a junction at both ends is offered as
// far as it can be laid: the first junction takes the slot, so the plan stops short of the
// second one and says why, and the price offered is the price charged.
TEST_F(Estimate, TheLastJunctionSlotIsCountedOnce) {
    lay(20, 10, 20, 30);
    lay(22, 24, 30, 24);
    // Neither run has made a junction, so the table is empty and exactly one slot stays free.
    fillJunctions(1);
    mc.sessionForTest().clearMessage();
    const int64_t offered = plan(20, 20, 26, 26);
    EXPECT_EQ(msg(), "ポイント数上限です");
    ASSERT_TRUE(mc.sessionForTest().command().railPlan().segment);
    // The diagonal passes (21, 21), (22, 22) and (23, 23); the next cell, (24, 24), lies on the
    // column 24 run and would need the second junction.
    EXPECT_EQ(mc.session().command().railPlan().toY, 23);
    EXPECT_EQ(mc.session().command().railPlan().toX, 23);
    EXPECT_EQ(mc.sessionForTest().command().railPlan().endPoint.y, -1);
    // The fixed amounts add up to 626 (500 + 18 + 3 * 36), to which four land values of a level 0
    // field are added.
    EXPECT_EQ(offered, 500 + 18 + lv() + 3 * (36 + lv()));
    const int64_t funds = mc.world().funds();
    // Builds the very plan that was priced, so a difference in the charge cannot come from
    // planning again.
    trackApply(mc).constructRail(mc.session().command().railPlan());
    EXPECT_EQ(funds - mc.world().funds(), offered);
    // The dummies took max() - 1 slots and the junction at (20, 20) took the last.
    EXPECT_EQ(junctions(), mc.world().junctions.max());
    // Bit 5 alone is set (32 = 1 << 5), Grid direction (-1, -1): the new track ends here, joined
    // only to (22, 22).
    EXPECT_EQ(bits(23, 23), 32);
    // Bits 2 and 6 are the two vertical directions, so the column run still passes straight
    // through and has gained no diagonal branch.
    EXPECT_EQ(bits(24, 24), 4 | 64);
}

}  // namespace
