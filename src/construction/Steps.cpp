// The command steps of track, stations and land, as the in-game frame runs them: the cursor
// steps choose cells, the confirmation steps read the yes/no window.
#include "support/Text.h"
#include "support/WkJLib.h"
#include "world/MainCanvas.h"

namespace {

bool isStationGround(int32_t t) { return t == 0 || t == 1 || t == 2 || t == 3 || t == 5 || (t >= 7 && t <= 30); }

}  // namespace

void MainCanvas::renewCost() {
    if (m_iFY == -1) return;
    m_bPlanQuiet = 1;
    if (m_iFT == 0) {
        extendRail(WkJLib::getAngle8(m_world.cursorY() - m_iFY, m_world.cursorX() - m_iFX), 0);
    } else {
        selectRegion(m_iFY, m_iFX, m_world.cursorY(), m_world.cursorX(), m_iFT == 1 ? -1 : -2);
    }
    m_bPlanQuiet = 0;
}

void MainCanvas::openConfirm(const char* label, int64_t amount, CommandStep next) {
    putMsg(amountMessage(label, LongToFundString(amount, 0)), -1);
    startWndYesNo();
    m_world.setFundPanel(static_cast<int8_t>(m_world.fundPanel() | 4));
    m_session.setCursor(false);
    m_session.setStep(next);
    repaint();
}

void MainCanvas::refuse(const char* why) {
    putMsg(sj(why), REFUSAL_MS);
    repaint();
}

void MainCanvas::closeConfirm(CommandStep back) {
    m_session.clearMessage();
    m_world.setFundPanel(static_cast<int8_t>(m_world.fundPanel() & ~4));
    m_session.setCursor(true);
    m_session.setStep(back);
    repaint();
}

void MainCanvas::leaveCommand() {
    m_session.setStep(CommandStep::None);
    m_iFY = -1;
    m_session.setCursor(false);
    m_session.setCmdMenu(true);
    repaint();
}

void MainCanvas::stepCursor(int32_t k) {
    if (k == 0) return;
    const int32_t y = m_world.cursorY(), x = m_world.cursorX();
    const int64_t means = m_world.funds() + m_world.assets();
    switch (m_session.step()) {
    case CommandStep::TrackStart:
        if (k < 0) return leaveCommand();
        m_iFY = y;
        m_iFX = x;
        m_iFT = 0;
        m_session.setStep(CommandStep::TrackEnd);
        repaint();
        return;
    case CommandStep::TrackEnd:
        if (k < 0) {
            m_iFY = -1;
            m_session.setStep(CommandStep::TrackStart);
            repaint();
            return;
        }
        renewCost();
        if (m_sqwCost > 0 && m_sqwCost < means) {
            openConfirm(" 敷設費用:", m_sqwCost, CommandStep::TrackConfirm);
        } else if (m_sqwCost > 0) {
            refuse("資金不足です");
        }
        return;
    case CommandStep::TrackRemove:
        if (k < 0) return leaveCommand();
        if (isCellType(y, x, CellType::Track)) openConfirm(" 撤去費用:", 100, CommandStep::TrackRemoveConfirm);
        else refuse("線路がありません");
        return;
    case CommandStep::StationBuild: {
        if (k < 0) return leaveCommand();
        if (!isStationGround(getMapTyp(y, x))) return refuse("建設できない場所です");
        const int64_t price = getStationPrice(y, x);
        if (means < price) return refuse("資金不足です");
        openConfirm(" 建設費用:", price, CommandStep::StationBuildConfirm);
        return;
    }
    case CommandStep::StationRemove:
        if (k < 0) return leaveCommand();
        if (isCellType(y, x, CellType::Station)) openConfirm(" 撤去費用:", 1000, CommandStep::StationRemoveConfirm);
        else refuse("駅がありません");
        return;
    case CommandStep::LandBuyFirst:
    case CommandStep::LandSellFirst:
        if (k < 0) return leaveCommand();
        m_iFY = y;
        m_iFX = x;
        m_iFT = m_session.step() == CommandStep::LandBuyFirst ? 1 : 2;
        m_session.setStep(m_iFT == 1 ? CommandStep::LandBuySecond : CommandStep::LandSellSecond);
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
        renewCost();
        if (m_session.step() == CommandStep::LandSellSecond) {
            openConfirm(" 売却価格:", m_sqwCost * 95 / 100, CommandStep::LandSellConfirm);
        } else if (m_sqwCost > 0) {
            if (means < m_sqwCost) {
                putMsg(sj("資金不足です"), 2000);
                repaint();
            } else {
                openConfirm(" 購入費用:", m_sqwCost, CommandStep::LandBuyConfirm);
            }
        }
        return;
    case CommandStep::TrainPlaceCell:
        stepPlace_main(k);
        return;
    default:
        return;
    }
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
        if (yes) constructRail();
        return;
    case CommandStep::TrackRemoveConfirm:
        closeConfirm(CommandStep::TrackRemove);
        // A cut that would need a track slot beyond the table's limit changes nothing.
        if (yes && !removeRail()) putMsg(sj("線路数上限です"), 2000);
        return;
    case CommandStep::StationBuildConfirm:
        closeConfirm(CommandStep::StationBuild);
        if (yes && constructStation() == -1) putMsg(sj("駅数の上限です"), 2000);
        if (yes) m_iFY = -1;
        return;
    case CommandStep::StationRemoveConfirm:
        closeConfirm(CommandStep::StationRemove);
        if (yes) removeStation();
        return;
    case CommandStep::LandBuyConfirm:
        if (!yes) return closeConfirm(CommandStep::LandBuySecond);
        closeConfirm(CommandStep::LandBuyFirst);
        buyTochi();
        m_iFY = -1;
        return;
    case CommandStep::LandSellConfirm:
        if (!yes) return closeConfirm(CommandStep::LandSellSecond);
        closeConfirm(CommandStep::LandSellFirst);
        sellTochi();
        m_iFY = -1;
        return;
    default:
        return;
    }
}
