/*
 * Keeps the trains in parallel arrays with two entries per train, head at 2n and tail at 2n + 1,
 * each a directed rail and a position that shrinks as the train runs. Placing, changing rails and
 * reversing alter these pairs and then settle the next route point or the stopping distance. Map
 * points are worked out from the pairs through the track cache and kept as snapshots. Cell
 * searches and collisions compare the snapshots, so renewMYX() has to run after a move.
 */
#include "world/Train.h"

#include <cstddef>
#include <utility>

#include "support/WkJLib.h"
#include "world/Rail.h"
#include "world/Form.h"
#include "world/Station.h"
#include "world/TrainRails.h"


// For 5 trains there are 10 ends and 80 passenger groups. The array in stations follows the same
// group count, so it is resized along with these.
void Train::resize(int i, Station& stations) {
    settleSnapshots();
    ++m_due.writes;
    m_n = WkJLib::arrayresize(m_n, i, static_cast<int16_t>(-1));
    m_aRN = WkJLib::arrayresize(m_aRN, 2 * i, static_cast<int16_t>(-2));
    m_aRP = WkJLib::arrayresize(m_aRP, 2 * i);
    m_NF = WkJLib::arrayresize(m_NF, i);
    m_NP = WkJLib::arrayresize(m_NP, i);
    m_aPaH = WkJLib::arrayresize(m_aPaH, GROUPS * i);
    m_aPaO = WkJLib::arrayresize(m_aPaO, GROUPS * i);
    m_SP = WkJLib::arrayresize(m_SP, i);
    m_Typ = WkJLib::arrayresize(m_Typ, i);
    m_Clr = WkJLib::arrayresize(m_Clr, i);
    m_IncomeD = WkJLib::arrayresize(m_IncomeD, i);
    m_IncomeM = WkJLib::arrayresize(m_IncomeM, i);
    m_IncomeY = WkJLib::arrayresize(m_IncomeY, i);
    m_aMY = WkJLib::arrayresize(m_aMY, 2 * i);
    m_aMX = WkJLib::arrayresize(m_aMX, 2 * i);
    m_aRY = WkJLib::arrayresize(m_aRY, 2 * i);
    m_aRX = WkJLib::arrayresize(m_aRX, 2 * i);
    stations.resizeASS(static_cast<size_t>(GROUPS * i));
}

void Train::fitPassengerStations(Station& stations) const {
    if (stations.sizeASS() < static_cast<size_t>(GROUPS * size()))
        stations.resizeASS(static_cast<size_t>(GROUPS * size()));
}

int Train::toIndex(int no) const {
    for (int i = 0; i < size(); ++i)
        if (m_n[i] == no) return i;
    return -1;
}

void Train::setNonPlacement_Rail(int rn) {
    // The mask drops the reverse flag, so either direction matches; only the head's segment is
    // looked at. A -1 in a list from Rail::remove() matches nothing, as the masked value is 0 to
    // 4095.
    for (int i = 0; i < size(); ++i)
        if (isValid(i) && (m_aRN[2 * i] & 4095) == rn) setNonPlacement(i);
}

void Train::setNonPlacement_Rail(const std::vector<int32_t>& list) {
    for (int32_t rn : list) setNonPlacement_Rail(rn);
}

// The point of end i (2n + p): Rail::getPos of its rail at its position in whole rail units.
// Track removed right behind a train can free the tail's segment until the tail catches up
// with the head's; the end then stays where it was last seen.
namespace {

// Tries the cache's fast answer, then the last point stored for this end, then a full lookup, and
// finally the snapshot.
void pointOf(const Train& trains, const TrainTrack& t, int i, int32_t& y, int32_t& x) {
    const Rail& rails = t.rails;
    const int32_t rn = trains.m_aRN[i];
    // Truncating by 1152, 1000 and 250 in turn is truncating by their product.
    const int32_t l = static_cast<int32_t>(trains.m_aRP[i] / (1152LL * 1000 * 250));
    const int32_t s = rn & 4095;
    if (rn >= 0 && t.cache.pointFast(rn, l, y, x)) return;
    if (rn >= 0 && s < rails.size()) {
        // The last point worked out for each end: a standing train's ends are not worked
        // out again.
        std::vector<TrainRails::LastPoint>& last = t.cache.lastPoint;
        if (static_cast<size_t>(i) >= last.size()) last.resize(static_cast<size_t>(i) + 1);
        TrainRails::LastPoint& c = last[static_cast<size_t>(i)];
        // The segment's ends are part of the key: a slot can be cut or reused for other track
        // while rn and l stay the same.
        if (c.rn == rn && c.l == l && c.fy == rails.iFY(s) && c.fx == rails.iFX(s) && c.ty == rails.iTY(s) &&
            c.tx == rails.iTX(s)) {
            y = c.y;
            x = c.x;
            return;
        }
        // c is overwritten only on success, so a failed lookup is not stored as a point.
        if (t.cache.point(rails, rn, l, y, x)) {
            c = TrainRails::LastPoint{rn, l, rails.iFY(s), rails.iFX(s), rails.iTY(s), rails.iTX(s), y, x};
            return;
        }
    } else if (t.cache.point(rails, rn, l, y, x)) {
        return;
    }
    y = trains.aRY()[i];
    x = trains.aRX()[i];
}

}  // namespace

