/*
 * Holds the world's straight track segments, answers geometric questions about them and cuts them
 * up. Most lookups mask a directed number into slot and reverse flag and build on getStartYX() and
 * getVector(), which give an empty vector for a free slot. Changes go through add(), division()
 * and shortening(). remove() combines these for one map cell and, when slots may run short, saves
 * the arrays first so that it can put everything back.
 */
#include "world/Rail.h"

#include <cstddef>

#include "support/WkJLib.h"
#include "world/Form.h"

namespace {

// Distance from a train's head back to its centre, in fine units.
constexpr int64_t HALF_TRAIN_UM = 9100800000LL;
// remove() never reports more slots than this.
constexpr size_t MAX_REMOVED = 256;
// No more than this many segments are listed as meeting at one point.
constexpr size_t MAX_AT_POINT = 16;

// Larger values wrap: the centre of cell 511 is 32736 and fits, that of cell 512 is 32800 and
// would be stored as -32736.
int16_t s16(int32_t v) { return static_cast<int16_t>(v); }

}  // namespace

// All four columns must keep the same length, because size() looks at m_iFY only.
void Rail::resize(int32_t i) {
    m_version.bump();
    m_iFY = WkJLib::arrayresize(m_iFY, i);
    m_iFX = WkJLib::arrayresize(m_iFX, i);
    m_iTY = WkJLib::arrayresize(m_iTY, i);
    m_iTX = WkJLib::arrayresize(m_iTX, i);
}

// Takes the lowest free slot. With two equal ends the numbers are stored, but the slot still
// counts as free and the next add() reuses it.
int32_t Rail::add(int32_t fy, int32_t fx, int32_t ty, int32_t tx) {
    int32_t n = 0;
    while (n < size() && isValid(n)) ++n;
    if (n == size()) {
        if (n >= MAX_SLOTS) return -1;
        resize(n + 1);
    }
    m_version.bump();
    m_iFY[n] = s16(fy);
    m_iFX[n] = s16(fx);
    m_iTY[n] = s16(ty);
    m_iTX[n] = s16(tx);
    return n;
}

int32_t Rail::freeSlots() const {
    int32_t n = size() < MAX_SLOTS ? MAX_SLOTS - size() : 0;
    for (int32_t i = 0; i < size(); ++i)
        if (!isValid(i)) ++n;
    return n;
}

int32_t Rail::length_cm(int32_t n) const { return WkJLib::getLength(m_iFY[n], m_iFX[n], m_iTY[n], m_iTX[n]); }

// Widening to 64 bits comes first, because 8 rail units already make 2304000000 fine units, more
// than an int32_t holds.
int64_t Rail::length_um(int32_t n) const { return int64_t{length_cm(n)} * 250 * 1000 * 1152; }

std::vector<int32_t> Rail::getStartYX(int32_t r) const { return getStartYX(r & INDEX_MASK, (r & REVERSE) != 0); }

std::vector<int32_t> Rail::getStartYX(int32_t n, bool b) const {
    if (!isValid(n)) return {};
    return b ? std::vector<int32_t>{m_iTY[n], m_iTX[n]} : std::vector<int32_t>{m_iFY[n], m_iFX[n]};
}

std::vector<int32_t> Rail::getEndYX(int32_t r) const { return getEndYX(r & INDEX_MASK, (r & REVERSE) != 0); }

std::vector<int32_t> Rail::getEndYX(int32_t n, bool b) const {
    return b ? std::vector<int32_t>{m_iFY[n], m_iFX[n]} : std::vector<int32_t>{m_iTY[n], m_iTX[n]};
}

std::vector<int32_t> Rail::getVector(int32_t r) const { return getVector(r & INDEX_MASK, (r & REVERSE) != 0); }

std::vector<int32_t> Rail::getVector(int32_t n, bool b) const {
    if (!isValid(n)) return {};
    const int32_t dy = m_iTY[n] - m_iFY[n], dx = m_iTX[n] - m_iFX[n];
    return b ? std::vector<int32_t>{-dy, -dx} : std::vector<int32_t>{dy, dx};
}

int32_t Rail::getAngle360(int32_t r) const {
    const auto v = getVector(r);
    // A free slot has no direction, like a zero vector.
    return v.empty() ? -1 : WkJLib::getAngle360(v);
}

int32_t Rail::diffAngle360(int32_t n0, int32_t n1) const { return WkJLib::diffAngle360(getAngle360(n0), getAngle360(n1)); }

bool Rail::isParallel(int32_t r, int32_t w, int32_t v) const {
    const auto vec = getVector(r);
    return !vec.empty() && WkJLib::isParallel(vec, {w, v});
}

int32_t Rail::getPos(int32_t r, int32_t y, int32_t x) const {
    const auto s = getStartYX(r);
    if (s.empty()) return -1;
    return WkJLib::getLength(s[0], s[1], y, x);
}

