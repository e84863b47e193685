/*
 * Resets the train table with its per-slot station entries, and finds trains by head cell.
 */
#include "world/MainCanvas.h"
#include "world/Station.h"
#include "world/Train.h"

void MainCanvas::initTrains() {
    m_world.resizeTrains(0);
    m_world.stations.m_aSS.clear();
}

int32_t MainCanvas::getMapTrain(int32_t y, int32_t x) const {
    // Tails (end 1) don't count; the lowest slot wins a shared cell.
    for (int n = 0; n < m_world.trains.size(); ++n)
        if (m_world.trains.isArrange(n) && m_world.trains.getMY(n, 0) == y && m_world.trains.getMX(n, 0) == x) return n;
    return -1;
}
