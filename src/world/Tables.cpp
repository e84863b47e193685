#include "world/Bunki.h"
#include "world/Form.h"
#include "world/MainCanvas.h"
#include "world/Rail.h"
#include "world/Station.h"

void MainCanvas::initTables() {
    Rail::resize(0);
    Station::resize(0);
    Form::resize(0);
    // Emptied first so that a second game object in one run also starts with one free slot.
    Bunki::resize(0);
    Bunki::init(128);
}