std::vector<int32_t> Rail::getPos(int32_t r, int32_t l) const {
    auto s = getStartYX(r);
    if (s.empty()) return {};
    const auto v = getVector(r);
    return WkJLib::addVector(s, WkJLib::getVector_Len(v[0], v[1], l));
}

// On a reversed rail the position is mirrored: 10 from the from end of a segment 64 long is 54
// from the to end. The same sum turns it back.
int64_t Rail::getRP(int32_t r, int64_t rp) const { return (r & REVERSE) ? length_um(r & INDEX_MASK) - rp : rp; }

std::vector<int32_t> Rail::getRailAll(int32_t y, int32_t x) const {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < size() && out.size() < MAX_AT_POINT; ++i)
        if (isValid(i) && WkJLib::isPointOnLine(y, x, m_iFY[i], m_iFX[i], m_iTY[i], m_iTX[i])) out.push_back(i);
    return out;
}

std::vector<int32_t> Rail::searchMP(int32_t y, int32_t x) const { return getRailAll(64 * y + 32, 64 * x + 32); }

std::vector<int32_t> Rail::searchMP(int32_t y, int32_t x, int32_t w, int32_t v) const {
    std::vector<int32_t> out;
    for (int32_t n : searchMP(y, x))
        if (isParallel(n, w, v)) out.push_back(n);
    return out;
}

int32_t Rail::searchArrow(int32_t y, int32_t x, int32_t w, int32_t v) const {
    const int32_t a = WkJLib::getAngle360(w, v);
    const int32_t back = (a + 180) % 360;
    for (int32_t n : getRailAll(y, x)) {
        const int32_t an = getAngle360(n);
        // Trains run from end to start, so a segment whose from-to direction equals the wanted one
        // has to be used reversed, which makes its to end the start.
        if (an == a) return n + REVERSE;
        if (an == back) return n;
    }
    return -1;
}

std::vector<int32_t> Rail::searchRailEnd(const std::vector<int32_t>& yx) const {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < size() && out.size() < MAX_AT_POINT; ++i) {
        if (!isValid(i)) continue;
        if (m_iFY[i] == yx[0] && m_iFX[i] == yx[1]) out.push_back(i + REVERSE);
        if (m_iTY[i] == yx[0] && m_iTX[i] == yx[1] && out.size() < MAX_AT_POINT) out.push_back(i);
    }
    return out;
}

int32_t Rail::searchNext(int32_t r) const {
    const auto ends = searchRailEnd(getEndYX(r));
    // A valid r itself ends at this point and is in the list, so one entry means nothing follows
    // and two leave exactly one other.
    if (ends.size() <= 1) return -2;
    if (ends.size() == 2) return (ends[0] & INDEX_MASK) != (r & INDEX_MASK) ? ends[0] : ends[1];
    return -1;
}

std::vector<int64_t> Rail::searchForm(const Form& forms, int32_t r, int64_t rp) const {
    const int32_t n = r & INDEX_MASK;
    std::vector<int64_t> best{-1, length_um(n)};
    // A separate flag is needed because d may exceed the starting value: on a segment 64 long,
    // with the head at 64 and the point at 0, it is 95.6.
    bool taken = false;
    for (int32_t i = 0; i < forms.size(); ++i) {
        if (forms.getRail(i) != n) continue;
        // How far the head still has to run until the train's centre is over the point. With the
        // head at 100 rail units and the point at 40 this is 60 + 31.6 = 91.6.
        const int64_t d = rp - getRP(r, forms.rp(i)) + HALF_TRAIN_UM;
        if (d <= 0) continue;
        // Among equal distances the later point wins.
        if (!taken || d <= best[1]) {
            best = {i, d};
            taken = true;
        }
    }
    return best;
}

int32_t Rail::division(Form& forms, int32_t n, int32_t y, int32_t x) {
    if ((m_iFY[n] == y && m_iFX[n] == x) || (m_iTY[n] == y && m_iTX[n] == x)) return -1;
    // add() runs first: it copies the old to end before that is overwritten, and when it fails n
    // is untouched.
    const int32_t a = add(y, x, m_iTY[n], m_iTX[n]);
    if (a < 0) return -2;
    m_version.bump();
    m_iTY[n] = s16(y);
    m_iTX[n] = s16(x);
    forms.checkRail(n, length_um(n), a);
    return a;
}

bool Rail::division(Form& forms, int32_t y, int32_t x) {
    bool ok = true;
    // size() may grow on the way. A new part met later has the point as its end, gets -1 and is
    // not split again. A failed split does not stop the loop.
    for (int32_t i = 0; i < size(); ++i)
        if (isValid(i) && WkJLib::isPointOnLine(y, x, m_iFY[i], m_iFX[i], m_iTY[i], m_iTX[i]))
            if (division(forms, i, y, x) == -2) ok = false;
    return ok;
}

