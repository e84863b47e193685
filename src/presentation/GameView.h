#pragma once
// The presentation of one game: the frame's composition, the 3D view, the panels and the
// information windows, with the fonts and cell sizes they are drawn in. It reads the game's
// world, session, windows, month history, canvas size and the track its trains run on, all as
// const, and writes nothing but its own ViewState; the game object owns one and routes the
// host's paint to it.
#include <cstdint>
#include <memory>
#include <vector>

#include "presentation/ViewState.h"
#include "support/Numbers.h"
#include "world/Grid.h"

class CanvasSize;
class DJFont;
class GameHistory;
class GameWindows;
class Graphics;
struct DiaFrame;
struct MapFrame;
struct ScreenCoords;
class Session;
class Simulation;
class WorldState;
struct TrainTrack;

class GameView : private Numbers, private Grid {
public:
    // The view of one game's parts; they belong to the same game and outlive the view. The
    // canvas size is what it draws for, the simulation gives the track the trains run on.
    GameView(const WorldState& world, const Session& session, const GameWindows& windows, const GameHistory& history,
             const CanvasSize& size, const Simulation& sim);

    // What drawing keeps between frames; the flow reads the cell size and the fonts here.
    const ViewState& state() const { return m_view; }
    // Tests and benchmarks set the view's switches and look into its models through this.
    ViewState& stateForTest() { return m_view; }

    // --- The frame's composition.

    // Draws one whole frame for the current game state into g, when the state draws one.
    void paint(Graphics& g);
    bool drawsFrame() const;
    // Whether this frame of the main game draws the map layer (the frame flow settles
    // the session's putMap by it).
    bool drawsGameMap(const Graphics& g) const;
    // Its parts: the main game (state 11), and the map with the result window (12, 14).
    void paint_game(Graphics& g);
    void paint_result(Graphics& g);
    // Makes g the surface of the drawing object and hands that object to the toolkit.
    void bindSurface(Graphics& g);
    // Toolkit windows by slot, skipping slots that hold no window (before setScreen): draw.
    void putWnd(int32_t n);
    // The message window, as the frame flow filled it.
    void putMsgWnd();
    // The map layer: ground, track, stop blocks and trains (the 3D pass in the 3D view; the
    // 2D one is presentation/Map2D.h's).
    void putMap(Graphics& g);
    // What the 2D map and the timetable strip of this game's frame are drawn for: the canvas,
    // the font, the trains' track and the windows (presentation/Map2D.h, TrainPanels.h).
    MapFrame mapFrame() const;
    DiaFrame diaFrame() const;
    // Screen units of the 2D map for the canvas as it stands: the world's view centre and
    // this view's cell size.
    ScreenCoords screen() const;

    // --- Fonts and cell sizes.

    // Makes the fonts for the window size; false while the window has no size. An unchanged
    // size keeps the fonts there are.
    bool initFont();
    // The font of the current frame (the medium one on the title screens); null before
    // initFont.
    DJFont* getDJFont() const;
    int32_t getFontSize() const;
    // Half-width characters that fit across the window.
    int32_t getTextWidth() const;
    // The smallest cell size of the 2D map on a canvas of h x w.
    static int32_t getMinBlockSize(int32_t h, int32_t w);
    // The cell sizes for a canvas of h x w at a zoom: the 2D map's cell and the timetable
    // strip's unit (a 80th of the canvas).
    void renewCellSizes(int32_t h, int32_t w, int32_t zoom);
    // The timetable strip's unit alone (the boot sets a 60th of the canvas).
    void setDiaCell(int32_t sizeY, int32_t sizeX);

    // --- The 3D map view: its models, renderer and caches are in the view's state.

    // What the view shows of the pending command and of the cursor mode (the flow's state).
    struct Map3DMarks {
        int32_t iFY = -1;        // start tile of a command set (m_iFY)
        int32_t iFT = 0;         // 0 track, else land (m_iFT)
        int32_t iArrow = -1;     // direction arrow shown (m_iArrow)
        int32_t bTrainLock = 0;  // follow-the-train mode (m_bTrainLock)
        int32_t iPutRailFY = 0;  // the planned segment of the track estimate, rail units
        int32_t iPutRailFX = 0;
        int32_t iPutRailTY = 0;
        int32_t iPutRailTX = 0;
    };

