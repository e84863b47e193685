/*
 * Boils a game's state down to one 64-bit number by feeding the raw bytes of its tables and single
 * values, one after another, into a running hash. digest fixes the order in which they are fed,
 * and Digest carries the hash from one to the next. Digests can therefore be compared only when
 * made by the same build, with the same choice about snapshots.
 */
#pragma once
// One number for every field the simulation touches (FNV-1a over the world's tables), so
// that two runs can be compared exactly.
#include <cstdint>
#include <vector>

#include "flow/Session.h"
#include "game/Game.h"
#include "simulation/Simulation.h"
#include "world/Bunki.h"
#include "world/Form.h"
#include "world/Rail.h"
#include "world/Station.h"
#include "world/Train.h"

namespace worlddigest {

// The state passes from each add to the next, so the same values added in another order give
// another number.
struct Digest {
    uint64_t h = 14695981039346656037ull;  // FNV-1a 64
    // The byte goes in before the multiplication, which is what makes this the 1a form; the
    // product wraps modulo 2^64. With n of 0 the pointer is not read, so an empty vector's data
    // will do.
    void bytes(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) {
            h ^= b[i];
            h *= 1099511628211ull;
        }
    }
    template <class T>
    void add(const std::vector<T>& v) {
        // The length goes in first so that neighbouring tables cannot blur: {1, 2}, {3} and {1},
        // {2, 3} have the same element bytes but different lengths.
        const uint64_t n = v.size();
        bytes(&n, sizeof n);
        // Elements are hashed as they lie in memory, so T must be a plain type without padding or
        // pointers.
        bytes(v.data(), v.size() * sizeof(T));
    }
    // Single values are widened to 8 bytes, so their declared width does not affect the hash.
    void add(int64_t v) { bytes(&v, sizeof v); }
};

// Without the trains' snapshots (snapshots false) the digest leaves them unread, so that
// whatever the simulation left to be worked out at their first use stays left.
inline uint64_t digest(const Game& mc, bool snapshots = true) {
    Digest d;
    // The comma operator runs its operands from left to right, so the order of the adds is fixed.
    d.add(mc.world().recordVectors().m_sba), d.add(mc.world().recordVectors().m_swa),
        d.add(mc.world().recordVectors().m_sdwa), d.add(mc.world().recordVectors().m_la);
    d.add(mc.world().recordVectors().m_sbaMapTyp), d.add(mc.world().recordVectors().m_sbaMapPrm),
        d.add(mc.world().recordVectors().m_sbaMapPr2), d.add(mc.world().recordVectors().m_sbaMapVal),
        d.add(mc.world().recordVectors().RndMap);
    // The random state belongs in the digest: two runs with equal tables but different draws
    // behind them would part later.
    d.add(mc.sim().RND_type), d.add(mc.sim().RND_count), d.add(mc.session().repaintWanted());
    d.add(mc.sim().m_iBeforeHour), d.add(mc.sim().m_iBeforeDay), d.add(mc.sim().m_iBeforeMonth),
        d.add(mc.sim().m_iBeforeYear);
    d.add(mc.world().trains.m_n), d.add(mc.world().trains.m_aRN), d.add(mc.world().trains.m_aRP),
        d.add(mc.world().trains.m_NF), d.add(mc.world().trains.m_NP);
    d.add(mc.world().trains.m_aPaH), d.add(mc.world().trains.m_aPaO), d.add(mc.world().trains.m_SP),
        d.add(mc.world().trains.m_Typ), d.add(mc.world().trains.m_Clr);
    d.add(mc.world().trains.m_IncomeD), d.add(mc.world().trains.m_IncomeM), d.add(mc.world().trains.m_IncomeY);
    if (snapshots) {
        const Train& t = mc.world().trains;
        d.add(t.aMY()), d.add(t.aMX()), d.add(t.aRY()), d.add(t.aRX());
    }
    d.add(mc.world().stations.recordVectors().m_Y), d.add(mc.world().stations.recordVectors().m_X),
        d.add(mc.world().stations.recordVectors().m_PDH), d.add(mc.world().stations.recordVectors().m_PDO);
    d.add(mc.world().stations.recordVectors().m_PLM), d.add(mc.world().stations.recordVectors().m_PTM),
        d.add(mc.world().stations.recordVectors().m_aSS);
    d.add(mc.world().forms.recordVectors().m_station), d.add(mc.world().forms.recordVectors().m_rail),
        d.add(mc.world().forms.recordVectors().m_rp), d.add(mc.world().forms.recordVectors().m_DD),
        d.add(mc.world().forms.recordVectors().m_my), d.add(mc.world().forms.recordVectors().m_mx);
    d.add(mc.world().rails.recordVectors().m_iFY), d.add(mc.world().rails.recordVectors().m_iFX),
        d.add(mc.world().rails.recordVectors().m_iTY), d.add(mc.world().rails.recordVectors().m_iTX);
    d.add(mc.world().junctions.recordVectors().m_y), d.add(mc.world().junctions.recordVectors().m_x),
        d.add(mc.world().junctions.recordVectors().m_sbaDia);
    return d.h;
}

}  // namespace worlddigest
