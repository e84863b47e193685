#pragma once
// The simulation of one game: the clock and its hourly work, train movement, passengers and
// city growth, over the world it is made for. It owns what the simulation alone keeps: the
// random sequence, the calendar memory of the date update, the plain-run flag and the
// caches worked out from the world (SimulationCache). It books money through the game's
// Accounts and says what happened in SimEvents; it never reaches the game object, a
// message, a repaint flag or a UI field.
#include <cstdint>
#include <memory>
#include <vector>

#include "support/Numbers.h"
#include "world/Grid.h"
#include "world/WorldState.h"

class Accounts;
class Host;
struct RealTimeBudget;
struct Settings;
struct SimEvents;
struct SimulationCache;
struct TrainTrack;
class TrainRails;

class Simulation : private Numbers, private Grid {
public:
    using CellType = WorldState::CellType;

    // A simulation of `world`, booking in `accounts`; both belong to the same game and
    // outlive it.
    Simulation(WorldState& world, Accounts& accounts);
    ~Simulation();
    Simulation(const Simulation&) = delete;
    Simulation& operator=(const Simulation&) = delete;

    // What the simulation keeps worked out from the world, and the track the world's trains
    // run on (for the train table's motion functions).
    SimulationCache& cache() { return *m_simCache; }
    WorldState& world() { return m_world; }
    TrainTrack track() const { return {m_world.rails, m_world.forms, *m_trainRails}; }
    // Drops what it worked out from the world: the next frames work it out afresh, with the
    // same results, only slower (how tests check that what is kept follows the world).
    void forgetCaches();

    // --- the clock

    // Simulates up to ms game milliseconds in steps that never cross a game hour, with the
    // hourly work at every hour boundary, within the real-time budget; returns the game
    // milliseconds simulated and adds what happened to events.
    int32_t nextFrame(int32_t ms, const RealTimeBudget& budget, SimEvents& events);
    int32_t nextFrame_run(int32_t ms, const RealTimeBudget& budget, SimEvents& events);
    // The date update: rolls the day, month and year counters over; the update itself (for
    // the date and time shown), a new hour of the day and every month that ended are
    // reported in events.
    void putDT(SimEvents& events);

    // Calendar values seen at the previous putDT; 0 remembers nothing and suppresses that
    // rollover (the hour only decides the new-hour event).
    int32_t m_iBeforeHour = 0;
    int32_t m_iBeforeDay = 0;    // 1 to 31
    int32_t m_iBeforeMonth = 0;  // 1 to 12
    int32_t m_iBeforeYear = 0;   // displayed year, 1 or more

    // The day the date fields were last worked out for.
    struct DayShown {
        bool valid = false;
        int64_t dayNo = 0;  // days since the epoch, rounded down
        int32_t year = 0, month = 0, day = 0;
    };
    DayShown m_dayShown;

    // Rollovers of the per-train and per-station counters, kept apart for the tables.
    void putDT_clearTrainIncome(int32_t period);  // 0 day, 1 month, 2 year
    void putDT_rollStationPassengers();

    // --- train movement

    // Simulates up to ms game milliseconds in sub-steps that never cross a 10-second mark of
    // the clock, stopping early once the real-time budget is spent or at a collision (both
    // reported in events); advances m_la[0] by what it simulated and returns that.
    int32_t advanceTrain(int32_t ms, const RealTimeBudget& budget, SimEvents& events);
    // One run of sub-steps up to the next event or 10-second mark; element 0 is the game time
    // simulated, the further elements the trains at which something happened.
    std::vector<int32_t> advanceTrain_nextCount(int32_t ms);

    // Steps every train in every sub-step, the plain form of the runs. Otherwise each train
    // is brought up to the clock only when something happens to it, at a 10-second mark and
    // at the end of the frame; its motion in between follows from its state, which leaves
    // every field as stepping every train would. The plain form also walks every ring cell
    // at boarding, where the other walks only those that hold a building.
    int32_t m_bTrainRunPlain = 0;

