#include "world/MainCanvas.h"

int32_t MainCanvas::getHour(int64_t ams) const {
    return static_cast<int32_t>((m_la[0] + ams) / 1000 / 60 / 60);
}

int32_t MainCanvas::getDiaTime() const { return static_cast<int32_t>((m_la[0] / 1000 / 60 / 20) % 72); }

int32_t MainCanvas::getRRate() const {
    switch (m_sba[10]) {
    case 0: return 16;
    case 1: return 20;
    case 2: return 40;
    case 3: return 50;
    case 4: return 100;
    case 5: return 200;
    default: return 1000;
    }
}
