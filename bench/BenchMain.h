#pragma once
// The main of a benchmark program: the heap the game runs with (engine/platform/HugePages.h), then
// Google Benchmark's usual main.
#include "engine/platform/HugePages.h"

#include <benchmark/benchmark.h>

#define MR_BENCHMARK_MAIN()                                                   \
    int main(int argc, char** argv) {                                         \
        eng::RelaunchWithHugePages(argv);                                     \
        ::benchmark::Initialize(&argc, argv);                                 \
        if (::benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;   \
        ::benchmark::RunSpecifiedBenchmarks();                                \
        ::benchmark::Shutdown();                                              \
        return 0;                                                             \
    }
