#pragma once
// The state of one world: the state vectors and the track, station, route-point, junction
// and train tables. Ordinary values owned by the game object, so that two games in one
// process keep apart; what is derived from them (the simulation's caches) lives with the
// simulation, not here.
#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "world/Bunki.h"
#include "world/ChangeCount.h"
#include "world/Form.h"
#include "world/Rail.h"
#include "world/Station.h"
#include "world/Train.h"

class WorldState {
public:
    Rail rails;
    Station stations;
    Form forms;
    Bunki junctions;
    Train trains;

    // The train table and the boarding stations of its passenger groups, sized together.
    void resizeTrains(int i) { trains.resize(i, stations); }
    // Brings the boarding stations up to 16 per train slot (after a load of an older record).
    void fitPassengerStations() { trains.fitPassengerStations(stations); }

    // The state vectors (the first four chunks of the save record), behind one accessor per
    // element. Setters store the low bits of the value, as an assignment to the element did.
    enum Period : int { DAY = 0, MONTH = 1, YEAR = 2 };
    // Bits of the pause flags: any set bit stops the clock.
    static constexpr int8_t PAUSED_BY_PLAYER = 1;
    static constexpr int8_t PAUSED_BY_MENU = 2;

    // 0 no game stored, 1 stored but not resumable, 2 resumable.
    int8_t saveStatus() const { return m_sba[0]; }
    void setSaveStatus(int64_t v) { m_sba[0] = static_cast<int8_t>(v); }
    // 1 once this game's score went to the ranking.
    int8_t rankingSent() const { return m_sba[1]; }
    void setRankingSent(int64_t v) { m_sba[1] = static_cast<int8_t>(v); }
    int8_t pauseBits() const { return m_sba[2]; }
    void setPauseBits(int64_t v) { m_sba[2] = static_cast<int8_t>(v); }
    // 1 to 22: the clock runs 2^(speed - 1) game ms per real ms.
    int8_t speed() const { return m_sba[3]; }
    void setSpeed(int64_t v) { m_sba[3] = static_cast<int8_t>(v); }
    // Bits 0-1: row pairs of the fund panel shown; bit 2: a confirmation is showing.
    int8_t fundPanel() const { return m_sba[4]; }
    void setFundPanel(int64_t v) { m_sba[4] = static_cast<int8_t>(v); }
    // 0 free mode, 1 score attack.
    int8_t gameMode() const { return m_sba[5]; }
    void setGameMode(int64_t v) { m_sba[5] = static_cast<int8_t>(v); }
    // 0 the 2D map, 1 the 3D view.
    int8_t view3D() const { return m_sba[6]; }
    void setView3D(int64_t v) { m_sba[6] = static_cast<int8_t>(v); }
    int8_t trainLabels() const { return m_sba[7]; }
    void setTrainLabels(int64_t v) { m_sba[7] = static_cast<int8_t>(v); }
    int8_t boardingLabels() const { return m_sba[8]; }
    void setBoardingLabels(int64_t v) { m_sba[8] = static_cast<int8_t>(v); }
    // The fund panel's period: 0 day, 1 month, 2 year.
    int8_t balancePeriod() const { return m_sba[9]; }
    void setBalancePeriod(int64_t v) { m_sba[9] = static_cast<int8_t>(v); }
    // Index of the screen refresh interval (16, 20, 40, 50, 100, 200, 1000 ms).
    int8_t refreshSetting() const { return m_sba[10]; }
    void setRefreshSetting(int64_t v) { m_sba[10] = static_cast<int8_t>(v); }
    // The screen refresh interval in real ms that refreshSetting() chooses.
    int32_t getRRate() const {
        switch (refreshSetting()) {
        case 0: return 16;
        case 1: return 20;
        case 2: return 40;
        case 3: return 50;
        case 4: return 100;
        case 5: return 200;
        default: return 1000;
        }
    }
    // 0 large, 1 medium, 2 small.
    int8_t fontSize() const { return m_sba[11]; }
    void setFontSize(int64_t v) { m_sba[11] = static_cast<int8_t>(v); }

