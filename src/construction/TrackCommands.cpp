// Laying and removing track (construction/TrackCommands.h).
#include <climits>
#include <vector>

#include "construction/CommandTexts.h"
#include "construction/TrackCommands.h"
#include "simulation/Accounts.h"
#include "support/Text.h"
#include "support/WkJLib.h"
#include "world/Bunki.h"
#include "world/Form.h"
#include "world/Rail.h"
#include "world/Station.h"
#include "world/Train.h"

// Plans and lays straight runs of track, and removes track one cell at a time. The estimating side
// reads the world and returns a plan; the applying side carries the plan out without repeating its
// checks, then charges the cost through addFund. Track is held twice: as direction bits in the map
// cell, where d and d + 4 are opposite, and as segments and junctions in tables, at 64 units per
// cell with the centre at +32. Both must change together, and platform marks and route points
// follow from them.
void ApplyBase::addFund(int64_t l) { m_accounts.addFund(m_world, l); }

namespace {

// The mask wraps the direction, so bit(d + 4) is the opposite of d for every d: with d = 6 it
// gives bit 2, value 4.
int32_t bit(int32_t d) { return 1 << (d & 7); }

int32_t dist2(int32_t y, int32_t x, int32_t ty, int32_t tx) { return (y - ty) * (y - ty) + (x - tx) * (x - tx); }

using command_text::kPointLimit;
using command_text::kRailLimit;

}  // namespace

// Types 7 to 18 and 19 to 30 share one scale, k from 1 to 12: types 9 and 21 both give k = 3 and 4
// * 4 * 200 = 3200.
int64_t TrackEstimate::getBuildingPrice(int32_t t) {
    int32_t k = 0;
    if (t >= 7 && t <= 18) k = t - 6;
    if (t >= 19 && t <= 30) k = t - 18;
    if (k == 0) return 0;
    return (int64_t{1} << (k - 1)) * (k + 1) * 200;
}

int64_t TrackEstimate::getRailPrice(int32_t t) {
    if (t == 3) return 136;
    const int64_t b = getBuildingPrice(t);
    return b > 0 ? b : 36;
}

int32_t TrackEstimate::countSplits(int32_t y, int32_t x) const {
    const int32_t py = 64 * y + 32, px = 64 * x + 32;
    int32_t n = 0;
    for (int32_t r : m_world.rails.searchMP(y, x)) {
        // A segment that ends at the centre needs no cut; one that passes through becomes two and
        // so takes one more slot.
        const bool atEnd = (m_world.rails.iFY(r) == py && m_world.rails.iFX(r) == px) ||
                           (m_world.rails.iTY(r) == py && m_world.rails.iTX(r) == px);
        if (!atEnd) ++n;
    }
    return n;
}

int32_t TrackEstimate::checkAddPoint(int32_t a, int32_t b) {
    const int32_t c = a | b;
    // OR and sum differ when a bit is in both, so a direction the cell already has is rejected: 1
    // and 17 give 17, not 18.
    if (c != a + b) return -1;
    int32_t pair = -1;
    for (int32_t p : {17, 34, 68, 136})
        if ((c & p) == p) pair = p;
    if (pair == -1) return -1;
    const int32_t rest = c & ~pair;
    // One branch beside the straight pair is the limit, so a cell with three bits takes no fourth:
    // 19 with 4 added leaves 6 after removing 17, which is two bits.
    if (countBitByte(rest) != 1) return -1;
    if (getAngle(pair, rest) > 1) return -1;
    return c;
}

bool TrackEstimate::hasPointSlot(int32_t y, int32_t x, int32_t taken) const {
    // A record left behind when the junction lost its branch is taken again, so that one
    // cell never holds two junctions.
    if (m_world.junctions.searchIndex(64 * y + 32, 64 * x + 32) >= 0) return true;
    // Free slots are those not yet in use plus the records whose y is -1. The table does not know
    // of slots the plan has claimed, so one free slot with one taken is no room.
    int32_t free = m_world.junctions.max() - m_world.junctions.size();
    for (int32_t i = 0; i < m_world.junctions.size(); ++i)
        if (m_world.junctions.y(i) == -1) ++free;
    return free > taken;
}

