#include "world/MainCanvas.h"

void MainCanvas::develop() {}
