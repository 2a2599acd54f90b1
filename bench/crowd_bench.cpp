// The game's frame with a big crowd: the real Boot scene and "MainStage" with the shipped templates,
// headless, played through the title by the built-in player (buttons only), then a running stage with
// 100, 300, 1,000 or 3,000 units in the player group, 30 enemies on the road around it and 100 fireballs in
// flight.
//
// The stage is a course of enemies made for the benchmark: a stage table laid over the shipped one (in
// a scratch folder mounted before the built-in store) with the start, 30 enemies in three columns 2 m
// apart and a goal far away. Between frames, untimed, the benchmark keeps the picture steady: enemies
// the group has passed are moved back in front of it, fireballs are topped up to 100 (thrown by no one:
// they fly through the crowd, touching units, without killing any), and every 30 frames the group is
// refilled to its size (enemy fireballs kill units), followed by one untimed frame. Before the warm-up the
// fireball pool is brought to the most fireballs the fight can have in flight at once (the enemies, which
// throw the same red fireballs, add theirs to the top-up's; one untimed frame), so no fireball is made while
// measuring.
//
//   BM_CrowdFrame          one whole engine frame (fixed steps, updates, animation, late steps, render on
//                          the null device), allocations counted by the operator new below
//   BM_CrowdPhysicsOnly    the same scene with the game's steps off: the bench moves the group, the
//                          fireballs and the enemies; timed is PhysicsWorld::FixedStep (contact messages
//                          included)
//   BM_CrowdRenderGl       building and submitting one frame (canvases and 3D) to OpenGL ES on the
//                          offscreen driver: draw calls, triangles, CPU time
//   BM_CrowdWindow         the whole frame drawn into a real window and shown (Present), vertical sync
//                          off: what a player's frame costs, measured under Xvfb with Mesa's llvmpipe by
//                          `scripts/bench window` (skipped without a display); fps and p99 frame time,
//                          the median engine frame (with the driver's work on this thread) and the
//                          median time in Present (the wait for the driver's drawing threads);
//                          MR_BENCH_FINISH=1 times the wait apart from the copy to the window
//   BM_StartupToTitle      a new engine up to the title screen (Boot, MainStage, tables, stage built)
//
// Iterations are frames; the time is the mean frame of a repetition, aggregated over 5 repetitions
// (median, stddev, cv, min, max); the counters p50/p90 are the median and 90th percentile frame of each
// repetition.
#include "bench/BenchMain.h"
#include "engine/app/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Window.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screenshot.h"
#include "engine/render/Shader.h"
#include "engine/resources/Resources.h"
#include "engine/ui/UISystem.h"
#include "src/boot/Autoplay.h"
#include "src/boot/PlaySession.h"
#include "src/combat/Enemy.h"
#include "src/combat/Fireball.h"
#include "src/combat/FireballGenerator.h"
#include "src/game/GameManager.h"
#include "src/stage/StageManager.h"
#include "src/units/PlayerGroup.h"
#include "src/units/UnitAlignment.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <vector>

// ---- Heap allocations, counted while g_CountAllocations is set ----

