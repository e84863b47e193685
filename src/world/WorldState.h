#pragma once
// The tables of one world: track, stations, route points, junctions and trains. Ordinary
// values owned by the game object, so that two games in one process keep apart; what is
// derived from them (the simulation's caches) lives with the simulation, not here.
#include "world/Bunki.h"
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
};