    // Zoom divisor of the map view.
    int16_t zoom() const { return m_swa[0]; }
    void setZoom(int64_t v) { m_swa[0] = static_cast<int16_t>(v); }
    // The cursor cell.
    int16_t cursorY() const { return m_swa[1]; }
    void setCursorY(int64_t v) { m_swa[1] = static_cast<int16_t>(v); }
    int16_t cursorX() const { return m_swa[2]; }
    void setCursorX(int64_t v) { m_swa[2] = static_cast<int16_t>(v); }
    // The point at the centre of the 2D view, in rail units.
    int16_t viewY() const { return m_swa[3]; }
    void setViewY(int64_t v) { m_swa[3] = static_cast<int16_t>(v); }
    int16_t viewX() const { return m_swa[4]; }
    void setViewX(int64_t v) { m_swa[4] = static_cast<int16_t>(v); }

    // The books: sales and expenses of the current and the previous day, month and year.
    int32_t sales(Period p) const { return m_sdwa[book(0, p)]; }
    void setSales(Period p, int64_t v) { m_sdwa[book(0, p)] = static_cast<int32_t>(v); }
    int32_t previousSales(Period p) const { return m_sdwa[book(3, p)]; }
    void setPreviousSales(Period p, int64_t v) { m_sdwa[book(3, p)] = static_cast<int32_t>(v); }
    int32_t expenses(Period p) const { return m_sdwa[book(6, p)]; }
    void setExpenses(Period p, int64_t v) { m_sdwa[book(6, p)] = static_cast<int32_t>(v); }
    int32_t previousExpenses(Period p) const { return m_sdwa[book(9, p)]; }
    void setPreviousExpenses(Period p, int64_t v) { m_sdwa[book(9, p)] = static_cast<int32_t>(v); }
    // Empties the books of every period, current and previous.
    void clearBooks() { std::fill_n(m_sdwa.begin(), 12, 0); }
    // The focus of the 3D view, 1600 units per cell.
    int32_t focusY() const { return m_sdwa[12]; }
    void setFocusY(int64_t v) { m_sdwa[12] = static_cast<int32_t>(v); }
    int32_t focusX() const { return m_sdwa[13]; }
    void setFocusX(int64_t v) { m_sdwa[13] = static_cast<int32_t>(v); }
    // Position in RndMap of the next cell city growth visits.
    int32_t growthCursor() const { return m_sdwa[14]; }
    void setGrowthCursor(int64_t v) { m_sdwa[14] = static_cast<int32_t>(v); }

    // The game clock, ms since 1 January 1970 of the game's calendar.
    int64_t clock() const { return m_la[0]; }
    void setClock(int64_t v) { m_la[0] = v; }
    // Fixed instants of the clock (ms since 1970-01-01 00:00, no time zone).
    static constexpr int64_t START_DATE = 7776000000LL;  // year 1, 1 April 00:00
    static constexpr int64_t END_DATE = 165542400000LL;  // year 6, 1 April 00:00
    // The clock stops here (some hundred million years on): only a damaged save is this far.
    static constexpr int64_t LAST_CLOCK = INT64_MAX / 2;
    // Whole hours since the epoch of the instant clock() + ams.
    int32_t getHour(int64_t ams = 0) const { return static_cast<int32_t>((clock() + ams) / 1000 / 60 / 60); }
    // The 20-minute timetable slot of the day, 0 to 71.
    int32_t getDiaTime() const { return static_cast<int32_t>((clock() / 1000 / 60 / 20) % 72); }
    int64_t funds() const { return m_la[1]; }
    void setFunds(int64_t v) { m_la[1] = v; }
    // Running costs not yet charged, in 1/300000 of a money unit.
    int64_t runningCost() const { return m_la[2]; }
    void setRunningCost(int64_t v) { m_la[2] = v; }
    // The book value of company land, track, stations and trains.
    int64_t assets() const { return m_la[3]; }
    void setAssets(int64_t v) { m_la[3] = v; }
    // The score last sent to the ranking.
    int64_t highScore() const { return m_la[4]; }
    void setHighScore(int64_t v) { m_la[4] = v; }


