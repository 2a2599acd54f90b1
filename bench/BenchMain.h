#pragma once
// The main of a benchmark program: the heap the game runs with (engine/platform/HugePages.h), then
// Google Benchmark's usual main. Programs with work of their own after the runs call RunBenchmarks.
#include "engine/platform/HugePages.h"

#include <benchmark/benchmark.h>

namespace mr_bench {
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
