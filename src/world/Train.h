#pragma once
// The train table: one slot per owned train, held as parallel arrays. A train is a
// rigid body of two ends (head and tail) on directed rails; positions are fine units from
// the start of the end's rail and shrink as the train runs.
#include <cstddef>
#include <cstdint>
#include <vector>

class Form;
class Rail;
class Station;
class TrainRails;

// What a train's motion reads besides its own table: the track and the route points, and the
// simulation's caches over them. Made for a call from the tables of one world, never kept.
struct TrainTrack {
    const Rail& rails;
    const Form& forms;
    TrainRails& cache;
};

class Train {
public:
    // Train geometry in fine units: head to tail, head to centre, and the distance from the
    // head at which the centre stands one cell short of a dead end.
    static constexpr int64_t LENGTH_UM = 18201600000LL;
    static constexpr int64_t HALF_UM = 9100800000LL;
    static constexpr int64_t STOP_UM = 9331200000LL;
    static constexpr int64_t UM_PER_RAIL = 288000000LL;
    static constexpr int32_t REVERSE = 16384;
    static constexpr int GROUPS = 16;

    std::vector<int16_t> m_n;       // train number in the list; -1 in a new slot
    std::vector<int16_t> m_aRN;     // x2: directed rail of each end; head: -2 free, -1 not placed
    std::vector<int64_t> m_aRP;     // x2: position on that rail (fine units)
    std::vector<int16_t> m_NF;      // next route point, -1 none ahead, -2 just dealt with
    std::vector<int64_t> m_NP;      // distance until the centre is over the next stop
    std::vector<int16_t> m_aPaH;    // x16: residential passengers per group
    std::vector<int16_t> m_aPaO;    // x16: commercial passengers per group
    std::vector<int32_t> m_SP;      // speed (fine units/ms), or minus the remaining wait (ms)
    std::vector<int8_t> m_Typ;
    std::vector<int32_t> m_Clr;
    std::vector<int64_t> m_IncomeD;
    std::vector<int64_t> m_IncomeM;
    std::vector<int64_t> m_IncomeY;

    // The snapshot of the ends, 2 per slot: the cell of each end (m_aMY, m_aMX) and its point
    // in rail units (m_aRY, m_aRX). The simulation may leave some trains' snapshots to be
    // worked out when they are first used (see simulation/TrainRunner.h), so every use goes
    // through these, which work them out first (even a const one: not for readers on several
    // threads at once). The non-const ones count as writes.
    const std::vector<int32_t>& aMY() const { return settled(m_aMY); }
    const std::vector<int32_t>& aMX() const { return settled(m_aMX); }
    const std::vector<int32_t>& aRY() const { return settled(m_aRY); }
    const std::vector<int32_t>& aRX() const { return settled(m_aRX); }
    std::vector<int32_t>& aMY() { return written(m_aMY); }
    std::vector<int32_t>& aMX() { return written(m_aMX); }
    std::vector<int32_t>& aRY() { return written(m_aRY); }
    std::vector<int32_t>& aRX() { return written(m_aRX); }
    // Grows with every write to the snapshot but the simulation's own (the accessors above,
    // the members that write it, the table written over), so that the simulation can tell
    // whether it is as it left it.
    uint64_t snapshotWrites() const { return m_due.writes; }

    // What works out the snapshots left for later, told by the simulation at the end of a
    // frame; it is asked once, at the first use, and forgotten then.
    class SnapshotDue {
    public:
        virtual void settleSnapshots() = 0;

    protected:
        ~SnapshotDue() = default;
    };
    void setSnapshotDue(SnapshotDue* due) { m_due.due = due; }
    // Works out the snapshots left for later, if any.
    void settleSnapshots() const { m_due.settle(); }

    // Slot states.
    int size() const { return static_cast<int>(m_n.size()); }
    void resize(int i, Station& stations);
    // Brings Station::m_aSS up to 16 entries per slot (after a load of an older record).
    void fitPassengerStations(Station& stations) const;
    bool isValid(int n) const { return n >= 0 && n < size() && m_aRN[2 * n] != -2; }
    bool isArrange(int n) const { return isValid(n) && m_aRN[2 * n] >= 0; }
    bool isNonPlacement(int n) const { return n >= 0 && n < size() && m_aRN[2 * n] == -1; }
    bool isNonPurchase(int n) const { return n < 0 || n >= size() || m_aRN[2 * n] == -2; }
    int toIndex(int no) const;
    bool isNonPlacementFromNo(int no) const { return isNonPlacement(toIndex(no)); }
    bool isNonPurchaseFromNo(int no) const { return isNonPurchase(toIndex(no)); }
    void setNonPlacement(int n) { m_aRN[2 * n] = -1; }
    void setNonPlacement_Rail(int rn);
    void setNonPlacement_Rail(const std::vector<int32_t>& list);

