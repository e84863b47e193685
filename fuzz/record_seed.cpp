// Writes a starting corpus of save records: small tables of any values (which the loader
// refuses), worlds whose every value the loader takes, and a played network of loops,
// stations and trains an hour into its day, so that mutations start from records that load
// and play.
#include <cstdio>
#include <string>
#include <vector>

#include "../tests/persistence/PlayableWorld.h"
#include "../tests/simulation/NetworkFixture.h"
#include "flow/GameFlow.h"
#include "game/Game.h"
#include "persistence/SaveRecord.h"

namespace {

template <typename T>
void fill(std::vector<T>& a, size_t n, int seed) {
    a.resize(n);
    for (size_t i = 0; i < n; ++i) a[i] = static_cast<T>(static_cast<int>(i) * 31 - seed);
}

bool write(Game& mc, const std::string& dir, const std::string& name) {
    std::vector<int8_t> rec = writeSaveRecord(mc.world());
    std::string path = dir + "/" + name + ".bin";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(rec.data(), 1, rec.size(), f) == rec.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS_DIR\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    VirtualHost host;
    Game mc(host);
    for (int n : {0, 1, 3}) {
        WorldState& rec = mc.worldForTest();
        for (size_t i = BUNKI_DIA; i < RECORD_CHUNKS; ++i) {
            const RecordRow& r = RECORD_ROWS[i];
            if (r.shape == RecordShape::Fixed) continue;
            // Every table n slots long; the boarding stations as long as the trains allow.
            const size_t per = r.shape == RecordShape::PerSlot ? r.count : i == TR_SS ? Train::GROUPS : 1;
            r.visit(rec, [&](auto& a) { fill(a, per * static_cast<size_t>(n), n); });
        }
        if (!write(mc, dir, "seed-" + std::to_string(n))) return 1;
    }
    const playable::TableSizes sizes[] = {{0, 0, 0, 0, 0}, {3, 2, 4, 5, 4}, {16, 8, 12, 40, 20}};
    for (int k = 0; k < 3; ++k) {
        playable::fillPlayableWorld(mc, k, sizes[k]);
        if (!write(mc, dir, "loads-" + std::to_string(k))) return 1;
    }
    netfix::loopWorld(mc, 1);
    mc.flowForTest().runFrame(3600000);
    mc.worldForTest().setSaveStatus(2);
    if (!write(mc, dir, "played")) return 1;
    return 0;
}
