// The command steps of track, stations and land, as the in-game frame runs them: the cursor
// steps choose cells, the confirmation steps read the yes/no window.
#include "construction/CommandTexts.h"
#include "construction/LandCommands.h"
#include "construction/TrackCommands.h"
#include "persistence/GameSaves.h"
#include "simulation/Accounts.h"
#include "support/Text.h"
#include "world/MainCanvas.h"

void MainCanvas::renewCost() {
    if (m_iFY == -1) return;
    m_planFor = {m_iFY, m_iFX, m_iFT, m_world.cursorY(), m_world.cursorX()};
    if (m_iFT == 0) {
        m_railPlan = TrackEstimate(m_world).estimateRail(m_iFY, m_iFX, m_world.cursorY(), m_world.cursorX());
    } else {
        m_landPlan = LandEstimate(m_world).selectRegion(m_iFY, m_iFX, m_world.cursorY(), m_world.cursorX(),
                                                        m_iFT == 1 ? LandDeal::Buy : LandDeal::Sell);
    }
    m_sqwCost = pendingPlan().cost;
    tellPlanNotice();
}

void MainCanvas::followCursor() {
    if (m_iFY == -1) return;
    // A rectangle over the whole map takes most of a tick to estimate; the clock stands
    // while a command is pending, so only the cursor and the start cell change the plan.
    const std::array<int32_t, 5> key = {m_iFY, m_iFX, m_iFT, m_world.cursorY(), m_world.cursorX()};
    if (key != m_planFor) return renewCost();
    tellPlanNotice();
}

void MainCanvas::tellPlanNotice() {
    // Told for as long as the plan stays cut short, as every frame shows it.
    const CommandResult& plan = pendingPlan();
    if (plan.notice != nullptr) putMsg(sj(plan.notice), REFUSAL_MS);
}

void MainCanvas::openConfirm(const char* label, int64_t amount, CommandStep next) {
    putMsg(amountMessage(label, LongToFundString(amount, 0)), -1);
    startWndYesNo();
    m_world.setFundPanel(static_cast<int8_t>(m_world.fundPanel() | 4));
    m_session.askConfirmation(next);
    repaint();
}

void MainCanvas::refuse(const char* why) {
    putMsg(sj(why), REFUSAL_MS);
    repaint();
}

void MainCanvas::closeConfirm(CommandStep back) {
    m_session.clearMessage();
    m_world.setFundPanel(static_cast<int8_t>(m_world.fundPanel() & ~4));
    m_session.endConfirmation(back);
    repaint();
}

void MainCanvas::leaveCommand() {
    m_session.leaveCommand();
    m_iFY = -1;
    repaint();
}

