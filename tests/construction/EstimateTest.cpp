// Every construction command is an estimate that reads the world and an apply that carries
// the estimate out: estimating changes nothing the save holds, however often it runs, and
// apply charges exactly the price the estimate gave (or refuses and changes nothing).
#include <functional>
#include <string>

#include "ConstructionFixture.h"

namespace {

using Deal = MainCanvas::LandDeal;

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
    std::vector<int8_t> digest() { return mc.writeSaveRecord(); }
    // Fills the junction table up to `left` free slots.
    void fillJunctions(int32_t left) {
        Bunki& junctions = mc.m_world.junctions;
        for (int32_t i = 0; i < junctions.m_max - left; ++i) junctions.add(64 * 190 + 32, 64 * i + 32);
    }
};

struct Case {
    const char* what;
    std::function<void(Estimate&)> setUp;
    // The estimate, and how apply moves the funds for it (-cost, or a sale's 95 %).
    std::function<CommandResult(MainCanvas&)> estimate;
    std::function<void(MainCanvas&, const CommandResult&)> apply;
    bool sale = false;
};

RailPlan railFrom(MainCanvas& mc, int32_t fy, int32_t fx, int32_t ty, int32_t tx) {
    mc.m_iFY = fy;
    mc.m_iFX = fx;
    return mc.estimateRail(fy, fx, ty, tx);
}

Case track(const char* what, std::function<void(Estimate&)> setUp, int32_t fy, int32_t fx, int32_t ty, int32_t tx) {
    return {what, std::move(setUp), [=](MainCanvas& mc) -> CommandResult { return railFrom(mc, fy, fx, ty, tx); },
            [=](MainCanvas& mc, const CommandResult&) { mc.constructRail(railFrom(mc, fy, fx, ty, tx)); }};
}

Case land(const char* what, std::function<void(Estimate&)> setUp, Deal deal) {
    return {what, std::move(setUp), [=](MainCanvas& mc) { return mc.selectRegion(10, 10, 12, 14, deal); },
            [=](MainCanvas& mc, const CommandResult& r) { deal == Deal::Buy ? mc.buyTochi(r) : mc.sellTochi(r); },
            deal == Deal::Sell};
}

void none(Estimate&) {}

