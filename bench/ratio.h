#pragma once
// A figure printed at the end of a run: the CPU time of `bench` over that of `baseline`.
#include <string>
#include <vector>

struct RatioFigure {
    std::string label;
    std::string bench;
    std::string baseline;
};

std::vector<RatioFigure>& ratioFigures();

// Registers a figure at start-up: SUISEN_RATIO(label, "BM_Frame/480", "BM_Fill/480").
#define SUISEN_RATIO_CAT2(a, b) a##b
#define SUISEN_RATIO_CAT(a, b) SUISEN_RATIO_CAT2(a, b)
#define SUISEN_RATIO(label, bench, baseline)                                              \
    static const bool SUISEN_RATIO_CAT(suisen_ratio_, __LINE__) =                          \
        (ratioFigures().push_back({label, bench, baseline}), true)
