/*
 * Builds a JSON object from the game's state by reading it through const references, so that a
 * script can save it or test single fields. One helper per table walks the slots and leaves out
 * the unused ones, two more collect the screen modes and menu positions, and dumpState joins their
 * results under fixed keys. The map layers can be left out to keep the dump small, and their hash
 * is computed straight from the world, so it is present either way.
 */
#include "Dump.h"
#include "flow/GameWindows.h"

#include <cstdio>

#include "flow/PanelTexts.h"
#include "flow/Session.h"
#include "game/Game.h"
#include "presentation/ViewState.h"
#include "support/Text.h"
#include "toolkit/WkWnd.h"
#include "world/Bunki.h"
#include "world/Form.h"
#include "world/Rail.h"
#include "world/Station.h"
#include "world/Train.h"

namespace {

// These names serve both as the keys dumpState writes and as the list pathNeedsLayers tests.
// dumpState picks them by index, so the order here must match its four calls.
const char* const kLayerNames[] = {"mapTyp", "mapPrm", "mapPr2", "mapVal"};


// Unused slots are skipped, so an entry's position is not its slot number: with slots 0 and 2
// valid, element 1 carries slot 2. The other tables are dumped the same way.
Json rails(const WorldState& w) {
    Json a = Json::array();
    for (int32_t i = 0; i < w.rails.size(); ++i) {
        if (!w.rails.isValid(i)) continue;
        Json r = Json::object();
        r.set("slot", i);
        r.set("fy", w.rails.iFY(i));
        r.set("fx", w.rails.iFX(i));
        r.set("ty", w.rails.iTY(i));
        r.set("tx", w.rails.iTX(i));
        a.push(std::move(r));
    }
    return a;
}

Json junctions(const WorldState& w) {
    Json a = Json::array();
    for (int32_t i = 0; i < w.junctions.size(); ++i) {
        // A y of -1 marks a slot with no junction in it.
        if (w.junctions.y(i) == -1) continue;
        Json b = Json::object();
        b.set("slot", i);
        b.set("y", w.junctions.y(i));
        b.set("x", w.junctions.x(i));
        // One character per timetable slot: 1 where the junction takes the curve.
        std::string dia;
        for (int32_t t = 0; t < Bunki::SLOTS_PER_DAY; ++t) dia += w.junctions.isStraight(i, t) ? '0' : '1';
        b.set("dia", dia);
        a.push(std::move(b));
    }
    return a;
}

Json stations(const WorldState& w) {
    Json a = Json::array();
    for (int32_t i = 0; i < w.stations.size(); ++i) {
        // Stations use the same mark as junctions: y is -1 in an unused slot.
        if (w.stations.y(i) == -1) continue;
        Json s = Json::object();
        s.set("slot", i);
        s.set("y", w.stations.y(i));
        s.set("x", w.stations.x(i));
        s.set("PDH", w.stations.pDH(i));
        s.set("PDO", w.stations.pDO(i));
        s.set("PLM", w.stations.pLM(i));
        s.set("PTM", w.stations.pTM(i));
        a.push(std::move(s));
    }
    return a;
}

// Each entry names its station and rail by number. Those are to be compared with the "slot" fields
// of the other tables, not with array positions.
Json forms(const WorldState& w) {
    Json a = Json::array();
    for (int32_t i = 0; i < w.forms.size(); ++i) {
        if (!w.forms.isValid(i)) continue;
        Json f = Json::object();
        f.set("slot", i);
        f.set("station", w.forms.station(i));
        f.set("rail", w.forms.rail(i));
        f.set("rp", w.forms.rp(i));
        f.set("my", w.forms.my(i));
        f.set("mx", w.forms.mx(i));
        // One digit per timetable slot: the stop code.
        std::string dd;
        for (int32_t t = 0; t < Form::SLOTS_PER_DAY; ++t) {
            const int c = w.forms.dd(i, t);
            // A code outside 0 to 9 becomes '?', so the string keeps one character per slot and
            // character t still belongs to timetable slot t.
            dd += c >= 0 && c <= 9 ? static_cast<char>('0' + c) : '?';
        }
        f.set("dd", dd);
        a.push(std::move(f));
    }
    return a;
}

// Per-train values are read at index n, while paired and grouped values lie in flat arrays that
// need a computed index.
Json trains(const WorldState& w) {
    Json a = Json::array();
    for (int n = 0; n < w.trains.size(); ++n) {
        if (!w.trains.isValid(n)) continue;
        Json t = Json::object();
        t.set("slot", n);
        t.set("no", w.trains.m_n[n]);
        // Paired values sit side by side: train 3 owns elements 6 and 7.
        t.set("rn", Json::intsOf(std::vector<int16_t>{w.trains.m_aRN[2 * n], w.trains.m_aRN[2 * n + 1]}));
        t.set("rp", Json::intsOf(std::vector<int64_t>{w.trains.m_aRP[2 * n], w.trains.m_aRP[2 * n + 1]}));
        t.set("NF", w.trains.m_NF[n]);
        t.set("NP", w.trains.m_NP[n]);
        t.set("sp", w.trains.m_SP[n]);
        t.set("typ", w.trains.m_Typ[n]);
        t.set("clr", w.trains.m_Clr[n]);
        t.set("my", Json::intsOf(std::vector<int32_t>{w.trains.aMY()[2 * n], w.trains.aMY()[2 * n + 1]}));
        t.set("mx", Json::intsOf(std::vector<int32_t>{w.trains.aMX()[2 * n], w.trains.aMX()[2 * n + 1]}));
        // Adds up both passenger arrays over all groups. Train n's block starts at n * GROUPS, and
        // the 64-bit sum leaves room for many large counts.
        int64_t riders = 0;
        for (int g = 0; g < Train::GROUPS; ++g)
            riders += w.trains.m_aPaH[static_cast<size_t>(n) * Train::GROUPS + g] +
                      w.trains.m_aPaO[static_cast<size_t>(n) * Train::GROUPS + g];
        t.set("passengers", riders);
        t.set("incomeD", w.trains.m_IncomeD[n]);
        t.set("incomeM", w.trains.m_IncomeM[n]);
        t.set("incomeY", w.trains.m_IncomeY[n]);
        a.push(std::move(t));
    }
    return a;
}

// The flags of the game screen's modes, under short names.
Json modes(const Game& mc) {
    // The keys are what script expectations refer to, so renaming one breaks the scripts that read
    // it.
    Json m = Json::object();
    m.set("cmd", mc.session().cmdMenu());
    m.set("cRail", mc.session().railMenu());
    m.set("cStation", mc.session().stationMenu());
    m.set("cTochi", mc.session().landMenu());
    m.set("cFunc", mc.session().funcMenu());
    m.set("cfcBalance", mc.session().balanceMenu());
    m.set("cfcRRate", mc.session().refreshMenu());
    m.set("cfcFont", mc.session().fontMenu());
    m.set("cursor", mc.session().cursor());
    m.set("yesNo", mc.session().yesNo());
    m.set("yesNoY", mc.session().windows().yesNoY());
    m.set("train", mc.session().trainList());
    m.set("cTrain", mc.session().trainListCmd());
    m.set("trainCmd", mc.session().trainCmd());
    m.set("trainLock", mc.session().trainLock());
    m.set("buyTrain", mc.session().buyTrain());
    m.set("pointDia", mc.session().pointDia());
    m.set("formDia", mc.session().formDia());
    m.set("arrow", mc.session().arrow());
    m.set("trainNo", mc.session().trainCursors().trainNo());
    m.set("ime", static_cast<int32_t>(mc.session().textEntry()));
    // Game text is converted to UTF-8 before it enters the JSON, because the writer copies bytes
    // above the ASCII range unchanged.
    m.set("imeText", cp932ToUtf8(mc.session().entryText()));
    return m;
}

// The highlighted item of the menus (-1 before the windows exist).
Json menuPositions(const Game& mc) {
    const std::pair<const char*, int32_t> windows[] = {
        {"titleMenu", mc.wnd().m_iWndTitleMenu},
        {"titleHajime", mc.wnd().m_iWndTitleHajime},
        {"titleSonotaA", mc.wnd().m_iWndTitleSonotaA},
        {"titleSonotaB", mc.wnd().m_iWndTitleSonotaB},
        {"cmd", mc.wnd().m_iWndCmd},
        {"cRail", mc.wnd().m_iWndCRail},
        {"cStation", mc.wnd().m_iWndCStation},
        {"cTrain", mc.wnd().m_iWndCTrain},
        {"cTochi", mc.wnd().m_iWndCTochi},
        {"cFunc", mc.wnd().m_iWndCFunc},
        {"cfcBalance", mc.wnd().m_iWndCFCBalance},
        {"cfcRRate", mc.wnd().m_iWndCFCRRate},
        {"cfcFont", mc.wnd().m_iWndCFCFont},
        {"yesNo", mc.wnd().m_iWndYesNo},
        {"entryCmd", mc.wnd().m_iWndEntryCmd},
        {"rankResultCmd", mc.wnd().m_iWndRankResultCmd},
    };
    Json p = Json::object();
    for (const auto& [name, w] : windows) {
        // The window number is checked against the slot range before getPos is called, so a window
        // that has not been made gives -1 instead of a lookup with a bad index.
        const bool exists = w >= 0 && w < WkWnd::SLOTS;
        p.set(name, exists ? mc.wkw().getPos(w) : -1);
    }
    return p;
}

}  // namespace

