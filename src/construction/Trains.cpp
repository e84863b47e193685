// The timetable commands as the timetable windows' cursor and marked range give them, and
// the colours a new game proposes for train purchases.
#include "construction/CommandSteps.h"
#include "construction/TrainCommands.h"
#include "flow/Session.h"
#include "simulation/Accounts.h"
#include "world/Bunki.h"
#include "world/Form.h"
#include "world/WorldState.h"

void CommandSteps::initBuyTrainClr() {
    for (int32_t i = 0; i < WorldState::TRAIN_COLOURS; ++i)
        m_world.setBuyTrainColour(i, 0xFFFFFF - (i % 3) * 0x222200 - ((i / 3) % 3) * 0x220022 - (i / 9) * 0x2222);
}

int32_t TrainEstimate::searchPointIndex() const {
    return m_world.junctions.searchIndex(64 * m_world.cursorY() + 32, 64 * m_world.cursorX() + 32);
}

int32_t TrainEstimate::searchFormIndex() const {
    return m_world.forms.searchIndex(m_world.cursorY(), m_world.cursorX());
}

int32_t TrainEstimate::getMapTrain(int32_t y, int32_t x) const {
    for (int n = 0; n < m_world.trains.size(); ++n)
        if (m_world.trains.isArrange(n) && m_world.trains.getMY(n, 0) == y && m_world.trains.getMX(n, 0) == x) return n;
    return -1;
}

void CommandSteps::editPointDia(int32_t item) {
    TrainCursors& dia = m_session.trainCursors();
    if (!dia.marking()) return dia.markPointRange();
    // Without a junction at the cursor the range is dropped and nothing is written.
    const TrainEstimate estimate(m_world);
    TrainApply(m_world, m_accounts)
        .writePointDia(estimate.estimatePointDia(estimate.searchPointIndex(), dia.diaPF(), dia.rangeEnd(), item));
    dia.dropPointRange();
}

void CommandSteps::editFormDia(int32_t item) {
    TrainCursors& dia = m_session.trainCursors();
    if (!dia.marking()) return dia.markFormRange();
    const int32_t from = dia.diaPF(), to = dia.rangeEnd();
    dia.fixFormBlock();
    const TrainEstimate estimate(m_world);
    TrainApply(m_world, m_accounts)
        .writeFormDia(estimate.estimateFormDia(estimate.searchFormIndex(), from, to, dia.diaPS(), item));
    dia.nextFormBlock();
}
