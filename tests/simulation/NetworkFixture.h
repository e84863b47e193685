#pragma once
// Builds small railway networks straight through the table operations, the way the track,
// station and train commands leave them: segments between cell centres with their track
// cells, junctions, stations with route points on the parallel track beside them, and
// placed trains. Shared by the scenario tests and the simulation benchmark.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "flow/GameFlow.h"
#include "game/Game.h"
#include "simulation/Accounts.h"
#include "simulation/Simulation.h"
#include "support/WkJLib.h"
#include "world/Bunki.h"
#include "world/Form.h"
#include "world/Rail.h"
#include "world/Station.h"
#include "world/Train.h"

namespace netfix {

constexpr int64_t U = 288000000LL;  // fine units per rail unit

inline int c(int cell) { return 64 * cell + 32; }
inline int sign(int v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// Empties every table, as a new game does.
inline void clearTables(Game& mc) {
    mc.worldForTest().rails.resize(0);
    mc.worldForTest().forms.resize(0);
    mc.worldForTest().stations.resize(0);
    mc.worldForTest().resizeTrains(0);
    mc.worldForTest().stations.resizeASS(0);
    mc.worldForTest().junctions.resize(0);
    mc.worldForTest().junctions.init(128);
}

// Track from cell (y0, x0) to (y1, x1) along one of the eight directions, as one segment.
inline int lay(Game& mc, int y0, int x0, int y1, int x1) {
    const int r = mc.worldForTest().rails.add(c(y0), c(x0), c(y1), c(x1));
    const int dy = sign(y1 - y0), dx = sign(x1 - x0);
    static const int kDir[3][3] = {{5, 6, 7}, {4, -1, 0}, {3, 2, 1}};
    const int d = kDir[dy + 1][dx + 1];
    const int steps = std::max(std::abs(y1 - y0), std::abs(x1 - x0));
    for (int i = 0; i <= steps; ++i) {
        const int y = y0 + i * dy, x = x0 + i * dx;
        int bits = mc.world().getMapTyp(y, x) == 4 ? (mc.world().getMapPrm(y, x) & 255) : 0;
        if (i < steps) bits |= 1 << d;
        if (i > 0) bits |= 1 << ((d + 4) % 8);
        mc.worldForTest().setMapTyp(y, x, 4, static_cast<int8_t>(bits));
        mc.worldForTest().setMapPr2(y, x, -1);
    }
    return r;
}

inline int junction(Game& mc, int y, int x) { return mc.worldForTest().junctions.add(c(y), c(x)); }

// A station at cell (y, x) with a route point on each neighbouring track cell whose
// segment runs along that side of the station; returns the station and appends its points.
inline int station(Game& mc, int y, int x, std::vector<int>* points = nullptr) {
    const int s = mc.worldForTest().stations.add(y, x);
    mc.worldForTest().setMapTyp(y, x, 6, s);
    struct Side {
        int dy, dx, w, v;
    } sides[] = {{-1, 0, 0, 1}, {1, 0, 0, 1}, {0, -1, 1, 0}, {0, 1, 1, 0}};
    for (const Side& side : sides) {
        const int ny = y + side.dy, nx = x + side.dx;
        if (mc.world().getMapTyp(ny, nx) != 4) continue;
        std::vector<int32_t> segs = mc.world().rails.searchMP(ny, nx, side.w, side.v);
        if (segs.empty()) continue;
        const int r = segs[0];
        const int64_t rp = WkJLib::getLength(mc.world().rails.iFY(r), mc.world().rails.iFX(r), c(ny), c(nx)) * U;
        const int f = mc.worldForTest().forms.add(s, r, rp, ny, nx);
        if (f < 0) continue;
        mc.worldForTest().setMapPr2(ny, nx, s);
        if (points) points->push_back(f);
    }
    return s;
}

// A bought train of the given type with the next number, placed at the centre of cell
// (y, x) heading (w, v).
inline int train(Game& mc, int type, int y, int x, int w, int v, int32_t colour = 0xFFFFFF) {
    const int n = mc.world().trains.size();
    mc.worldForTest().resizeTrains(n + 1);
    mc.worldForTest().trains.m_n[n] = static_cast<int16_t>(n);
    mc.worldForTest().trains.m_aRN[2 * n] = -1;
    mc.worldForTest().trains.m_Typ[n] = static_cast<int8_t>(type);
    mc.worldForTest().trains.m_Clr[n] = colour;
    mc.worldForTest().trains.setRail(mc.track(), n, c(y), c(x), w, v);
    return n;
}

inline void code(Game& mc, int f, int slot, int value) { mc.worldForTest().forms.setDD(f, slot, value); }

inline void curve(Game& mc, int j, int slot, bool on) { mc.worldForTest().junctions.setDia(j, slot, on); }

// A closed loop over rows r0..r1 and columns c0..c1 with its corners cut, and a junction on
// the top side with a siding going up three cells.
inline void loop(Game& mc, int r0, int r1, int c0, int c1) {
    const int cm = c0 + 8;
    lay(mc, r0, c0 + 1, r0, cm);
    lay(mc, r0, cm, r0, c1 - 1);
    lay(mc, r0, c1 - 1, r0 + 1, c1);
    lay(mc, r0 + 1, c1, r1 - 1, c1);
    lay(mc, r1 - 1, c1, r1, c1 - 1);
    lay(mc, r1, c1 - 1, r1, c0 + 1);
    lay(mc, r1, c0 + 1, r1 - 1, c0);
    lay(mc, r1 - 1, c0, r0 + 1, c0);
    lay(mc, r0 + 1, c0, r0, c0 + 1);
    lay(mc, r0, cm, r0 - 3, cm + 3);
    junction(mc, r0, cm);
}

// The busy world: a generated map with `rows` rows of eight loops, one train of its own on
// each (types spread over 0 to 24), stations between neighbouring loops with a point on
// each side, and timetables on every point and junction. Starts the clock at the first
// day at speed 22. With `trains` at 0 or more only the first that many loops get their train.
inline void loopWorld(Game& mc, int rows, int trains = -1) {
    clearTables(mc);
    mc.worldForTest().setSpeed(22);
    mc.worldForTest().setRefreshSetting(4);  // 100 ms refresh interval, the game's default
    mc.worldForTest().setClock(WorldState::START_DATE);
    mc.accountsForTest().setFund(mc.worldForTest(), 100000000);
    mc.simForTest().createMap();
    std::vector<int> points;
    int loops = 0;
    for (int row = 0; row < rows; ++row) {
        const int top = 38 * row + 1;
        const int r0 = top + 5, r1 = top + 30;
        for (int k = 0; k < 8; ++k) {
            const int c0 = 3 + 23 * k, c1 = c0 + 21;
            loop(mc, r0, r1, c0, c1);
            if (trains < 0 || loops < trains) train(mc, (loops * 7) % 25, r1, c0 + 4, 0, 1, 0x3366FF);
            ++loops;
        }
        // Stations between neighbouring loops, on the middle row of their sides.
        for (int k = 0; k < 7; ++k) station(mc, (r0 + r1) / 2, 3 + 23 * k + 22, &points);
    }
    // Stops until the hour in the morning rush, ten-minute stops or passes in the evening,
    // turn-backs at some points around noon; each junction sends its train into the siding
    // in one slot out of three.
    for (size_t i = 0; i < points.size(); ++i) {
        const int f = points[i];
        for (int s = 0; s < 72; ++s) {
            int v = 2;
            if (s >= 18 && s < 27) v = s % 3 == 2 ? 8 : 0;
            else if (s >= 51 && s < 57) v = i % 2 ? 3 : 4;
            else if (i % 5 == 0 && s >= 36 && s < 40) v = s == 39 ? 9 : 1;
            code(mc, f, s, v);
        }
    }
    for (int j = 0; j < mc.world().junctions.size(); ++j)
        for (int s = j % 3; s < 72; s += 3) curve(mc, j, s, true);
    mc.flowForTest().updateDate();
}

}  // namespace netfix
