// Template loading: files of N objects, as a flat list under one root and as chains of parents listed
// leaf first (the order that made every attachment walk a subtree). The time per object stays the same
// as N grows: the file is built in linear time.
#include "bench/BenchMain.h"
#include "engine/app/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/serialize/SceneFile.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <string>
#include <vector>

namespace {

// N objects: a root and N-1 children (flat), or chains of `depth` objects each under the root, listed
// leaf first.
std::string TemplateText(int objects, int depth) {
    std::vector<std::string> entries{R"({"id": 1, "name": "Root"})"};
    for (int id = 2; id <= objects; ++id) {
        const int inChain = (id - 2) % depth;
        const int parent = inChain == 0 ? 1 : id - 1;
        entries.push_back(fmt::format(R"({{"id": {}, "name": "N{}", "parent": {}}})", id, id, parent));
    }
    std::string text = R"({"objects": [)" + entries.front();
    for (size_t i = entries.size(); i-- > 1;)
        text += "," + entries[i];
    return text + "]}";
}

void BM_BuildTemplate(benchmark::State& state) {
    eng::EngineConfig config;
    config.headless = true;
    config.firstScene = "";
    eng::Engine engine(config);
    engine.Start();
    const int objects = static_cast<int>(state.range(0));
    const std::string text = TemplateText(objects, static_cast<int>(state.range(1)));
    for (auto _ : state) {
        std::vector<std::string> errors;
        eng::GameObject* root = eng::SceneFile::BuildTemplate(text, "Prefabs/Bench.json", errors);
        if (!root) state.SkipWithError(errors.empty() ? "not built" : errors.front().c_str());
        state.PauseTiming();
        if (root) eng::World::Get().DestroyImmediate(root);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * objects);
}
BENCHMARK(BM_BuildTemplate)
    ->ArgNames({"objects", "depth"})
    ->Args({1000, 1})
    ->Args({10000, 1})
    ->Args({1000, 63})
    ->Args({10000, 63})
    ->Unit(benchmark::kMillisecond);

}  // namespace

MR_BENCHMARK_MAIN()
