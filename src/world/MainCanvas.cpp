#include "world/MainCanvas.h"

#include "toolkit/WkWnd.h"

// Fields carry their initial values in the fragments; what needs more than a value is set
// up by the subsystems' init calls below as they come.
MainCanvas::MainCanvas(Host& host, Settings settings) : Canvas(host), m_settings(std::move(settings)) {
    initWorld();
    initRandom();
    initTables();
    initTrains();
    init3D();
    initOnline();
    // The window toolkit's tables and the key table.
    m_wkw.init();
    initKey();
}

MainCanvas::~MainCanvas() = default;
