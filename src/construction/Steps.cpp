// The command steps of track, stations and land, as the in-game frame runs them: the cursor
// steps choose cells, the confirmation steps read the yes/no window.
#include "construction/CommandSteps.h"
#include "construction/CommandTexts.h"
#include "construction/LandCommands.h"
#include "construction/TrackCommands.h"
#include "flow/Session.h"
#include "persistence/GameSaves.h"
#include "simulation/Accounts.h"
#include "support/Text.h"
#include "world/WorldState.h"

void CommandSteps::renewCost() {
    if (m_session.command().renew(m_world)) tellPlanNotice();
}

void CommandSteps::followCursor() {
    if (!m_session.command().pending()) return;
    // A rectangle over the whole map takes most of a tick to estimate; the clock stands
    // while a command is pending, so only the cursor and the start cell change the plan.
    if (!m_session.command().plannedFor(m_world)) return renewCost();
    tellPlanNotice();
}

void CommandSteps::tellPlanNotice() {
    // Told for as long as the plan stays cut short, as every frame shows it.
    const CommandResult& plan = m_session.command().pendingPlan();
    if (plan.notice != nullptr) putMsg(sj(plan.notice), REFUSAL_MS);
}

void CommandSteps::openConfirm(const char* label, int64_t amount, CommandStep next) {
    putMsg(amountMessage(label, LongToFundString(amount, 0)), -1);
    startWndYesNo();
    m_world.setFundPanel(static_cast<int8_t>(m_world.fundPanel() | 4));
    m_session.askConfirmation(next);
    repaint();
}

void CommandSteps::refuse(const char* why) {
    putMsg(sj(why), REFUSAL_MS);
    repaint();
}

void CommandSteps::closeConfirm(CommandStep back) {
    m_session.clearMessage();
    m_world.setFundPanel(static_cast<int8_t>(m_world.fundPanel() & ~4));
    m_session.endConfirmation(back);
    repaint();
}

void CommandSteps::leaveCommand() {
    m_session.leaveCommand();
    m_session.command().clear();
    repaint();
}

void CommandSteps::stepCursor(int32_t k) {
    // The pending plan follows the cursor cell of this tick, and is estimated afresh before
    // it is offered.
    if (k == 1) renewCost();
    else followCursor();
    if (k == 0) return;
    const int32_t y = m_world.cursorY(), x = m_world.cursorX();
    PendingCommand& command = m_session.command();
    switch (m_session.step()) {
    case CommandStep::TrackStart:
        if (k < 0) return leaveCommand();
        command.start(y, x, PendingCommand::TRACK);
        m_session.chooseSecondCell();
        renewCost();
        repaint();
        return;
    case CommandStep::TrackEnd:
        if (k < 0) {
            command.clear();
            m_session.backToFirstCell();
            repaint();
            return;
        }
        if (command.cost() <= 0) return;
        if (command.railPlan().refused()) return refuse(command.railPlan().refusal);
        openConfirm(" 敷設費用:", command.cost(), CommandStep::TrackConfirm);
        return;
    // A full table is told only after the question, once the price has been seen.
    case CommandStep::TrackRemove:
        if (k < 0) return leaveCommand();
        command.planCell(TrackEstimate(m_world).estimateRemoveRail(y, x));
        if (command.cellPlan().refusal == command_text::kNoTrack) return refuse(command.cellPlan().refusal);
        openConfirm(" 撤去費用:", command.cellPlan().cost, CommandStep::TrackRemoveConfirm);
        return;
    case CommandStep::StationBuild:
        if (k < 0) return leaveCommand();
        command.planCell(LandEstimate(m_world).estimateStation(y, x));
        if (command.cellPlan().refusal == command_text::kNoGround ||
            command.cellPlan().refusal == command_text::kNoFunds)
            return refuse(command.cellPlan().refusal);
        openConfirm(" 建設費用:", command.cellPlan().cost, CommandStep::StationBuildConfirm);
        return;
    case CommandStep::StationRemove:
        if (k < 0) return leaveCommand();
        command.planCell(LandEstimate(m_world).estimateRemoveStation(y, x));
        if (command.cellPlan().refused()) return refuse(command.cellPlan().refusal);
        openConfirm(" 撤去費用:", command.cellPlan().cost, CommandStep::StationRemoveConfirm);
        return;
    case CommandStep::LandBuyFirst:
    case CommandStep::LandSellFirst:
        if (k < 0) return leaveCommand();
        command.start(
            y, x, m_session.step() == CommandStep::LandBuyFirst ? PendingCommand::LAND_BUY : PendingCommand::LAND_SELL);
        m_session.chooseSecondCell();
        renewCost();
        repaint();
        return;
    case CommandStep::LandBuySecond:
    case CommandStep::LandSellSecond:
        if (k < 0) {
            m_world.setCursorY(static_cast<int16_t>(command.fy()));
            m_world.setCursorX(static_cast<int16_t>(command.fx()));
            command.clear();
            m_session.backToFirstCell();
            repaint();
            return;
        }
        if (m_session.step() == CommandStep::LandSellSecond) {
            openConfirm(" 売却価格:", command.cost() * 95 / 100, CommandStep::LandSellConfirm);
        } else if (command.cost() > 0) {
            if (command.landPlan().refused()) return refuse(command.landPlan().refusal);
            openConfirm(" 購入費用:", command.cost(), CommandStep::LandBuyConfirm);
        }
        return;
    case CommandStep::TrainPlaceCell:
        stepPlace_main(k);
        return;
    default:
        return;
    }
}

