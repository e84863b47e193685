#include "world/MainCanvas.h"

void MainCanvas::renewPassenger(int32_t) {}
