// The command steps of track, stations, land and trains, as the in-game frame runs them.
#include "world/MainCanvas.h"

bool MainCanvas::isConfirmStep(int32_t cmd) {
    switch (cmd) {
    case 102: case 111: case 201: case 211: case 52: case 62: case 300: return true;
    default: return false;
    }
}

bool MainCanvas::isCursorStep(int32_t cmd) {
    switch (cmd) {
    case 100: case 101: case 110: case 200: case 210: case 50: case 51: case 60: case 61: case 310: return true;
    default: return false;
    }
}