std::vector<int32_t> Train::getRYX(const TrainTrack& t, int n, int p) const {
    std::vector<int32_t> yx(2);
    pointOf(*this, t, 2 * n + p, yx[0], yx[1]);
    return yx;
}

std::vector<int32_t> Train::getRCYX(const TrainTrack& t, int n) const {
    std::vector<int32_t> a = getRYX(t, n, 0);
    std::vector<int32_t> b = getRYX(t, n, 1);
    return {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2};
}

std::vector<int32_t> Train::getVector(const TrainTrack& t, int n) const {
    std::vector<int32_t> a = getRYX(t, n, 0);
    std::vector<int32_t> b = getRYX(t, n, 1);
    return {a[0] - b[0], a[1] - b[1]};
}

int32_t Train::getAngle360(const TrainTrack& t, int n) const {
    int32_t hy, hx, ty, tx;
    pointOf(*this, t, 2 * n, hy, hx);
    pointOf(*this, t, 2 * n + 1, ty, tx);
    int32_t a = WkJLib::getAngle360(hy - ty, hx - tx);
    // The plane angle can round up to 360 just below the +x axis; a train's heading is 0..359.
    return a == 360 ? 0 : a;
}

bool Train::isMYX(int n, int y, int x) const {
    settleSnapshots();
    return (m_aMY[2 * n] == y && m_aMX[2 * n] == x) || (m_aMY[2 * n + 1] == y && m_aMX[2 * n + 1] == x);
}

int Train::searchMYX(int y, int x) const {
    for (int i = 0; i < size(); ++i)
        if (isArrange(i) && isMYX(i, y, x)) return i;
    return -1;
}

int32_t Train::getTakeP(int n) const {
    int32_t s = 0;
    for (int g = 0; g < GROUPS; ++g) s += m_aPaH[GROUPS * n + g] + m_aPaO[GROUPS * n + g];
    return s;
}

int Train::searchTakeIndex(int n) const {
    for (int g = 0; g < GROUPS; ++g)
        if (m_aPaH[GROUPS * n + g] == 0 && m_aPaO[GROUPS * n + g] == 0) return g;
    return -1;
}

bool Train::renewRYX(const TrainTrack& t, int n) {
    settleSnapshots();
    ++m_due.writes;
    if (!isArrange(n)) return false;
    for (int i = 2 * n; i < 2 * n + 2; ++i) pointOf(*this, t, i, m_aRY[i], m_aRX[i]);
    return true;
}

bool Train::renewMYX(const TrainTrack& t, int n) {
    settleSnapshots();
    ++m_due.writes;
    // A train off the track keeps its last snapshot.
    if (!renewRYX(t, n)) return false;
    bool changed = false;
    for (int i = 2 * n; i < 2 * n + 2; ++i) {
        int32_t y = m_aRY[i];
        int32_t x = m_aRX[i];
        // On a cell border the end belongs to neither cell yet.
        if (y % 64 == 0 || x % 64 == 0) continue;
        // An end at (100, 200) lies in cell (1, 3); with x at 192 it would have been skipped above
        // and kept its former cell.
        int32_t my = y / 64;
        int32_t mx = x / 64;
        if (my != m_aMY[i] || mx != m_aMX[i]) changed = true;
        m_aMY[i] = my;
        m_aMX[i] = mx;
    }
    return changed;
}

std::vector<int32_t> Train::renewMYX(const TrainTrack& t) {
    std::vector<int32_t> list;
    for (int i = 0; i < size(); ++i)
        if (isArrange(i) && renewMYX(t, i)) list.push_back(i);
    return list;
}

// Carries the tail's position over to the head's rail: at -2 on a rail 64 long it becomes 62.
void Train::tailOnHeadRail(const TrainTrack& t, int n) {
    m_aRN[2 * n + 1] = m_aRN[2 * n];
    m_aRP[2 * n + 1] += t.cache.length_um(t.rails, m_aRN[2 * n] & 4095);
}

