#pragma once
// What only drawing needs and writes: the cell units of the current window size, the fonts,
// the drawing object, the 3D scene and the caches kept between frames. Painting reads the
// world and the session and writes nothing but this; the flow may read it (the cell size
// maps the mouse to cells) and renews it through the view's own operations (window size,
// zoom).
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/DJFont.h"
#include "graphics/Graphics3D.h"
#include "graphics/WkGrph.h"
#include "world/WorldState.h"

struct ViewState {
    // Cell size of the 2D map in pixels, from the zoom and the window size. 27 is what
    // zoom 7 gives on the 480 x 480 start-up canvas.
    int32_t m_iBlockSize = 27;
    // Cell unit of the timetable strip: W / 80 and H / 80 (set with the cell size).
    int32_t m_iDiaSizeY = 6;
    int32_t m_iDiaSizeX = 6;
    // One composed pixel row of map tiles, kept between frames.
    std::vector<uint32_t> m_iaMapRow;

    // The drawing object of the game, shared with the window toolkit while a frame is drawn.
    WkGrph m_wkg;
    // Medium, small and tiny fonts of the current window size (null until initFont succeeds).
    std::unique_ptr<DJFont> m_fontM;
    std::unique_ptr<DJFont> m_fontS;
    std::unique_ptr<DJFont> m_fontT;
    // The reference size they were made for: the smaller side of the client area (0 before
    // initFont).
    int32_t m_iScr = 0;

    // The 3D map view. Its models are built once (init3D) and changed in place afterwards.
    std::unique_ptr<Primitive> m_prSea;
    std::vector<std::unique_ptr<Primitive>> m_praGround;    // 576 blocks of 8 x 8 tiles
    std::vector<std::unique_ptr<Primitive>> m_praBuilding;  // two slots per building type
    std::vector<std::unique_ptr<Group>> m_graBuilding;      // one per cell type 7 to 30
    std::unique_ptr<Primitive> m_prPlatform;
    std::unique_ptr<Primitive> m_prTrain;
    std::unique_ptr<Primitive> m_prRail;
    std::unique_ptr<Primitive> m_prArrow;
    std::unique_ptr<Primitive> m_prCursorP;
    std::unique_ptr<Primitive> m_prCursorW;
    std::unique_ptr<Primitive> m_prSelectRegion;
    // Whether ground blocks and buildings wholly outside the window are passed over (on; the
    // picture is the same, which tests check against frames with everything in range).
    bool m_bPassOver3D = true;
    // The box around a tile's centre that holds every building model (x0, y0, z0, x1, y1, z1).
    std::array<int32_t, 6> m_buildingBox3D{};
    Transform m_trans;
    // The renderer, made by the first 3D frame, when a GL context is current.
    std::unique_ptr<Graphics3D> m_g3d;
    // The cells of the pending land rectangle, one mark per cell, filled from the estimate
    // by putMap3D for the pass.
    std::vector<int8_t> m_sbaSelectRegion = std::vector<int8_t>(WorldState::MAP_CELLS);
    // The ground colours are stale after a load; the next 3D frame repaints them all.
    bool m_bGround3DStale = false;
    // The type layer the ground colours were painted for, and the world's mapTypVersion()
    // then: while that stays, no cell needs comparing.
    std::vector<int8_t> m_groundTyp3D;
    uint32_t m_groundTypVersion3D = 0;
};
