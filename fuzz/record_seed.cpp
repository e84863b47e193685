// Writes a starting corpus of save records: small tables of any values (which the loader
// refuses), worlds whose every value the loader takes, and a played network of loops,
// stations and trains an hour into its day, so that mutations start from records that load
// and play.
#include <cstdio>
#include <string>
#include <vector>

#include "../tests/persistence/PlayableWorld.h"
#include "../tests/simulation/NetworkFixture.h"
#include "world/MainCanvas.h"

namespace {

template <typename T>
void fill(std::vector<T>& a, size_t n, int seed) {
    a.resize(n);
    for (size_t i = 0; i < n; ++i) a[i] = static_cast<T>(static_cast<int>(i) * 31 - seed);
}

bool write(MainCanvas& mc, const std::string& dir, const std::string& name) {
    std::vector<int8_t> rec = mc.writeSaveRecord();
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
    MainCanvas mc(host);
    for (int n : {0, 1, 3}) {
        std::vector<MTP> ary = mc.getSaveAry();
        for (size_t i = 8; i < ary.size(); ++i) {
            if (i == 11 || i == 36) continue;  // fixed-size chunks
            size_t per = 1;
            if (i == 8) per = 9;
            if (i == 18 || i == 24 || i == 25) per = 16;
            if (i == 20 || i == 21 || (i >= 32 && i <= 35)) per = 2;
            if (i == 44) per = 72;
            size_t count = per * static_cast<size_t>(n);
            if (ary[i].sb) fill(*ary[i].sb, count, n);
            if (ary[i].sw) fill(*ary[i].sw, count, n);
            if (ary[i].sdw) fill(*ary[i].sdw, count, n);
            if (ary[i].sqw) fill(*ary[i].sqw, count, n);
        }
        if (!write(mc, dir, "seed-" + std::to_string(n))) return 1;
    }
    const playable::TableSizes sizes[] = {{0, 0, 0, 0, 0}, {3, 2, 4, 5, 4}, {16, 8, 12, 40, 20}};
    for (int k = 0; k < 3; ++k) {
        playable::fillPlayableWorld(mc, k, sizes[k]);
        if (!write(mc, dir, "loads-" + std::to_string(k))) return 1;
    }
    netfix::loopWorld(mc, 1);
    mc.runFrame(3600000);
    mc.m_world.setSaveStatus(2);
    if (!write(mc, dir, "played")) return 1;
    return 0;
}
