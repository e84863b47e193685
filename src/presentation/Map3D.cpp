// The 3D map view: ground colours, cursor, sun, visible range and the drawing of one frame.
#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "presentation/GameView.h"
#include "presentation/Map3DView.h"
#include "support/WkJLib.h"
#include "world/Rail.h"
#include "world/Station.h"
#include "world/Train.h"

int32_t GameView::getGroundColor3D(int32_t t) {
    switch (t) {
    case 0: return 0xDDCC66;
    case 1: return 0xAA9933;
    case 2: return 0x66EE33;
    case 3: return 0x449955;
    case 4: return 0xBBAA88;
    case 5: return 0xAAAAAA;
    case 6: return 0xEEEEEE;
    default: return 0xAA9933;
    }
}

void GameView::setMapTyp3D(int32_t y, int32_t x) {
    if (m_view.m_praGround.size() != 576 || !isOnMap(y, x)) return;
    Primitive& p = *m_view.m_praGround[static_cast<size_t>((y / 8) * 24 + x / 8)];
    p.getColorArray()[static_cast<size_t>((y % 8) * 8 + x % 8)] =
        getGroundColor3D(m_world.mapTypAt(y * MAP_SIZE + x));
}

void GameView::setMapTyp3DAll() {
    // The same colours as setMapTyp3D cell by cell, block by block: a stale ground repaints
    // all 36864 cells, so each block's colours are reached once and each type looked up once.
    if (m_view.m_praGround.size() != 576) return;
    std::array<int32_t, 256> colour;
    for (int t = 0; t < 256; ++t) colour[static_cast<size_t>(t)] = getGroundColor3D(static_cast<int8_t>(t));
    const int8_t* typ = m_world.mapTypLayer().data();
    // The blocks' colours lie apart in memory: the next block's are fetched while this one
    // is filled.
    auto colours = [this](int b) { return m_view.m_praGround[static_cast<size_t>(b)]->getColorArray().data(); };
    for (int by = 0; by < 24; ++by)
        for (int bx = 0; bx < 24; ++bx) {
            const int b = by * 24 + bx;
            if (b + 1 < 576) {
                const char* next = reinterpret_cast<const char*>(colours(b + 1));
                for (int line = 0; line < 256; line += 64) __builtin_prefetch(next + line, 1);
            }
            int32_t* c = colours(b);
            for (int r = 0; r < 8; ++r) {
                const int8_t* row = typ + (by * 8 + r) * MAP_SIZE + bx * 8;
                for (int k = 0; k < 8; ++k) c[r * 8 + k] = colour[static_cast<uint8_t>(row[k])];
            }
        }
    m_view.m_groundTyp3D = m_world.mapTypLayer();
    m_view.m_groundTypVersion3D = m_world.mapTypVersion();
}

void GameView::refreshGround3D() {
    if (m_view.m_praGround.size() != 576) return;
    if (m_view.m_bGround3DStale || m_view.m_groundTyp3D.size() != static_cast<size_t>(MAP_CELLS)) {
        setMapTyp3DAll();
        m_view.m_bGround3DStale = false;
        return;
    }
    if (m_view.m_groundTypVersion3D == m_world.mapTypVersion()) return;
    // The map's writers leave the view alone: the cells whose type differs from the one the
    // colours were painted for are found here, row by row (most rows are unchanged).
    const int8_t* typ = m_world.mapTypLayer().data();
    int8_t* shown = m_view.m_groundTyp3D.data();
    for (int y = 0; y < MAP_SIZE; ++y) {
        const int row = y * MAP_SIZE;
        if (std::memcmp(typ + row, shown + row, MAP_SIZE) == 0) continue;
        for (int x = 0; x < MAP_SIZE; ++x) {
            if (typ[row + x] == shown[row + x]) continue;
            shown[row + x] = typ[row + x];
            setMapTyp3D(y, x);
        }
    }
    m_view.m_groundTypVersion3D = m_world.mapTypVersion();
}

