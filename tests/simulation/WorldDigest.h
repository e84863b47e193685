#pragma once
// One number for every field the simulation touches (FNV-1a over the world's tables), so
// that two runs can be compared exactly.
#include <cstdint>
#include <vector>

#include "world/Bunki.h"
#include "world/Form.h"
#include "world/MainCanvas.h"
#include "world/Rail.h"
#include "world/Station.h"
#include "world/Train.h"

namespace worlddigest {

struct Digest {
    uint64_t h = 14695981039346656037ull;  // FNV-1a 64
    void bytes(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) {
            h ^= b[i];
            h *= 1099511628211ull;
        }
    }
    template <class T>
    void add(const std::vector<T>& v) {
        const uint64_t n = v.size();
        bytes(&n, sizeof n);
        bytes(v.data(), v.size() * sizeof(T));
    }
    void add(int64_t v) { bytes(&v, sizeof v); }
};

inline uint64_t digest(const MainCanvas& mc) {
    Digest d;
    d.add(mc.m_sba), d.add(mc.m_swa), d.add(mc.m_sdwa), d.add(mc.m_la);
    d.add(mc.m_sbaMapTyp), d.add(mc.m_sbaMapPrm), d.add(mc.m_sbaMapPr2), d.add(mc.m_sbaMapVal), d.add(mc.RndMap);
    d.add(mc.RND_type), d.add(mc.RND_count), d.add(mc.m_session.repaintWanted());
    d.add(mc.m_iBeforeHour), d.add(mc.m_iBeforeDay), d.add(mc.m_iBeforeMonth), d.add(mc.m_iBeforeYear);
    d.add(Train::m_n), d.add(Train::m_aRN), d.add(Train::m_aRP), d.add(Train::m_NF), d.add(Train::m_NP);
    d.add(Train::m_aPaH), d.add(Train::m_aPaO), d.add(Train::m_SP), d.add(Train::m_Typ), d.add(Train::m_Clr);
    d.add(Train::m_IncomeD), d.add(Train::m_IncomeM), d.add(Train::m_IncomeY);
    d.add(Train::m_aMY), d.add(Train::m_aMX), d.add(Train::m_aRY), d.add(Train::m_aRX);
    d.add(Station::m_Y), d.add(Station::m_X), d.add(Station::m_PDH), d.add(Station::m_PDO);
    d.add(Station::m_PLM), d.add(Station::m_PTM), d.add(Station::m_aSS);
    d.add(Form::m_station), d.add(Form::m_rail), d.add(Form::m_rp), d.add(Form::m_DD), d.add(Form::m_my), d.add(Form::m_mx);
    d.add(Rail::m_iFY), d.add(Rail::m_iFX), d.add(Rail::m_iTY), d.add(Rail::m_iTX);
    d.add(Bunki::m_y), d.add(Bunki::m_x), d.add(Bunki::m_sbaDia);
    return d.h;
}

}  // namespace worlddigest
