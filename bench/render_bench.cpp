// The renderer's frame cost on the CPU with 300 identical boxes (the size of a big monster group): the
// frame built for the null device of headless runs (collect, cull, sort, batch into one instanced
// draw), and the same frame submitted to OpenGL ES with the offscreen driver (Mesa llvmpipe), where the
// measured time also holds the driver's share of the submission.
#include "bench/BenchMain.h"
#include "engine/app/Engine.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Shader.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <memory>

namespace {

// A camera looking at `count` boxes that share one mesh and one material, each with its own colour.
void BuildScene(int count) {
    auto* cam = eng::GameObject::Create("Camera");
    cam->transform()->SetPosition({0, 8, -14});
    cam->transform()->SetEulerAngles({30, 0, 0});
    cam->AddComponent<eng::Camera>();
    auto mesh = eng::MeshBuilder::Box();
    auto material = std::make_shared<eng::Material>(eng::Shader::Find("Lit"));
    for (int i = 0; i < count; ++i) {
        auto* go = eng::GameObject::Create("Box");
        go->transform()->SetPosition({(i % 20 - 10) * 0.6f, 0.3f, (i / 20) * 0.6f});
        go->transform()->SetLocalScale(eng::Vector3(0.4f));
        go->AddComponent<eng::MeshFilter>()->SetSharedMesh(mesh);
        auto* r = go->AddComponent<eng::MeshRenderer>();
        r->SetSharedMaterial(material);
        eng::MaterialPropertyBlock b;
        b.SetColor(eng::ShaderID::BaseColor, eng::Color(static_cast<float>(i % 7) / 7.0f, 0.8f, 0.4f, 1));
        r->SetPropertyBlock(&b);
    }
}

eng::EngineConfig Config(bool headless) {
    eng::EngineConfig cfg;
    cfg.headless = headless;
    cfg.firstScene = "";
    cfg.fixedFrameTime = 1.0f / 60.0f;
    cfg.seed = 1;
    cfg.dataDir = "/tmp/mr-bench-data";
    return cfg;
}

void Report(benchmark::State& state, eng::RenderSystem& rs) {
    state.counters["drawCalls"] = rs.stats().drawCalls;
    state.counters["instances"] = rs.stats().instances;
    state.counters["triangles"] = rs.stats().triangles;
}

// Building the frame: what every headless run pays per frame for rendering.
void BM_Render300BoxesNullDevice(benchmark::State& state) {
    eng::Engine engine(Config(true));
    engine.Start();
    BuildScene(static_cast<int>(state.range(0)));
    engine.Step();
    auto* rs = engine.GetSubsystem<eng::RenderSystem>();
    for (auto _ : state)
        rs->Render();
    Report(state, *rs);
}
BENCHMARK(BM_Render300BoxesNullDevice)->Arg(300)->Unit(benchmark::kMicrosecond);

// Building and submitting the frame to GL (the instance buffer upload and one instanced draw). The
// GPU's work is not waited for, except once per 60 frames so the driver's queue stays short.
void BM_Render300BoxesGlSubmit(benchmark::State& state) {
    auto window = eng::Window::Create();
    eng::WindowConfig wc;
    wc.offscreen = true;
    std::string error;
    if (!window->Open(wc, error)) {
        state.SkipWithError(("no GL context: " + error).c_str());
        return;
    }
    {
        eng::Engine engine(Config(false));
        engine.Start();
        window->SyncScreen();
        auto* rs = engine.GetSubsystem<eng::RenderSystem>();
        if (!rs->UseGlDevice(error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        BuildScene(static_cast<int>(state.range(0)));
        engine.Step();
        glFinish();
        int frame = 0;
        for (auto _ : state) {
            rs->Render();
            if (++frame % 60 == 0) {
                state.PauseTiming();
                glFinish();
                state.ResumeTiming();
            }
        }
        Report(state, *rs);
    }
}
BENCHMARK(BM_Render300BoxesGlSubmit)->Arg(300)->Unit(benchmark::kMicrosecond);

// A whole engine frame (transforms, render, the null device) with the 300 boxes, for scale.
void BM_Frame300BoxesHeadless(benchmark::State& state) {
    eng::Engine engine(Config(true));
    engine.Start();
    BuildScene(static_cast<int>(state.range(0)));
    engine.Step();
    for (auto _ : state)
        engine.Step();
    Report(state, *engine.GetSubsystem<eng::RenderSystem>());
}
BENCHMARK(BM_Frame300BoxesHeadless)->Arg(300)->Unit(benchmark::kMicrosecond);

}  // namespace

MR_BENCHMARK_MAIN()