void GameView::set3dCursor() {
    const int32_t cx = m_world.focusX() / 25, cy = m_world.focusY() / 25;
    m_view.m_prCursorP->getVertexArray() = {cx, cy, 0, cx + 20, cy - 20, 120, cx - 20, cy + 20, 120};
    const int32_t x0 = m_world.cursorX() * 64, y0 = m_world.cursorY() * 64;
    std::vector<int32_t>& v = m_view.m_prCursorW->getVertexArray();
    const int32_t ab[3][2] = {{-7, 70}, {-4, 67}, {-1, 64}};
    for (int s = 0; s < 3; ++s) {
        const int32_t a = ab[s][0], b = ab[s][1];
        const int32_t q[24] = {x0 + a, y0 + a, 1, x0 + b, y0 + a, 1, x0 + b, y0 + a, 1, x0 + b, y0 + b, 1,
                               x0 + b, y0 + b, 1, x0 + a, y0 + b, 1, x0 + a, y0 + b, 1, x0 + a, y0 + a, 1};
        std::copy(q, q + 24, v.begin() + s * 24);
    }
}

void GameView::setPrimitiveTrainClr(int32_t c) {
    for (int i = 0; i < 5; ++i) m_view.m_prTrain->getColorArray()[static_cast<size_t>(i)] = c;
}

bool GameView::getSun3D(int64_t clock, float& intensity, Vector3D& direction) {
    int64_t ms = clock % 86400000;
    if (ms < 0) ms += 86400000;
    const int64_t u = 43200000 - ms;
    const int64_t q = 32400000 - std::llabs(u);
    if (q <= 3600000) return false;
    intensity = 0.82f - (32400000.0f / static_cast<float>(q)) / 11.0f;
    direction = Vector3D(static_cast<float>(-u) / 3600000.0f, 2, -3);
    return true;
}

void GameView::getViewSpan3D(int32_t zoom, int32_t w, int32_t h, int32_t& spanX, int32_t& spanY) {
    const int64_t s = static_cast<int64_t>(zoom) * 128;
    if (w <= 0 || h <= 0) {
        spanX = spanY = static_cast<int32_t>(s);
    } else if (w >= h) {
        spanX = static_cast<int32_t>(s * w / h);
        spanY = static_cast<int32_t>(s);
    } else {
        spanX = static_cast<int32_t>(s);
        spanY = static_cast<int32_t>(s * h / w);
    }
}

bool GameView::isSeaEverywhere3D(const Vector3D& eye, const Vector3D& look, const Vector3D& up, int32_t spanX,
                                 int32_t spanY) {
    const std::array<float, 16> m = Transform::lookAtMatrix(eye, look, up);
    // Rows of the camera turn: side, up, backward; m[12..14] the moved origin.
    const double side[3] = {m[0], m[4], m[8]}, upw[3] = {m[1], m[5], m[9]}, back[3] = {m[2], m[6], m[10]};
    const double half[2] = {static_cast<double>(spanX / 2), static_cast<double>(spanY / 2)};
    constexpr double MARGIN = 64, LO = -4096 + MARGIN, HI = 16384 - MARGIN, FAR = 32767 - 1024;
    for (int corner = 0; corner < 4; ++corner) {
        const double ex = corner & 1 ? half[0] : -half[0], ey = corner & 2 ? half[1] : -half[1];
        // The window corner's point in the eye plane, and its view ray forward (-back).
        double p[3];
        for (int i = 0; i < 3; ++i) p[i] = side[i] * (ex - m[12]) + upw[i] * (ey - m[13]) + back[i] * (0 - m[14]);
        if (back[2] <= 0) return false;
        const double t = (p[2] - SEA_Z) / back[2];   // distance to the sea's plane
        if (t < MARGIN || t > FAR) return false;
        const double x = p[0] - back[0] * t, y = p[1] - back[1] * t;
        if (x < LO || x > HI || y < LO || y > HI) return false;
    }
    return true;
}

int32_t GameView::getRange3D() const {
    int32_t spanX = 0, spanY = 0;
    getViewSpan3D(m_world.zoom(), getWidth(), getHeight(), spanX, spanY);
    return std::max(spanX, spanY) / 64;
}

bool GameView::isInRange3D(int32_t my, int32_t mx) const {
    const int32_t r = getRange3D();
    const int32_t ay = m_world.cursorY(), ax = m_world.cursorX();
    return my >= ay - r && my <= ay + r && mx >= ax - r && mx <= ax + r;
}

