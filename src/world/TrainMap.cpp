#include "world/MainCanvas.h"
#include "world/Station.h"
#include "world/Train.h"

void MainCanvas::initTrains() {
    Train::resize(0);
    Station::m_aSS.clear();
}

int32_t MainCanvas::getMapTrain(int32_t y, int32_t x) const {
    for (int n = 0; n < Train::size(); ++n)
        if (Train::isArrange(n) && Train::m_aMY[2 * n] == y && Train::m_aMX[2 * n] == x) return n;
    return -1;
}
