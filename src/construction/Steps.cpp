// The command steps of track, stations and land, as the in-game frame runs them: the cursor
// steps choose cells, the confirmation steps read the yes/no window.
#include "support/Text.h"
#include "support/WkJLib.h"
#include "world/MainCanvas.h"

namespace {

bool isStationGround(int32_t t) { return t == 0 || t == 1 || t == 2 || t == 3 || t == 5 || (t >= 7 && t <= 30); }

}  // namespace

bool MainCanvas::isConfirmStep(int32_t cmd) {
    switch (cmd) {
    case 102: case 111: case 201: case 211: case 52: case 62: case 300: return true;
    default: return false;
    }
}

bool MainCanvas::isCursorStep(int32_t cmd) {
    switch (cmd) {
    case 100: case 101: case 110: case 200: case 210: case 50: case 51: case 60: case 61: case 310: return true;
    default: return false;
    }
}

void MainCanvas::renewCost() {
    if (m_iFY == -1) return;
    m_bPlanQuiet = 1;
    if (m_iFT == 0) {
        extendRail(WkJLib::getAngle8(m_swa[1] - m_iFY, m_swa[2] - m_iFX), 0);
    } else {
        selectRegion(m_iFY, m_iFX, m_swa[1], m_swa[2], m_iFT == 1 ? -1 : -2);
    }
    m_bPlanQuiet = 0;
}

void MainCanvas::openConfirm(const char* label, int64_t amount, int32_t next) {
    putMsg(amountMessage(label, LongToFundString(amount, 0)), -1);
    startWndYesNo();
    m_sba[4] = static_cast<int8_t>(m_sba[4] | 4);
    m_bCursor = 0;
    m_iCmdNow = next;
    repaint();
}

void MainCanvas::refuse(const char* why) {
    putMsg(sj(why), REFUSAL_MS);
    repaint();
}

void MainCanvas::closeConfirm(int32_t back) {
    m_iMsgWait = 0;
    m_sba[4] = static_cast<int8_t>(m_sba[4] & ~4);
    m_bCursor = 1;
    m_iCmdNow = back;
    repaint();
}

void MainCanvas::leaveCommand() {
    m_iCmdNow = 0;
    m_iFY = -1;
    m_bCursor = 0;
    m_bCmd = 1;
    repaint();
}

void MainCanvas::stepCursor(int32_t k) {
    if (k == 0) return;
    const int32_t y = m_swa[1], x = m_swa[2];
    const int64_t means = m_la[1] + m_la[3];
    switch (m_iCmdNow) {
    case 100:
        if (k < 0) return leaveCommand();
        m_iFY = y;
        m_iFX = x;
        m_iFT = 0;
        m_iCmdNow = 101;
        repaint();
        return;
    case 101:
        if (k < 0) {
            m_iFY = -1;
            m_iCmdNow = 100;
            repaint();
            return;
        }
        renewCost();
        if (m_sqwCost > 0 && m_sqwCost < means) {
            openConfirm(" 敷設費用:", m_sqwCost, 102);
        } else if (m_sqwCost > 0) {
            refuse("資金不足です");
        }
        return;
    case 110:
        if (k < 0) return leaveCommand();
        if (getMapTyp(y, x) == 4) openConfirm(" 撤去費用:", 100, 111);
        else refuse("線路がありません");
        return;
    case 200: {
        if (k < 0) return leaveCommand();
        if (!isStationGround(getMapTyp(y, x))) return refuse("建設できない場所です");
        const int64_t price = getStationPrice(y, x);
        if (means < price) return refuse("資金不足です");
        openConfirm(" 建設費用:", price, 201);
        return;
    }
    case 210:
        if (k < 0) return leaveCommand();
        if (getMapTyp(y, x) == 6) openConfirm(" 撤去費用:", 1000, 211);
        else refuse("駅がありません");
        return;
    case 50:
    case 60:
        if (k < 0) return leaveCommand();
        m_iFY = y;
        m_iFX = x;
        m_iFT = m_iCmdNow == 50 ? 1 : 2;
        m_iCmdNow += 1;
        repaint();
        return;
    case 51:
    case 61:
        if (k < 0) {
            m_swa[1] = static_cast<int16_t>(m_iFY);
            m_swa[2] = static_cast<int16_t>(m_iFX);
            m_iFY = -1;
            m_iCmdNow -= 1;
            repaint();
            return;
        }
        renewCost();
        if (m_iCmdNow == 61) {
            openConfirm(" 売却価格:", m_sqwCost * 95 / 100, 62);
        } else if (m_sqwCost > 0) {
            if (means < m_sqwCost) {
                putMsg(sj("資金不足です"), 2000);
                repaint();
            } else {
                openConfirm(" 購入費用:", m_sqwCost, 52);
            }
        }
        return;
    case 310:
        stepPlace_main(k);
        return;
    default:
        return;
    }
}

void MainCanvas::stepConfirm() {
    if (m_iCmdNow == 300) {
        stepBuyTrain();
        return;
    }
    stepConfirm_main(checkYesNoKey(0, 0));
}

void MainCanvas::stepConfirm_main(int32_t a) {
    if (a == 0) return;
    const bool yes = a == 1;
    switch (m_iCmdNow) {
    case 102:
        closeConfirm(101);
        if (yes) constructRail();
        return;
    case 111:
        closeConfirm(110);
        // A cut that would need a track slot beyond the table's limit changes nothing.
        if (yes && !removeRail()) putMsg(sj("線路数上限です"), 2000);
        return;
    case 201:
        closeConfirm(200);
        if (yes && constructStation() == -1) putMsg(sj("駅数の上限です"), 2000);
        if (yes) m_iFY = -1;
        return;
    case 211:
        closeConfirm(210);
        if (yes) removeStation();
        return;
    case 52:
        if (!yes) return closeConfirm(51);
        closeConfirm(50);
        buyTochi();
        m_iFY = -1;
        return;
    case 62:
        if (!yes) return closeConfirm(61);
        closeConfirm(60);
        sellTochi();
        m_iFY = -1;
        return;
    default:
        return;
    }
}