bool CommandSteps::layPlannedRail() {
    PendingCommand& command = m_session.command();
    const RailPlan& plan = command.railPlan();
    if (!TrackApply(m_world, m_accounts).constructRail(plan)) return false;
    // The next plan goes on from the end of the run.
    if (plan.segment) command.moveStart(plan.toY, plan.toX);
    return true;
}

void CommandSteps::stepConfirm() {
    if (m_session.step() == CommandStep::TrainPurchase) {
        stepBuyTrain();
        return;
    }
    stepConfirm_main(checkYesNoKey(0, 0));
}

void CommandSteps::stepConfirm_main(int32_t a) {
    if (a == 0) return;
    const bool yes = a == 1;
    PendingCommand& command = m_session.command();
    const CommandResult& cellPlan = command.cellPlan();
    switch (m_session.step()) {
    case CommandStep::TrackConfirm:
        closeConfirm(CommandStep::TrackEnd);
        if (!yes) return;
        // A score-attack game is saved after every run laid and every track removed.
        if (layPlannedRail()) m_saves.saveAuto();
        renewCost();
        return;
    case CommandStep::TrackRemoveConfirm:
        closeConfirm(CommandStep::TrackRemove);
        if (!yes) return;
        // A cut that would need a track slot beyond the table's limit changes nothing.
        if (TrackApply(m_world, m_accounts).removeRail(cellPlan)) m_saves.saveAuto();
        else putMsg(sj(cellPlan.refusal), REFUSAL_MS);
        return;
    case CommandStep::StationBuildConfirm:
        closeConfirm(CommandStep::StationBuild);
        if (yes && LandApply(m_world, m_accounts).constructStation(cellPlan) == -1)
            putMsg(sj(cellPlan.refused() ? cellPlan.refusal : command_text::kStationLimit), REFUSAL_MS);
        if (yes) command.clear();
        return;
    case CommandStep::StationRemoveConfirm:
        closeConfirm(CommandStep::StationRemove);
        if (yes) LandApply(m_world, m_accounts).removeStation(cellPlan);
        return;
    case CommandStep::LandBuyConfirm:
        if (!yes) return closeConfirm(CommandStep::LandBuySecond);
        closeConfirm(CommandStep::LandBuyFirst);
        LandApply(m_world, m_accounts).buyTochi(command.landPlan());
        command.clear();
        return;
    case CommandStep::LandSellConfirm:
        if (!yes) return closeConfirm(CommandStep::LandSellSecond);
        closeConfirm(CommandStep::LandSellFirst);
        LandApply(m_world, m_accounts).sellTochi(command.landPlan());
        command.clear();
        return;
    default:
        return;
    }
}
