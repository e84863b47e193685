#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "simulation/TrainRunner.h"

namespace {

// For small and large tables: the earliest time and the trains that have it in table order,
// as one pass over all trains finds them, while times are set, raised, lowered and cleared
// in random order.
TEST(EventTimes, EarliestAndItsTrainsInTableOrder) {
    for (int trains : {1, 3, 40, 64, 65, 200, 1000}) {
        EventTimes times;
        times.assign(trains);
        std::vector<int64_t> plain(static_cast<size_t>(trains), INT64_MAX);
        uint32_t r = 12345u + static_cast<uint32_t>(trains);
        for (int step = 0; step < 3000; ++step) {
            r = r * 1664525u + 1013904223u;
            const int n = static_cast<int>((r >> 8) % static_cast<uint32_t>(trains));
            // Few distinct times, so that several trains share the earliest.
            const int64_t t = (r >> 4) % 16 == 0 ? INT64_MAX : static_cast<int64_t>((r >> 12) % 8) * 10000;
            times.set(n, t);
            plain[static_cast<size_t>(n)] = t;
            int64_t first = INT64_MAX;
            for (int64_t v : plain) first = std::min(first, v);
            ASSERT_EQ(times.first(), first) << trains << " trains, step " << step;
            ASSERT_EQ(times.at(n), t);
            if (first == INT64_MAX) continue;
            std::vector<int> expected, got;
            for (int k = 0; k < trains; ++k)
                if (plain[static_cast<size_t>(k)] == first) expected.push_back(k);
            times.collect(first, got);
            ASSERT_EQ(got, expected) << trains << " trains, step " << step;
        }
    }
}

}  // namespace