TEST_F(Estimate, ChangesNothingAndApplyChargesItsPrice) {
    auto straight = [](Estimate& t) { t.lay(20, 10, 20, 30); };
    auto twoTracks = [](Estimate& t) {
        t.lay(20, 10, 20, 30);
        t.lay(22, 24, 30, 24);
    };
    const Case cases[] = {
        track("a run over open fields", none, 10, 10, 10, 15),
        track(
            "a run over a forest and houses",
            [](Estimate& t) {
                t.mc.m_world.recordVectors().m_sbaMapTyp[10 * 192 + 11] = 3;
                t.mc.m_world.recordVectors().m_sbaMapTyp[10 * 192 + 12] = 9;
            },
            10, 10, 10, 14),
        track("a run ending in a junction", straight, 15, 15, 25, 25),
        track("a run starting with a junction", straight, 20, 20, 25, 25),
        track(
            "a junction in the start cell only",
            [](Estimate& t) {
                t.lay(20, 10, 20, 30);
                t.mc.m_world.recordVectors().m_sbaMapTyp[21 * 192 + 21] = 6;
            },
            20, 20, 25, 25),
        track(
            "a run cut short by the junction table",
            [](Estimate& t) {
                t.lay(20, 10, 20, 30);
                t.fillJunctions(0);
            },
            15, 15, 25, 25),
        track(
            "a run cut short by the track table",
            [](Estimate& t) {
                Rail& rails = t.mc.m_world.rails;
                while (rails.size() < Rail::MAX_SLOTS - 2) rails.add(64 * 190 + 32, 32, 64 * 190 + 32, 96);
                t.lay(20, 10, 20, 30);
            },
            15, 15, 25, 25),
        track(
            "two junctions and one junction slot",
            [](Estimate& t) {
                t.lay(20, 10, 20, 30);
                t.lay(22, 24, 30, 24);
                t.fillJunctions(1);
            },
            20, 20, 26, 26),
        track("two junctions", twoTracks, 20, 20, 26, 26),
        land(
            "buying land, houses and forest",
            [](Estimate& t) {
                t.mc.m_world.recordVectors().m_sbaMapTyp[10 * 192 + 10] = 0;
                t.mc.m_world.recordVectors().m_sbaMapTyp[11 * 192 + 11] = 3;
                t.mc.m_world.recordVectors().m_sbaMapTyp[12 * 192 + 12] = 20;
                t.mc.m_world.recordVectors().m_sbaMapTyp[12 * 192 + 13] = 6;
            },
            Deal::Buy),
        land(
            "selling company land",
            [](Estimate& t) {
                for (int32_t x = 10; x <= 13; ++x) t.mc.m_world.recordVectors().m_sbaMapTyp[11 * 192 + x] = 0;
                t.mc.m_world.setAssets(4 * t.lv());
            },
            Deal::Sell),
        {"building a station beside track", [](Estimate& t) { t.lay(20, 10, 20, 20); },
         [](MainCanvas& mc) { return mc.estimateStation(21, 15); },
         [](MainCanvas& mc, const CommandResult& r) { mc.constructStation(r); }},
        {"building a station on a house",
         [](Estimate& t) {
             t.mc.m_world.recordVectors().m_sbaMapTyp[12 * 192 + 12] = 11;
             t.mc.m_world.recordVectors().m_sbaMapVal[12 * 192 + 12] = 40;
         },
         [](MainCanvas& mc) { return mc.estimateStation(12, 12); },
         [](MainCanvas& mc, const CommandResult& r) { mc.constructStation(r); }},
        {"removing a station",
         [](Estimate& t) {
             t.lay(20, 10, 20, 20);
             t.cursor(21, 15);
             t.station();
         },
         [](MainCanvas& mc) { return mc.estimateRemoveStation(21, 15); },
         [](MainCanvas& mc, const CommandResult& r) { mc.removeStation(r); }},
        {"removing the middle of a run", [](Estimate& t) { t.lay(10, 10, 10, 16); },
         [](MainCanvas& mc) { return mc.estimateRemoveRail(10, 13); },
         [](MainCanvas& mc, const CommandResult& r) { mc.removeRail(r); }},
        {"removing a junction",
         [](Estimate& t) {
             t.lay(20, 10, 20, 30);
             t.lay(20, 20, 25, 25);
         },
         [](MainCanvas& mc) { return mc.estimateRemoveRail(20, 20); },
         [](MainCanvas& mc, const CommandResult& r) { mc.removeRail(r); }},
        {"buying a train", [](Estimate& t) { t.mc.m_iBuyTrain = 4; },
         [](MainCanvas& mc) { return mc.estimateBuyTrain(mc.m_iBuyTrain); },
         [](MainCanvas& mc, const CommandResult& r) { mc.buyTrain(r); }},
        {"placing a train",
         [](Estimate& t) {
             t.lay(10, 10, 10, 16);
             t.buyTrain();
         },
         [](MainCanvas& mc) { return mc.estimatePlaceTrain(10, 13, 4); },
         [](MainCanvas& mc, const CommandResult& r) { mc.placeTrain(0, r); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        SetUp();
        mc.m_world.rails.resize(0);
        mc.m_world.junctions.init(128);
        mc.m_world.stations.resize(0);
        mc.m_world.forms.resize(0);
        mc.m_world.resizeTrains(0);
        k.setUp(*this);
        mc.m_session.clearMessage();
        const std::vector<int8_t> before = digest();
        const CommandResult first = k.estimate(mc);
        const CommandResult again = k.estimate(mc);
        EXPECT_EQ(digest(), before);
        EXPECT_EQ(mc.m_session.msgWait(), 0) << "an estimate tells nothing";
        EXPECT_EQ(again.cost, first.cost);
        EXPECT_EQ(again.cells, first.cells);
        ASSERT_FALSE(first.refused());
        ASSERT_GT(first.cost, 0);
        const int64_t funds = mc.m_world.funds();
        k.apply(mc, first);
        EXPECT_EQ(mc.m_world.funds() - funds, k.sale ? first.cost * 95 / 100 : -first.cost);
        EXPECT_NE(digest(), before);
    }
}

// The refusals of the one-cell commands: the estimate says why, apply changes nothing.
TEST_F(Estimate, RefusedCommandsChangeNothing) {
    lay(10, 10, 10, 16);
    for (int32_t i = 0; i < Station::MAX_STATIONS; ++i) {
        cursor(30, 10 + 2 * i);
        ASSERT_EQ(station(), i);
    }
    ASSERT_TRUE(buyTrain());
    while (mc.m_world.rails.size() < Rail::MAX_SLOTS) mc.m_world.rails.add(64 * 190 + 32, 32, 64 * 190 + 32, 96);
    struct Refusal {
        const char* what;
        std::function<CommandResult()> estimate;
        std::function<void(const CommandResult&)> apply;
        std::string says;
    };
    const Refusal cases[] = {
        {"a station on track", [&] { return mc.estimateStation(10, 12); },
         [&](const CommandResult& r) { mc.constructStation(r); }, "建設できない場所です"},
        {"the 41st station", [&] { return mc.estimateStation(50, 50); },
         [&](const CommandResult& r) { mc.constructStation(r); }, "駅数の上限です"},
        {"no station to remove", [&] { return mc.estimateRemoveStation(50, 50); },
         [&](const CommandResult& r) { mc.removeStation(r); }, "駅がありません"},
        {"no track to remove", [&] { return mc.estimateRemoveRail(50, 50); },
         [&](const CommandResult& r) { mc.removeRail(r); }, "線路がありません"},
        {"a train placed off the track", [&] { return mc.estimatePlaceTrain(50, 50, 0); },
         [&](const CommandResult& r) { mc.placeTrain(0, r); }, "線路がありません"},
        {"a train placed across the track", [&] { return mc.estimatePlaceTrain(10, 12, 2); },
         [&](const CommandResult& r) { mc.placeTrain(0, r); }, "線路がありません"},
        {"a cut beyond the track table", [&] { return mc.estimateRemoveRail(10, 13); },
         [&](const CommandResult& r) { mc.removeRail(r); }, "線路数上限です"},
    };
    for (const Refusal& k : cases) {
        SCOPED_TRACE(k.what);
        const std::vector<int8_t> before = digest();
        const CommandResult r = k.estimate();
        ASSERT_TRUE(r.refused());
        EXPECT_EQ(r.refusal, k.says);
        k.apply(r);
        EXPECT_EQ(digest(), before);
    }
}

// With one junction slot left, a run that would make a junction at both ends is offered as
// far as it can be laid: the first junction takes the slot, so the plan stops short of the
// second one and says why, and the price offered is the price charged.
TEST_F(Estimate, TheLastJunctionSlotIsCountedOnce) {
    lay(20, 10, 20, 30);
    lay(22, 24, 30, 24);
    fillJunctions(1);
    mc.m_session.clearMessage();
    const int64_t offered = plan(20, 20, 26, 26);
    EXPECT_EQ(msg(), "ポイント数上限です");
    ASSERT_TRUE(mc.m_railPlan.segment);
    EXPECT_EQ(mc.m_railPlan.toY, 23);
    EXPECT_EQ(mc.m_railPlan.toX, 23);
    EXPECT_EQ(mc.m_railPlan.endPoint.y, -1);
    EXPECT_EQ(offered, 500 + 18 + lv() + 3 * (36 + lv()));
    const int64_t funds = mc.m_world.funds();
    mc.constructRail(mc.m_railPlan);
    EXPECT_EQ(funds - mc.m_world.funds(), offered);
    EXPECT_EQ(junctions(), mc.m_world.junctions.m_max);
    EXPECT_EQ(bits(23, 23), 32);
    EXPECT_EQ(bits(24, 24), 4 | 64);
}

}  // namespace
