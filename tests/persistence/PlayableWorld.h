/*
 * Builds a whole world in one call of fillPlayableWorld, from nothing but a seed and the table
 * sizes, so the same arguments give the same world again. It writes the single values first, then
 * the map, junctions, stations, rails, trains and forms. The tables point at each other by slot
 * number: indices are taken modulo the size of the table they name, and usedRail moves trains and
 * forms off free rail slots. A change to one table's free slots or sizes therefore has to be
 * followed through the tables that refer to it.
 */
#pragma once
// A game world with every saved array filled with values that differ by seed and that the
// loader takes: every index names a slot of its table and every value is one the rules
// allow. The sentinels (-1, -2), negative 16-bit values and 64-bit values above 2^32 are
// there too, in the fields that may hold them. Used by the persistence tests and the save
// benchmark.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/Game.h"
#include "world/Bunki.h"
#include "world/Form.h"
#include "world/Grid.h"
#include "world/Rail.h"
#include "world/Station.h"
#include "world/Train.h"

namespace playable {

// Slot counts of the junctions (nB), stations (nS), trains (nT), rails (nR) and forms (nF). nS, nR
// and nF may be 0; the code then writes values that name no slot. Station numbers are stored in 8
// signed bits in the map, so nS should not exceed 128.
struct TableSizes {
    int nB, nS, nT, nR, nF;
};

// A cell is 64 units wide: cell 0 gives 32 and cell 191 gives 12256, which fits 16 bits.
inline int16_t centre(int cell) { return static_cast<int16_t>(64 * cell + 32); }

// Rail slot r holds a segment unless r % 7 == 3 (a free slot, both ends equal).
inline bool railInUse(int r) { return r % 7 != 3; }
// The k-th rail slot that holds a segment (nR > 0, and not only free slots).
inline int usedRail(int k, int nR) {
    // Wraps k into the table and steps past a free slot: with nR = 20, k = 10 gives 11, and with
    // nR = 4, k = 3 wraps round to 0. Slot 0 is always in use, so the loop ends for any nR above
    // 0.
    int r = k % nR;
    while (!railInUse(r)) r = (r + 1) % nR;
    return r;
}

inline void fillPlayableWorld(Game& mc, int seed, TableSizes n) {
    // Runs through all 256 byte values as i grows, because 7 shares no factor with 256. With seed
    // 0 it starts at -128, then -121.
    auto v8 = [&](size_t i) { return static_cast<int8_t>((i * 7 + static_cast<size_t>(seed) * 13) % 256 - 128); };
    const size_t b = static_cast<size_t>(n.nB), s = static_cast<size_t>(n.nS), t = static_cast<size_t>(n.nT),
                 r = static_cast<size_t>(n.nR), f = static_cast<size_t>(n.nF);
    const int nS = n.nS;
    // The remainders and single bits keep each entry within its small range whatever the seed:
    // seed 5 gives 2, 1, 1, 6, 5, 1, 0, 1, 0, 2, 5, 2.
    mc.worldForTest().recordVectors().m_sba = {2,
                                               static_cast<int8_t>(seed & 1),
                                               static_cast<int8_t>(seed & 1),  // a load clears the menu bit
                                               static_cast<int8_t>(1 + seed % 22),
                                               static_cast<int8_t>(seed % 8),
                                               1,
                                               static_cast<int8_t>((seed >> 1) & 1),
                                               static_cast<int8_t>((seed >> 2) & 1),
                                               static_cast<int8_t>((seed >> 3) & 1),
                                               static_cast<int8_t>(seed % 3),
                                               static_cast<int8_t>(seed % 7),
                                               static_cast<int8_t>(seed % 3)};
    mc.worldForTest().recordVectors().m_swa = {static_cast<int16_t>(7 + seed % 40), 8, 8, 512,
                                               static_cast<int16_t>(-300 - seed)};
    // Covers both signs: with seed 0 entry 6 is -99982 and entry 7 is 21.
    for (size_t i = 0; i < 12; ++i)
        mc.worldForTest().recordVectors().m_sdwa[i] =
            static_cast<int32_t>(i * 100003 + static_cast<size_t>(seed)) - 700000;
    mc.worldForTest().setFocusY(12000 + seed);
    mc.worldForTest().setFocusX(307199 - seed);
    mc.worldForTest().setGrowthCursor((seed * 977) % Grid::MAP_CELLS);
    // Several of these need more than 32 bits, in both directions, so a field cut to 32 bits would
    // not come back the same.
    mc.worldForTest().recordVectors().m_la = {7776000000LL + seed, -5000000000LL - seed, 123456 + seed,
                                              9876543210LL + seed, 0};

    for (size_t i = 0; i < Grid::MAP_CELLS; ++i) {
        // Types 0 to 30 in turn, shifted by the seed. The parameters start as arbitrary bytes, and
        // only types 4, 5 and 6 below need particular ones.
        int8_t typ = static_cast<int8_t>((i + static_cast<size_t>(seed)) % 31);
        int8_t prm = v8(i), pr2 = v8(i + 1);
        // Type 6 carries a station number, so with no stations the cell becomes type 2.
        if (typ == 6 && nS == 0) typ = 2;
        if (typ == 4) {
            const int d = static_cast<int>(i % 8);
            // One direction bit, or two opposite ones when i is not a multiple of 3. For i = 35, d
            // is 3, so bits 3 and 7 are set: 136, stored as -120 in a signed byte.
            prm = static_cast<int8_t>((1 << d) | (i % 3 ? 1 << ((d + 4) % 8) : 0));
            // Odd cells name a station and the others hold -1; without stations all hold -1, which
            // also avoids a division by zero.
            pr2 = static_cast<int8_t>(nS > 0 && i % 2 ? static_cast<int>(i) % nS : -1);
        } else if (typ == 5) {
            // As bits: 17 is 0 and 4, 68 is 2 and 6, and 85 is all four of them.
            static constexpr int8_t kRoads[] = {17, 68, 85};
            prm = kRoads[i % 3];
        } else if (typ == 6) {
            prm = static_cast<int8_t>(static_cast<int>(i) % nS);
        }
        mc.worldForTest().recordVectors().m_sbaMapTyp[i] = typ;
        mc.worldForTest().recordVectors().m_sbaMapPrm[i] = prm;
        mc.worldForTest().recordVectors().m_sbaMapPr2[i] = pr2;
        mc.worldForTest().recordVectors().m_sbaMapVal[i] = v8(i + 2);
        // Taken modulo MAP_CELLS, so each entry is itself a valid cell number.
        mc.worldForTest().recordVectors().RndMap[i] =
            static_cast<int32_t>((i * 7919 + static_cast<size_t>(seed)) % Grid::MAP_CELLS);
    }
    for (size_t i = 0; i < mc.worldForTest().recordVectors().BuyTrainClr.size(); ++i)
        mc.worldForTest().recordVectors().BuyTrainClr[i] =
            static_cast<int32_t>(0xFFFFFF - i * 0x10101 - static_cast<size_t>(seed));

    auto s8 = [&](size_t count) {
        std::vector<int8_t> a(count);
        for (size_t i = 0; i < count; ++i) a[i] = v8(i * 3);
        return a;
    };
    // Nine bytes for each junction.
    mc.worldForTest().junctions.recordVectors().m_sbaDia = s8(9 * b);
    // Row -1 marks a free slot. All slots start free, and the loop gives a place to all but slot
    // 0.
    mc.worldForTest().junctions.recordVectors().m_y.assign(b, -1);
    mc.worldForTest().junctions.recordVectors().m_x.assign(b, 0);
    for (size_t i = 0; i < b; ++i) {
        mc.worldForTest().junctions.setX(
            i, static_cast<int16_t>(-1000 - static_cast<int>(i)));  // a free slot's column is any
        if (i == 0) continue;
        // 7 and 11 share no factor with 192, so two slots share a row or a column only when their
        // numbers are a multiple of 192 apart.
        mc.worldForTest().junctions.setY(i, centre(static_cast<int>((i * 7 + static_cast<size_t>(seed)) % 192)));
        mc.worldForTest().junctions.setX(i, centre(static_cast<int>((i * 11) % 192)));
    }

    mc.worldForTest().stations.recordVectors().m_Y.assign(s, -1);
    mc.worldForTest().stations.recordVectors().m_X.assign(s, 0);
    mc.worldForTest().stations.recordVectors().m_PDH.assign(s, 0);
    mc.worldForTest().stations.recordVectors().m_PDO.assign(s, 0);
    mc.worldForTest().stations.recordVectors().m_PLM.assign(s, 0);
    mc.worldForTest().stations.recordVectors().m_PTM.assign(s, 0);
    for (size_t i = 0; i < s; ++i) {
        const int k = static_cast<int>(i);
        // The last station keeps row -1 and so stays a free slot, although its column and counters
        // are filled like the others.
        if (i + 1 < s) mc.worldForTest().stations.setY(i, static_cast<int16_t>((k * 13 + seed) % 192));
        mc.worldForTest().stations.setX(i, static_cast<int16_t>((k * 29 + seed) % 192));
        // Each of the four counters has its own base and step, so two arrays swapped on saving or
        // loading would be noticed.
        mc.worldForTest().stations.setPDH(i, 1000 + k * 77777 + seed);
        mc.worldForTest().stations.setPDO(i, 2000 + k * 7777 + seed);
        mc.worldForTest().stations.setPLM(i, 3000 + k * 777 + seed);
        mc.worldForTest().stations.setPTM(i, 4000 + k * 77 + seed);
    }

    mc.worldForTest().rails.recordVectors().m_iFY.assign(r, 0);
    mc.worldForTest().rails.recordVectors().m_iFX.assign(r, 0);
    mc.worldForTest().rails.recordVectors().m_iTY.assign(r, 0);
    mc.worldForTest().rails.recordVectors().m_iTX.assign(r, 0);
    for (size_t i = 0; i < r; ++i) {
        const int k = static_cast<int>(i);
        if (!railInUse(k)) {
            // Freed: both ends equal, wherever they were left.
            mc.worldForTest().rails.setIFY(i, static_cast<int16_t>(-3 * k));
            mc.worldForTest().rails.setITY(i, static_cast<int16_t>(-3 * k));
            mc.worldForTest().rails.setIFX(i, static_cast<int16_t>(k));
            mc.worldForTest().rails.setITX(i, static_cast<int16_t>(k));
            continue;
        }
        // Starts lie in cells 0 to 95 and lengths run from 1 to 90, so an end is at most cell 185,
        // inside the 192 of the map. The length is never 0, since equal ends would mean a free
        // slot.
        const int y0 = k % 96, x0 = (k / 96 + seed) % 96, len = 1 + k % 90;
        const int dir = k % 3;  // along x, along y, diagonal
        mc.worldForTest().rails.setIFY(i, centre(y0));
        mc.worldForTest().rails.setIFX(i, centre(x0));
        mc.worldForTest().rails.setITY(i, centre(dir == 0 ? y0 : y0 + len));
        mc.worldForTest().rails.setITX(i, centre(dir == 1 ? x0 : x0 + len));
    }

    mc.worldForTest().trains.m_n.assign(t, -1);
    // Arrays of 2 * t hold two entries for each train, at 2i and 2i + 1; those of 16 * t hold its
    // sixteen group slots.
    mc.worldForTest().trains.m_aRN.assign(2 * t, -2);
    mc.worldForTest().trains.m_aRP.assign(2 * t, 0);
    mc.worldForTest().trains.m_NF.assign(t, -2);
    mc.worldForTest().trains.m_NP.assign(t, 0);
    mc.worldForTest().trains.m_aPaH.assign(16 * t, 0);
    mc.worldForTest().trains.m_aPaO.assign(16 * t, 0);
    // Kept with the stations but sized by trains: it runs parallel to m_aPaH and m_aPaO, one entry
    // per group slot.
    mc.worldForTest().stations.recordVectors().m_aSS = s8(16 * t);  // the boarding station of an empty group is any
    mc.worldForTest().trains.m_SP.assign(t, 0);
    mc.worldForTest().trains.m_Typ.assign(t, 0);
    mc.worldForTest().trains.m_Clr.assign(t, 0);
    mc.worldForTest().trains.m_IncomeD.assign(t, 0);
    mc.worldForTest().trains.m_IncomeM.assign(t, 0);
    mc.worldForTest().trains.m_IncomeY.assign(t, 0);
    mc.worldForTest().trains.aMY().assign(2 * t, 0);
    mc.worldForTest().trains.aMX().assign(2 * t, 0);
    mc.worldForTest().trains.aRY().assign(2 * t, 0);
    mc.worldForTest().trains.aRX().assign(2 * t, 0);
    for (size_t i = 0; i < t; ++i) {
        const int k = static_cast<int>(i);
        for (size_t e = 2 * i; e < 2 * i + 2; ++e) {
            const int64_t ke = static_cast<int64_t>(e);
            // Large positions of both signs: with seed 0, e = 5 gives 9100800000 and e = 6 gives
            // -9331200000.
            mc.worldForTest().trains.m_aRP[e] = 101260800000LL - (ke % 300) * 18432000000LL + seed;
            mc.worldForTest().trains.aMY()[e] = static_cast<int32_t>(191 - e % 192);
            mc.worldForTest().trains.aMX()[e] = static_cast<int32_t>(e % 192);
            // Stays within 0 to 12287, the 192 cells of 64 units.
            mc.worldForTest().trains.aRY()[e] = static_cast<int32_t>(12287 - (e * 37) % 12288);
            mc.worldForTest().trains.aRX()[e] = static_cast<int32_t>(32 + e);
        }
        mc.worldForTest().trains.m_NP[i] = 9331200000LL - (k % 300) * 18432000000LL + seed;
        mc.worldForTest().trains.m_Typ[i] = static_cast<int8_t>(k % 25);
        // The mask brings the value back to 24 bits where the subtraction goes below 0 for high
        // slots.
        mc.worldForTest().trains.m_Clr[i] = (0xFFFFFF - k * 0x10203 - seed) & 0xFFFFFF;
        // All three sums are beyond 32 bits, and the monthly one is negative, just past -2^32.
        mc.worldForTest().trains.m_IncomeD[i] = 300000LL * 5000000LL - k + seed;
        mc.worldForTest().trains.m_IncomeM[i] = -4294967297LL - k;
        mc.worldForTest().trains.m_IncomeY[i] = (1LL << 40) + k + seed;
        // Slot 0 free, slot 1 bought but not placed, the others placed; 40 trains at most.
        if (i == 0 || i >= 40) continue;
        // 7 shares no factor with 40, so slots 1 to 39 get 39 different numbers, none of them 0.
        mc.worldForTest().trains.m_n[i] = static_cast<int16_t>((k * 7) % 40);
        if (i == 1 || n.nR == 0) {
            // Not on a rail: the first entry is -1 and the second may be another negative number,
            // -2 for slot 1.
            mc.worldForTest().trains.m_aRN[2 * i] = -1;
            mc.worldForTest().trains.m_aRN[2 * i + 1] = static_cast<int16_t>(-1 - k);
        } else {
            const int rail = usedRail(k, n.nR);
            // Both entries name the same rail, and odd slots run it in reverse. With nR = 50,
            // train 3 would land on free slot 3, so it gets rail 4 plus REVERSE.
            const int16_t rn = static_cast<int16_t>(rail + (k % 2 ? Rail::REVERSE : 0));
            mc.worldForTest().trains.m_aRN[2 * i] = rn;
            mc.worldForTest().trains.m_aRN[2 * i + 1] = rn;
        }
        // Every third train has no form and gets one of the two sentinels: -2 for slot 3, -1 for
        // slot 6. The others take a slot of the form table.
        mc.worldForTest().trains.m_NF[i] = static_cast<int16_t>(k % 3 == 0 || n.nF == 0 ? -1 - k % 2 : k % n.nF);
        if (k % 3 == 0) mc.worldForTest().trains.m_SP[i] = -30000 - k * 1000 - seed;
        // A multiple of 20, at most 799980. Slots with k % 3 == 2 keep 0, so negative, zero and
        // positive values all occur.
        if (k % 3 == 1) mc.worldForTest().trains.m_SP[i] = 20 * ((k * 997 + seed) % 40000);
        // Between 0 and 4 of the sixteen groups are filled; the rest keep zero counts, and there
        // are none without stations to board at.
        const int groups = nS > 0 ? k % 5 : 0;
        for (int g = 0; g < groups; ++g) {
            const size_t at = 16 * i + static_cast<size_t>(g);
            mc.worldForTest().trains.m_aPaH[at] = static_cast<int16_t>(10 + g + seed % 3);
            mc.worldForTest().trains.m_aPaO[at] = static_cast<int16_t>(5 + g);
            mc.worldForTest().stations.setASS(at, static_cast<int8_t>((k + g) % nS));
        }
    }

    mc.worldForTest().forms.recordVectors().m_station.assign(f, -1);
    mc.worldForTest().forms.recordVectors().m_rail.assign(f, 0);
    mc.worldForTest().forms.recordVectors().m_rp.assign(f, 0);
    mc.worldForTest().forms.recordVectors().m_DD.assign(72 * f, 2);
    mc.worldForTest().forms.recordVectors().m_my.assign(f, 0);
    mc.worldForTest().forms.recordVectors().m_mx.assign(f, 0);
    static constexpr int8_t kCodes[] = {0, 1, 2, 3, 4, 8, 9};
    // Steps of 3 through seven codes reach each of them within seven entries; seed 0 gives 0, 3,
    // 9, 2, 8, 1, 4 and then repeats.
    for (size_t i = 0; i < 72 * f; ++i)
        mc.worldForTest().forms.recordVectors().m_DD[i] = kCodes[(i * 3 + static_cast<size_t>(seed)) % 7];
    for (size_t i = 0; i < f; ++i) {
        const int k = static_cast<int>(i);
        // Set before the free-slot check, so free forms hold such a value too. With seed 0, slot 5
        // is exactly 0 and slot 6 is negative.
        mc.worldForTest().forms.setRp(i, 92160000000LL - (k % 300) * 18432000000LL + seed);
        if (i == 0 || nS == 0 || n.nR == 0) {
            // A free slot keeps what it held.
            mc.worldForTest().forms.setRail(i, static_cast<int16_t>(-5 - k));
            mc.worldForTest().forms.setMy(i, static_cast<int16_t>(-7 - k));
            mc.worldForTest().forms.setMx(i, static_cast<int16_t>(300 + k));
            continue;
        }
        mc.worldForTest().forms.setStation(i, static_cast<int16_t>(k % nS));
        mc.worldForTest().forms.setRail(i, static_cast<int16_t>(usedRail(k, n.nR)));
        // One cell number is split into row and column, so both stay on the map: cell 200 is row
        // 1, column 8.
        const int cell = (k + seed) % Grid::MAP_CELLS;
        mc.worldForTest().forms.setMy(i, static_cast<int16_t>(cell / 192));
        mc.worldForTest().forms.setMx(i, static_cast<int16_t>(cell % 192));
    }
}

}  // namespace playable