// Splits each segment through the cell centre and draws both parts back one cell. When slots run
// out, earlier cuts have already been made and the caller has to undo them.
std::vector<int32_t> Rail::remove_main(Form& forms, int32_t y, int32_t x, bool& ok) {
    const int32_t py = 64 * y + 32, px = 64 * x + 32;
    std::vector<int32_t> out;
    ok = true;
    for (int32_t i = 0; i < size(); ++i) {
        if (!isValid(i) || !WkJLib::isPointOnLine(py, px, m_iFY[i], m_iFX[i], m_iTY[i], m_iTX[i])) continue;
        const int32_t a = division(forms, i, py, px);
        if (a == -2) {
            ok = false;
            return out;
        }
        shortening(i, py, px);
        shortening(a, py, px);
        if (out.size() < MAX_REMOVED) out.push_back(i);
        if (out.size() < MAX_REMOVED) out.push_back(a);
    }
    return out;
}

namespace {

// The arrays a removal may change, to undo a removal that ran out of slots.
struct Saved {
    // The const reference selects the const recordVectors() of Rail, so that making the copy does
    // not bump its version.
    Saved(const Rail& rails, const Form& forms)
        : fy(rails.recordVectors().m_iFY),
          fx(rails.recordVectors().m_iFX),
          ty(rails.recordVectors().m_iTY),
          tx(rails.recordVectors().m_iTX),
          formRail(forms.recordVectors().m_rail),
          formRp(forms.recordVectors().m_rp) {}
    std::vector<int16_t> fy, fx, ty, tx;
    std::vector<int16_t> formRail;
    std::vector<int64_t> formRp;
    void restore(Rail& rails, Form& forms) const {
        const Rail::RecordVectors r = rails.recordVectors();
        r.m_iFY = fy;
        r.m_iFX = fx;
        r.m_iTY = ty;
        r.m_iTX = tx;
        const Form::RecordVectors f = forms.recordVectors();
        f.m_rail = formRail;
        f.m_rp = formRp;
    }
};

}  // namespace

// Each split takes at most one slot and shortening only frees slots, so a removal with at
// least as many slots left as segments to split cannot run out.
bool Rail::enoughSlotsToRemove(int32_t y, int32_t x) const {
    const int32_t py = 64 * y + 32, px = 64 * x + 32;
    int32_t splits = 0;
    for (int32_t i = 0; i < size(); ++i) {
        if (!isValid(i)) continue;
        // A segment that merely ends here is shortened without a split and needs no slot.
        const bool atEnd = (m_iFY[i] == py && m_iFX[i] == px) || (m_iTY[i] == py && m_iTX[i] == px);
        if (!atEnd && WkJLib::isPointOnLine(py, px, m_iFY[i], m_iFX[i], m_iTY[i], m_iTX[i]))
            ++splits;
    }
    return freeSlots() >= splits;
}

std::vector<int32_t> Rail::remove(Form& forms, int32_t y, int32_t x) {
    bool ok;
    if (enoughSlotsToRemove(y, x)) return remove_main(forms, y, x, ok);
    // Too few slots beforehand is not yet a failure: cutting a segment one cell long frees its
    // slot for a later split. So the removal is tried, and undone if it fails.
    const Saved saved(*this, forms);
    auto out = remove_main(forms, y, x, ok);
    if (ok) return out;
    saved.restore(*this, forms);
    return {};
}

bool Rail::canRemove(Form& forms, int32_t y, int32_t x) {
    if (enoughSlotsToRemove(y, x)) return true;
    const Saved saved(*this, forms);
    bool ok;
    remove_main(forms, y, x, ok);
    saved.restore(*this, forms);
    return ok;
}

// (y, x) must be one of the two ends: if it is not the from end, the to end is moved without a
// check. A segment one cell long ends up with equal ends, which frees its slot.
void Rail::shortening(int32_t n, int32_t y, int32_t x) {
    if (n < 0) return;
    m_version.bump();
    if (m_iFY[n] == y && m_iFX[n] == x) {
        m_iFY[n] = s16(m_iFY[n] + 64 * WkJLib::getSign(m_iTY[n] - m_iFY[n]));
        m_iFX[n] = s16(m_iFX[n] + 64 * WkJLib::getSign(m_iTX[n] - m_iFX[n]));
    } else {
        m_iTY[n] = s16(m_iTY[n] + 64 * WkJLib::getSign(m_iFY[n] - m_iTY[n]));
        m_iTX[n] = s16(m_iTX[n] + 64 * WkJLib::getSign(m_iFX[n] - m_iTX[n]));
    }
}