void GameView::drawMap3D(const Map3DMarks& k) {
    init3D();
    refreshGround3D();
    const int W = getWidth(), H = getHeight();
    int32_t spanX = 0, spanY = 0;
    getViewSpan3D(m_world.zoom(), W, H, spanX, spanY);
    const float cx = static_cast<float>(m_world.focusX() / 25), cy = static_cast<float>(m_world.focusY() / 25);
    const Vector3D eye(cx - 1000, cy - 1000, 815), look(cx, cy, 0), up(0, 0, 1);
    // When the sea fills the whole window, clearing to its colour gives the same picture as
    // drawing it, for a fraction of the renderer's work.
    const bool seaEverywhere = isSeaEverywhere3D(eye, look, up, spanX, spanY);

    // Made before the clear, which may paint the sea: making it clears the buffers.
    if (!m_view.m_g3d) m_view.m_g3d = std::make_unique<Graphics3D>();
    glViewport(0, 0, W, H);
    m_view.m_g3d->clearFrame(seaEverywhere ? SEA_COLOR & 0xFF : 0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    Graphics3D& g3 = *m_view.m_g3d;
    g3.beginBatch();

    g3.setParallelView(spanX, spanY);
    m_view.m_trans.lookAt(eye, look, up);

    Light ambient;
    ambient.setMode(Light::AMBIENT);
    ambient.setIntensity(4.0f);
    g3.addLight(ambient, nullptr);
    float sunLevel = 0;
    Vector3D sunWay;
    if (getSun3D(m_world.clock(), sunLevel, sunWay)) {
        Light sun;
        sun.setMode(Light::DIRECTIONAL);
        sun.setIntensity(sunLevel);
        sun.setVector(sunWay);
        g3.addLight(sun, nullptr);
    }

    // The tiles within r of the cursor tile.
    const int32_t r = getRange3D();
    const int32_t ay = m_world.cursorY(), ax = m_world.cursorX();
    auto inRange = [&](int32_t my, int32_t mx) {
        return my >= ay - r && my <= ay + r && mx >= ax - r && mx <= ax + r;
    };
    const int32_t y0 = std::max(0, ay - r), y1 = std::min(MAP_SIZE - 1, ay + r);
    const int32_t x0 = std::max(0, ax - r), x1 = std::min(MAP_SIZE - 1, ax + r);

    // Ground blocks and buildings wholly outside the window are not handed over: the
    // renderer would leave out every face of theirs.
    const Map3DView view(eye, look, up, spanX, spanY);
    // The sea, the ground, the buildings and the platforms stay put from frame to frame while
    // the camera does: the renderer draws again what it collected for them the frame before.
    g3.beginStill();
    // The sea and the ground lie under everything else: drawn last, most of them is thrown
    // away by the depth test before it is shaded.
    g3.beginUnderlay();
    if (!seaEverywhere) g3.renderObject3D(m_view.m_prSea.get(), nullptr);
    g3.beginUnderlay();
    for (int by = 0; by < 24; ++by) {
        if (by * 8 + 7 < ay - r || by * 8 > ay + r) continue;
        for (int bx = 0; bx < 24; ++bx) {
            if (bx * 8 + 7 < ax - r || bx * 8 > ax + r) continue;
            if (m_view.m_bPassOver3D && view.isOutside(bx * 512, by * 512, 0, bx * 512 + 512, by * 512 + 512, 0))
                continue;
            g3.renderObject3D(m_view.m_praGround[static_cast<size_t>(by * 24 + bx)].get(), nullptr);
        }
    }
    g3.endUnderlay();

    Transform t;
    const std::array<int32_t, 6>& box = m_view.m_buildingBox3D;
    for (int my = y0; my <= y1; ++my) {
        // Rows of tiles wholly outside are passed over at once.
        if (m_view.m_bPassOver3D && view.isOutside(x0 * 64 + 32 + box[0], my * 64 + 32 + box[1], box[2],
                                                   x1 * 64 + 32 + box[3], my * 64 + 32 + box[4], box[5]))
            continue;
        for (int mx = x0; mx <= x1; ++mx) {
            const int32_t type = m_world.mapTypAt(my * MAP_SIZE + mx);
            if (type < 7 || type > 30) continue;
            const int32_t px = mx * 64 + 32, py = my * 64 + 32;
            if (m_view.m_bPassOver3D &&
                view.isOutside(px + box[0], py + box[1], box[2], px + box[3], py + box[4], box[5]))
                continue;
            t.translate(static_cast<float>(px), static_cast<float>(py), 0);
            g3.renderObject3D(m_view.m_graBuilding[static_cast<size_t>(type - 7)].get(), &t);
        }
    }

    for (int i = 0; i < m_world.stations.size(); ++i) {
        const int32_t sy = m_world.stations.y(i), sx = m_world.stations.x(i);
        if (sy < 0 || !inRange(sy, sx)) continue;
        Transform s;
        s.translate(static_cast<float>(sx * 64 + 32), static_cast<float>(sy * 64 + 32), 0);
        g3.renderObject3D(m_view.m_prPlatform.get(), &s);
    }
    g3.endStill();

    for (int n = 0; n < m_world.trains.size(); ++n) {
        if (!m_world.trains.isArrange(n) || !inRange(m_world.trains.getMY(n, 0), m_world.trains.getMX(n, 0))) continue;
        setPrimitiveTrainClr(m_world.trains.m_Clr[static_cast<size_t>(n)]);
        // Where the train is now: the points the frame flow has just put in its snapshot.
        const std::vector<int32_t> c = m_world.trains.getRCYX(track(), n);
        Transform s;
        s.translate(static_cast<float>(c[1]), static_cast<float>(c[0]), 0);
        s.rotate(0, 0, 1, static_cast<float>(WkJLib::getAngle360(m_world.trains.getVector(track(), n))));
        g3.renderObject3D(m_view.m_prTrain.get(), &s);
    }

    // A segment of track from (fy, fx) to (ty, tx) in rail units: the one-tile model stretched.
    auto rail = [&](int32_t fy, int32_t fx, int32_t ty, int32_t tx) {
        Transform s;
        s.translate(static_cast<float>((fx + tx) / 2), static_cast<float>((fy + ty) / 2), 0);
        s.rotate(0, 0, 1, static_cast<float>(WkJLib::getAngle(fy, fx, ty, tx)));
        s.scale(static_cast<float>(WkJLib::getLength(fy, fx, ty, tx)) / 64.0f, 1, 1);
        g3.renderObject3D(m_view.m_prRail.get(), &s);
    };

    if (k.iFY != -1) {
        if (k.iFT == 0) {
            if (k.iPutRailFY != k.iPutRailTY || k.iPutRailFX != k.iPutRailTX)
                rail(k.iPutRailFY, k.iPutRailFX, k.iPutRailTY, k.iPutRailTX);
        } else {
            for (int my = y0; my <= y1; ++my)
                for (int mx = x0; mx <= x1; ++mx) {
                    if (m_view.m_sbaSelectRegion[static_cast<size_t>(my * MAP_SIZE + mx)] == 0) continue;
                    Transform s;
                    s.translate(static_cast<float>(mx * 64), static_cast<float>(my * 64), 0);
                    g3.renderObject3D(m_view.m_prSelectRegion.get(), &s);
                }
        }
    }

    for (int i = 0; i < m_world.rails.size(); ++i) {
        if (!m_world.rails.isValid(i)) continue;
        rail(m_world.rails.iFY(i), m_world.rails.iFX(i), m_world.rails.iTY(i), m_world.rails.iTX(i));
    }

    if (k.iArrow != -1) {
        Transform s;
        s.translate(static_cast<float>(ax * 64), static_cast<float>(ay * 64), 0);
        s.rotate(0, 0, 1, static_cast<float>(getArrowAngle3D(k.iArrow)));
        g3.renderObject3D(m_view.m_prArrow.get(), &s);
    } else if (!k.bTrainLock) {
        set3dCursor();
        g3.renderObject3D(m_view.m_prCursorP.get(), nullptr);
        g3.renderObject3D(m_view.m_prCursorW.get(), nullptr);
    }
    g3.flushBuffer();
}
