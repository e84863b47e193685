/*
 * Sets the rail, station, form and junction tables to size 0, then initialises the junctions.
 */
#include "world/Bunki.h"
#include "world/Form.h"
#include "world/MainCanvas.h"
#include "world/Rail.h"
#include "world/Station.h"

void MainCanvas::initTables() {
    m_world.rails.resize(0);
    m_world.stations.resize(0);
    m_world.forms.resize(0);
    m_world.junctions.resize(0);
    m_world.junctions.init(128);
}