// Because h is both the start value and the result, hashing two blocks in turn gives the same
// value as hashing them joined. With n = 0 the result is h itself.
uint64_t fnv1a64(const void* bytes, size_t n, uint64_t h) {
    const auto* p = static_cast<const uint8_t*>(bytes);
    for (size_t i = 0; i < n; ++i) {
        h ^= p[i];
        // The product wraps modulo 2^64, which the hash relies on; h must stay unsigned and 64
        // bits wide.
        h *= 1099511628211ull;
    }
    return h;
}

// One running hash passes through all four layers, so their order counts: swapping two layers that
// differ normally changes the result.
uint64_t mapHash(const Game& mc) {
    uint64_t h = FNV_OFFSET;
    for (const std::vector<int8_t>* layer :
         {&mc.world().recordVectors().m_sbaMapTyp, &mc.world().recordVectors().m_sbaMapPrm,
          &mc.world().recordVectors().m_sbaMapPr2, &mc.world().recordVectors().m_sbaMapVal})
        h = fnv1a64(layer->data(), layer->size(), h);
    return h;
}

std::string hex64(uint64_t v) {
    char buf[17];
    // The width is fixed at 16 digits with leading zeros, so 255 becomes 00000000000000ff; the
    // buffer's 17th byte holds the terminator.
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

// Only the first step of the path matters: "mapTyp[5]" needs the layers, while "mapHash" is not in
// the list and can be read from the smaller dump.
bool pathNeedsLayers(const std::string& path) {
    const std::string head = jsonPathHead(path);
    for (const char* n : kLayerNames)
        if (head == n) return true;
    return false;
}

// Every key except the four layers is set on each call, whatever screen the game is on, so a path
// to one of them finds a value even when its window does not exist.
Json dumpState(const Game& mc, bool layers) {
    Json d = Json::object();
    // Session state and step are dumped as numbers, so expectations compare them with numbers and
    // not with names.
    d.set("state", ruleNumber(mc.session().state()));
    d.set("cmdNow", ruleNumber(mc.session().step()));
    d.set("sba", Json::intsOf(mc.world().recordVectors().m_sba));
    d.set("swa", Json::intsOf(mc.world().recordVectors().m_swa));
    d.set("sdwa", Json::intsOf(mc.world().recordVectors().m_sdwa));
    d.set("la", Json::intsOf(mc.world().recordVectors().m_la));
    d.set("cost", mc.session().command().cost());
    d.set("FY", mc.session().command().fy());
    d.set("FX", mc.session().command().fx());
    d.set("msg", cp932ToUtf8(mc.session().msgText()));
    d.set("msgWait", mc.session().msgWait());
    d.set("date", cp932ToUtf8(mc.panelTexts().date()));
    d.set("time", cp932ToUtf8(mc.panelTexts().time()));
    // The ranking result as the result screen shows it (text 0 of its window).
    const int rankText = mc.wnd().m_iWndRankResultMain >= 0 ? mc.wkw().getText(mc.wnd().m_iWndRankResultMain, 0) : -1;
    // Without the window or its text the field is an empty string and does not go missing.
    d.set("rankResult", rankText >= 0 ? cp932ToUtf8(mc.wkw().text().getString(rankText)) : std::string());
    d.set("funds", mc.world().funds());
    d.set("assets", mc.world().assets());
    d.set("zoom", mc.world().zoom());
    d.set("blockSize", mc.view().m_iBlockSize);
    d.set("modes", modes(mc));
    d.set("menuPos", menuPositions(mc));
    // With layers false these keys are absent, not empty, so a path into them fails with "has no
    // field".
    if (layers) {
        d.set(kLayerNames[0], Json::intsOf(mc.world().recordVectors().m_sbaMapTyp));
        d.set(kLayerNames[1], Json::intsOf(mc.world().recordVectors().m_sbaMapPrm));
        d.set(kLayerNames[2], Json::intsOf(mc.world().recordVectors().m_sbaMapPr2));
        d.set(kLayerNames[3], Json::intsOf(mc.world().recordVectors().m_sbaMapVal));
    }
    // Hashed from the world and not from the arrays above, so it does not depend on the layers
    // flag.
    d.set("mapHash", hex64(mapHash(mc)));
    d.set("rails", rails(mc.world()));
    d.set("bunki", junctions(mc.world()));
    d.set("stations", stations(mc.world()));
    d.set("forms", forms(mc.world()));
    d.set("trains", trains(mc.world()));
    return d;
}
