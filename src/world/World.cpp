#include "support/Numbers.h"
#include "world/WorldState.h"

void WorldState::setMapVal(int32_t yx, int32_t p) {
    // The assets carry the land value of everything the company holds.
    if (isCompanyHeld(mapTypAt(yx))) {
        setAssets(assets() - getLandValue(mapValAt(yx)));
        setAssets(assets() + getLandValue(p));
    }
    setMapValAt(yx, p);
}

int32_t WorldState::getLandValue(int32_t v) { return Numbers::pow_2_8(v) / 4; }
