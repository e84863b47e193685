// What a read record may hold before it is installed. The same record comes from the local
// file and from the game server, and either can be damaged or made by hand: every index it
// carries must name a slot of its table and every value must be one the rules allow, or the
// game would read and write out of bounds, overflow or stand still. A record that breaks a
// rule is refused as a whole. A value that only a damaged save can hold, where the rules
// say what it stands for anyway (a setting out of its range, a counter below zero, a train
// on track that is not there), is brought into range instead, as the game treats it.
//
// Refused: a save status other than 0 to 2, a game mode other than 0 or 1, a clock below
// zero or past the last clock, funds, assets or a score beyond +-2^62, a running-cost
// remainder outside 0 to 299999, a cell type outside 0 to 30, a station cell naming no
// station slot, a track cell leaving in no direction or naming no station slot, an order
// of growth that is no permutation of the cells, tables larger than their limits, junctions
// and stations off the map, segments not joining two cell centres along one of the eight
// directions, train fields out of their ranges (state, rail numbers, number, positions,
// next point, passengers, boarding stations, speed or wait, type, cells, points, incomes),
// route points naming no station or segment, off the map, two in one cell, or with a stop
// code the timetable editor never writes.
// Brought into range: the speed setting (to 1 or 22), the fund panel bits, the display
// toggles, the balance period, the refresh interval, the font size and the ranking flag (to
// the value the game reads them as), the cursor cell (onto the map), the 3D focus (0 to
// 307199), the growth cursor (0), station counters below zero (0), colours (24 bits), and
// trains whose ends are not on track that is there (not placed).
#include <algorithm>
#include <cassert>
#include <cstdlib>

#include "persistence/SaveRecord.h"
#include "world/Grid.h"
#include "world/Rail.h"
#include "world/Station.h"
#include "world/Train.h"

