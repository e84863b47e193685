#pragma once
// A game object on a plain map of open fields (land value level 0), with empty tables and
// money to spend.
#include <gtest/gtest.h>

#include <algorithm>

#include "construction/CommandSteps.h"
#include "construction/LandCommands.h"
#include "construction/TrackCommands.h"
#include "construction/TrainCommands.h"
#include "flow/GameFlow.h"
#include "flow/GameWindows.h"
#include "flow/Session.h"
#include "game/Game.h"
#include "simulation/Accounts.h"
#include "support/Host.h"
#include "support/Text.h"
#include "support/WkJLib.h"
#include "world/Bunki.h"
#include "world/Form.h"
#include "world/Rail.h"
#include "world/Station.h"
#include "world/Train.h"

// The construction commands over the world of a game object, booking money as the game does.
inline TrackEstimate trackEstimate(const Game& mc) { return TrackEstimate(mc.world()); }
inline TrackApply trackApply(Game& mc) { return {mc.worldForTest(), mc.accountsForTest()}; }
inline LandEstimate landEstimate(const Game& mc) { return LandEstimate(mc.world()); }
inline LandApply landApply(Game& mc) { return {mc.worldForTest(), mc.accountsForTest()}; }
inline TrainEstimate trainEstimate(const Game& mc) { return TrainEstimate(mc.world()); }
inline TrainApply trainApply(Game& mc) { return {mc.worldForTest(), mc.accountsForTest()}; }

class Construction : public testing::Test {
protected:
    VirtualHost host;
    Game mc{host};

    void SetUp() override {
        mc.windowsForTest().setScreen();
        std::fill(mc.worldForTest().recordVectors().m_sbaMapTyp.begin(),
                  mc.worldForTest().recordVectors().m_sbaMapTyp.end(), int8_t{2});
        std::fill(mc.worldForTest().recordVectors().m_sbaMapVal.begin(),
                  mc.worldForTest().recordVectors().m_sbaMapVal.end(), int8_t{0});
        std::fill(mc.worldForTest().recordVectors().m_sbaMapPr2.begin(),
                  mc.worldForTest().recordVectors().m_sbaMapPr2.end(), int8_t{-1});
        mc.worldForTest().setAssets(0);
        mc.accountsForTest().setFund(mc.worldForTest(), 100000000);
    }

    // Land value of a plain field cell.
    int64_t lv() const { return WorldState::getLandValue(0); }

    static int32_t c(int32_t cell) { return 64 * cell + 32; }

    int32_t typ(int32_t y, int32_t x) const { return mc.world().getMapTyp(y, x); }
    int32_t bits(int32_t y, int32_t x) const { return mc.world().getMapPrm(y, x) & 0xFF; }

    void cursor(int32_t y, int32_t x) {
        mc.worldForTest().setCursorY(static_cast<int16_t>(y));
        mc.worldForTest().setCursorX(static_cast<int16_t>(x));
    }
    // The plan from (fy, fx) toward (ty, tx), as the command step estimates it for the
    // cursor cell (the preview draws that estimate); its price.
    int64_t plan(int32_t fy, int32_t fx, int32_t ty, int32_t tx) {
        mc.sessionForTest().command().start(fy, fx, PendingCommand::TRACK);
        cursor(ty, tx);
        mc.flowForTest().steps().renewCost();
        return mc.session().command().cost();
    }
    // Lays the run from (fy, fx) toward (ty, tx) as the confirmation does; what it charged,
    // which must be the price it was offered for.
    int64_t lay(int32_t fy, int32_t fx, int32_t ty, int32_t tx) {
        const int64_t offered = plan(fy, fx, ty, tx);
        const int64_t funds = mc.world().funds();
        mc.flowForTest().steps().layPlannedRail();
        const int64_t charged = funds - mc.world().funds();
        EXPECT_EQ(charged, offered);
        return charged;
    }
    // A station on the cursor cell, as the confirmation builds it; its index or -1.
    int32_t station() {
        return landApply(mc).constructStation(
            landEstimate(mc).estimateStation(mc.world().cursorY(), mc.world().cursorX()));
    }
    void removeStation() {
        landApply(mc).removeStation(landEstimate(mc).estimateRemoveStation(mc.world().cursorY(), mc.world().cursorX()));
    }
    // The track of the cursor cell removed as the confirmation removes it; false when refused.
    bool removeRail() {
        return trackApply(mc).removeRail(
            trackEstimate(mc).estimateRemoveRail(mc.world().cursorY(), mc.world().cursorX()));
    }
    // A train of the purchase window's type bought under the selected number; false when refused.
    bool buyTrain() {
        return trainApply(mc).buyTrain(
            trainEstimate(mc).estimateBuyTrain(mc.sessionForTest().trainCursors().buyTrain()),
            mc.sessionForTest().trainCursors().buyTrain(), mc.session().trainCursors().getSelectedTrainNo());
    }
    int32_t validRails() const {
        int32_t n = 0;
        for (int32_t i = 0; i < mc.world().rails.size(); ++i) n += mc.world().rails.isValid(i) ? 1 : 0;
        return n;
    }
    int32_t junctions() const {
        int32_t n = 0;
        for (int32_t i = 0; i < mc.world().junctions.size(); ++i) n += mc.world().junctions.y(i) != -1 ? 1 : 0;
        return n;
    }
    std::string msg() const {
        return mc.session().msgWait() != 0 ? cp932ToUtf8(mc.session().msgText()) : std::string();
    }
};
