#pragma once
// A game object on a virtual clock with a blank map, and small helpers to lay out cells.
#include <gtest/gtest.h>

#include <cstdint>

#include "game/Game.h"
#include "simulation/Simulation.h"
#include "world/Grid.h"

class SimTest : public ::testing::Test {
protected:
    VirtualHost host;
    Game mc{host};

    // Every cell open field of land value 0 with both parameters 0.
    void blankMap() {
        for (int i = 0; i < Grid::MAP_CELLS; ++i) {
            mc.worldForTest().recordVectors().m_sbaMapTyp[i] = 2;
            mc.worldForTest().recordVectors().m_sbaMapPrm[i] = 0;
            mc.worldForTest().recordVectors().m_sbaMapPr2[i] = 0;
            mc.worldForTest().recordVectors().m_sbaMapVal[i] = 0;
        }
    }
    void put(int y, int x, int typ, int prm = 0, int pr2 = 0, int val = 0) {
        const int i = y * Grid::MAP_SIZE + x;
        mc.worldForTest().recordVectors().m_sbaMapTyp[i] = static_cast<int8_t>(typ);
        mc.worldForTest().recordVectors().m_sbaMapPrm[i] = static_cast<int8_t>(prm);
        mc.worldForTest().recordVectors().m_sbaMapPr2[i] = static_cast<int8_t>(pr2);
        mc.worldForTest().recordVectors().m_sbaMapVal[i] = static_cast<int8_t>(val);
    }
    static int at(int y, int x) { return y * Grid::MAP_SIZE + x; }

    // Sets the generator so that its next RND_get(n) gives `want`: walks the real sequence
    // from a fixed start on mc itself.
    void nextDrawGives(int32_t n, int32_t want) {
        mc.simForTest().RND_type = 1;
        mc.simForTest().RND_count = 1;
        for (int guard = 0; guard < 50000000; ++guard) {
            const int32_t type = mc.sim().RND_type;
            const int32_t count = mc.sim().RND_count;
            if (mc.simForTest().RND_get(n) == want) {
                mc.simForTest().RND_type = type;
                mc.simForTest().RND_count = count;
                return;
            }
        }
        FAIL() << "no state gives " << want << " for n = " << n;
    }
};
