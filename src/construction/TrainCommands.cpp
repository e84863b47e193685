// Buying, placing, selling and turning trains, taking them off the track, and writing the
// timetables (construction/TrainCommands.h).
#include <bit>

#include "construction/CommandTexts.h"
#include "construction/TrainCommands.h"
#include "simulation/Accounts.h"

CommandResult TrainEstimate::estimateBuyTrain(int32_t type) const {
    CommandResult plan;
    plan.cost = Accounts::getCostTrain(type);
    if (m_world.funds() + m_world.assets() < plan.cost) plan.refusal = command_text::kNoFunds;
    return plan;
}

bool TrainApply::buyTrain(const CommandResult& plan, int32_t type, int32_t number) {
    if (plan.refused()) return false;
    const int64_t p = plan.cost;
    m_world.setAssets(m_world.assets() + p * 8 / 10);
    addFund(-p);
    int32_t n = 0;
    while (n < m_world.trains.size() && m_world.trains.m_aRN[2 * n] != -2) ++n;
    if (n == m_world.trains.size()) m_world.resizeTrains(n + 1);
    m_world.trains.m_n[n] = static_cast<int16_t>(number);
    m_world.trains.m_aRN[2 * n] = -1;
    m_world.trains.m_Typ[n] = static_cast<int8_t>(type);
    m_world.trains.m_Clr[n] = m_world.buyTrainColour(type);
    m_world.trains.m_IncomeD[n] = 0;
    m_world.trains.m_IncomeM[n] = 0;
    m_world.trains.m_IncomeY[n] = 0;
    return true;
}

CommandResult TrainEstimate::estimatePlaceTrain(int32_t y, int32_t x, int32_t d) const {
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

bool TrainApply::placeTrain(const TrainTrack& track, int32_t index, const CommandResult& plan) {
    if (plan.refused() || plan.cells.empty()) return false;
    const int32_t y = plan.cells[0].y, x = plan.cells[0].x;
    const int32_t d = std::countr_zero(static_cast<uint32_t>(plan.cells[0].bits));
    m_world.trains.setRail(track, index, 64 * y + 32, 64 * x + 32, getVY(d), getVX(d));
    if (!m_world.trains.isArrange(index)) return false;
    // Placed on a cell centre, an end can sit exactly on a cell border, where its snapshot
    // cell is not renewed; such an end lies in the placement cell, so the list shows that
    // cell and no second train is placed there.
    for (int32_t i = 2 * index; i < 2 * index + 2; ++i) {
        if (m_world.trains.aRY()[i] % 64 != 0 && m_world.trains.aRX()[i] % 64 != 0) continue;
        m_world.trains.aMY()[i] = y;
        m_world.trains.aMX()[i] = x;
    }
    addFund(-plan.cost);
    return true;
}

CommandResult TrainEstimate::estimateSellTrain(int32_t index) const {
    CommandResult plan;
    if (!m_world.trains.isValid(index)) {
        plan.refusal = command_text::kNoTrain;
        return plan;
    }
    plan.cost = Accounts::getCostTrain(m_world.trains.m_Typ[index]);
    plan.index = index;
    return plan;
}

bool TrainApply::sellTrain(const CommandResult& plan) {
    if (plan.refused()) return false;
    const int64_t p = plan.cost;
    m_world.setAssets(m_world.assets() - (p * 8 / 10));
    addFund(p * 7 / 10);
    m_world.trains.m_aRN[2 * plan.index] = -2;
    // A freed slot keeps no number: the list shows the number as free again.
    m_world.trains.m_n[plan.index] = -1;
    return true;
}

CommandResult TrainEstimate::estimateRemoveTrain(int32_t index) const {
    CommandResult plan;
    if (!m_world.trains.isArrange(index)) {
        plan.refusal = command_text::kNoTrain;
        return plan;
    }
    plan.cost = 500;
    plan.index = index;
    return plan;
}

bool TrainApply::removeTrain(const CommandResult& plan) {
    if (plan.refused()) return false;
    m_world.trains.setNonPlacement(plan.index);
    addFund(-plan.cost);
    return true;
}

CommandResult TrainEstimate::estimateTrainArrow(int32_t index, int32_t d) const {
    CommandResult plan;
    if (!m_world.trains.isArrange(index)) {
        plan.refusal = command_text::kNoTrain;
        return plan;
    }
    // The train turns onto the segment through its centre in direction d; with none there
    // it stays as it is.
    const int32_t y = m_world.trains.getRCY(index), x = m_world.trains.getRCX(index);
    if (d < 0 || d > 7 || m_world.rails.searchArrow(y, x, getVY(d), getVX(d)) < 0) {
        plan.refusal = command_text::kNoTrack;
        return plan;
    }
    plan.index = index;
    plan.cells.push_back({getMYfromRY(y), getMXfromRX(x), 1 << d});
    return plan;
}

bool TrainApply::setTrainArrow(const TrainTrack& track, const CommandResult& plan) {
    if (plan.refused() || plan.cells.empty()) return false;
    const int32_t d = std::countr_zero(static_cast<uint32_t>(plan.cells[0].bits));
    m_world.trains.setArrow(track, plan.index, getVY(d), getVX(d));
    return true;
}

DiaPlan TrainEstimate::estimatePointDia(int32_t n, int32_t from, int32_t to, int32_t item) const {
    DiaPlan plan;
    if (n < 0 || n >= m_world.junctions.size()) {
        plan.refusal = command_text::kNoTimetable;
        return plan;
    }
    plan.index = n;
    plan.cells.push_back({getMYfromRY(m_world.junctions.y(n)), getMXfromRX(m_world.junctions.x(n)), 0});
    plan.from = from;
    plan.values.assign(static_cast<size_t>(to - from + 1), static_cast<int8_t>(item - 1));
    return plan;
}

bool TrainApply::writePointDia(const DiaPlan& plan) {
    if (plan.refused()) return false;
    for (size_t k = 0; k < plan.values.size(); ++k)
        m_world.junctions.setDia(plan.index, (plan.from + static_cast<int32_t>(k)) % Bunki::SLOTS_PER_DAY,
                                 plan.values[k] != 0);
    return true;
}

DiaPlan TrainEstimate::estimateFormDia(int32_t n, int32_t from, int32_t to, int32_t block, int32_t item) const {
    DiaPlan plan;
    if (n < 0 || n >= m_world.forms.size()) {
        plan.refusal = command_text::kNoTimetable;
        return plan;
    }
    plan.index = n;
    plan.cells.push_back({m_world.forms.my(n), m_world.forms.mx(n), 0});
    plan.from = from;
    for (int32_t k = 0; k <= to - from; ++k) {
        // A stop or a turn marks the last slot of each block: the train leaves there.
        int32_t v = item - 1;
        if (item <= 2 && (k + 1) % block == 0) v = item + 7;
        plan.values.push_back(static_cast<int8_t>(v));
    }
    return plan;
}

bool TrainApply::writeFormDia(const DiaPlan& plan) {
    if (plan.refused()) return false;
    for (size_t k = 0; k < plan.values.size(); ++k)
        m_world.forms.setDD(plan.index, (plan.from + static_cast<int32_t>(k)) % Form::SLOTS_PER_DAY, plan.values[k]);
    return true;
}
