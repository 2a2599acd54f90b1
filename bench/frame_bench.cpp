// The engine's frame loop: 10,000 components stepped per frame (Update + LateUpdate + FixedUpdate on
// some), reporting the cost per component step.
#include "bench/BenchMain.h"
#include "engine/app/Engine.h"
#include "engine/core/World.h"

#include <benchmark/benchmark.h>

namespace {

class Spinner : public eng::Component {
public:
    void Update() override {
        angle += 1.5f * eng::Time::deltaTime();
        if (angle > 360.0f) angle -= 360.0f;
    }
    float angle = 0;
};

class Mover : public eng::Component {
public:
    void Update() override {
        eng::Vector3 p = transform()->localPosition();
        p.z += speed * eng::Time::deltaTime();
        transform()->SetLocalPosition(p);
    }
    void FixedUpdate() override { speed = speed * 0.999f + 0.001f; }
    float speed = 5.0f;
};

class Idle : public eng::Component {};  // never stepped

void BM_FrameLoop(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    eng::EngineConfig cfg;
    cfg.firstScene = "";
    cfg.fixedFrameTime = 1.0f / 60.0f;
    cfg.seed = 1;
    cfg.dataDir = "/tmp/mr-bench-data";
    eng::Engine engine(cfg);
    engine.Start();
    for (int i = 0; i < count; ++i) {
        auto* go = eng::GameObject::Create("Object");
        if (i % 2 == 0)
            go->AddComponent<Spinner>();
        else
            go->AddComponent<Mover>();
        go->AddComponent<Idle>();
    }
    engine.Step();  // Start runs here
    for (auto _ : state)
        engine.Step();
    // Every frame steps each component's Update once; Movers also get ~1.2 FixedUpdates per frame.
    state.counters["per_component_step_ns"] =
        benchmark::Counter(static_cast<double>(count),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["per_component_step_ns"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * count,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameLoop)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

MR_BENCHMARK_MAIN()