    // Speeds.
    int32_t getAcceleration(int) const { return 20; }
    int32_t getMaxSP_km(int n) const { return (m_Typ[n] + 8) * 50; }
    int32_t getMaxSP_um(int n) const { return getMaxSP_km(n) * 2000; }

    // Geometry.
    std::vector<int32_t> getRYX(const TrainTrack& t, int n, int p) const;
    std::vector<int32_t> getRCYX(const TrainTrack& t, int n) const;
    int32_t getRCY(int n) const { return (aRY()[2 * n] + aRY()[2 * n + 1]) / 2; }
    int32_t getRCX(int n) const { return (aRX()[2 * n] + aRX()[2 * n + 1]) / 2; }
    std::vector<int32_t> getVector(const TrainTrack& t, int n) const;
    int32_t getVY(const TrainTrack& t, int n) const { return getVector(t, n)[0]; }
    int32_t getVX(const TrainTrack& t, int n) const { return getVector(t, n)[1]; }
    int32_t getAngle360(const TrainTrack& t, int n) const;
    int32_t getAngle8(const TrainTrack& t, int n) const { return getAngle360(t, n) / 45; }
    int32_t getMY(int n, int p) const { return aMY()[2 * n + p]; }
    int32_t getMX(int n, int p) const { return aMX()[2 * n + p]; }
    bool isMYX(int n, int y, int x) const;
    int searchMYX(int y, int x) const;
    int32_t getTakeP(int n) const;
    int32_t getTakeRate(int n) const { return getTakeP(n); }
    int searchTakeIndex(int n) const;

    // Snapshot of the ends' points and cells.
    bool renewRYX(const TrainTrack& t, int n);
    bool renewMYX(const TrainTrack& t, int n);
    std::vector<int32_t> renewMYX(const TrainTrack& t);

    // Motion primitives.
    // Inline: train movement calls it for every running train at every 10-second check.
    bool advance(const TrainTrack& t, int n, int64_t l) {
        int64_t* rp = m_aRP.data() + 2 * n;
        int64_t& np = m_NP[static_cast<size_t>(n)];
        rp[0] -= l;
        rp[1] -= l;
        np -= l;
        if (np < 0) {
            // Never past the next stop: take the overshoot back.
            rp[0] -= np;
            rp[1] -= np;
            np = 0;
        }
        if (rp[1] <= 0) tailOnHeadRail(t, n);
        return rp[0] <= 0 || np == 0;
    }
    // The tail has run onto the head's rail.
    void tailOnHeadRail(const TrainTrack& t, int n);
    void moveRail(const TrainTrack& t, int n, int r);
    void searchForm(const TrainTrack& t, int n);
    void checkStop(const TrainTrack& t, int n);
    void reverse(const TrainTrack& t, int n);
    void swap_aRN(int n);
    void swap_aRP(int n);
    void reverse_main(const TrainTrack& t, int i);

    // Placement.
    void setArrow_main(const TrainTrack& t, int n, int r, int y, int x);
    void setRail(const TrainTrack& t, int n, int y, int x, int w, int v);
    void setArrow(const TrainTrack& t, int n, int w, int v);

    // Collision test on the snapshot cells.
    bool isCollision(int a, int b) const;
    int checkCollision(int n) const;

    // Length of the next simulation sub-step, at most ms (the movement rules).
    int32_t researchNextCount(int32_t ms);

private:
    // The simulation's runner writes the snapshots it works out straight into the table.
    friend class TrainRunner;
    template <typename V>
    V& settled(V& v) const {
        settleSnapshots();
        return v;
    }
    std::vector<int32_t>& written(std::vector<int32_t>& v) {
        settleSnapshots();
        ++m_due.writes;
        return v;
    }
    // The pending work belongs to the table it was left in: a copy starts with none and
    // works out the source's first, a table written over works out its own first.
    struct Due {
        mutable SnapshotDue* due = nullptr;
        uint64_t writes = 0;
        Due() = default;
        Due(const Due& other) { other.settle(); }
        Due& operator=(const Due& other) {
            if (this == &other) return *this;
            settle();
            other.settle();
            ++writes;
            return *this;
        }
        ~Due() = default;
        void settle() const {
            SnapshotDue* d = due;
            if (d == nullptr) return;
            due = nullptr;
            d->settleSnapshots();
        }
    };
    // First of the snapshot's members, so that a copy settles before the arrays are copied.
    Due m_due;
    std::vector<int32_t> m_aMY;
    std::vector<int32_t> m_aMX;
    std::vector<int32_t> m_aRY;
    std::vector<int32_t> m_aRX;
};