void MainCanvas::stepCursor(int32_t k) {
    // The pending plan follows the cursor cell of this tick, and is estimated afresh before
    // it is offered.
    if (k == 1) renewCost();
    else followCursor();
    if (k == 0) return;
    const int32_t y = m_world.cursorY(), x = m_world.cursorX();
    switch (m_session.step()) {
    case CommandStep::TrackStart:
        if (k < 0) return leaveCommand();
        m_iFY = y;
        m_iFX = x;
        m_iFT = 0;
        m_session.setStep(CommandStep::TrackEnd);
        renewCost();
        repaint();
        return;
    case CommandStep::TrackEnd:
        if (k < 0) {
            m_iFY = -1;
            m_session.setStep(CommandStep::TrackStart);
            repaint();
            return;
        }
        if (m_sqwCost <= 0) return;
        if (m_railPlan.refused()) return refuse(m_railPlan.refusal);
        openConfirm(" 敷設費用:", m_sqwCost, CommandStep::TrackConfirm);
        return;
    // A full table is told only after the question, once the price has been seen.
    case CommandStep::TrackRemove:
        if (k < 0) return leaveCommand();
        m_cellPlan = TrackEstimate(m_world).estimateRemoveRail(y, x);
        if (m_cellPlan.refusal == command_text::kNoTrack) return refuse(m_cellPlan.refusal);
        openConfirm(" 撤去費用:", m_cellPlan.cost, CommandStep::TrackRemoveConfirm);
        return;
    case CommandStep::StationBuild:
        if (k < 0) return leaveCommand();
        m_cellPlan = LandEstimate(m_world).estimateStation(y, x);
        if (m_cellPlan.refusal == command_text::kNoGround || m_cellPlan.refusal == command_text::kNoFunds)
            return refuse(m_cellPlan.refusal);
        openConfirm(" 建設費用:", m_cellPlan.cost, CommandStep::StationBuildConfirm);
        return;
    case CommandStep::StationRemove:
        if (k < 0) return leaveCommand();
        m_cellPlan = LandEstimate(m_world).estimateRemoveStation(y, x);
        if (m_cellPlan.refused()) return refuse(m_cellPlan.refusal);
        openConfirm(" 撤去費用:", m_cellPlan.cost, CommandStep::StationRemoveConfirm);
        return;
    case CommandStep::LandBuyFirst:
    case CommandStep::LandSellFirst:
        if (k < 0) return leaveCommand();
        m_iFY = y;
        m_iFX = x;
        m_iFT = m_session.step() == CommandStep::LandBuyFirst ? 1 : 2;
        m_session.setStep(m_iFT == 1 ? CommandStep::LandBuySecond : CommandStep::LandSellSecond);
        renewCost();
        repaint();
        return;
    case CommandStep::LandBuySecond:
    case CommandStep::LandSellSecond:
        if (k < 0) {
            m_world.setCursorY(static_cast<int16_t>(m_iFY));
            m_world.setCursorX(static_cast<int16_t>(m_iFX));
            m_iFY = -1;
            m_session.setStep(m_session.step() == CommandStep::LandBuySecond ? CommandStep::LandBuyFirst
                                                                             : CommandStep::LandSellFirst);
            repaint();
            return;
        }
        if (m_session.step() == CommandStep::LandSellSecond) {
            openConfirm(" 売却価格:", m_sqwCost * 95 / 100, CommandStep::LandSellConfirm);
        } else if (m_sqwCost > 0) {
            if (m_landPlan.refused()) return refuse(m_landPlan.refusal);
            openConfirm(" 購入費用:", m_sqwCost, CommandStep::LandBuyConfirm);
        }
        return;
    case CommandStep::TrainPlaceCell:
        stepPlace_main(k);
        return;
    default:
        return;
    }
}

bool MainCanvas::layPlannedRail() {
    if (!TrackApply(m_world, *m_accounts).constructRail(m_railPlan)) return false;
    // The next plan goes on from the end of the run.
    if (m_railPlan.segment) {
        m_iFY = m_railPlan.toY;
        m_iFX = m_railPlan.toX;
    }
    return true;
}

void MainCanvas::stepConfirm() {
    if (m_session.step() == CommandStep::TrainPurchase) {
        stepBuyTrain();
        return;
    }
    stepConfirm_main(checkYesNoKey(0, 0));
}

void MainCanvas::stepConfirm_main(int32_t a) {
    if (a == 0) return;
    const bool yes = a == 1;
    switch (m_session.step()) {
    case CommandStep::TrackConfirm:
        closeConfirm(CommandStep::TrackEnd);
        if (!yes) return;
        // A score-attack game is saved after every run laid and every track removed.
        if (layPlannedRail()) m_saves->saveAuto();
        renewCost();
        return;
    case CommandStep::TrackRemoveConfirm:
        closeConfirm(CommandStep::TrackRemove);
        if (!yes) return;
        // A cut that would need a track slot beyond the table's limit changes nothing.
        if (TrackApply(m_world, *m_accounts).removeRail(m_cellPlan)) m_saves->saveAuto();
        else putMsg(sj(m_cellPlan.refusal), REFUSAL_MS);
        return;
    case CommandStep::StationBuildConfirm:
        closeConfirm(CommandStep::StationBuild);
        if (yes && LandApply(m_world, *m_accounts).constructStation(m_cellPlan) == -1)
            putMsg(sj(m_cellPlan.refused() ? m_cellPlan.refusal : command_text::kStationLimit), REFUSAL_MS);
        if (yes) m_iFY = -1;
        return;
    case CommandStep::StationRemoveConfirm:
        closeConfirm(CommandStep::StationRemove);
        if (yes) LandApply(m_world, *m_accounts).removeStation(m_cellPlan);
        return;
    case CommandStep::LandBuyConfirm:
        if (!yes) return closeConfirm(CommandStep::LandBuySecond);
        closeConfirm(CommandStep::LandBuyFirst);
        LandApply(m_world, *m_accounts).buyTochi(m_landPlan);
        m_iFY = -1;
        return;
    case CommandStep::LandSellConfirm:
        if (!yes) return closeConfirm(CommandStep::LandSellSecond);
        closeConfirm(CommandStep::LandSellFirst);
        LandApply(m_world, *m_accounts).sellTochi(m_landPlan);
        m_iFY = -1;
        return;
    default:
        return;
    }
}
