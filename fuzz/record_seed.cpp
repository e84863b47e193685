// Writes a few valid save records (empty tables, small tables) as a starting corpus.
#include <cstdio>
#include <string>
#include <vector>

#include "world/MainCanvas.h"

namespace {

template <typename T>
void fill(std::vector<T>& a, size_t n, int seed) {
    a.resize(n);
    for (size_t i = 0; i < n; ++i) a[i] = static_cast<T>(static_cast<int>(i) * 31 - seed);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS_DIR\n", argv[0]);
        return 2;
    }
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
        std::vector<int8_t> rec = mc.writeSaveRecord();
        std::string path = std::string(argv[1]) + "/seed-" + std::to_string(n) + ".bin";
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f) return 1;
        std::fwrite(rec.data(), 1, rec.size(), f);
        std::fclose(f);
    }
    return 0;
}
