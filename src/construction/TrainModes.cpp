// The train list, the train command window, the follow mode and the direction arrow.
#include "world/MainCanvas.h"
#include "world/Train.h"

void MainCanvas::setCursorTrain(int32_t index) {
    if (!Train::isArrange(index)) return;
    Train::renewRYX(index);
    const int32_t cy = Train::getRCY(index), cx = Train::getRCX(index);
    m_swa[3] = static_cast<int16_t>(cy);
    m_swa[4] = static_cast<int16_t>(cx);
    m_sdwa[12] = cy * 25;
    m_sdwa[13] = cx * 25;
    m_swa[1] = static_cast<int16_t>(cy * 25 / 1600);
    m_swa[2] = static_cast<int16_t>(cx * 25 / 1600);
}
