// Drawing of the pending command: the planned track.
#include "support/WkJLib.h"
#include "world/MainCanvas.h"

void MainCanvas::putPlan() {
    if (m_iFY == -1) return;
    extendRail(WkJLib::getAngle8(m_swa[1] - m_iFY, m_swa[2] - m_iFX), 0);
}