    // Builds every model once; later calls do nothing.
    void init3D();
    // Paints the 3D ground colour of one cell from its type.
    void setMapTyp3D(int32_t y, int32_t x);
    // Every cell's ground colour, and the type layer they were painted for.
    void setMapTyp3DAll();
    // A load leaves the ground colours stale instead of repainting all of them, which the 2D
    // view never needs: the next 3D frame repaints them (refreshGround3D) before drawing.
    void markGround3DStale() { m_view.m_bGround3DStale = true; }
    // Before a 3D frame: repaints what is stale, and the cells whose type changed since the
    // colours were painted (the map's writers do not tell the view).
    void refreshGround3D();
    void set3dCursor();
    void setPrimitiveTrainClr(int32_t c);
    // The map layer of the 3D view: renders the scene into the current GL context (the host
    // makes it current before paint), with the pending command's marks and the cursor as the
    // game state holds them.
    void putMap3D();
    // Whether the map layer of a frame on surface g is the 3D scene: the 3D view is on and g
    // is the GL surface. Frames on the software surface (the end-of-game screens) show the 2D
    // map instead, since a scene rendered there would never reach the window.
    bool isMap3D(const Graphics& g) const;
    // The 3D frame shows the tiles within getRange3D() of the cursor tile on each axis, for
    // the zoom and the canvas size.
    int32_t getRange3D() const;
    bool isInRange3D(int32_t my, int32_t mx) const;
    // Renders the 3D map layer into the current GL context, for a canvas of getWidth() x
    // getHeight() pixels, with the given marks.
    void drawMap3D(const Map3DMarks& marks);
    void createGroup(int32_t no, int32_t type);
    void createGroup_main(int32_t no, const std::vector<int32_t>& faces, int32_t colour);
    static std::unique_ptr<Primitive> createPrimitive(const std::vector<int32_t>& faces, int32_t colour, int32_t type);
    static void createNormalArray(Primitive& p);

    // The sea: its colour and height.
    static constexpr int32_t SEA_COLOR = 0x000066;
    static constexpr int32_t SEA_Z = -1;
    // Whether the sea covers the whole window for this camera and view span (every window
    // corner sees it, well inside its edges and the depth range).
    static bool isSeaEverywhere3D(const Vector3D& eye, const Vector3D& look, const Vector3D& up, int32_t spanX,
                                  int32_t spanY);
    // Ground colour of a cell type.
    static int32_t getGroundColor3D(int32_t t);
    // The sun at a game clock: false at night (04:00 to 20:00 exclusive is day).
    static bool getSun3D(int64_t clock, float& intensity, Vector3D& direction);
    // Width and height spans of the parallel view in map units for a zoom and canvas size.
    static void getViewSpan3D(int32_t zoom, int32_t w, int32_t h, int32_t& spanX, int32_t& spanY);
    // Degrees the arrow model turns for a direction 0 to 7 (0 east, counter-clockwise).
    static int32_t getArrowAngle3D(int32_t arrow) { return (arrow + 6) * 45 % 360; }

    // --- The panels and the information windows.

    // The date and time windows and the fund panel, as the frame flow filled them.
    void putDTWnd();
    void putFundWnd();
    // The open information window (graphs or help), drawn over everything else of the game
    // screen.
    void putInfo();
    // The font of the windows' text: the game's font, but never larger than the small one,
    // so that charts and help keep room at the smallest window.
    DJFont* getInfoFont() const;

private:
    // The game's canvas size and the track its trains run on.
    int getWidth() const;
    int getHeight() const;
    TrainTrack track() const;

    const WorldState& m_world;
    const Session& m_session;
    const GameWindows& m_windows;
    const GameHistory& m_history;
    const CanvasSize& m_size;
    const Simulation& m_sim;
    ViewState m_view;
};
