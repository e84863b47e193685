#pragma once
// Empties the static track, junction, station and route-point tables around every test.
#include <gtest/gtest.h>

#include "world/Bunki.h"
#include "world/Form.h"
#include "world/Rail.h"
#include "world/Station.h"

// A segment's two ends, for comparing table contents.
struct Seg {
    int32_t fy, fx, ty, tx;
    bool operator==(const Seg&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Seg& s) {
    return os << "(" << s.fy << ", " << s.fx << ")-(" << s.ty << ", " << s.tx << ")";
}

class TablesTest : public testing::Test {
protected:
    static void emptyTables() {
        Rail::resize(0);
        Form::resize(0);
        Station::resize(0);
        Bunki::resize(0);
        Bunki::init(128);
    }
    void SetUp() override { emptyTables(); }
    void TearDown() override { emptyTables(); }

    // Rail units of the centre of a cell row or column.
    static int32_t c(int32_t cell) { return 64 * cell + 32; }

    static Seg seg(int32_t n) { return {Rail::m_iFY[n], Rail::m_iFX[n], Rail::m_iTY[n], Rail::m_iTX[n]}; }
};