int32_t TrackApply::addPoint(int32_t y, int32_t x) {
    const int32_t py = 64 * y + 32, px = 64 * x + 32;
    if (m_world.junctions.searchIndex(py, px) >= 0) m_world.junctions.remove(py, px);
    // This comes before the division, so that a full table leaves the segments whole.
    if (m_world.junctions.addIndex() == -1) return -1;
    m_world.rails.division(m_world.forms, py, px);
    return m_world.junctions.add(py, px);
}

RailPlan TrackEstimate::estimateRail(int32_t fy, int32_t fx, int32_t ty, int32_t tx) const {
    RailPlan plan;
    int32_t d = WkJLib::getAngle8(ty - fy, tx - fx);
    if (isCellType(fy, fx, CellType::Station)) return plan;
    // Slots of the track table the run uses: its own segment plus the splits of the
    // junctions at its ends.
    int32_t slots = 1;
    if (m_world.rails.freeSlots() < slots) {
        plan.notice = kRailLimit;
        return plan;
    }
    // Junction slots the run takes: one for a new junction in the start cell.
    int32_t points = 0;
    int32_t cy = fy, cx = fx;  // current cell
    int32_t ly = fy, lx = fx;  // last cell decided
    int32_t step = 0;
    int32_t nextDist = -1;
    int32_t curDist = INT_MAX;
    // The start values only let the first pass in. Later passes always meet the condition, because
    // a step that gets no nearer ends the run in part 3.
    while (nextDist < curDist) {
        bool endsHere = false;
        // 1. The current cell is track already: join it.
        if (isCellType(cy, cx, CellType::Track)) {
            const int32_t bits = getMapPrm(cy, cx) & 0xFF;
            const int32_t nb = countBitByte(bits);
            if (nb == 1) {
                if (step == 0 && getVectorDiff(getVector(bits), d) < 3) return plan;
            } else if (nb == 2 || nb == 3) {
                // The start cell gains the direction the run leaves in, a later cell the direction
                // back to where the run came from.
                const int32_t a = step == 0 ? bit(d) : bit(d + 4);
                const int32_t c = checkAddPoint(a, bits);
                if (c == -1) {
                    if (step == 0) return plan;
                    break;
                }
                // The start junction's splits come on top of the run's own segment, so both must
                // fit before anything is booked.
                if (step == 0 && m_world.rails.freeSlots() < slots + countSplits(cy, cx)) {
                    plan.notice = kRailLimit;
                    return plan;
                }
                if (!hasPointSlot(cy, cx, points)) {
                    plan.notice = kPointLimit;
                    return plan;
                }
                if (step == 0) {
                    plan.startPoint = {cy, cx, c};
                    slots += countSplits(cy, cx);
                    if (m_world.junctions.searchIndex(64 * cy + 32, 64 * cx + 32) < 0) ++points;
                } else {
                    plan.endPoint = {cy, cx, c};
                }
                plan.cost += 500;
                // The run stops at the junction it joins. The cell is not added to the cells,
                // since endPoint carries its bits; a start junction goes on and is booked below as
                // well.
                if (step != 0) {
                    ly = cy;
                    lx = cx;
                    break;
                }
            }
        }
        // 2. Advance: decide the current cell, look at the next one.
        const int32_t py = cy, px = cx;
        const int32_t ny = py + getVY(d), nx = px + getVX(d);
        curDist = dist2(py, px, ty, tx);
        nextDist = dist2(ny, nx, ty, tx);
        int32_t bits = bit(d) | bit(d + 4);
        // 3. Does the run end at the cell being decided?
        const int32_t nt = getMapTyp(ny, nx);
        const int32_t nbits = getMapPrm(ny, nx) & 0xFF;
        // Distances are squared and only compared. Along row 0 toward (1, 3) they are 10, 5, 2, 1
        // and then 2, so the run ends at (0, 3).
        bool end =
            nextDist >= curDist || (isCellType(py, px, CellType::Track) && step != 0) || !isOnMap(ny, nx) || nt == 6;
        if (!end && nt == 4) {
            const int32_t nnb = countBitByte(nbits);
            if (nnb == 1 && getVectorDiff(getVector(nbits), d) > 1) end = true;
            if (nnb == 2 || nnb == 3) {
                if (checkAddPoint(bit(d + 4), nbits) == -1) {
                    end = true;
                } else if (!hasPointSlot(ny, nx, points)) {
                    // A full table does not refuse the run: it stops one cell short of the
                    // crossing and the notice tells why.
                    plan.notice = kPointLimit;
                    end = true;
                } else if (m_world.rails.freeSlots() < slots + countSplits(ny, nx)) {
                    plan.notice = kRailLimit;
                    end = true;
                }
            }
        }
        if (end) {
            if (step == 0) return plan;
            // The last cell keeps only the bit pointing back: heading 2, a middle cell gets 4 | 64
            // = 68 and the last one 64.
            d = (d + 4) & 7;
            bits = bit(d);
            endsHere = true;
        }
        // 4. The start cell leaves in d only.
        if (step == 0) bits = bit(d);
        // 5. Price.
        const int32_t t = getMapTyp(py, px);
        int64_t price = getRailPrice(t);
        if (t == 4) {
            // Existing directions are kept, otherwise the track already there would lose its
            // connections on the map.
            bits |= getMapPrm(py, px) & 0xFF;
            price = 18;
            if (step != 0) endsHere = true;
        }
        if (t != 0) price += getLandValue(py, px);
        // 6. Book it.
        plan.cost += price;
        plan.cells.push_back({py, px, bits});
        ly = py;
        lx = px;
        if (endsHere) break;
        cy = ny;
        cx = nx;
        ++step;
    }
    if (ly == fy && lx == fx) {
        plan.cost = 0;
        return plan;
    }
    plan.segment = true;
    plan.fromY = fy;
    plan.fromX = fx;
    plan.toY = ly;
    plan.toX = lx;
    // The run must cost less than funds and assets together.
    if (plan.cost >= m_world.funds() + m_world.assets()) plan.refusal = command_text::kNoFunds;
    return plan;
}

