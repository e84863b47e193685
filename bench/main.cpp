// Benchmark driver: runs Google Benchmark, then prints every registered figure as a ratio
// against its baseline measured in the same run (the machines are shared and noisy).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "ratio.h"

namespace {

// Keeps the adjusted CPU time of each benchmark under its full name while the console table prints
// as usual. Static initialisers fill one shared list of figures before main starts; after the run,
// main looks up both names of a figure and divides the two times.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> cpuNs;
    std::map<std::string, benchmark::UserCounters> counters;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration) continue;
            // The time comes in the benchmark's own unit and is stored in nanoseconds, so figures
            // with different units divide correctly: 2.5 ms becomes 2.5 * 1e9 / 1e3 = 2,500,000.
            cpuNs[r.benchmark_name()] = r.GetAdjustedCPUTime() *
                benchmark::GetTimeUnitMultiplier(benchmark::kNanosecond) /
                benchmark::GetTimeUnitMultiplier(r.time_unit);
            counters[r.benchmark_name()] = r.counters;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

std::vector<RatioFigure>& ratioFigures() {
    // Built on the first call, so a registration during static initialisation finds a ready vector
    // whatever the order of the source files.
    static std::vector<RatioFigure> figures;
    return figures;
}

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nFigures (ratios from this run):\n");
    for (const RatioFigure& f : ratioFigures()) {
        auto a = reporter.cpuNs.find(f.bench);
        auto b = reporter.cpuNs.find(f.baseline);
        // A name filter can leave either side unrun; that figure is then skipped.
        if (a == reporter.cpuNs.end() || b == reporter.cpuNs.end() || b->second <= 0) continue;
        std::printf("  %-60s %8.3f x %s\n", f.label.c_str(), a->second / b->second, f.baseline.c_str());
    }
    benchmark::Shutdown();
    return 0;
}
