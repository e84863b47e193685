// The timetable windows' cursor and marked range, which the timetable commands are
// estimated from, and the colours a new game proposes for train purchases.
#include <algorithm>

#include "construction/TrainCommands.h"
#include "simulation/Accounts.h"
#include "world/Bunki.h"
#include "world/Form.h"
#include "world/MainCanvas.h"

void MainCanvas::initBuyTrainClr() {
    for (int32_t i = 0; i < WorldState::TRAIN_COLOURS; ++i)
        m_world.setBuyTrainColour(i, 0xFFFFFF - (i % 3) * 0x222200 - ((i / 3) % 3) * 0x220022 - (i / 9) * 0x2222);
}

int32_t MainCanvas::searchPointIndex() const {
    return m_world.junctions.searchIndex(64 * m_world.cursorY() + 32, 64 * m_world.cursorX() + 32);
}

int32_t MainCanvas::searchFormIndex() const { return m_world.forms.searchIndex(m_world.cursorY(), m_world.cursorX()); }

void MainCanvas::moveDiaPos(int32_t dir) {
    const int32_t old = m_iDiaPos;
    if (dir < 0) {
        m_iDiaPos -= m_iDiaPS;
        if (m_iDiaPS > 1 && m_iDiaPos < m_iDiaPF) m_iDiaPos = old;
        if (m_iDiaPS <= 1 && m_iDiaPos < 0) m_iDiaPos = 71;
        return;
    }
    m_iDiaPos += m_iDiaPS;
    if (m_iDiaPF == -1 && m_iDiaPos >= 72) m_iDiaPos = 0;
    if (m_iDiaPS > 1 && m_iDiaPF != -1 && m_iDiaPF <= m_iDiaPos - 72) m_iDiaPos = old;
    if (m_iDiaPF != -1 && m_iDiaPF + 72 < m_iDiaPos) m_iDiaPos = old;
}

void MainCanvas::editPointDia(int32_t item) {
    if (m_iDiaPF == -1) {
        m_iDiaPF = m_iDiaPos;
        return;
    }
    const int32_t to = m_iDiaPos < m_iDiaPF ? m_iDiaPos + 72 : m_iDiaPos;
    // Without a junction at the cursor the range is dropped and nothing is written.
    TrainApply(m_world, *m_accounts)
        .writePointDia(TrainEstimate(m_world).estimatePointDia(searchPointIndex(), m_iDiaPF, to, item));
    m_iDiaPos %= 72;
    m_iDiaPF = -1;
}

void MainCanvas::editFormDia(int32_t item) {
    if (m_iDiaPF == -1) {
        m_iDiaPF = m_iDiaPos;
        m_iDiaPS = 1;
        return;
    }
    const int32_t from = m_iDiaPF;
    const int32_t to = m_iDiaPos < from ? m_iDiaPos + 72 : m_iDiaPos;
    if (m_iDiaPS == 1) m_iDiaPS = to - from + 1;
    TrainApply(m_world, *m_accounts)
        .writeFormDia(TrainEstimate(m_world).estimateFormDia(searchFormIndex(), from, to, m_iDiaPS, item));
    m_iDiaPF = std::max(m_iDiaPos, m_iDiaPF) + 1;
    if (m_iDiaPF >= 72) m_iDiaPF -= 72;
    m_iDiaPos = m_iDiaPF + m_iDiaPS - 1;
}

bool MainCanvas::backFormDia() {
    if (m_iDiaPS > 1) {
        m_iDiaPS = 1;
        m_iDiaPos = m_iDiaPF;
        return true;
    }
    if (m_iDiaPF != -1) {
        m_iDiaPos = m_iDiaPF;
        m_iDiaPF = -1;
        return true;
    }
    return false;
}