void TrackApply::extendRail(const RailPlan& plan) {
    // A start point with y of -1 means the run makes no junction there; the same holds for
    // endPoint.
    if (plan.startPoint.y != -1) {
        addPoint(plan.startPoint.y, plan.startPoint.x);
        setMapTyp(plan.startPoint.y, plan.startPoint.x, CellType::Track, plan.startPoint.bits);
    }
    std::vector<int32_t> stations;
    for (const CommandCell& c : plan.cells) {
        // Land the company held already (its own land, track) is in the assets.
        const int32_t t = getMapTyp(c.y, c.x);
        // Bits above 127 turn negative in the signed byte, 136 becoming -120, which is why readers
        // mask with 0xFF. The old type was read first because this overwrites it.
        setMapTyp(c.y, c.x, CellType::Track, static_cast<int8_t>(c.bits));
        // The search reads the cell's bits, so it must follow the write above.
        const int32_t st = TrackEstimate(m_world).searchStationNeighbor(c.y, c.x);
        setMapPr2(c.y, c.x, st);
        stations.push_back(st);
        if (t != 0 && t != 4) m_world.setAssets(m_world.assets() + getLandValue(c.y, c.x));
    }
    if (plan.endPoint.y != -1) {
        addPoint(plan.endPoint.y, plan.endPoint.x);
        setMapTyp(plan.endPoint.y, plan.endPoint.x, CellType::Track, plan.endPoint.bits);
    }
    if (!plan.segment) return;
    // The segment has to be in the table before the route points are set, because setRailForm_main
    // looks it up there.
    m_world.rails.add(64 * plan.fromY + 32, 64 * plan.fromX + 32, 64 * plan.toY + 32, 64 * plan.toX + 32);
    for (int32_t st : stations)
        if (st >= 0) setRailForm(st);
}

bool TrackApply::constructRail(const RailPlan& plan) {
    if (plan.refused()) return false;
    extendRail(plan);
    addFund(-plan.cost);
    return true;
}

// Takes bit p from the neighbour at offset (w, v). A neighbour with 17 that loses 16 keeps 1; one
// with only 16 has no track left and becomes company land.
void TrackApply::removeRail_main(int32_t cy, int32_t cx, int32_t p, int32_t w, int32_t v) {
    const int32_t y = cy + w, x = cx + v;
    if (!isCellType(y, x, CellType::Track)) return;
    const int32_t bits = getMapPrm(y, x) & 0xFF & ~p;
    if (bits == 0) {
        setMapTyp(y, x, CellType::CompanyLand, 0);
    } else {
        setMapPrm(y, x, static_cast<int8_t>(bits));
    }
}

