// The cursors of the train windows and of timetable editing.
#include "construction/TrainCursors.h"

#include <algorithm>

// Keeps the purchase window's choices in range and steps the timetable cursor, which wraps within
// the 72 slots or, while a range is marked, may run past 71.
void TrainCursors::showBuyTrain(int32_t type) { m_iBuyTrain = std::clamp(type, 0, LAST_TYPE); }

void TrainCursors::chooseChannel(int32_t channel) { m_iBuyTrainClr = std::clamp(channel, 0, LAST_CHANNEL); }

// A block longer than one slot stays between the range start and 71 slots after it; a step beyond
// that is undone.
void TrainCursors::moveDiaPos(int32_t dir) {
    const int32_t old = m_iDiaPos;
    if (dir < 0) {
        m_iDiaPos -= m_iDiaPS;
        if (m_iDiaPS > 1 && m_iDiaPos < m_iDiaPF) m_iDiaPos = old;
        if (m_iDiaPS <= 1 && m_iDiaPos < 0) m_iDiaPos = DIA_SLOTS - 1;
        return;
    }
    m_iDiaPos += m_iDiaPS;
    if (m_iDiaPF == -1 && m_iDiaPos >= DIA_SLOTS) m_iDiaPos = 0;
    if (m_iDiaPS > 1 && m_iDiaPF != -1 && m_iDiaPF <= m_iDiaPos - DIA_SLOTS) m_iDiaPos = old;
    if (m_iDiaPF != -1 && m_iDiaPF + DIA_SLOTS < m_iDiaPos) m_iDiaPos = old;
}

// With block 6 and the cursor on 71, the range start becomes 72, wraps to 0, and the cursor lands
// on 5.
void TrainCursors::nextFormBlock() {
    m_iDiaPF = std::max(m_iDiaPos, m_iDiaPF) + 1;
    if (m_iDiaPF >= DIA_SLOTS) m_iDiaPF -= DIA_SLOTS;
    m_iDiaPos = m_iDiaPF + m_iDiaPS - 1;
}

bool TrainCursors::backFormDia() {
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
