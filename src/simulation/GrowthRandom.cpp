#include "simulation/Simulation.h"
#include "support/Host.h"
#include "support/Settings.h"

int32_t Simulation::RND_get(int32_t n) {
    if (RND_count < 1 || RND_count > 2047) {
        RND_count = 1;
        RND_type = RND_type + 1;
    }
    if (RND_type < 1 || RND_type > 1048575) RND_type = 1;
    int32_t v = (1561650090 - RND_type) / RND_count;
    RND_count = RND_count + 1;
    return v % n;
}

void Simulation::initRandom(const Settings& settings, Host& host) {
    // A set seed is taken as the generator state itself (modulo its range), so a seed of 1
    // reproduces the sequence that starts with RND_type = 1; a state outside 1 to 1048575 is
    // folded to 1 by the first draw, as any out-of-range state is.
    if (settings.seed) RND_type = static_cast<int32_t>(*settings.seed % 1048576u);
    else RND_type = static_cast<int32_t>(host.timeGetTime() & 32767u) + 1;
    RND_count = 0;
}