namespace {
std::atomic<bool> g_CountAllocations{false};
std::atomic<int64_t> g_Allocations{0};

// Called for every counted allocation: `break CountedAllocation` in gdb shows where a frame allocates.
[[gnu::noinline]] void CountedAllocation() {
    g_Allocations.fetch_add(1, std::memory_order_relaxed);
}

void* Allocate(std::size_t size) {
    if (g_CountAllocations.load(std::memory_order_relaxed)) CountedAllocation();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* AllocateAligned(std::size_t size, std::align_val_t align) {
    if (g_CountAllocations.load(std::memory_order_relaxed)) CountedAllocation();
    const std::size_t a = std::max(static_cast<std::size_t>(align), sizeof(void*));
    void* p = nullptr;
    if (posix_memalign(&p, a, size ? size : 1) == 0) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kEnemies = 30;
constexpr int kFireballs = 100;
// Enemy fireballs in flight at once on top of the top-up's: a generous bound of two per enemy (runs of
// thousands of frames needed about five).
constexpr int kFireballsThrownAtOnce = 2 * kEnemies;
constexpr float kEnemySpacing = 2.0f;                  // along the road, between consecutive enemies
constexpr float kEnemyBand = kEnemies * kEnemySpacing;  // the stretch of road the enemies keep to
constexpr int kRefillEvery = 30;                        // frames between refills of the group
// Frames before measuring (pools and buffers reach their working size) and measured per repetition;
// MR_BENCH_WARMUP and MR_BENCH_FRAMES override them (short runs under a profiler or callgrind).
int EnvInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && std::atoi(v) > 0 ? std::atoi(v) : fallback;
}
const int kWarmUpFrames = EnvInt("MR_BENCH_WARMUP", 600);
const int kFramesPerRepetition = EnvInt("MR_BENCH_FRAMES", 600);
constexpr int64_t kFrameLimit = 36000;  // to get through the title

// A scratch folder: the save file, the event log and the benchmark's stage table.
class Scratch {
public:
    Scratch() {
        std::string pattern = (std::filesystem::temp_directory_path() / "mr-crowd-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) m_Path = pattern;
    }
    ~Scratch() {
        std::error_code ignored;
        if (!m_Path.empty()) std::filesystem::remove_all(m_Path, ignored);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    const std::string& path() const { return m_Path; }

private:
    std::string m_Path;
};

// Stage 1 of the benchmark: the start, kEnemies enemies in three columns from 12 m on, and a goal
// too far away to be reached.
void WriteStageTable(const std::string& assetDir) {
    std::filesystem::create_directories(assetDir + "/DataTable");
    std::ofstream out(assetDir + "/DataTable/StageDataTable.json");
    const float speed = 8.0f;  // the shipped PlayerGroupParam's forward speed: Timing × speed = z
    out << "{\"Elements\": [\n";
    out << R"({"StageId": 1, "ObjectType": 1, "Timing": 0, "PosX": 0.5})";
    const float columns[3] = {0.2f, 0.5f, 0.8f};
    for (int i = 0; i < kEnemies; ++i)
        out << ",\n{\"StageId\": 1, \"ObjectType\": 8, \"Timing\": "
            << (12.0f + kEnemySpacing * static_cast<float>(i)) / speed << ", \"PosX\": " << columns[i % 3] << "}";
    out << ",\n" << R"({"StageId": 1, "ObjectType": 2, "Timing": 3600, "PosX": 0.5, "Value1": 0})";
    out << "\n]}\n";
}

std::vector<std::string> Mounts(const std::string& overlay) {
    std::vector<std::string> dirs{overlay};
    for (const std::string& d : eng::Resources::DefaultMounts())
        dirs.push_back(d);
    return dirs;
}

// The running game with a crowd of `units`.
class CrowdScene {
public:
    // gl: drawn with OpenGL ES; window: into a window on the display (else the offscreen driver).
    CrowdScene(int units, bool gl, bool window = false) : m_Units(units) {
        const std::string overlay = m_Scratch.path() + "/assets";
        WriteStageTable(overlay);
        if (gl) {
            m_Window = eng::Window::Create();
            eng::WindowConfig wc;
            wc.offscreen = !window;
            if (window && !eng::Window::HasDisplay()) {
                m_Error = "no display (run it under Xvfb: scripts/bench window)";
                return;
            }
            if (!m_Window->Open(wc, m_Error)) {
                m_Error = "no GL context: " + m_Error;
                return;
            }
        }
        eng::EngineConfig cfg;
        cfg.headless = !gl;
        cfg.firstScene = "Boot";
        cfg.fixedFrameTime = 1.0f / 60.0f;
        cfg.seed = 1;
        cfg.dataDir = m_Scratch.path() + "/data";
        cfg.assetDirs = Mounts(overlay);
        engine = std::make_unique<eng::Engine>(cfg);
        if (gl) {
            m_Window->SyncScreen();
            m_Window->SetVSync(false);
            if (!engine->GetSubsystem<eng::RenderSystem>()->UseGlDevice(m_Error)) return;
        }
        PlaySession::Settings settings;
        settings.stage = 1;
        settings.summary = false;
        engine->AddSubsystem(std::make_unique<PlaySession>(*engine, settings));
        engine->AddSubsystem(std::make_unique<Autoplay>(*engine, Autoplay::Mode::Idle));
        if (!engine->Start()) {
            m_Error = "the first scene could not be loaded";
            return;
        }
        for (int64_t i = 0; i < kFrameLimit && !Running(); ++i)
            engine->Step();
        if (!Running()) {
            m_Error = "the stage did not start";
            return;
        }
        stage = GameManager::Instance()->Stage();
        group = stage->GetPlayerGroup();
        fireballs = FireballGenerator::Instance();
        physics = engine->GetSubsystem<eng::PhysicsWorld>();
        render = engine->GetSubsystem<eng::RenderSystem>();
        ui = engine->GetSubsystem<eng::UISystem>();
        if (!group || !fireballs) {
            m_Error = "no player group or fireball generator";
            return;
        }
        Refill();
        PrewarmFireballs(kFireballs + kFireballsThrownAtOnce);
        for (int i = 0; i < kWarmUpFrames; ++i)
            Frame();
    }
    ~CrowdScene() {
        engine.reset();
        m_Window.reset();
    }

    const std::string& error() const { return m_Error; }
    int units() const { return m_Units; }
    eng::Window* window() const { return m_Window.get(); }

    // The game manager is running the stage.
    static bool Running() {
        const GameManager* gm = GameManager::Instance();
        return gm && gm->CurrentState() == GameManager::GameState::GameWait;
    }

    // Keeps the picture steady; true when the group was refilled (the caller runs an untimed frame).
    bool Maintain() {
        const float groupZ = group->transform()->position().z;
        const float reach = group->Alignment().Length() + 4.0f;
        for (const eng::Ref<Enemy>& e : stage->CreateEnemyList()) {
            Enemy* enemy = e.get();
            if (!enemy) continue;
            eng::Transform* t = enemy->transform();
            eng::Vector3 p = t->position();
            if (p.z < groupZ - reach) {
                while (p.z < groupZ - reach) p.z += kEnemyBand;
                t->SetPosition(p);
            }
        }
        TopUpFireballs(groupZ, reach, kFireballs, 8);
        return ++m_Frame % kRefillEvery == 0 && Refill();
    }

    // One engine frame with the steady picture.
    void Frame() {
        if (Maintain()) engine->Step();
        engine->Step();
    }

    // Refills the group to its size; true when units were added.
    bool Refill() {
        const int missing = m_Units - group->Count();
        if (missing <= 0) return false;
        group->Add(missing);
        return true;
    }

    // Brings the fireball pool to `count` instances: that many are thrown at once like the top-up's, flown
    // for one frame (so each has started and been drawn once) and taken back. The top-up keeps kFireballs
    // in flight and the enemies throw theirs on top, so the pool's largest need is only met now and then,
    // each time by a new object made from the template: without this, the measured frames would still
    // see the pool grow long after the warm-up.
    void PrewarmFireballs(int count) {
        const eng::Vector3 g = group->transform()->position();
        const float reach = group->Alignment().Length() + 4.0f;
        TopUpFireballs(g.z, reach, count, count);
        engine->Step();
        const ObjectPool<Fireball>* pool = fireballs->FindPool(FireballGenerator::FireballType::Red);
        if (!pool) return;
        for (const eng::Ref<Fireball>& f : pool->List()) {
            Fireball* fireball = f.get();
            if (fireball && fireball->gameObject()->activeSelf()) fireball->Destroy();
        }
    }

    // Hands out fireballs (up to `target` in flight, at most `atMost` now) from a point ahead of the group,
    // flying back through it.
    void TopUpFireballs(float groupZ, float reach, int target, int atMost) {
        const eng::Vector3 g = group->transform()->position();
        std::uniform_real_distribution<float> across(-3.0f, 3.0f), ahead(0.0f, 6.0f);
        for (int n = fireballs->ActiveFireballCount(); n < target && atMost-- > 0; ++n) {
            Fireball* fireball = nullptr;
            const eng::Vector3 start(g.x + across(m_Random), 0.4f, groupZ + reach + ahead(m_Random));
            if (!fireballs->TryGetFireball(FireballGenerator::FireballType::Red, nullptr, start, fireball)) return;
            fireball->StartMove(eng::Vector3(0.0f, 0.0f, -1.0f), 12.0f, 1.5f);
        }
    }

    // The game's steps switched off: what they would have moved, the bench moves.
    void MoveWithoutGameSteps(float dt) {
        eng::Transform* t = group->transform();
        const eng::Vector3 p = t->position();
        t->SetPosition(p + eng::Vector3(0.0f, 0.0f, 8.0f * dt));
        const float reach = group->Alignment().Length() + 4.0f;
        for (const eng::Ref<Enemy>& e : stage->CreateEnemyList()) {
            if (Enemy* enemy = e.get()) {
                eng::Vector3 q = enemy->transform()->position();
                if (q.z < p.z - reach) {
                    while (q.z < p.z - reach) q.z += kEnemyBand;
                    enemy->transform()->SetPosition(q);
                }
            }
        }
        for (const auto type : {FireballGenerator::FireballType::Blue, FireballGenerator::FireballType::Red,
                                FireballGenerator::FireballType::Purple}) {
            const ObjectPool<Fireball>* pool = fireballs->FindPool(type);
            if (!pool) continue;
            for (const eng::Ref<Fireball>& f : pool->ActiveList()) {
                Fireball* fireball = f.get();
                if (!fireball) continue;
                eng::Transform* ft = fireball->transform();
                eng::Vector3 q = ft->position() + fireball->Direction() * fireball->Speed() * dt;
                if (q.z < p.z - reach) q.z += 2.0f * reach + 6.0f;
                ft->SetPosition(q);
            }
        }
    }

    std::unique_ptr<eng::Engine> engine;
    StageManager* stage = nullptr;
    PlayerGroup* group = nullptr;
    FireballGenerator* fireballs = nullptr;
    eng::PhysicsWorld* physics = nullptr;
    eng::RenderSystem* render = nullptr;
    eng::UISystem* ui = nullptr;

private:
    Scratch m_Scratch;
    int m_Units;
    std::string m_Error;
    std::unique_ptr<eng::Window> m_Window;
    std::mt19937 m_Random{7};
    int64_t m_Frame = 0;
};

// Which benchmark a scene is for: each starts from a scene of its own, as the one before leaves it in
// its own state (the physics-only steps, with the game's steps off, would otherwise begin wherever the
// whole frames left the enemies).
enum class SceneUse { Frame, PhysicsOnly, RenderGl, Window };

// One scene at a time (one engine per program), kept across the repetitions of a benchmark.
std::unique_ptr<CrowdScene> g_Scene;
SceneUse g_SceneUse = SceneUse::Frame;
CrowdScene* SceneFor(int units, SceneUse use) {
    if (g_Scene && (g_Scene->units() != units || g_SceneUse != use)) g_Scene.reset();
    if (!g_Scene)
        g_Scene = std::make_unique<CrowdScene>(units, use == SceneUse::RenderGl || use == SceneUse::Window,
                                               use == SceneUse::Window);
    g_SceneUse = use;
    return g_Scene.get();
}

// Per-frame samples of one repetition.
struct Samples {
    std::vector<double> seconds;
    double Percentile(double q) {
        if (seconds.empty()) return 0;
        std::vector<double> s = seconds;
        const size_t k = static_cast<size_t>(q * static_cast<double>(s.size() - 1));
        std::nth_element(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(k), s.end());
        return s[k];
    }
    void Report(benchmark::State& state) {
        state.counters["p50_us"] = Percentile(0.5) * 1e6;
        state.counters["p90_us"] = Percentile(0.9) * 1e6;
    }
};

void Steady(benchmark::State& state, double units, double fireballsSeen, double enemies, int64_t frames) {
    const double n = frames ? static_cast<double>(frames) : 1.0;
    state.counters["units"] = units / n;
    state.counters["fireballs"] = fireballsSeen / n;
    state.counters["enemies"] = enemies;
}

// MR_BENCH_DUMP_BATCHES=1 lists the last frame's draw batches on stderr (what each draw call was).
void DumpBatchesIfAsked(const eng::RenderSystem& render) {
    if (!std::getenv("MR_BENCH_DUMP_BATCHES")) return;
    for (const eng::DrawBatch& b : render.lastFrame().batches)
        std::fprintf(stderr, "batch kind=%d shader=%s material=%s mesh=%s n=%u idx=%u\n", static_cast<int>(b.kind),
                     b.shader ? b.shader->name().c_str() : "-", b.material ? b.material->name().c_str() : "-",
                     b.mesh ? b.mesh->name().c_str() : "-", b.instanceCount, b.indexCount);
}

// MR_BENCH_SCREENSHOT=FILE.png saves the last frame drawn (the crowd as the player would see it); the
// unit count goes into the name before its extension (crowd.png: crowd-1000.png).
void SaveScreenshotIfAsked(benchmark::State& state) {
    const char* file = std::getenv("MR_BENCH_SCREENSHOT");
    if (!file || !*file) return;
    std::filesystem::path path(file);
    path.replace_filename(path.stem().string() + "-" + std::to_string(state.range(0)) + path.extension().string());
    std::string error;
    if (!eng::Screenshot::Capture(path.string(), error))
        std::fprintf(stderr, "screenshot %s: %s\n", path.string().c_str(), error.c_str());
}

// The measured frame (a function of its own: callgrind --toggle-collect='*MeasuredFrame*').
[[gnu::noipa]] void MeasuredFrame(eng::Engine& engine) {  // noipa: never folded with a look-alike
    engine.Step();
}

void BM_CrowdFrame(benchmark::State& state) {
    CrowdScene* scene = SceneFor(static_cast<int>(state.range(0)), SceneUse::Frame);
    if (!scene->error().empty()) {
        state.SkipWithError(scene->error().c_str());
        return;
    }
    Samples samples;
    samples.seconds.reserve(kFramesPerRepetition);
    double units = 0, fireballs = 0, pairs = 0;
    int64_t allocations = 0, worst = 0, frames = 0, allocatingFrames = 0;
    for (auto _ : state) {
        if (scene->Maintain()) scene->engine->Step();
        units += scene->group->Count();
        fireballs += scene->fireballs->ActiveFireballCount();
        const int64_t before = g_Allocations.load();
        g_CountAllocations = true;
        const auto t0 = Clock::now();
        MeasuredFrame(*scene->engine);
        const auto t1 = Clock::now();
        g_CountAllocations = false;
        const double s = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(s);
        samples.seconds.push_back(s);
        const int64_t a = g_Allocations.load() - before;
        allocations += a;
        worst = std::max(worst, a);
        allocatingFrames += a > 0;
        pairs += static_cast<double>(scene->physics->touchingPairCount());
        ++frames;
    }
    samples.Report(state);
    Steady(state, units, fireballs, static_cast<double>(scene->stage->CreateEnemyList().size()), frames);
    DumpBatchesIfAsked(*scene->render);
    const eng::FrameStats& stats = scene->render->stats();
    state.counters["drawCalls"] = stats.drawCalls;
    state.counters["renderers"] = stats.renderers + stats.culled;
    state.counters["views"] = stats.views;
    // Touching collider pairs after the frame's last step: the load of the contact messages.
    state.counters["pairs"] = pairs / static_cast<double>(std::max<int64_t>(frames, 1));
    state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(std::max<int64_t>(frames, 1));
    state.counters["allocs_max"] = static_cast<double>(worst);
    state.counters["allocating_frames"] = static_cast<double>(allocatingFrames);
}

void BM_CrowdPhysicsOnly(benchmark::State& state) {
    CrowdScene* scene = SceneFor(static_cast<int>(state.range(0)), SceneUse::PhysicsOnly);
    if (!scene->error().empty()) {
        state.SkipWithError(scene->error().c_str());
        return;
    }
    const float dt = eng::Time::fixedDeltaTime();
    Samples samples;
    samples.seconds.reserve(kFramesPerRepetition);
    double fireballs = 0;
    int64_t steps = 0;
    size_t pairs = 0;
    for (auto _ : state) {
        scene->MoveWithoutGameSteps(dt);
        fireballs += scene->fireballs->ActiveFireballCount();
        const auto t0 = Clock::now();
        scene->physics->FixedStep();
        const auto t1 = Clock::now();
        const double s = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(s);
        samples.seconds.push_back(s);
        pairs += scene->physics->touchingPairCount();
        ++steps;
    }
    samples.Report(state);
    Steady(state, static_cast<double>(scene->group->Count()) * static_cast<double>(steps), fireballs,
           static_cast<double>(scene->stage->CreateEnemyList().size()), steps);
    state.counters["pairs/step"] = static_cast<double>(pairs) / static_cast<double>(std::max<int64_t>(steps, 1));
    state.counters["colliders"] = static_cast<double>(scene->physics->colliderCount());
}

void BM_CrowdRenderGl(benchmark::State& state) {
    CrowdScene* scene = SceneFor(static_cast<int>(state.range(0)), SceneUse::RenderGl);
    if (!scene->error().empty()) {
        state.SkipWithError(scene->error().c_str());
        return;
    }
    Samples samples;
    samples.seconds.reserve(kFramesPerRepetition);
    int frame = 0;
    double units = 0, fireballs = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        scene->Frame();  // the frame itself, drawn once as usual
        units += scene->group->Count();
        fireballs += scene->fireballs->ActiveFireballCount();
        if (++frame % 60 == 0) glFinish();  // keeps the driver's queue short
        // ... and built and submitted once more, timed: the canvases' geometry, then the 3D passes.
        const auto t0 = Clock::now();
        scene->ui->Render();
        scene->render->Render();
        const auto t1 = Clock::now();
        const double s = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(s);
        samples.seconds.push_back(s);
        ++frames;
    }
    samples.Report(state);
    Steady(state, units, fireballs, static_cast<double>(scene->stage->CreateEnemyList().size()), frames);
    DumpBatchesIfAsked(*scene->render);
    SaveScreenshotIfAsked(state);
    const eng::FrameStats& stats = scene->render->stats();
    state.counters["drawCalls"] = stats.drawCalls;
    state.counters["triangles"] = stats.triangles;
    state.counters["instances"] = stats.instances;
    state.counters["renderers"] = stats.renderers;
}

// The window's measured frame, for callgrind (--toggle-collect='*MeasuredWindowFrame*'; with
// LP_NUM_THREADS=0 the software driver draws on this thread, so the count holds its pixel work too):
// the engine frame, then (when `finish`) the wait for the driver to draw it, then Present. The times
// of the three go into `times` (seconds).
[[gnu::noipa]] void MeasuredWindowFrame(eng::Engine& engine, eng::Window& window, bool finish, double times[3]) {
    const auto t0 = Clock::now();
    window.PumpEvents();
    engine.Step();
    const auto t1 = Clock::now();
    if (finish) glFinish();
    const auto t2 = Clock::now();
    window.Present();
    const auto t3 = Clock::now();
    times[0] = std::chrono::duration<double>(t1 - t0).count();
    times[1] = std::chrono::duration<double>(t2 - t1).count();
    times[2] = std::chrono::duration<double>(t3 - t2).count();
}

void BM_CrowdWindow(benchmark::State& state) {
    CrowdScene* scene = SceneFor(static_cast<int>(state.range(0)), SceneUse::Window);
    if (!scene->error().empty()) {
        state.SkipWithError(scene->error().c_str());
        return;
    }
    // MR_BENCH_FINISH=1 waits for the driver's drawing (glFinish) before Present and times it apart:
    // the split of a frame into the engine frame (with the driver's work on this thread), the drawing
    // threads' tail and the copy to the window. It costs the overlap Present would have, so fps and
    // p99 are read from runs without it.
    const bool finish = std::getenv("MR_BENCH_FINISH") != nullptr;
    Samples samples, steps, finishes, presents;
    for (Samples* s : {&samples, &steps, &finishes, &presents})
        s->seconds.reserve(kFramesPerRepetition);
    for (auto _ : state) {
        if (scene->Maintain()) {  // the refill's own frame, untimed
            scene->engine->Step();
            scene->window()->Present();
        }
        // A frame as the program runs it: events, the engine frame, Present.
        double times[3];
        MeasuredWindowFrame(*scene->engine, *scene->window(), finish, times);
        const double s = times[0] + times[1] + times[2];
        state.SetIterationTime(s);
        samples.seconds.push_back(s);
        steps.seconds.push_back(times[0]);
        finishes.seconds.push_back(times[1]);
        presents.seconds.push_back(times[2]);
    }
    samples.Report(state);
    // The engine frame: the game, building the frame and the driver's work on this thread (vertex
    // shading, triangle setup and binning with a software driver).
    state.counters["step_p50_us"] = steps.Percentile(0.5) * 1e6;
    if (finish) state.counters["finish_p50_us"] = finishes.Percentile(0.5) * 1e6;
    // Present: with a software driver, mostly the wait for its drawing threads, then the copy to the window.
    state.counters["present_p50_us"] = presents.Percentile(0.5) * 1e6;
    state.counters["p99_us"] = samples.Percentile(0.99) * 1e6;
    const double median = samples.Percentile(0.5);
    state.counters["fps_median"] = median > 0 ? 1.0 / median : 0.0;
    const eng::FrameStats& stats = scene->render->stats();
    state.counters["drawCalls"] = stats.drawCalls;
    state.counters["triangles"] = stats.triangles;
}

void BM_StartupToTitle(benchmark::State& state) {
    g_Scene.reset();  // one engine at a time
    int64_t frames = 0;
    for (auto _ : state) {
        Scratch scratch;
        const auto t0 = Clock::now();
        {
            eng::EngineConfig cfg;
            cfg.headless = true;
            cfg.firstScene = "Boot";
            cfg.fixedFrameTime = 1.0f / 60.0f;
            cfg.seed = 1;
            cfg.dataDir = scratch.path();
            eng::Engine engine(cfg);
            if (!engine.Start()) {
                state.SkipWithError("the first scene could not be loaded");
                return;
            }
            int64_t n = 0;
            while (!PlaySession::IsTitleShowing() && n < kFrameLimit) {
                engine.Step();
                ++n;
            }
            frames = n;
            state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
        }
    }
    state.counters["frames"] = static_cast<double>(frames);
}

void Frames(benchmark::internal::Benchmark* b) {
    b->Arg(100)->Arg(300)->Arg(1000)->Arg(3000)->UseManualTime()->Unit(benchmark::kMicrosecond)
        ->Iterations(kFramesPerRepetition)->Repetitions(5)
        ->ComputeStatistics("min", mr_bench::Min)->ComputeStatistics("max", mr_bench::Max)->ReportAggregatesOnly(true);
}

BENCHMARK(BM_CrowdFrame)->Apply(Frames);
BENCHMARK(BM_CrowdPhysicsOnly)->Apply(Frames);
BENCHMARK(BM_CrowdRenderGl)->Apply(Frames);
BENCHMARK(BM_CrowdWindow)->Apply(Frames);
BENCHMARK(BM_StartupToTitle)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)
    ->ComputeStatistics("min", mr_bench::Min)->ComputeStatistics("max", mr_bench::Max)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    const int status = mr_bench::RunBenchmarks(argc, argv);
    g_Scene.reset();  // the engine goes before the program's static objects do
    return status;
}