    // The map: 192 x 192 cells, index y * 192 + x, four layers of one byte per cell.
    static constexpr int MAP_SIZE = 192;
    static constexpr int MAP_CELLS = MAP_SIZE * MAP_SIZE;
    // What a cell is (the values of the type layer).
    enum class CellType : int8_t {
        CompanyLand = 0,  // bought, or left by removed track or a removed station
        VacantLand = 1,   // sold land, or where a building was demolished
        Field = 2,
        Forest = 3,
        Track = 4,
        Road = 5,
        Station = 6,
        FirstHouse = 7,  // residential levels 1 to 12: 7 to 18
        LastHouse = 18,
        FirstShop = 19,  // commercial levels 1 to 12: 19 to 30
        LastShop = 30,
    };
    // The cell type of a building of level 1 to 12.
    static int32_t houseOfLevel(int32_t level) { return static_cast<int32_t>(CellType::FirstHouse) + level - 1; }
    static int32_t shopOfLevel(int32_t level) { return static_cast<int32_t>(CellType::FirstShop) + level - 1; }
    // Company land, track and stations: what the company holds (and carries in its assets).
    static bool isCompanyHeld(int32_t t) {
        return t == static_cast<int32_t>(CellType::CompanyLand) || t == static_cast<int32_t>(CellType::Track) ||
               t == static_cast<int32_t>(CellType::Station);
    }
    static bool isOnMap(int32_t y, int32_t x) { return y >= 0 && y < MAP_SIZE && x >= 0 && x < MAP_SIZE; }
    // A cell outside the map reads as -1.
    int32_t getMapTyp(int32_t y, int32_t x) const { return isOnMap(y, x) ? m_sbaMapTyp[at(y, x)] : -1; }
    int32_t getMapPrm(int32_t y, int32_t x) const { return isOnMap(y, x) ? m_sbaMapPrm[at(y, x)] : -1; }
    int32_t getMapPr2(int32_t y, int32_t x) const { return isOnMap(y, x) ? m_sbaMapPr2[at(y, x)] : -1; }
    int32_t getMapVal(int32_t y, int32_t x) const { return isOnMap(y, x) ? m_sbaMapVal[at(y, x)] : -1; }
    // Whether cell (y, x) is on the map and of type t.
    bool isCellType(int32_t y, int32_t x, CellType t) const { return getMapTyp(y, x) == static_cast<int32_t>(t); }
    // Sets type and first parameter of a cell. A write to a cell outside the map is ignored.
    void setMapTyp(int32_t y, int32_t x, int32_t t, int32_t p = 0) {
        if (!isOnMap(y, x)) return;
        m_mapTypVersion.bump();
        m_sbaMapTyp[at(y, x)] = static_cast<int8_t>(t);
        m_sbaMapPrm[at(y, x)] = static_cast<int8_t>(p);
    }
    void setMapTyp(int32_t y, int32_t x, CellType t, int32_t p) { setMapTyp(y, x, static_cast<int32_t>(t), p); }
    void setMapPrm(int32_t y, int32_t x, int32_t p) {
        if (isOnMap(y, x)) m_sbaMapPrm[at(y, x)] = static_cast<int8_t>(p);
    }
    void setMapPr2(int32_t y, int32_t x, int32_t p) {
        if (isOnMap(y, x)) m_sbaMapPr2[at(y, x)] = static_cast<int8_t>(p);
    }
    void addMapPrm(int32_t y, int32_t x, int32_t a) {
        if (isOnMap(y, x)) m_sbaMapPrm[at(y, x)] = static_cast<int8_t>(m_sbaMapPrm[at(y, x)] + a);
    }
    void addMapPr2(int32_t y, int32_t x, int32_t a) {
        if (isOnMap(y, x)) m_sbaMapPr2[at(y, x)] = static_cast<int8_t>(m_sbaMapPr2[at(y, x)] + a);
    }
    // By linear index, which must lie on the map.
    int32_t mapTypAt(int32_t yx) const { return m_sbaMapTyp[cell(yx)]; }
    int32_t mapValAt(int32_t yx) const { return m_sbaMapVal[cell(yx)]; }
    void setMapValAt(int32_t yx, int32_t p) { m_sbaMapVal[cell(yx)] = static_cast<int8_t>(p); }
    // Land value level of a cell by linear index; company land keeps the assets in step.
    void setMapVal(int32_t yx, int32_t p);
    void addMapVal(int32_t yx, int32_t a) { setMapVal(yx, mapValAt(yx) + a); }
    // The price of land of value level v, and of cell (y, x).
    static int32_t getLandValue(int32_t v);
    int32_t getLandValue(int32_t y, int32_t x) const { return getLandValue(getMapVal(y, x)); }
    // Land the company may buy: anything it does not hold already.
    bool isBuyLand(int32_t y, int32_t x) const { return !isCompanyHeld(getMapTyp(y, x)); }
    // Whole layers, for the sweeps that read every cell.
    const std::vector<int8_t>& mapTypLayer() const { return m_sbaMapTyp; }
    // A new number whenever the type layer may have changed (a cell written, or the vectors
    // handed out for writing): what is worked out from the types keeps while it stays.
    uint32_t mapTypVersion() const { return m_mapTypVersion.value(); }
    const std::vector<int8_t>& mapPr2Layer() const { return m_sbaMapPr2; }
    // The order in which city growth visits the cells (a permutation of the linear indices).
    int32_t growthOrder(int32_t i) const { return RndMap[cell(i)]; }
    void setGrowthOrder(std::vector<int32_t> order) {
        assert(order.size() == static_cast<size_t>(MAP_CELLS));
        RndMap = std::move(order);
    }
    // The colour a new train of each type takes (0xRRGGBB).
    static constexpr int TRAIN_COLOURS = 28;
    int32_t buyTrainColour(int type) const { return BuyTrainClr[colour(type)]; }
    void setBuyTrainColour(int type, int32_t c) { BuyTrainClr[colour(type)] = c; }

