#include "world/MainCanvas.h"

void MainCanvas::setMapTyp3D(int32_t, int32_t) {}
