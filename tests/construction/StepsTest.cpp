/*
 * Plays whole commands through the step machine and checks where each key or answer leads.
 * stepCursor takes the key while a cell is being chosen; once a plan is accepted, the session
 * moves to a confirm step, where stepConfirm_main takes the answer. Yes applies the pending plan,
 * while no or cancel returns to choosing with the world unchanged. The tests read the result from
 * the session (step, message, pending command) and from the world (cell types, funds, assets).
 * Session state carries over between calls, so the order of calls within a test matters.
 */
#include "ConstructionFixture.h"
#include "construction/CommandSteps.h"
#include "flow/GameFlow.h"
#include "flow/Session.h"
#include "support/Numbers.h"

namespace {

// The command steps of track, stations and land, driven with the key results the in-game
// frame hands them (1 Enter, -1 Cancel) and the yes/no answers (1 yes, 2 no, -1 cancelled).
class Steps : public Construction {
protected:
    // The cursor is switched on after the base set-up, since the tests begin in steps where a cell
    // is being chosen.
    void SetUp() override {
        Construction::SetUp();
        mc.sessionForTest().setCursor(true);
    }
    // Jumps straight into a step without going through the menu. It leaves the pending command,
    // the message and the yes/no flag as they are, so a test that enters at a second step has to
    // set the start cell itself.
    void start(CommandStep cmd) {
        mc.sessionForTest().setStep(cmd);
        mc.sessionForTest().setCursor(true);
        mc.sessionForTest().setCmdMenu(false);
    }
    // Enter on cell (y, x) in the current cursor step.
    void enterAt(int32_t y, int32_t x) {
        cursor(y, x);
        // The cursor has to be moved first, because the step reads the cell from the world's
        // cursor.
        mc.flowForTest().steps().stepCursor(1);
    }
    // An open confirmation shows in three places at once: the yes/no question is up, bit 4 of the
    // fund panel is set and the cursor is hidden. Answering has to undo them together.
    bool confirming() const {
        return mc.session().yesNo() == 1 && (mc.world().fundPanel() & 4) != 0 && mc.session().cursor() == 0;
    }
};

TEST_F(Steps, LayingTrackFromTheMenuToTheConfirmation) {
    mc.accountsForTest().setFund(mc.worldForTest(), 100000);
    start(CommandStep::TrackStart);
    enterAt(10, 10);
    EXPECT_EQ(mc.session().step(), CommandStep::TrackEnd);
    EXPECT_EQ(mc.session().command().fy(), 10);
    EXPECT_EQ(mc.session().command().fx(), 10);
    // ft tells the kind of pending command: 0 for track here, 1 for buying and 2 for selling in
    // the land tests below.
    EXPECT_EQ(mc.session().command().ft(), 0);
    // The price offered is that of the cursor cell of this tick, even before a frame ran.
    enterAt(10, 14);
    ASSERT_EQ(mc.session().step(), CommandStep::TrackConfirm);
    EXPECT_TRUE(confirming());
    // Both end cells count: columns 10 to 14 make 5 cells, each costing 36 plus the land value.
    const int64_t cost = 5 * (36 + lv());
    EXPECT_EQ(mc.session().command().cost(), cost);
    // The number formatter returns CP932 text, so it is converted before being compared with the
    // UTF-8 message.
    EXPECT_EQ(msg(), " 敷設費用:" + cp932ToUtf8(Numbers::LongToFundString(cost, 0)));
    // A wait of -1 marks the standing prompt; refusals use 2000, and 0 is left once the question
    // has been answered.
    EXPECT_EQ(mc.session().msgWait(), -1);
    EXPECT_EQ(mc.world().getMapTyp(10, 12), 2);  // nothing laid before yes
    mc.flowForTest().steps().stepConfirm_main(1);
    EXPECT_EQ(mc.session().step(), CommandStep::TrackEnd);
    EXPECT_EQ(mc.session().cursor(), 1);
    EXPECT_EQ(mc.session().msgWait(), 0);
    EXPECT_EQ(mc.world().fundPanel() & 4, 0);
    EXPECT_EQ(mc.world().getMapTyp(10, 12), 4);
    EXPECT_EQ(mc.world().funds(), 100000 - cost);
    // The next plan goes on from the end of the run; "no" changes nothing.
    EXPECT_EQ(mc.session().command().fx(), 14);
    enterAt(10, 16);
    ASSERT_EQ(mc.session().step(), CommandStep::TrackConfirm);
    mc.flowForTest().steps().stepConfirm_main(2);
    EXPECT_EQ(mc.session().step(), CommandStep::TrackEnd);
    EXPECT_EQ(mc.world().getMapTyp(10, 16), 2);
    // Cancel drops the start cell, Cancel again goes back to the command menu.
    mc.flowForTest().steps().stepCursor(-1);
    EXPECT_EQ(mc.session().step(), CommandStep::TrackStart);
    EXPECT_EQ(mc.session().command().fy(), -1);
    mc.flowForTest().steps().stepCursor(-1);
    EXPECT_EQ(mc.session().step(), CommandStep::None);
    EXPECT_EQ(mc.session().cmdMenu(), 1);
    EXPECT_EQ(mc.session().cursor(), 0);
}

// Between Enters the preview follows the cursor: each tick of a cursor step estimates the
// pending plan again once the cursor has moved, and tells a notice for as long as it holds.
TEST_F(Steps, ThePlanFollowsTheCursorFromTickToTick) {
    struct Case {
        CommandStep first;
        int32_t ty, tx;
        int64_t cost;
        size_t cells;
    };
    // The track cases count the cells of a run, 10 to 12 being 3. The land cases count a
    // rectangle, (10, 10) to (12, 14) being 3 rows of 5, so 15.
    const Case cases[] = {
        {CommandStep::TrackStart, 10, 12, 3 * (36 + lv()), 3},
        {CommandStep::TrackStart, 10, 14, 5 * (36 + lv()), 5},
        {CommandStep::LandBuyFirst, 11, 12, 6 * lv(), 6},
        {CommandStep::LandBuyFirst, 12, 14, 15 * lv(), 15},
    };
    for (const Case& k : cases) {
        start(k.first);
        enterAt(10, 10);
        cursor(k.ty, k.tx);
        // Key 0 is a tick without Enter or Cancel, so only the moved cursor can change the
        // estimate.
        mc.flowForTest().steps().stepCursor(0);
        EXPECT_EQ(mc.session().command().cost(), k.cost) << k.ty << "," << k.tx;
        EXPECT_EQ(mc.session().command().pendingPlan().cells.size(), k.cells) << k.ty << "," << k.tx;
        // Cancel drops the start cell, which start() would not do, so the next case begins without
        // a pending plan.
        mc.flowForTest().steps().stepCursor(-1);
    }
    // A plan cut short by the junction table says so on every tick, and only while it is.
    lay(20, 10, 20, 30);
    // add returns -1 once the table is full, so the loop uses up every free junction. The diagonal
    // plan from (15, 15) to (25, 25) meets the track on row 20 and can get no junction there.
    while (mc.worldForTest().junctions.add(1, 1) != -1) {
    }
    start(CommandStep::TrackStart);
    enterAt(15, 15);
    cursor(25, 25);
    mc.flowForTest().steps().stepCursor(0);
    EXPECT_EQ(msg(), "ポイント数上限です");
    // Clearing the text proves that the next tick sets the notice again, although the cursor has
    // not moved.
    mc.sessionForTest().clearMessage();
    mc.flowForTest().steps().stepCursor(0);
    EXPECT_EQ(msg(), "ポイント数上限です");
    mc.sessionForTest().clearMessage();
    // This run stays on row 15 and meets no track, so the notice stays away and all 4 cells are
    // priced.
    cursor(15, 18);
    mc.flowForTest().steps().stepCursor(0);
    EXPECT_EQ(msg(), "");
    EXPECT_EQ(mc.session().command().cost(), 4 * (36 + lv()));
}

TEST_F(Steps, TrackIsOfferedOnlyBelowFundsPlusAssets) {
    const int64_t cost = 3 * (36 + lv());
    struct Case {
        int64_t funds, assets;
        bool offered;
    };
    // The comparison is strict: funds plus assets must exceed the cost. Funds of -10 with assets
    // of cost + 11 add up to cost + 1, which is enough, while exactly the cost is refused.
    const Case cases[] = {{cost + 1, 0, true}, {cost, 0, false}, {0, cost, false}, {-10, cost + 11, true}};
    for (const Case& k : cases) {
        mc.accountsForTest().setFund(mc.worldForTest(), k.funds);
        mc.worldForTest().setAssets(k.assets);
        start(CommandStep::TrackEnd);
        mc.sessionForTest().command().start(10, 10, PendingCommand::TRACK);
        mc.sessionForTest().clearMessage();
        // An offered case leaves its question open, so the flag and the message are reset before
        // the next Enter.
        mc.sessionForTest().setYesNo(false);
        enterAt(10, 12);
        EXPECT_EQ(mc.session().step(), k.offered ? CommandStep::TrackConfirm : CommandStep::TrackEnd)
            << k.funds << " " << k.assets;
        // Refused, it says why.
        EXPECT_EQ(mc.session().msgWait(), k.offered ? -1 : 2000);
        // to_string writes no thousands separator while the prompt does, as in 20,000 below, so
        // this comparison holds only for a cost under 1,000.
        EXPECT_EQ(msg(), k.offered ? " 敷設費用:" + std::to_string(cost) : "資金不足です");
    }
    // An empty plan (cursor on the start cell) is never offered.
    start(CommandStep::TrackEnd);
    mc.sessionForTest().command().start(10, 10, PendingCommand::TRACK);
    mc.sessionForTest().setYesNo(false);
    enterAt(10, 10);
    EXPECT_EQ(mc.session().step(), CommandStep::TrackEnd);
}

TEST_F(Steps, RemovingTrack) {
    lay(10, 10, 10, 14);
    // Taken after the track is laid, so that only the removal fee of 100 shows in the difference.
    const int64_t funds = mc.world().funds();
    start(CommandStep::TrackRemove);
    enterAt(11, 12);  // not track
    EXPECT_EQ(mc.session().step(), CommandStep::TrackRemove);
    EXPECT_EQ(msg(), "線路がありません");
    enterAt(10, 12);
    ASSERT_EQ(mc.session().step(), CommandStep::TrackRemoveConfirm);
    EXPECT_EQ(msg(), " 撤去費用:100");
    mc.flowForTest().steps().stepConfirm_main(-1);
    EXPECT_EQ(mc.session().step(), CommandStep::TrackRemove);
    EXPECT_EQ(typ(10, 12), 4);
    // The cancelled confirmation left the cursor on (10, 12), so Enter offers the same cell again.
    mc.flowForTest().steps().stepCursor(1);
    mc.flowForTest().steps().stepConfirm_main(1);
    EXPECT_EQ(mc.session().step(), CommandStep::TrackRemove);
    EXPECT_EQ(mc.session().cursor(), 1);
    // The cleared cell becomes company land (0) and not the field (2) it would be if never built
    // on.
    EXPECT_EQ(typ(10, 12), 0);
    EXPECT_EQ(mc.world().funds(), funds - 100);
    mc.flowForTest().steps().stepCursor(-1);
    EXPECT_EQ(mc.session().cmdMenu(), 1);
}

TEST_F(Steps, BuildingAndRemovingStations) {
    mc.accountsForTest().setFund(mc.worldForTest(), 30000);
    mc.worldForTest().recordVectors().m_sbaMapTyp[12 * 192 + 12] = 11;  // a level-5 residential building
    mc.worldForTest().recordVectors().m_sbaMapVal[12 * 192 + 12] = 40;
    // The residential building adds no compensation, so the price is the base of 20000 plus the
    // land value.
    const int64_t price = 20000 + mc.world().getLandValue(12, 12);
    start(CommandStep::StationBuild);
    lay(10, 10, 10, 14);
    start(CommandStep::StationBuild);
    enterAt(10, 12);  // track: no station there, and it says so
    EXPECT_EQ(mc.session().step(), CommandStep::StationBuild);
    EXPECT_EQ(msg(), "建設できない場所です");
    mc.sessionForTest().clearMessage();
    // With the assets at 0 the funds alone decide: price - 1 is refused and exactly the price is
    // accepted. Track is stricter and needs more than its cost.
    mc.worldForTest().setAssets(0);
    mc.accountsForTest().setFund(mc.worldForTest(), price - 1);
    enterAt(12, 12);
    EXPECT_EQ(mc.session().step(), CommandStep::StationBuild);
    EXPECT_EQ(msg(), "資金不足です");
    EXPECT_EQ(mc.session().msgWait(), 2000);
    mc.accountsForTest().setFund(mc.worldForTest(), price);
    enterAt(12, 12);
    ASSERT_EQ(mc.session().step(), CommandStep::StationBuildConfirm);
    EXPECT_EQ(msg(), " 建設費用:" + cp932ToUtf8(Numbers::LongToFundString(price, 0)));
    mc.flowForTest().steps().stepConfirm_main(1);
    EXPECT_EQ(mc.session().step(), CommandStep::StationBuild);
    EXPECT_EQ(typ(12, 12), 6);
    EXPECT_EQ(mc.world().funds(), 0);
    EXPECT_EQ(mc.session().msgWait(), 0);
    // Company land costs exactly 20000.
    mc.accountsForTest().setFund(mc.worldForTest(), 100000);
    // Company land adds no land value to the price. The question is answered with no, so the cell
    // must still be 0 afterwards.
    mc.worldForTest().recordVectors().m_sbaMapTyp[14 * 192 + 14] = 0;
    enterAt(14, 14);
    EXPECT_EQ(msg(), " 建設費用:20,000");
    mc.flowForTest().steps().stepConfirm_main(2);
    EXPECT_EQ(typ(14, 14), 0);
    // Removal.
    start(CommandStep::StationRemove);
    // There is no station at (14, 14), as that one was declined, so Enter stays in the same step.
    enterAt(14, 14);
    EXPECT_EQ(mc.session().step(), CommandStep::StationRemove);
    enterAt(12, 12);
    ASSERT_EQ(mc.session().step(), CommandStep::StationRemoveConfirm);
    EXPECT_EQ(msg(), " 撤去費用:1,000");
    mc.flowForTest().steps().stepConfirm_main(1);
    EXPECT_EQ(mc.session().step(), CommandStep::StationRemove);
    EXPECT_EQ(typ(12, 12), 0);
    // Only the removal fee of 1000 has left the 100000; the declined station cost nothing.
    EXPECT_EQ(mc.world().funds(), 99000);
}

TEST_F(Steps, TheFortyFirstStationIsRefusedAfterTheConfirmation) {
    for (int32_t i = 0; i < 40; ++i) {
        // Lays out four rows of ten with a free cell between neighbours: i = 13 gives row 30 + 2
        // and column 30 + 6.
        cursor(30 + i / 10 * 2, 30 + i % 10 * 2);
        ASSERT_EQ(station(), i);
    }
    const int64_t funds = mc.world().funds(), assets = mc.world().assets();
    start(CommandStep::StationBuild);
    enterAt(60, 60);
    // The limit does not stop the offer; it only takes effect once yes is given. The refusal then
    // has to leave cell, funds and assets untouched and drop the pending command.
    ASSERT_EQ(mc.session().step(), CommandStep::StationBuildConfirm);
    mc.flowForTest().steps().stepConfirm_main(1);
    EXPECT_EQ(mc.session().step(), CommandStep::StationBuild);
    EXPECT_EQ(msg(), "駅数の上限です");
    EXPECT_EQ(mc.session().msgWait(), 2000);
    EXPECT_EQ(typ(60, 60), 2);
    EXPECT_EQ(mc.world().funds(), funds);
    EXPECT_EQ(mc.world().assets(), assets);
    EXPECT_EQ(mc.session().command().fy(), -1);
}

TEST_F(Steps, BuyingLandByRectangle) {
    mc.accountsForTest().setFund(mc.worldForTest(), 1000000);
    start(CommandStep::LandBuyFirst);
    enterAt(10, 10);
    EXPECT_EQ(mc.session().step(), CommandStep::LandBuySecond);
    EXPECT_EQ(mc.session().command().ft(), 1);
    enterAt(8, 12);
    ASSERT_EQ(mc.session().step(), CommandStep::LandBuyConfirm);
    // Rows 8 to 10 and columns 10 to 12 make 9 cells, although the second corner lies above the
    // first.
    EXPECT_EQ(mc.session().command().cost(), 9 * lv());
    EXPECT_EQ(msg(), " 購入費用:" + cp932ToUtf8(Numbers::LongToFundString(9 * lv(), 0)));
    // "No" goes back to the second corner, Cancel in it back to the first corner.
    mc.flowForTest().steps().stepConfirm_main(2);
    EXPECT_EQ(mc.session().step(), CommandStep::LandBuySecond);
    EXPECT_EQ(mc.session().command().fy(), 10);
    mc.flowForTest().steps().stepCursor(-1);
    EXPECT_EQ(mc.session().step(), CommandStep::LandBuyFirst);
    EXPECT_EQ(mc.session().command().fy(), -1);
    // Cancel also moves the cursor from (8, 12) back to the first corner.
    EXPECT_EQ(mc.world().cursorY(), 10);
    EXPECT_EQ(mc.world().cursorX(), 10);
    enterAt(10, 10);
    enterAt(8, 12);
    mc.flowForTest().steps().stepConfirm_main(1);
    // After a purchase the command starts over at the first corner, unlike track, which goes on
    // from the end of the last run.
    EXPECT_EQ(mc.session().step(), CommandStep::LandBuyFirst);
    EXPECT_EQ(mc.session().command().fy(), -1);
    for (int32_t y = 8; y <= 10; ++y)
        for (int32_t x = 10; x <= 12; ++x) EXPECT_EQ(typ(y, x), 0);
    EXPECT_EQ(mc.world().funds(), 1000000 - 9 * lv());
    // Over company land only the price is 0 and Enter does nothing.
    enterAt(9, 11);
    enterAt(10, 10);
    EXPECT_EQ(mc.session().step(), CommandStep::LandBuySecond);
    // A wait of 0 shows that neither a prompt nor a refusal was put up.
    EXPECT_EQ(mc.session().msgWait(), 0);
    // Not enough money.
    mc.flowForTest().steps().stepCursor(-1);
    // Two field cells cost 2 * lv(), so the funds are short by exactly 1.
    mc.accountsForTest().setFund(mc.worldForTest(), 2 * lv() - 1);
    mc.worldForTest().setAssets(0);
    enterAt(20, 20);
    enterAt(20, 21);
    EXPECT_EQ(mc.session().step(), CommandStep::LandBuySecond);
    EXPECT_EQ(msg(), "資金不足です");
}

// A sale at price 0 still reaches the confirmation, whereas a purchase at 0 does not. Saying yes
// to it leaves the field cells as they are.
TEST_F(Steps, SellingLandIsOfferedEvenForNothing) {
    start(CommandStep::LandSellFirst);
    enterAt(10, 10);
    EXPECT_EQ(mc.session().command().ft(), 2);
    enterAt(11, 11);
    ASSERT_EQ(mc.session().step(), CommandStep::LandSellConfirm);
    EXPECT_EQ(msg(), " 売却価格:0");
    mc.flowForTest().steps().stepConfirm_main(1);
    EXPECT_EQ(mc.session().step(), CommandStep::LandSellFirst);
    EXPECT_EQ(typ(10, 10), 2);
    // Company land sells for 95 % of its value.
    for (int32_t x = 10; x < 14; ++x) mc.worldForTest().recordVectors().m_sbaMapTyp[10 * 192 + x] = 0;
    // The cells were turned into company land by hand, so their value is booked by hand too; the
    // sale then brings the assets to exactly 0.
    mc.worldForTest().setAssets(4 * lv());
    const int64_t funds = mc.world().funds();
    enterAt(10, 10);
    enterAt(10, 13);
    EXPECT_EQ(msg(), " 売却価格:" + cp932ToUtf8(Numbers::LongToFundString(4 * lv() * 95 / 100, 0)));
    // An answer of -2 is handled like no: the step returns to the second corner and keeps the
    // first, so a plain Enter offers the same four cells again.
    mc.flowForTest().steps().stepConfirm_main(-2);
    EXPECT_EQ(mc.session().step(), CommandStep::LandSellSecond);
    mc.flowForTest().steps().stepCursor(1);
    mc.flowForTest().steps().stepConfirm_main(1);
    // Sold cells become type 1, not the field type 2 they had at the start.
    EXPECT_EQ(typ(10, 12), 1);
    EXPECT_EQ(mc.world().assets(), 0);
    EXPECT_EQ(mc.world().funds(), funds + 4 * lv() * 95 / 100);
}

}  // namespace