    // The per-train work of a sub-step in its plain form.
    // Length of the next sub-step, at most ms (0: an event is pending).
    int32_t advanceTrain_subStep(int32_t ms);
    // Moves every placed train by one sub-step of `step` ms, appending the trains at which
    // something happened to `events`.
    void advanceTrain_moveTrains(int32_t step, std::vector<int32_t>& events);
    // Deals with what happened: route points, dead ends, segment ends and junctions; for
    // every placed train, or for train n alone.
    void advanceTrain_eventPass();
    void advanceTrain_eventPass(int n);
    // At a 10-second mark: refreshes the trains' cells and handles one collision; true when
    // a collision ended the frame (reported in events).
    bool advanceTrain_collisionCheck(SimEvents& events);
    // The collision test for the trains whose snapshot cells have just changed, once some
    // cell is known to hold ends of two trains.
    bool advanceTrain_collision(const std::vector<int32_t>& changed, SimEvents& events);

    // Workers of the event pass: a train whose centre is over its next route point, the
    // wait until the departure that point's timetable gives (negative ms) and a head at
    // the start of its rail.
    void advanceTrain_form(int n);
    int32_t departureWait(int f, int32_t t);
    void advanceTrain_railEnd(int n);
    // Turns train n back where it stands (a dead end ahead, or no way on).
    void advanceTrain_turn(int n);

    // --- passengers

    // Boarding of train n at the station beside it (when its wait at a route point ends).
    void takeTrain(int32_t n);
    // Sixteenths of people of kind pt (0 residential, 1 commercial) leaving cell (y, x) of
    // ring l now, weighted by the building's size; raises the cell's departure counter.
    int32_t takeTrain_main(int32_t y, int32_t x, int32_t l, int32_t pt);
    // The same for a cell known to hold a building of kind pt and type t, at hour of the day.
    int32_t takeTrain_building(int32_t y, int32_t x, int32_t l, int32_t pt, int32_t t, int32_t hour);
    // Alighting from train n at a route point of station st; fares are booked here.
    void trainGetOff(int32_t n, int32_t st);
    // How many of p people of kind t find a destination around station s.
    int32_t trainGetOff_main(int32_t s, int32_t t, int32_t p);
    // The same over the rings whose bit is set in `rings` (bit l for ring l) only.
    int32_t trainGetOff_rings(int32_t s, int32_t t, int32_t p, uint32_t rings);
    // How many of at most pe people of kind pt get off for cell (y, x) of ring l.
    int32_t trainGetOff_main_main(int32_t y, int32_t x, int32_t l, int32_t pt, int32_t pe);
    // Hourly decay of the building counters; nt is the hour of the day that has just ended
    // (0: also the daily decline and demolition of idle buildings).
    void renewPassenger(int32_t nt);
    // The station beside standing train n (either end, either side), or -1.
    int32_t searchStopStation(int32_t n);

    // --- growth and the random sequence

    // The one random sequence of the game: map generation, growth and the passengers' random
    // factors all draw from it, so the order of draws is part of the behaviour. Not saved.
    int32_t RND_type = 1;   // 1 to 1048575 in use
    int32_t RND_count = 0;  // 1 to 2047 in use; 0 starts a new run of RND_type
    // A number from 0 to n - 1 (n >= 1).
    int32_t RND_get(int32_t n);
    // Seeds the sequence once per program run: from the host's millisecond clock, or from
    // settings.seed when one is set (reproducible games, tests and benchmarks).
    void initRandom(const Settings& settings, Host& host);

    // A fresh map: field, forest, villages, commercial seeds, the growth order.
    void createMap();
    // One hour of city growth.
    void develop();
    // Resistance of a cell to being replaced by a new building (INT32_MAX: never).
    int32_t eviction(int32_t y, int32_t x);
    // Highest land value among the four neighbours of linear cell yx; -1 outside the map.
    int32_t searchNeiLandVal(int32_t yx);
    // Road axes (17, 68 or both) that growth would lay on linear cell a; 0 for none.
    int32_t getRoadExtends(int32_t a);
    int32_t getRoadExtends_main(int32_t a, int32_t w, int32_t v);
    // Neighbouring roads that run along cell (y, x), 0 to 4.
    int32_t getRoadNeighbor(int32_t y, int32_t x);

    // Workers of develop(): one station's building, one cell of the land-value sweep.
    void develop_building(int32_t s);
    void develop_landValue(int32_t p);
    // One sweep of forest spreading over open field; returns the cells turned.
    int32_t createMap_spread();

private:
    WorldState& m_world;
    Accounts& m_accounts;
    std::unique_ptr<SimulationCache> m_simCache;
    TrainRails* m_trainRails;  // m_simCache's, for track() inline: train motion asks at every event
};
