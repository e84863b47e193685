/*
 * Builds the strings the server tests send or look for: form bodies, ranking table cells and save
 * data. record generates payloads and has chunk wrap each one; a caller joins a chunk to a
 * fileHead with &data=. Values go in unescaped, so the caller encodes what needs it.
 */
#include "GameBodies.h"

namespace servertest {

// The field order is part of the format: the file tests expect a body with pass before id to be
// refused.
std::string fileHead(const std::string& id, const std::string& pass, const std::string& apl,
                     const std::string& cmd, const std::string& prm) {
    return "id=" + id + "&pass=" + pass + "&apl=" + apl + "&cmd=" + cmd + "&prm=" + prm;
}

std::string rankBody(const std::string& id, const std::string& pass, const std::string& score,
                     const std::string& comment) {
    return "ap=kvl7r3&re=0&sc=" + score + "&id=" + id + "&pa=" + pass + "&v0=" + comment;
}

std::string rankingCells(const std::string& nickUtf8, int64_t score) {
    // The sign is taken off first, or -123 would be grouped as -,123. The negation needs a score
    // above INT64_MIN.
    std::string digits = std::to_string(score < 0 ? -score : score), grouped;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits left are a multiple of three: 1234567 gets one with 6
        // left and one with 3 left, giving 1,234,567.
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    return "<td class=\"nick\">" + nickUtf8 + "</td><td class=\"score\">" + (score < 0 ? "-" : "") + grouped + "</td>";
}

std::string chunk(const std::string& name, const std::string& payload) {
    std::string c = name;
    c.push_back('\0');
    uint32_t n = static_cast<uint32_t>(payload.size());
    // The length goes out high byte first: 300 becomes 00 00 01 2C.
    for (int shift = 24; shift >= 0; shift -= 8) c.push_back(static_cast<char>((n >> shift) & 0xFF));
    return c + payload;
}

std::vector<std::string> record(uint32_t seed) {
    const int nb = 3, ns = 4, nt = 2, nr = 9, nf = 5, cells = 192 * 192;
    struct Entry {
        const char* name;
        int width;
        int count;
    };
    // A payload is width * count bytes, whatever the seed; width serves only as a factor.
    const Entry entries[] = {
        {"m_sba.bin", 1, 12}, {"m_swa.bin", 2, 5}, {"m_sdwa.bin", 4, 15}, {"m_la.bin", 8, 5},
        {"m_sbaMapTyp.bin", 1, cells}, {"m_sbaMapPrm.bin", 1, cells}, {"m_sbaMapPr2.bin", 1, cells},
        {"m_sbaMapVal.bin", 1, cells}, {"Bunki-m_sbaDia.bin", 1, 9 * nb}, {"Bunki-m_y.bin", 2, nb},
        {"Bunki-m_x.bin", 2, nb}, {"RndMap.bin", 4, cells}, {"Station::m_Y.bin", 2, ns},
        {"Station::m_X.bin", 2, ns}, {"Station::m_PDH.bin", 4, ns}, {"Station::m_PDO.bin", 4, ns},
        {"Station::m_PLM.bin", 4, ns}, {"Station::m_PTM.bin", 4, ns}, {"Train-m_aSS.bin", 1, 16 * nt},
        {"Train-m_n.bin", 2, nt}, {"Train-m_aRN.bin", 2, 2 * nt}, {"Train-m_aRP.bin", 8, 2 * nt},
        {"Train-m_NF.bin", 2, nt}, {"Train-m_NP.bin", 8, nt}, {"Train-m_aPaH.bin", 2, 16 * nt},
        {"Train-m_aPaO.bin", 2, 16 * nt}, {"Train-m_SP.bin", 4, nt}, {"Train-m_Typ.bin", 1, nt},
        {"Train-m_Clr.bin", 4, nt}, {"Train-m_IncomeD.bin", 8, nt}, {"Train-m_IncomeM.bin", 8, nt},
        {"Train-m_IncomeY.bin", 8, nt}, {"Train-m_aMY.bin", 4, 2 * nt}, {"Train-m_aMX.bin", 4, 2 * nt},
        {"Train-m_aRY.bin", 4, 2 * nt}, {"Train-m_aRX.bin", 4, 2 * nt}, {"BuyTrainClr.bin", 4, 28},
        {"Rail-m_iFY.bin", 2, nr}, {"Rail-m_iFX.bin", 2, nr}, {"Rail-m_iTY.bin", 2, nr},
        {"Rail-m_iTX.bin", 2, nr}, {"Form-m_station.bin", 2, nf}, {"Form-m_rail.bin", 2, nf},
        {"Form-m_rp.bin", 8, nf}, {"Form::m_DD.bin", 1, 72 * nf}, {"Form::m_my.bin", 2, nf},
        {"Form::m_mx.bin", 2, nf},
    };
    // Unsigned arithmetic wraps, so a seed gives the same record on every run. x carries on from
    // entry to entry, so reordering the entries changes their contents.
    uint32_t x = seed * 2654435761u + 1;
    std::vector<std::string> out;
    for (const Entry& e : entries) {
        std::string payload(static_cast<size_t>(e.width) * e.count, '\0');
        for (char& b : payload) {
            x = x * 1664525u + 1013904223u;
            // Mostly small values, as in a real map: many zero bytes, some 0xFF, some '&' and '='.
            uint32_t r = x >> 24;
            // For example, 100 becomes 0, 140 becomes 0xFF and 200 stays 200.
            b = static_cast<char>(r < 128 ? 0 : r < 160 ? 0xFF : r);
        }
        out.push_back(chunk(e.name, payload));
    }
    return out;
}

}  // namespace servertest
