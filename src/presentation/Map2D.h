#pragma once
// The 2D map of one frame: the map layer (ground, track, stop blocks, trains), the cursor
// frames with the read-out, the preview of the pending command and the direction arrow. It
// reads the world, the session and the frame it is given, and draws with the view's drawing
// object; the view's state is all it writes.
#include <cstdint>

#include "support/Numbers.h"
#include "world/Grid.h"
#include "world/ScreenCoords.h"
#include "world/Train.h"

class DJFont;
class Graphics;
class Session;
class GameWindows;
class WorldState;
struct ViewState;

// What one frame's map is drawn for besides the world and the session: the canvas in screen
// units, the frame's font, the track the trains run on (with the simulation's cache of their
// positions), and the game's windows (the coordinate read-out is one of them).
struct MapFrame {
    ScreenCoords screen;
    DJFont* font = nullptr;
    TrainTrack track;
    const GameWindows& windows;
};

class Map2D : private Numbers, private Grid {
public:
    Map2D(const WorldState& world, const Session& session, ViewState& view, const MapFrame& frame);

    // The 2D map layer alone, whatever the view setting.
    void putMap_2D(Graphics& g) const;
    // Its passes: the tiles with the grid, the track with stop blocks, the placed trains.
    void putMap_tiles(Graphics& g) const;
    void putMap_track() const;
    void putMap_trains() const;
    // One track segment in rail units with band colour c, in the 2D view.
    void putRail(int32_t fy, int32_t fx, int32_t ty, int32_t tx, int32_t c) const;
    void putRail2D(int32_t fy, int32_t fx, int32_t ty, int32_t tx, int32_t c) const;
    // Cursor frames, the coordinate read-out (as the frame flow filled it) and the preview of
    // the pending command.
    void putCursor(Graphics& g) const;
    // The planned track from the start tile toward the cursor, when the cursor is hidden.
    void putPlan() const;
    // The part of putCursor that belongs to a pending command: the start-tile frame (2D view)
    // and the preview of the track plan or land rectangle, drawn from the command's estimate.
    // putCursor calls it after the coordinate read-out.
    void putCursorPlan() const;
    // One cell of the land rectangle.
    void putRegionCell(int32_t y, int32_t x) const;
    // The red arrow on the cursor tile in the session's direction (2D view only).
    void drawArrow() const;

    // Fill colour of a cell type on the 2D map; -1 for no fill.
    static int32_t getMapColor2D(int32_t t, int32_t pr2);
    // Colour of a passenger label for p aboard (0 to 255).
    static int32_t getTakeRateColor(int32_t p);

private:
    // Makes g the surface of the drawing object, with the frame's font.
    void bindSurface(Graphics& g) const;

    const WorldState& m_world;
    const Session& m_session;
    ViewState& m_view;
    const MapFrame m_frame;
};
