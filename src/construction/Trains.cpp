// Buying and selling trains, and the editing of junction and route-point timetables.
#include <algorithm>
#include <bit>

#include "construction/CommandTexts.h"
#include "world/Bunki.h"
#include "world/Form.h"
#include "world/MainCanvas.h"
#include "world/Rail.h"
#include "world/Train.h"

void MainCanvas::initBuyTrainClr() {
    for (int32_t i = 0; i < WorldState::TRAIN_COLOURS; ++i)
        m_world.setBuyTrainColour(i, 0xFFFFFF - (i % 3) * 0x222200 - ((i / 3) % 3) * 0x220022 - (i / 9) * 0x2222);
}

CommandResult MainCanvas::estimateBuyTrain(int32_t type) const {
    CommandResult plan;
    plan.cost = getCostTrain(type);
    if (m_world.funds() + m_world.assets() < plan.cost) plan.refusal = command_text::kNoFunds;
    return plan;
}

bool MainCanvas::buyTrain(const CommandResult& plan) {
    if (plan.refused()) return false;
    const int64_t p = plan.cost;
    m_world.setAssets(m_world.assets() + p * 8 / 10);
    addFund(-p);
    int32_t n = 0;
    while (n < m_world.trains.size() && m_world.trains.m_aRN[2 * n] != -2) ++n;
    if (n == m_world.trains.size()) m_world.resizeTrains(n + 1);
    m_world.trains.m_n[n] = static_cast<int16_t>(getSelectedTrainNo());
    m_world.trains.m_aRN[2 * n] = -1;
    m_world.trains.m_Typ[n] = static_cast<int8_t>(m_iBuyTrain);
    m_world.trains.m_Clr[n] = m_world.buyTrainColour(m_iBuyTrain);
    m_world.trains.m_IncomeD[n] = 0;
    m_world.trains.m_IncomeM[n] = 0;
    m_world.trains.m_IncomeY[n] = 0;
    return true;
}

CommandResult MainCanvas::estimatePlaceTrain(int32_t y, int32_t x, int32_t d) const {
    CommandResult plan;
    // A train finds its track only where a segment runs through the cell centre that way.
    if (m_world.rails.searchArrow(64 * y + 32, 64 * x + 32, getVY(d), getVX(d)) < 0) {
        plan.refusal = command_text::kNoTrack;
        return plan;
    }
    plan.cost = 500;
    plan.cells.push_back({y, x, 1 << d});
    return plan;
}

void MainCanvas::placeTrain(int32_t index, const CommandResult& plan) {
    if (plan.refused() || plan.cells.empty()) return;
    const int32_t y = plan.cells[0].y, x = plan.cells[0].x;
    const int32_t d = std::countr_zero(static_cast<uint32_t>(plan.cells[0].bits));
    m_world.trains.setRail(track(), index, 64 * y + 32, 64 * x + 32, getVY(d), getVX(d));
    if (!m_world.trains.isArrange(index)) return;
    // Placed on a cell centre, an end can sit exactly on a cell border, where its snapshot
    // cell is not renewed; such an end lies in the placement cell, so the list shows that
    // cell and no second train is placed there.
    for (int32_t i = 2 * index; i < 2 * index + 2; ++i) {
        if (m_world.trains.m_aRY[i] % 64 != 0 && m_world.trains.m_aRX[i] % 64 != 0) continue;
        m_world.trains.m_aMY[i] = y;
        m_world.trains.m_aMX[i] = x;
    }
    addFund(-plan.cost);
}

void MainCanvas::sellTrain(int32_t index) {
    if (!m_world.trains.isValid(index)) return;
    const int64_t p = getCostTrain(m_world.trains.m_Typ[index]);
    m_world.setAssets(m_world.assets() - (p * 8 / 10));
    addFund(p * 7 / 10);
    m_world.trains.m_aRN[2 * index] = -2;
    // A freed slot keeps no number: the list shows the number as free again.
    m_world.trains.m_n[index] = -1;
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
    const int32_t n = searchPointIndex();
    const int32_t to = m_iDiaPos < m_iDiaPF ? m_iDiaPos + 72 : m_iDiaPos;
    if (n >= 0)
        for (int32_t k = m_iDiaPF; k <= to; ++k) setABit(m_world.junctions.m_sbaDia, n * 72 + k % 72, item - 1);
    m_iDiaPos %= 72;
    m_iDiaPF = -1;
}

void MainCanvas::editFormDia(int32_t item) {
    if (m_iDiaPF == -1) {
        m_iDiaPF = m_iDiaPos;
        m_iDiaPS = 1;
        return;
    }
    const int32_t n = searchFormIndex();
    const int32_t from = m_iDiaPF;
    const int32_t to = m_iDiaPos < from ? m_iDiaPos + 72 : m_iDiaPos;
    if (m_iDiaPS == 1) m_iDiaPS = to - from + 1;
    if (n >= 0) {
        for (int32_t k = 0; k <= to - from; ++k) {
            int32_t v = item - 1;
            if (item <= 2 && (k + 1) % m_iDiaPS == 0) v = item + 7;
            m_world.forms.m_DD[static_cast<size_t>(n * 72 + (from + k) % 72)] = static_cast<int8_t>(v);
        }
    }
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
