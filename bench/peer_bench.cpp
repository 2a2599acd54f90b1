// The peers' crowd-over-gates scene (bench/PeerScene.h) through our engine, for the comparison with
// Godot 3 and raw Bullet (scripts/bench peers). One repetition builds the scene, runs 5 frames with the
// crowd at its start, then times 600 frames, each one step: the units moved by a component, the transform
// sync, Bullet's step and the gates' trigger messages. The time is the mean step of a repetition in ms;
// the counters are the enter and exit messages of the whole run (the same in every repetition).
#include "bench/BenchMain.h"
#include "bench/PeerScene.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

namespace {

constexpr int kWarmUpFrames = 5;
constexpr int kTimedSteps = 600;

// The measured step (a function of its own: callgrind --toggle-collect='*MeasuredStep*').
[[gnu::noipa]] void MeasuredStep(eng::Engine& engine) {
    engine.Step();
}

void BM_PeerScene(benchmark::State& state) {
    const std::string data = (std::filesystem::temp_directory_path() / "mr-peer-bench-data").string();
    peer::Scene scene(static_cast<int>(state.range(0)), data);
    if (!scene.ok) {
        state.SkipWithError("the engine did not start");
        return;
    }
    scene.WarmUp(kWarmUpFrames);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        MeasuredStep(*scene.engine);
        const auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    state.counters["units"] = static_cast<double>(scene.mover->units.size());
    state.counters["enters"] = static_cast<double>(scene.Enters());
    state.counters["exits"] = static_cast<double>(scene.Exits());
}

BENCHMARK(BM_PeerScene)
    ->Arg(100)
    ->Arg(300)
    ->Arg(1000)
    ->Arg(3000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kTimedSteps)
    ->Repetitions(5)
    ->ComputeStatistics("min", mr_bench::Min)
    ->ReportAggregatesOnly(true);

}  // namespace

MR_BENCHMARK_MAIN()
