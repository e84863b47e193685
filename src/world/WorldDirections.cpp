#include "world/Grid.h"

namespace {

constexpr int32_t kVY[8] = {0, 1, 1, 1, 0, -1, -1, -1};
constexpr int32_t kVX[8] = {1, 1, 0, -1, -1, -1, 0, 1};

}  // namespace

int32_t Grid::getVY(int32_t d) {
    if (d >= 0 && d < 8) return kVY[d];
    return d < 4 ? 1 : -1;
}

int32_t Grid::getVX(int32_t d) {
    if (d >= 0 && d < 8) return kVX[d];
    return 1;
}

int32_t Grid::getVector(int32_t bits) {
    for (int32_t d = 0; d < 8; ++d) {
        if (bits & (1 << d)) return d;
    }
    return -1;
}

int32_t Grid::getVectorDiff(int32_t v, int32_t w) {
    int32_t a = v - w;
    if (a < 0) a = -a;
    if (a > 4) a = 8 - a;
    return a;
}

int32_t Grid::getDirection(int32_t bits) {
    if (bits & 17) return 0;
    if (bits & 34) return 1;
    if (bits & 68) return 2;
    if (bits & 136) return 3;
    return 0;
}

int32_t Grid::getAngle(int32_t pa, int32_t pb) {
    int32_t a = getDirection(pa) - getDirection(pb);
    if (a < 0) a = -a;
    if (a >= 2) a = 4 - a;
    return a;
}

int32_t Grid::nextVector(int32_t bits, int32_t v) {
    // Eight steps come back to v itself; with none of the eight bits set there is no answer,
    // and -1 says so instead of searching forever.
    for (int32_t i = 1; i <= 8; ++i) {
        const int32_t d = (v + i) & 7;
        if (bits & (1 << d)) return d;
    }
    return -1;
}
