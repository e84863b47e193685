// Stations and land deals by rectangle (construction/LandCommands.h).
#include <cstdlib>

#include "construction/CommandTexts.h"
#include "construction/LandCommands.h"
#include "construction/TrackCommands.h"
#include "world/Form.h"
#include "world/Station.h"

namespace {

// Every cell type on the map but track (4) and a station (6) takes a station.
bool isStationGround(int32_t t) { return t == 0 || t == 1 || t == 2 || t == 3 || t == 5 || (t >= 7 && t <= 30); }

}  // namespace

int32_t LandEstimate::searchStationIndex(int32_t y, int32_t x) const { return m_world.stations.searchIndex(y, x); }

int64_t LandEstimate::getStationPrice(int32_t y, int32_t x) const {
    int64_t price = 20000;
    if (!isCellType(y, x, CellType::CompanyLand)) price += getLandValue(y, x);
    return price;
}

// Unsuitable ground returns at once, with cost 0 and no cells. The later refusals keep the price
// and the cell, so the step can still ask its question with the price; lack of funds is tested
// first and hides a full table.
CommandResult LandEstimate::estimateStation(int32_t y, int32_t x) const {
    CommandResult plan;
    if (!isStationGround(getMapTyp(y, x))) {
        plan.refusal = command_text::kNoGround;
        return plan;
    }
    plan.cost = getStationPrice(y, x);
    plan.cells.push_back({y, x, 0});
    // The slot m_world.stations.add would take.
    int32_t n = 0;
    while (n < m_world.stations.size() && m_world.stations.y(n) != -1) ++n;
    // Funds and assets together must reach the price; a full table is told after the
    // question, once the price has been seen.
    if (m_world.funds() + m_world.assets() < plan.cost) plan.refusal = command_text::kNoFunds;
    else if (n >= Station::MAX_STATIONS) plan.refusal = command_text::kStationLimit;
    return plan;
}

// Builds on the plan's cell, not the cursor's. The charge is not taken from plan.cost but made up
// again from the land value and the fixed 20000, so a change to getStationPrice must be matched
// here.
int32_t LandApply::constructStation(const CommandResult& plan) {
    if (plan.refused() || plan.cells.empty()) return -1;
    const int32_t y = plan.cells[0].y, x = plan.cells[0].x;
    const int32_t n = m_world.stations.add(y, x);
    // No slot was given, and nothing has been charged or written to the map yet.
    if (n == -1) return -1;
    TrackApply track(m_world, m_accounts);
    track.setRailForm(n);
    // Buys the ground along with the station, moving its value from funds to assets; this must
    // precede setMapTyp, after which the cell is no longer the ground that was priced.
    if (!isCellType(y, x, CellType::CompanyLand)) {
        const int32_t value = getLandValue(y, x);
        m_world.setAssets(m_world.assets() + value);
        addFund(-value);
    }
    setMapTyp(y, x, CellType::Station, n);
    m_world.setAssets(m_world.assets() + 16000);
    addFund(-20000);
    track.changeRailPr2(y - 1, x);
    track.changeRailPr2(y + 1, x);
    track.changeRailPr2(y, x - 1);
    track.changeRailPr2(y, x + 1);
    return n;
}

CommandResult LandEstimate::estimateRemoveStation(int32_t y, int32_t x) const {
    CommandResult plan;
    if (getMapTyp(y, x) != 6) {
        plan.refusal = command_text::kNoStation;
        return plan;
    }
    plan.cost = 1000;
    plan.cells.push_back({y, x, 0});
    return plan;
}

// The table gives up the station first, because its slot number n is what the forms need; a
// negative n ends the removal before the map or the funds change.
void LandApply::removeStation(const CommandResult& plan) {
    if (plan.refused() || plan.cells.empty()) return;
    const int32_t y = plan.cells[0].y, x = plan.cells[0].x;
    const int32_t n = m_world.stations.remove(y, x);
    if (n < 0) return;
    m_world.forms.remove(m_world.stations, n);
    // The plot stays with the company, so a new station here costs 20000 with no land value added.
    setMapTyp(y, x, CellType::CompanyLand, 0);
    TrackApply track(m_world, m_accounts);
    track.renewMapPr2(y - 1, x);
    track.renewMapPr2(y + 1, x);
    track.renewMapPr2(y, x - 1);
    track.renewMapPr2(y, x + 1);
    addFund(-plan.cost);
}

// Cells that do not fit the deal are skipped, not refused, so a rectangle without a suitable cell
// gives cost 0 and no cells.
CommandResult LandEstimate::selectRegion(int32_t y, int32_t x, int32_t w, int32_t v, LandDeal deal) const {
    CommandResult plan;
    // Both corners count, hence the + 1: from (2, 3) to (4, 7) there is room for 3 * 5 = 15 cells,
    // the most the walk can add.
    plan.cells.reserve(static_cast<size_t>((std::abs(w - y) + 1) * (std::abs(v - x) + 1)));
    const bool buy = deal == LandDeal::Buy;
    const int32_t sy = w < y ? -1 : 1, sx = v < x ? -1 : 1;
    // The end is tested after the cell is handled, so the loops include w and v in either
    // direction, and a single cell is walked once. From y = 5 to w = 3 the rows are 5, 4, 3.
    for (int32_t i = y;; i += sy) {
        for (int32_t j = x;; j += sx) {
            const int32_t t = getMapTyp(i, j);
            if (buy && t != -1 && isBuyLand(i, j)) {
                int64_t price = getLandValue(i, j) + TrackEstimate::getBuildingPrice(t);
                if (t == 3) price += 100;
                plan.cost += price;
                plan.cells.push_back({i, j, 0});
            } else if (!buy && t == 0) {
                plan.cost += getLandValue(i, j);
                plan.cells.push_back({i, j, 0});
            }
            if (j == v) break;
        }
        if (i == w) break;
    }
    // Only a purchase can be refused, and only after the walk, so the plan keeps its cells and
    // full price; a sum exactly equal to the price is enough.
    if (buy && m_world.funds() + m_world.assets() < plan.cost) plan.refusal = command_text::kNoFunds;
    return plan;
}

// Moves the price from funds to assets, leaving their sum as it was.
void LandApply::buyTochi(const CommandResult& plan) {
    if (plan.refused()) return;
    for (const CommandCell& c : plan.cells) setMapTyp(c.y, c.x, CellType::CompanyLand, 0);
    m_world.setAssets(m_world.assets() + plan.cost);
    addFund(-plan.cost);
}

void LandApply::sellTochi(const CommandResult& plan) {
    for (const CommandCell& c : plan.cells) setMapTyp(c.y, c.x, CellType::VacantLand, 0);
    m_world.setAssets(m_world.assets() - plan.cost);
    // Whole-number division drops the fraction: 1010 gives 959. The sale prompt in stepCursor
    // works out the same 95 percent, so the two must change together.
    addFund(plan.cost * 95 / 100);
}
