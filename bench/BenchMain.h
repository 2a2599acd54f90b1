#pragma once
// The main of a benchmark program: the heap the game runs with (engine/platform/HugePages.h), then
// Google Benchmark's usual main. Programs with work of their own after the runs call RunBenchmarks.
#include "engine/platform/HugePages.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace mr_bench {
// The fastest and the slowest repetition, as extra aggregates (ComputeStatistics("min", mr_bench::Min)).
inline double Min(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
inline double Max(const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); }

inline int RunBenchmarks(int argc, char** argv) {
    eng::RelaunchWithHugePages(argv);
    ::benchmark::Initialize(&argc, argv);
    if (::benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
}  // namespace mr_bench

#define MR_BENCHMARK_MAIN() \
    int main(int argc, char** argv) { return ::mr_bench::RunBenchmarks(argc, argv); }
