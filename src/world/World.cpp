#include "world/MainCanvas.h"

void MainCanvas::initWorld() {}