void Train::moveRail(const TrainTrack& t, int n, int r) {
    m_aRN[2 * n] = static_cast<int16_t>(r);
    m_aRP[2 * n] += t.cache.length_um(t.rails, r & 4095);
    // A pending route point is kept across the joint, because the train's centre may not have
    // reached it when the head is already on the next rail.
    if (m_NF[n] < 0 || m_NP[n] <= 0) searchForm(t, n);
    checkStop(t, n);
}

void Train::searchForm(const TrainTrack& t, int n) {
    int32_t f;
    int64_t d;
    t.cache.searchForm(t.rails, t.forms, m_aRN[2 * n], m_aRP[2 * n], f, d);
    m_NF[n] = static_cast<int16_t>(f);
    m_NP[n] = d;
}

void Train::checkStop(const TrainTrack& t, int n) {
    // isStop() looks beyond the end of a rail, but a train heads for the start, hence the flipped
    // flag. The distance then runs out STOP_UM before the track does.
    if (m_NF[n] == -1 && t.cache.isStop(t.rails, m_aRN[2 * n] ^ REVERSE)) m_NP[n] = m_aRP[2 * n] - STOP_UM;
}

void Train::swap_aRN(int n) { std::swap(m_aRN[2 * n], m_aRN[2 * n + 1]); }

void Train::swap_aRP(int n) { std::swap(m_aRP[2 * n], m_aRP[2 * n + 1]); }

void Train::reverse_main(const TrainTrack& t, int i) {
    m_aRN[i] = static_cast<int16_t>(m_aRN[i] ^ REVERSE);
    // Each end is mirrored by the length of its own rail, so the two may lie on different
    // segments.
    m_aRP[i] = t.cache.length_um(t.rails, m_aRN[i] & 4095) - m_aRP[i];
}

// With the head at 10 and the tail at 70 on a rail 100 long, swapping gives 70 and 10 and
// mirroring gives 30 and 90, so the train keeps its place and length.
void Train::reverse(const TrainTrack& t, int n) {
    // A head past the start is first set back to 0 and the tail moved by as much: -3 and 60 become
    // 0 and 63. Otherwise mirroring would place that end beyond the rail's length.
    if (m_aRP[2 * n] < 0) {
        m_aRP[2 * n + 1] -= m_aRP[2 * n];
        m_aRP[2 * n] = 0;
    }
    swap_aRN(n);
    swap_aRP(n);
    reverse_main(t, 2 * n);
    reverse_main(t, 2 * n + 1);
    searchForm(t, n);
    checkStop(t, n);
    m_SP[n] = 0;
}

void Train::setArrow_main(const TrainTrack& t, int n, int r, int y, int x) {
    m_aRN[2 * n] = static_cast<int16_t>(r);
    m_aRN[2 * n + 1] = static_cast<int16_t>(r);
    // (y, x) is the train's centre, so the head lies half a length nearer the start, which can
    // make its position negative, and the tail a full length behind the head.
    m_aRP[2 * n] = static_cast<int64_t>(t.rails.getPos(r, y, x)) * 1152 * 1000 * 250 - HALF_UM;
    m_aRP[2 * n + 1] = m_aRP[2 * n] + LENGTH_UM;
    m_SP[n] = 0;
    for (int g = 0; g < GROUPS; ++g) {
        m_aPaH[GROUPS * n + g] = 0;
        m_aPaO[GROUPS * n + g] = 0;
    }
    // Needs the new rail and position, and comes before checkStop(), which reads the route point
    // found here.
    searchForm(t, n);
    checkStop(t, n);
    renewMYX(t, n);
}

void Train::setRail(const TrainTrack& t, int n, int y, int x, int w, int v) {
    int r = t.rails.searchArrow(y, x, w, v);
    // No track through the point in that direction: the train stays where it was.
    if (r < 0) return;
    setArrow_main(t, n, r, y, x);
}

void Train::setArrow(const TrainTrack& t, int n, int w, int v) {
    int32_t y = getRCY(n);
    int32_t x = getRCX(n);
    int r = t.rails.searchArrow(y, x, w, v);
    // When the train already heads this way, returning here keeps its passenger groups, which
    // setArrow_main() would clear.
    if (r < 0 || r == m_aRN[2 * n]) return;
    setArrow_main(t, n, r, y, x);
}

// Compares head and tail of one train with head and tail of the other, by snapshot cells rather
// than current positions.
bool Train::isCollision(int a, int b) const {
    settleSnapshots();
    if (a == b || !isArrange(a) || !isArrange(b)) return false;
    for (int i = 2 * a; i < 2 * a + 2; ++i)
        for (int j = 2 * b; j < 2 * b + 2; ++j)
            if (m_aMY[i] == m_aMY[j] && m_aMX[i] == m_aMX[j]) return true;
    return false;
}

int Train::checkCollision(int n) const {
    for (int i = 0; i < size(); ++i)
        if (isCollision(n, i)) return i;
    return -1;
}