    // The vectors as the save record holds them, for byte-exact reading and writing (and for
    // tests and the harness dump, which compare or fill them whole).
    template <class Byte, class Short, class Int, class Long>
    struct Vectors {
        Byte& m_sba;
        Short& m_swa;
        Int& m_sdwa;
        Long& m_la;
        Byte& m_sbaMapTyp;
        Byte& m_sbaMapPrm;
        Byte& m_sbaMapPr2;
        Byte& m_sbaMapVal;
        Int& RndMap;
        Int& BuyTrainClr;
    };
    using RecordVectors =
        Vectors<std::vector<int8_t>, std::vector<int16_t>, std::vector<int32_t>, std::vector<int64_t>>;
    using ConstRecordVectors = Vectors<const std::vector<int8_t>, const std::vector<int16_t>,
                                       const std::vector<int32_t>, const std::vector<int64_t>>;
    RecordVectors recordVectors() {
        m_mapTypVersion.bump();
        return {m_sba, m_swa, m_sdwa, m_la, m_sbaMapTyp, m_sbaMapPrm, m_sbaMapPr2, m_sbaMapVal, RndMap, BuyTrainClr};
    }
    ConstRecordVectors recordVectors() const {
        return {m_sba, m_swa, m_sdwa, m_la, m_sbaMapTyp, m_sbaMapPrm, m_sbaMapPr2, m_sbaMapVal, RndMap, BuyTrainClr};
    }

private:
    static size_t at(int32_t y, int32_t x) { return static_cast<size_t>(y * MAP_SIZE + x); }
    static size_t cell(int32_t yx) {
        assert(yx >= 0 && yx < MAP_CELLS);
        return static_cast<size_t>(yx);
    }
    static size_t colour(int type) {
        assert(type >= 0 && type < TRAIN_COLOURS);
        return static_cast<size_t>(type);
    }
    static size_t book(size_t first, Period p) {
        assert(p >= DAY && p <= YEAR);
        return first + static_cast<size_t>(p);
    }

    std::vector<int8_t> m_sba = std::vector<int8_t>(12);
    std::vector<int16_t> m_swa = std::vector<int16_t>(5);
    std::vector<int32_t> m_sdwa = std::vector<int32_t>(15);
    std::vector<int64_t> m_la = std::vector<int64_t>(5);
    std::vector<int8_t> m_sbaMapTyp = std::vector<int8_t>(MAP_CELLS);
    std::vector<int8_t> m_sbaMapPrm = std::vector<int8_t>(MAP_CELLS);
    std::vector<int8_t> m_sbaMapPr2 = std::vector<int8_t>(MAP_CELLS);
    std::vector<int8_t> m_sbaMapVal = std::vector<int8_t>(MAP_CELLS);
    std::vector<int32_t> RndMap = std::vector<int32_t>(MAP_CELLS);
    std::vector<int32_t> BuyTrainClr = std::vector<int32_t>(TRAIN_COLOURS);
    // Bumped by every write to the type layer (see mapTypVersion()).
    ChangeCount m_mapTypVersion;
};