CommandResult TrackEstimate::estimateRemoveRail(int32_t y, int32_t x) const {
    CommandResult plan;
    if (!isCellType(y, x, CellType::Track)) {
        plan.refusal = command_text::kNoTrack;
        return plan;
    }
    plan.cost = 100;
    plan.cells.push_back({y, x, getMapPrm(y, x) & 0xFF});
    // Cutting the cell out of its segments may need more track slots than are left; the cut
    // is tried on copies of the tables, so that the world stays as it is.
    Rail rails = m_world.rails;
    Form forms = m_world.forms;
    if (!rails.canRemove(forms, y, x)) plan.refusal = kRailLimit;
    return plan;
}

bool TrackApply::removeRail(const CommandResult& plan) {
    if (plan.refused() || plan.cells.empty()) return false;
    const int32_t y = plan.cells[0].y, x = plan.cells[0].x;
    // The segments are cut while the map still shows the track, and the result of the cut goes
    // straight to the trains.
    m_world.trains.setNonPlacement_Rail(m_world.rails.remove(m_world.forms, y, x));
    // Read before the cell is cleared: the bits name the neighbours to disconnect and tell whether
    // this was a junction.
    const int32_t bits = getMapPrm(y, x) & 0xFF;
    for (int32_t d = 0; d < 8; ++d)
        if (bits & bit(d)) removeRail_main(y, x, bit(d + 4), getVY(d), getVX(d));
    setMapTyp(y, x, CellType::CompanyLand, 0);
    addFund(-plan.cost);
    if (countBitByte(bits) == 3) m_world.junctions.remove(64 * y + 32, 64 * x + 32);
    // Neighbours that lost a bit may gain or lose their platform mark, so the marks are renewed
    // after all bits are final.
    for (int32_t i = -1; i <= 1; ++i)
        for (int32_t j = -1; j <= 1; ++j) changeRailPr2(y + i, x + j);
    return true;
}

int32_t TrackEstimate::searchStationNeighbor(int32_t y, int32_t x) const {
    const int32_t bits = getMapPrm(y, x) & 0xFF;
    // A platform cell has exactly two bits, at least one in an even direction: 17 and 9 pass, 34
    // does not, nor does a track end or a junction.
    if (countBitByte(bits) != 2 || (bits & (17 | 68)) == 0) return -1;
    return m_world.stations.searchIndexNeighbor(y, x);
}

void TrackApply::changeRailPr2(int32_t y, int32_t x) {
    if (isCellType(y, x, CellType::Track)) setMapPr2(y, x, TrackEstimate(m_world).searchStationNeighbor(y, x));
}

// Unlike changeRailPr2, this marks the cell by its neighbouring station alone, whatever its bits
// are.
void TrackApply::renewMapPr2(int32_t y, int32_t x) {
    if (isCellType(y, x, CellType::Track)) setMapPr2(y, x, m_world.stations.searchIndexNeighbor(y, x));
}

void TrackApply::setRailForm_main(int32_t n, int32_t y, int32_t x, int32_t w, int32_t v) {
    const std::vector<int32_t> rails = m_world.rails.searchMP(y, x, w, v);
    if (rails.empty()) return;
    // When several segments match, the first one found carries the route point.
    const int32_t r = rails[0];
    m_world.forms.add(n, r, getUfR(m_world.rails.getPos(r, 64 * y + 32, 64 * x + 32)), y, x);
}

void TrackApply::setRailForm(int32_t n) {
    if (n < 0 || n >= m_world.stations.size() || m_world.stations.y(n) == -1) return;
    const int32_t y = m_world.stations.y(n), x = m_world.stations.x(n);
    // Above and below the station the track must run along x, at its sides along y, so track
    // heading into the station gets no route point.
    setRailForm_main(n, y - 1, x, 0, 1);
    setRailForm_main(n, y + 1, x, 0, 1);
    setRailForm_main(n, y, x - 1, 1, 0);
    setRailForm_main(n, y, x + 1, 1, 0);
}
