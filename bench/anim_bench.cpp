// Animation and camera rig costs: hundreds of animated monster models (five parts each, cross-fading
// between looping and one-shot motions), and a camera brain blending between noisy virtual cameras.
// Reports the cost per animator and the heap allocations per steady-state frame (expected: 0).
#include "bench/BenchMain.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/camera/BasicMultiChannelPerlin.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/CameraRig.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/app/Engine.h"
#include "engine/core/World.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

// Counting allocator for this program: operator new counts, delete frees what malloc gave.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
// Atomic because operator new can be called from more than one thread. It counts for the whole
// program and is never reset, so each benchmark takes the difference between two readings.
std::atomic<size_t> g_Allocations{0};
}  // namespace

// The default array and nothrow forms of new forward here, so they are counted too; over-aligned
// allocations are not. malloc(0) may return null, which would look like a failure, so a request
// for zero bytes asks for one.
void* operator new(std::size_t n) {
    ++g_Allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using eng::AnimationClip;
using eng::AnimationCurve;

// Every curve spans 0 to 1 s and scales with amount: 2.0 swings the arms by 80 and stretches the
// body to 1.2 at the midpoint. The paths must match the object names built in BM_Animators.
std::shared_ptr<AnimationClip> MakeClip(bool loop, float amount) {
    auto clip = std::make_shared<AnimationClip>();
    clip->SetLooping(loop);
    clip->SetCurve("Body", AnimationClip::PositionY, AnimationCurve({{0, 0}, {0.5f, amount}, {1, 0}}));
    // The only curve whose ends differ, so a looping clip jumps from 10 * amount back to -10 *
    // amount at each wrap.
    clip->SetCurve("Body/Head", AnimationClip::EulerZ, AnimationCurve({{0, -10 * amount}, {1, 10 * amount}}));
    clip->SetCurve("Body/ArmL", AnimationClip::EulerX, AnimationCurve({{0, 0}, {0.5f, 40 * amount}, {1, 0}}));
    clip->SetCurve("Body/ArmR", AnimationClip::EulerX,
                   AnimationCurve({{0, 0}, {0.5f, -40 * amount}, {1, 0}}));
    clip->SetCurve("Body", AnimationClip::ScaleY,
                   AnimationCurve({{0, 1}, {0.5f, 1 + 0.1f * amount}, {1, 1}}));
    return clip;
}

eng::EngineConfig Config() {
    eng::EngineConfig cfg;
    cfg.firstScene = "";
    cfg.fixedFrameTime = 1.0f / 60.0f;
    cfg.seed = 1;
    cfg.dataDir = "/tmp/mr-bench-data";
    return cfg;
}

void BM_Animators(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    eng::Engine engine(Config());
    engine.Start();
    // One controller, and so one set of clips, is shared by all the animators.
    auto controller = std::make_shared<eng::AnimatorController>();
    controller->AddLayer("Base Layer");
    controller->AddState(0, "Idle", MakeClip(true, 0.2f));
    controller->AddState(0, "Walk", MakeClip(true, 1.0f), 1.5f);
    controller->AddState(0, "Attack", MakeClip(false, 2.0f));
    std::vector<eng::Animator*> animators;
    for (int i = 0; i < count; ++i) {
        auto* root = eng::GameObject::Create("Monster");
        auto* body = eng::GameObject::Create("Body", root->transform());
        for (const char* part : {"Head", "ArmL", "ArmR"})
            eng::GameObject::Create(part, body->transform());
        auto* a = root->AddComponent<eng::Animator>();
        a->SetController(controller);
        animators.push_back(a);
    }
    // The loop calls this subsystem directly, which keeps the rest of the engine frame out of the
    // measurement.
    auto* system = engine.GetSubsystem<eng::AnimationSystem>();
    const int hashes[] = {eng::Animator::StringToHash("Idle"), eng::Animator::StringToHash("Walk"),
                          eng::Animator::StringToHash("Attack")};
    engine.Step();  // binds the parts
    int frame = 0;
    size_t allocations = 0;
    for (auto _ : state) {
        // A few units change motion every frame, fading over a quarter second.
        for (int k = 0; k < 8; ++k) {
            // Walks through the animators eight at a time and wraps: with 100, frame 12 takes 96
            // to 99 and then 0 to 3. With 400, each gets a new motion every 50 frames.
            eng::Animator* a = animators[static_cast<size_t>((frame * 8 + k) % count)];
            a->CrossFadeInFixedTime(hashes[(frame + k) % 3], 0.25f, 0);
        }
        // Read after the cross-fades, so only allocations inside AnimationStep count. The fades
        // are still part of the measured time.
        const size_t before = g_Allocations.load();
        system->AnimationStep();
        allocations += g_Allocations.load() - before;
        ++frame;
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    // The rate is animator updates per second, and inverting it gives seconds per update: 1,000
    // frames of 400 animators in 0.04 s give 1e-7, shown as 100n.
    state.counters["per_animator_ns"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * count,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Animators)->Arg(100)->Arg(400)->Unit(benchmark::kMicrosecond);

void BM_CameraRig(benchmark::State& state) {
    eng::Engine engine(Config());
    engine.Start();
    auto* target = eng::GameObject::Create("Group")->transform();
    auto profile = std::make_shared<eng::NoiseSettings>();
    eng::NoiseSettings::TransformNoiseParams layer;
    layer.X = {1.3f, 0.3f, false};
    layer.Y = {1.7f, 0.3f, false};
    layer.Z = {0.7f, 0.1f, true};
    profile->m_PositionNoise = {layer, layer};
    profile->m_OrientationNoise = {layer};
    std::vector<eng::VirtualCamera*> cams;
    for (int i = 0; i < 3; ++i) {
        auto* v = eng::GameObject::Create("VCam")->AddComponent<eng::VirtualCamera>();
        v->SetFollow(target);
        v->SetLookAt(target);
        // The cameras differ only in height (4, 5 and 6), so each switch has two distinct poses to
        // blend.
        v->SetFollowOffset({0.0f, 4.0f + static_cast<float>(i), -8.0f});
        v->AddNoise()->SetNoiseProfile(profile);
        cams.push_back(v);
    }
    auto* brain = eng::GameObject::Create("Main Camera")->AddComponent<eng::CameraBrain>();
    // Half a second is 30 frames at 1/60 s, longer than the 20 frames between switches below.
    brain->SetDefaultBlend({eng::CameraBlendDefinition::Style::EaseInOut, 0.5f});
    auto* rig = engine.GetSubsystem<eng::CameraRig>();
    // A full frame before the loop keeps first-frame work out of the counts.
    engine.Step();
    int frame = 0;
    size_t allocations = 0;
    for (auto _ : state) {
        target->SetPosition({0.0f, 0.0f, static_cast<float>(frame) * 0.1f});
        // The priority grows with the frame, so the chosen camera outranks the others: camera 0
        // gets 20, camera 1 gets 40 at frame 20, camera 2 gets 60, then camera 0 gets 80.
        if (frame % 20 == 0) cams[static_cast<size_t>(frame / 20 % 3)]->SetPriority(20 + frame);
        const size_t before = g_Allocations.load();
        rig->PostLateUpdate();
        allocations += g_Allocations.load() - before;
        ++frame;
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_CameraRig)->Unit(benchmark::kMicrosecond);

}  // namespace

// Stands outside the namespace because it defines the program's main.
MR_BENCHMARK_MAIN()
