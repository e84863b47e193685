#pragma once
// The train table: one slot per owned train, held as static parallel arrays. A train is a
// rigid body of two ends (head and tail) on directed rails; positions are fine units from
// the start of the end's rail and shrink as the train runs.
#include <cstddef>
#include <cstdint>
#include <vector>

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

    static std::vector<int16_t> m_n;       // train number in the list; -1 in a new slot
    static std::vector<int16_t> m_aRN;     // x2: directed rail of each end; head: -2 free, -1 not placed
    static std::vector<int64_t> m_aRP;     // x2: position on that rail (fine units)
    static std::vector<int16_t> m_NF;      // next route point, -1 none ahead, -2 just dealt with
    static std::vector<int64_t> m_NP;      // distance until the centre is over the next stop
    static std::vector<int16_t> m_aPaH;    // x16: residential passengers per group
    static std::vector<int16_t> m_aPaO;    // x16: commercial passengers per group
    static std::vector<int32_t> m_SP;      // speed (fine units/ms), or minus the remaining wait (ms)
    static std::vector<int8_t> m_Typ;
    static std::vector<int32_t> m_Clr;
    static std::vector<int64_t> m_IncomeD;
    static std::vector<int64_t> m_IncomeM;
    static std::vector<int64_t> m_IncomeY;
    static std::vector<int32_t> m_aMY;     // x2: snapshot cell of each end
    static std::vector<int32_t> m_aMX;
    static std::vector<int32_t> m_aRY;     // x2: snapshot point of each end (rail units)
    static std::vector<int32_t> m_aRX;

    // Slot states.
    static int size() { return static_cast<int>(m_n.size()); }
    static void resize(int i);
    // Brings Station::m_aSS up to 16 entries per slot (after a load of an older record).
    static void fitPassengerStations();
    static bool isValid(int n) { return n >= 0 && n < size() && m_aRN[2 * n] != -2; }
    static bool isArrange(int n) { return isValid(n) && m_aRN[2 * n] >= 0; }
    static bool isNonPlacement(int n) { return n >= 0 && n < size() && m_aRN[2 * n] == -1; }
    static bool isNonPurchase(int n) { return n < 0 || n >= size() || m_aRN[2 * n] == -2; }
    static int toIndex(int no);
    static bool isNonPlacementFromNo(int no) { return isNonPlacement(toIndex(no)); }
    static bool isNonPurchaseFromNo(int no) { return isNonPurchase(toIndex(no)); }
    static void setNonPlacement(int n) { m_aRN[2 * n] = -1; }
    static void setNonPlacement_Rail(int rn);
    static void setNonPlacement_Rail(const std::vector<int32_t>& list);

    // Speeds.
    static int32_t getAcceleration(int) { return 20; }
    static int32_t getMaxSP_km(int n) { return (m_Typ[n] + 8) * 50; }
    static int32_t getMaxSP_um(int n) { return getMaxSP_km(n) * 2000; }

    // Geometry.
    static std::vector<int32_t> getRYX(int n, int p);
    static std::vector<int32_t> getRCYX(int n);
    static int32_t getRCY(int n) { return (m_aRY[2 * n] + m_aRY[2 * n + 1]) / 2; }
    static int32_t getRCX(int n) { return (m_aRX[2 * n] + m_aRX[2 * n + 1]) / 2; }
    static std::vector<int32_t> getVector(int n);
    static int32_t getVY(int n) { return getVector(n)[0]; }
    static int32_t getVX(int n) { return getVector(n)[1]; }
    static int32_t getAngle360(int n);
    static int32_t getAngle8(int n) { return getAngle360(n) / 45; }
    static int32_t getMY(int n, int p) { return m_aMY[2 * n + p]; }
    static int32_t getMX(int n, int p) { return m_aMX[2 * n + p]; }
    static bool isMYX(int n, int y, int x);
    static int searchMYX(int y, int x);
    static int32_t getTakeP(int n);
    static int32_t getTakeRate(int n) { return getTakeP(n); }
    static int searchTakeIndex(int n);

    // Snapshot of the ends' points and cells.
    static bool renewRYX(int n);
    static bool renewMYX(int n);
    static std::vector<int32_t> renewMYX();

    // Motion primitives.
    // Inline: train movement calls it for every running train at every 10-second check.
    static bool advance(int n, int64_t l) {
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
        if (rp[1] <= 0) tailOnHeadRail(n);
        return rp[0] <= 0 || np == 0;
    }
    // The tail has run onto the head's rail.
    static void tailOnHeadRail(int n);
    static void moveRail(int n, int r);
    static void searchForm(int n);
    static void checkStop(int n);
    static void reverse(int n);
    static void swap_aRN(int n);
    static void swap_aRP(int n);
    static void reverse_main(int i);

    // Placement.
    static void setArrow_main(int n, int r, int y, int x);
    static void setRail(int n, int y, int x, int w, int v);
    static void setArrow(int n, int w, int v);

    // Collision test on the snapshot cells.
    static bool isCollision(int a, int b);
    static int checkCollision(int n);

    // Length of the next simulation sub-step, at most ms (the movement rules).
    static int32_t researchNextCount(int32_t ms);
};