namespace {

constexpr int32_t MAX_TRAINS = 40;  // the rows of the train list
constexpr int32_t MAX_TRAIN_TYPE = 24;
constexpr int32_t MAX_PASSENGERS = 255;
constexpr int32_t CELL_TYPES = 31;
constexpr int32_t TYPE_TRACK = 4, TYPE_ROAD = 5, TYPE_STATION = 6;
constexpr int32_t ROAD_X = 17, ROAD_Y = 68, ROAD_CROSSING = 85;
constexpr int32_t MAX_SPEED_SETTING = 22;
constexpr int32_t PANEL_BITS = 7, REFRESH_SLOWEST = 6, FONT_SMALL = 2, PERIOD_YEAR = 2;
constexpr int32_t FOCUS_3D_MAX = 307199;
constexpr int64_t COST_UNIT = 300000;
constexpr int32_t ACCELERATION = 20;
constexpr int32_t COLOUR_BITS = 0xFFFFFF;
// Money and incomes beyond this leave no room for the sums the game forms with them.
constexpr int64_t MONEY_LIMIT = int64_t{1} << 62;
// The longest wait a timetable gives: up to the same slot a day later.
constexpr int32_t LONGEST_WAIT = 86400000;
constexpr int32_t RAIL_PER_CELL = 64;
constexpr int32_t MAP_RAIL = Grid::MAP_SIZE * RAIL_PER_CELL;
// Positions along track: a segment is never longer than the map's diagonal, so two map
// widths hold every position a train or a route point can have, overshoot included.
constexpr int64_t POSITION_LIMIT = 2 * int64_t{MAP_RAIL} * Rail::UM;
// A train end stands up to half a train beyond its segment's end.
constexpr int32_t POINT_SLACK = RAIL_PER_CELL;
using Chunk = RecordChunk;

// A chunk's array in the staged world, by the record table (whose rows sit at the places
// their chunks name); T must be the chunk's element type.
template <typename T>
std::vector<T>& chunk(WorldState& v, Chunk c) {
    const RecordRow& r = RECORD_ROWS[c];
    assert(r.chunk == c);
    if constexpr (sizeof(T) == 1) {
        assert(r.bytes);
        return r.bytes(v);
    } else if constexpr (sizeof(T) == 2) {
        assert(r.shorts);
        return r.shorts(v);
    } else if constexpr (sizeof(T) == 4) {
        assert(r.ints);
        return r.ints(v);
    } else {
        assert(r.longs);
        return r.longs(v);
    }
}
// The most slots the table that chunk c starts may hold.
size_t slotLimit(Chunk c) { return RECORD_ROWS[c].most; }

// Whether the first `chunks` chunks include c.
bool has(int chunks, Chunk c) { return chunks > 0 && static_cast<size_t>(chunks) > c; }
bool inRange(int64_t v, int64_t lo, int64_t hi) { return v >= lo && v <= hi; }
bool onMap(int32_t y, int32_t x) { return Grid::isOnMap(y, x); }
// The centre of a cell, in rail units.
bool isCentre(int32_t v) { return v >= 0 && v < MAP_RAIL && v % RAIL_PER_CELL == RAIL_PER_CELL / 2; }
// A directed rail number: index bits and the reverse flag, nothing else.
bool isRailNumber(int32_t r) { return r >= 0 && (r & ~(Rail::INDEX_MASK | Rail::REVERSE)) == 0; }

// v, or `to` when v is outside [lo, hi].
int64_t inRangeOr(int64_t v, int64_t lo, int64_t hi, int64_t to) { return v < lo || v > hi ? to : v; }

// The state vectors through the world's accessors (their lengths are checked by then).
bool checkState(WorldState& rec, int chunks) {
    if (has(chunks, SBA)) {
        if (!inRange(rec.saveStatus(), 0, 2) || !inRange(rec.gameMode(), 0, 1)) return false;
        // Settings are read through their range: store what the game makes of them.
        // (0 is the speed of a game object that never started a game; it reads as 1.)
        rec.setSpeed(inRangeOr(rec.speed(), 0, MAX_SPEED_SETTING, rec.speed() < 0 ? 1 : MAX_SPEED_SETTING));
        rec.setFundPanel(rec.fundPanel() & PANEL_BITS);
        rec.setView3D(rec.view3D() != 0 ? 1 : 0);
        rec.setTrainLabels(rec.trainLabels() == 1 ? 1 : 0);
        rec.setBoardingLabels(rec.boardingLabels() == 1 ? 1 : 0);
        rec.setBalancePeriod(inRangeOr(rec.balancePeriod(), 0, PERIOD_YEAR, PERIOD_YEAR));
        rec.setRefreshSetting(inRangeOr(rec.refreshSetting(), 0, REFRESH_SLOWEST, REFRESH_SLOWEST));
        rec.setFontSize(inRangeOr(rec.fontSize(), 0, FONT_SMALL, FONT_SMALL));
        rec.setRankingSent(rec.rankingSent() != 0 ? 1 : 0);
    }
    if (has(chunks, SWA)) {
        // The zoom is taken as it is: the view sets any zoom below 1 to its default.
        rec.setCursorY(std::clamp<int32_t>(rec.cursorY(), 0, Grid::MAP_SIZE - 1));
        rec.setCursorX(std::clamp<int32_t>(rec.cursorX(), 0, Grid::MAP_SIZE - 1));
    }
    if (has(chunks, SDWA)) {
        rec.setFocusY(std::clamp(rec.focusY(), 0, FOCUS_3D_MAX));
        rec.setFocusX(std::clamp(rec.focusX(), 0, FOCUS_3D_MAX));
        rec.setGrowthCursor(inRangeOr(rec.growthCursor(), 0, Grid::MAP_CELLS - 1, 0));
    }
    if (has(chunks, LA)) {
        if (!inRange(rec.clock(), 0, WorldState::LAST_CLOCK) || !inRange(rec.runningCost(), 0, COST_UNIT - 1))
            return false;
        for (int64_t money : {rec.funds(), rec.assets(), rec.highScore()})
            if (!inRange(money, -MONEY_LIMIT, MONEY_LIMIT)) return false;
    }
    return true;
}

// stations: the station table's size, or -1 while it is not read yet (the title's look).
bool checkMap(WorldState& rec, int chunks, int32_t stations) {
    if (!has(chunks, MAP_TYP)) return true;
    const std::vector<int8_t>& typ = chunk<int8_t>(rec, MAP_TYP);
    for (int8_t t : typ)
        if (!inRange(t, 0, CELL_TYPES - 1)) return false;
    if (!has(chunks, MAP_PRM)) return true;
    const std::vector<int8_t>& prm = chunk<int8_t>(rec, MAP_PRM);
    const std::vector<int8_t>* pr2 = has(chunks, MAP_PR2) && stations >= 0 ? &chunk<int8_t>(rec, MAP_PR2) : nullptr;
    for (size_t i = 0; i < typ.size(); ++i) {
        const int32_t p = prm[i];
        if (typ[i] == TYPE_TRACK) {
            if ((p & 0xFF) == 0) return false;
            if (pr2 && !inRange((*pr2)[i], -1, stations - 1)) return false;
        } else if (typ[i] == TYPE_ROAD) {
            if (p != ROAD_X && p != ROAD_Y && p != ROAD_CROSSING) return false;
        } else if (typ[i] == TYPE_STATION && stations >= 0) {
            if (!inRange(p, 0, stations - 1)) return false;
        }
    }
    return true;
}

bool checkGrowthOrder(WorldState& rec) {
    std::vector<bool> seen(Grid::MAP_CELLS, false);
    for (int32_t c : chunk<int32_t>(rec, RND_MAP)) {
        if (!inRange(c, 0, Grid::MAP_CELLS - 1) || seen[static_cast<size_t>(c)]) return false;
        seen[static_cast<size_t>(c)] = true;
    }
    return true;
}

bool checkJunctions(WorldState& rec) {
    const std::vector<int16_t>& y = chunk<int16_t>(rec, BUNKI_Y);
    const std::vector<int16_t>& x = chunk<int16_t>(rec, BUNKI_X);
    if (y.size() > slotLimit(BUNKI_Y)) return false;
    for (size_t i = 0; i < y.size(); ++i)
        if (y[i] != -1 && (!isCentre(y[i]) || !isCentre(x[i]))) return false;
    return true;
}

bool checkStations(WorldState& rec) {
    const std::vector<int16_t>& y = chunk<int16_t>(rec, ST_Y);
    const std::vector<int16_t>& x = chunk<int16_t>(rec, ST_X);
    if (y.size() > slotLimit(ST_Y)) return false;
    for (size_t i = 0; i < y.size(); ++i)
        if (y[i] != -1 && !onMap(y[i], x[i])) return false;
    // The passenger counters never go below zero.
    for (Chunk c : {ST_PDH, ST_PDO, ST_PLM, ST_PTM})
        for (int32_t& v : chunk<int32_t>(rec, c)) v = std::max(v, 0);
    return true;
}

bool checkRails(WorldState& rec) {
    const std::vector<int16_t>& fy = chunk<int16_t>(rec, RAIL_FY);
    const std::vector<int16_t>& fx = chunk<int16_t>(rec, RAIL_FX);
    const std::vector<int16_t>& ty = chunk<int16_t>(rec, RAIL_TY);
    const std::vector<int16_t>& tx = chunk<int16_t>(rec, RAIL_TX);
    if (fy.size() > slotLimit(RAIL_FY)) return false;
    for (size_t i = 0; i < fy.size(); ++i) {
        if (fy[i] == ty[i] && fx[i] == tx[i]) continue;  // a free slot
        if (!isCentre(fy[i]) || !isCentre(fx[i]) || !isCentre(ty[i]) || !isCentre(tx[i])) return false;
        const int32_t dy = std::abs(ty[i] - fy[i]), dx = std::abs(tx[i] - fx[i]);
        if (dy != 0 && dx != 0 && dy != dx) return false;
    }
    return true;
}

// A slot of the rail table that holds a segment.
bool railInUse(WorldState& rec, int32_t n) {
    const std::vector<int16_t>& fy = chunk<int16_t>(rec, RAIL_FY);
    if (n < 0 || static_cast<size_t>(n) >= fy.size()) return false;
    const size_t i = static_cast<size_t>(n);
    return fy[i] != chunk<int16_t>(rec, RAIL_TY)[i] ||
           chunk<int16_t>(rec, RAIL_FX)[i] != chunk<int16_t>(rec, RAIL_TX)[i];
}

bool checkTrains(WorldState& rec) {
    std::vector<int16_t>& rn = chunk<int16_t>(rec, TR_RN);
    const size_t slots = chunk<int16_t>(rec, TR_N).size();
    const int32_t rails = static_cast<int32_t>(chunk<int16_t>(rec, RAIL_FY).size());
    const int32_t stations = static_cast<int32_t>(chunk<int16_t>(rec, ST_Y).size());
    const int32_t points = static_cast<int32_t>(chunk<int16_t>(rec, FORM_STATION).size());
    if (slots > slotLimit(TR_N)) return false;
    const std::vector<int8_t>& boarded = chunk<int8_t>(rec, TR_SS);
    if (boarded.size() > Train::GROUPS * slots) return false;
    std::vector<bool> numbers(MAX_TRAINS, false);
    for (size_t n = 0; n < slots; ++n) {
        int16_t& head = rn[2 * n];
        const int16_t tail = rn[2 * n + 1];
        if (head < -2 || (head >= 0 && !isRailNumber(head))) return false;
        if (head >= 0) {
            if (!isRailNumber(tail)) return false;
            // Track that is not there (as after its removal): the train leaves it. A tail on
            // a freed slot is normal; it catches up with the head.
            if (!railInUse(rec, head & Rail::INDEX_MASK) || (tail & Rail::INDEX_MASK) >= rails) head = -1;
        }
        if (head != -2) {
            const int16_t no = chunk<int16_t>(rec, TR_N)[n];
            if (!inRange(no, 0, MAX_TRAINS - 1) || numbers[static_cast<size_t>(no)]) return false;
            numbers[static_cast<size_t>(no)] = true;
        }
        for (size_t e = 2 * n; e < 2 * n + 2; ++e) {
            if (!inRange(chunk<int64_t>(rec, TR_RP)[e], -POSITION_LIMIT, POSITION_LIMIT)) return false;
            if (!onMap(chunk<int32_t>(rec, TR_MY)[e], chunk<int32_t>(rec, TR_MX)[e])) return false;
            if (!inRange(chunk<int32_t>(rec, TR_RY)[e], -POINT_SLACK, MAP_RAIL - 1 + POINT_SLACK) ||
                !inRange(chunk<int32_t>(rec, TR_RX)[e], -POINT_SLACK, MAP_RAIL - 1 + POINT_SLACK))
                return false;
        }
        if (!inRange(chunk<int16_t>(rec, TR_NF)[n], -2, points - 1)) return false;
        if (!inRange(chunk<int64_t>(rec, TR_NP)[n], -POSITION_LIMIT, POSITION_LIMIT)) return false;
        const int8_t type = chunk<int8_t>(rec, TR_TYP)[n];
        if (!inRange(type, 0, MAX_TRAIN_TYPE)) return false;
        // A speed in steps of the acceleration up to the top speed, or a wait.
        const int32_t sp = chunk<int32_t>(rec, TR_SP)[n];
        const int32_t top = (type + 8) * 50 * 2000;
        if (sp < -LONGEST_WAIT || sp > top || (sp > 0 && sp % ACCELERATION != 0)) return false;
        // Passenger groups packed from the first, 255 passengers at most, each group with
        // the station it boarded at (missing boarding entries read as 0).
        int32_t total = 0;
        bool ended = false;
        for (size_t g = Train::GROUPS * n; g < Train::GROUPS * (n + 1); ++g) {
            const int16_t h = chunk<int16_t>(rec, TR_PAH)[g], o = chunk<int16_t>(rec, TR_PAO)[g];
            if (h < 0 || o < 0) return false;
            if (h == 0 && o == 0) {
                ended = true;
                continue;
            }
            const int32_t b = g < boarded.size() ? boarded[g] : 0;
            if (ended || !inRange(b, 0, stations - 1)) return false;
            total += h + o;
        }
        if (total > MAX_PASSENGERS) return false;
        for (Chunk c : {TR_INCOME_D, TR_INCOME_M, TR_INCOME_Y})
            if (!inRange(chunk<int64_t>(rec, c)[n], -MONEY_LIMIT, MONEY_LIMIT)) return false;
        int32_t& colour = chunk<int32_t>(rec, TR_CLR)[n];
        colour &= COLOUR_BITS;
    }
    for (int32_t& c : chunk<int32_t>(rec, BUY_CLR)) c &= COLOUR_BITS;
    return true;
}

bool isStopCode(int8_t c) { return (c >= 0 && c <= 4) || c == 8 || c == 9; }

bool checkRoutePoints(WorldState& rec) {
    const std::vector<int16_t>& station = chunk<int16_t>(rec, FORM_STATION);
    const std::vector<int16_t>& my = chunk<int16_t>(rec, FORM_MY);
    const std::vector<int16_t>& mx = chunk<int16_t>(rec, FORM_MX);
    const int32_t stations = static_cast<int32_t>(chunk<int16_t>(rec, ST_Y).size());
    const int32_t rails = static_cast<int32_t>(chunk<int16_t>(rec, RAIL_FY).size());
    if (station.size() > slotLimit(FORM_STATION)) return false;
    std::vector<bool> taken(Grid::MAP_CELLS, false);
    for (size_t i = 0; i < station.size(); ++i) {
        if (!inRange(station[i], -1, stations - 1)) return false;
        if (station[i] == -1) continue;
        if (!inRange(chunk<int16_t>(rec, FORM_RAIL)[i], 0, rails - 1)) return false;
        if (!inRange(chunk<int64_t>(rec, FORM_RP)[i], -POSITION_LIMIT, POSITION_LIMIT)) return false;
        if (!onMap(my[i], mx[i])) return false;
        const size_t cell = static_cast<size_t>(my[i]) * Grid::MAP_SIZE + static_cast<size_t>(mx[i]);
        if (taken[cell]) return false;
        taken[cell] = true;
    }
    for (int8_t c : chunk<int8_t>(rec, FORM_DD))
        if (!isStopCode(c)) return false;
    return true;
}

}  // namespace

bool isRecordLoadable(SaveStage& stage, int chunks) {
    WorldState& rec = stage.world;
    if (!isRecordShapeValid(rec, chunks)) return false;
    if (!checkState(rec, chunks)) return false;
    if (chunks < SaveStage::CHUNKS) return checkMap(rec, chunks, -1);
    const int32_t stations = static_cast<int32_t>(chunk<int16_t>(rec, ST_Y).size());
    return checkMap(rec, chunks, stations) && checkGrowthOrder(rec) && checkJunctions(rec) && checkStations(rec) &&
           checkRails(rec) && checkTrains(rec) && checkRoutePoints(rec);
}
