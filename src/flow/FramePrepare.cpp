// The flow's side of a frame before it is drawn: what the game works out for the frame it
// shows (the view that follows a train, the trains' snapshot points at the 3D view) is
// brought up to date here, so that drawing changes no game state.
#include "world/MainCanvas.h"
#include "world/Train.h"

void MainCanvas::prepareFrame(const Graphics& g) {
    switch (m_session.state()) {
    case GameState::Game:
        if (drawsGameMap(g)) prepareMap(isMap3D(g));
        break;
    case GameState::End:
    case GameState::Ranking:
        // These frames show the 2D map whatever the view setting.
        prepareMap(false);
        break;
    default:
        break;
    }
}

void MainCanvas::prepareMap(bool map3D) {
    if (m_session.trainLock() != 0) setCursorTrain(m_iTrainNo);
    if (!map3D) return;
    // The 3D view shows each train in its range where it is now, and its snapshot keeps
    // that point.
    for (int n = 0; n < m_world.trains.size(); ++n)
        if (m_world.trains.isArrange(n) && isInRange3D(m_world.trains.getMY(n, 0), m_world.trains.getMX(n, 0)))
            m_world.trains.renewRYX(track(), n);
}
