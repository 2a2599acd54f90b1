/*
 * Runs one engine instance from construction to shutdown and advances it frame by frame. The
 * constructor builds the resource store and the world, then creates subsystems from the registered
 * factories; Start builds the first scene, and Step drives world and subsystems through one frame
 * in a fixed order. The static facades at the end (Time, Random, Application, SceneManager) keep
 * next to no state: they reach the current engine through Engine::Get, which throws when none
 * exists. Factories and start-up hooks are process-wide lists that outlive an engine.
 */
#include "engine/app/Engine.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/serialize/SceneFile.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace eng {

Engine* Engine::s_Current = nullptr;

// The list is a function-local static, built on first use, so static initialisers in other source
// files can register factories whatever order they run in.
std::vector<SubsystemFactory>& SubsystemFactories() {
    static std::vector<SubsystemFactory> factories;
    return factories;
}

namespace {
// A variable that is set but empty counts as unset. The last fallback is relative to the working
// directory.
std::string DefaultDataDir() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/monster-rush";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/monster-rush";
    return "monster-rush-data";
}
int64_t NowTicks() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

Engine::Engine(EngineConfig config) : m_Config(std::move(config)) {
    // Throwing before s_Current is assigned leaves the running engine untouched, since the
    // destructor does not run for a constructor that throws.
    if (s_Current) throw std::logic_error("only one eng::Engine may exist at a time");
    s_Current = this;
    persistentDataPath = m_Config.dataDir.empty() ? DefaultDataDir() : m_Config.dataDir;
    std::error_code ec;
    std::filesystem::create_directories(persistentDataPath, ec);
    if (ec) Log::Warning("Cannot create the data folder '{}': {}", persistentDataPath, ec.message());
    // Tests whether a seed is present, not its value, so a configured seed of 0 is still used as
    // given.
    m_Random.engine.seed(m_Config.seed ? *m_Config.seed : static_cast<uint64_t>(NowTicks()));
    m_Resources = std::make_unique<ResourceStore>(m_Config.assetDirs, m_Config.asyncLoadFrames);
    m_World = std::make_unique<World>();
    // Sorts a copy, leaving the shared list in registration order. The stable sort keeps that
    // order between factories of equal rank, and a factory may return null to add nothing.
    std::vector<SubsystemFactory> factories = SubsystemFactories();
    std::stable_sort(factories.begin(), factories.end(), [](auto& a, auto& b) { return a.order < b.order; });
    for (auto& f : factories)
        if (auto s = f.create(*this)) m_Subsystems.push_back(std::move(s));
}

Engine::~Engine() {
    // Objects (and the templates they were made from) go first. The world stays reachable while they go,
    // since their OnDisable and OnDestroy steps may still reach it through the engine (reset() would
    // empty the pointer before the world's destructor runs).
    delete m_World.get();
    (void)m_World.release();
    m_Subsystems.clear();  // then the modules that served them
    m_Resources.reset();
    // Cleared last so that destructors run above can still call Engine::Get.
    s_Current = nullptr;
}

Engine& Engine::Get() {
    if (!s_Current) throw std::logic_error("no eng::Engine is running");
    return *s_Current;
}

// Appends behind the factory-made subsystems, whatever their order values. The engine owns the
// object. Don't call this from a subsystem callback: the push may reallocate the vector being
// iterated.
Subsystem* Engine::AddSubsystem(std::unique_ptr<Subsystem> s) {
    m_Subsystems.push_back(std::move(s));
    return m_Subsystems.back().get();
}

bool Engine::Start() {
    const std::string& first = m_Config.firstScene;
    m_World->ResetActiveScene(first.empty() ? "Untitled" : first);
    Application::RunStartupHooks();
    if (first.empty()) return true;
    std::vector<std::string> errors;
    std::vector<GameObject*> roots;
    bool ok = SceneFile::BuildScene(first, *m_World->activeScene(), roots, errors);
    for (const std::string& e : errors)
        Log::Error("{}", e);
    // Activation waits until the whole scene is built, and activating one root may destroy
    // another, hence the check. Roots built before an error are activated too.
    for (GameObject* r : roots)
        if (IsAlive(r)) m_World->Activate(r);
    return ok;
}

bool Engine::LoadSceneNow(const std::string& name) {
    // Subsystems are told while the old scene is still the active one.
    for (auto& s : m_Subsystems)
        s->OnSceneUnloading();
    Scene* scene = m_World->ResetActiveScene(name);
    std::vector<std::string> errors;
    std::vector<GameObject*> roots;
    bool ok = SceneFile::BuildScene(name, *scene, roots, errors);
    for (const std::string& e : errors)
        Log::Error("{}", e);
    for (GameObject* r : roots)
        if (IsAlive(r)) m_World->Activate(r);
    return ok;
}

void Engine::Step(std::optional<float> dt) {
    float real;
    int64_t now = NowTicks();
    if (dt) {
        real = *dt;
    } else if (m_Config.fixedFrameTime > 0) {
        real = m_Config.fixedFrameTime;
    } else {
        real = m_LastTicks < 0 ? 1.0f / 60.0f : static_cast<float>(now - m_LastTicks) * 1e-6f;
    }
    // Updated even when the frame time was given, so a later measured frame counts only from the
    // previous Step.
    m_LastTicks = now;
    real = std::max(real, 0.0f);

    TimeState& t = m_Time;
    ++t.frameCount;
    t.unscaledDeltaTime = real;
    // The cap applies before the scale: with a maximum of 0.1 and a scale of 2, a 0.5 s hitch
    // gives 0.2. Unscaled time and realtime still advance by the full 0.5.
    t.deltaTime = std::min(real, t.maximumDeltaTime) * t.timeScale;
    t.unscaledTime += real;
    t.realtime += real;
    t.time += t.deltaTime;
    m_World->SetFrameCount(t.frameCount);
    m_World->SetTime(t.time);

    if (!m_PendingScene.empty()) {
        // The request is taken out before loading, so one made during the load survives until the
        // next frame.
        std::string name = std::move(m_PendingScene);
        m_PendingScene.clear();
        LoadSceneNow(name);
    }

    m_World->RunStart();

    m_FixedAccumulator += t.deltaTime;
    int guard = 0;
    // Spends the saved-up time in whole steps: with steps of 0.02, a frame of 0.05 runs two and
    // carries 0.01 over. The small tolerance keeps rounding from delaying a step that is due.
    while (m_FixedAccumulator >= t.fixedDeltaTime - 1e-7 && t.fixedDeltaTime > 0 && guard++ < 64) {
        // While set, Time::deltaTime and Time::time report the fixed-step values.
        t.inFixedStep = true;
        m_World->RunFixedUpdate();
        for (auto& s : m_Subsystems)
            s->FixedStep();
        t.fixedTime += t.fixedDeltaTime;
        m_FixedAccumulator -= t.fixedDeltaTime;
        t.inFixedStep = false;
    }
    // After 64 steps the leftover time is dropped, so a slow frame can't pile up ever more steps
    // for the next ones.
    if (guard >= 64) m_FixedAccumulator = 0;

    m_Input.BeginFrame();
    for (auto& s : m_Subsystems)
        s->PreUpdate();
    // Second pass, for objects that appeared since the one before the fixed steps, ahead of their
    // first Update.
    m_World->RunStart();
    m_World->RunUpdate();
    m_World->RunCoroutines();
    for (auto& s : m_Subsystems)
        s->AnimationStep();
    m_World->RunLateUpdate();
    for (auto& s : m_Subsystems)
        s->PostLateUpdate();
    // Deferred destroys finish before rendering, so subsystems don't draw objects destroyed this
    // frame.
    m_World->FlushDestroys();
    for (auto& s : m_Subsystems)
        s->Render();
    for (auto& s : m_Subsystems)
        s->AudioStep();
}

// A quit request is noticed between frames; the frame that made it runs to its end.
void Engine::RunFrames(int frames) {
    for (int i = 0; i < frames && !m_QuitRequested; ++i)
        Step();
}

// ---- Facades ----

float Time::deltaTime() {
    const TimeState& t = Engine::Get().time();
    return t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
}
float Time::unscaledDeltaTime() {
    return Engine::Get().time().unscaledDeltaTime;
}
float Time::fixedDeltaTime() {
    return Engine::Get().time().fixedDeltaTime;
}
void Time::SetFixedDeltaTime(float dt) {
    // The floor keeps the step positive, as the loop in Step runs no fixed steps otherwise.
    Engine::Get().time().fixedDeltaTime = std::max(dt, 0.0001f);
}
float Time::timeScale() {
    return Engine::Get().time().timeScale;
}
void Time::SetTimeScale(float s) {
    Engine::Get().time().timeScale = std::max(s, 0.0f);
}
float Time::time() {
    const TimeState& t = Engine::Get().time();
    return static_cast<float>(t.inFixedStep ? t.fixedTime : t.time);
}
float Time::unscaledTime() {
    return static_cast<float>(Engine::Get().time().unscaledTime);
}
float Time::realtimeSinceStartup() {
    return static_cast<float>(Engine::Get().time().realtime);
}
int Time::frameCount() {
    return static_cast<int>(Engine::Get().time().frameCount);
}
float Time::maximumDeltaTime() {
    return Engine::Get().time().maximumDeltaTime;
}

// The upper bound is exclusive: for 3 and 7, n is 4 and the results are 3 to 6. Widening to 64
// bits first keeps max - min from overflowing across the full int range. An empty range returns
// min without using up a draw.
int Random::Range(int min, int max) {
    if (max <= min) return min;
    std::mt19937_64& engine = Engine::Get().random().engine;
    const uint64_t n = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    return static_cast<int>(min + static_cast<int64_t>(MapBelow(n, [&engine] { return engine(); })));
}
float Random::Range(float min, float max) {
    if (max <= min) return min;
    const double u = MapUnit(Engine::Get().random().engine());
    // Rounding the double to float could land above max, so the result is capped.
    return std::min(max, static_cast<float>(min + (max - min) * u));
}
float Random::value() {
    return Range(0.0f, 1.0f);
}
void Random::InitState(uint64_t seed) {
    Engine::Get().random().engine.seed(seed);
}

int Application::targetFrameRate() {
    return Engine::Get().targetFrameRate;
}
void Application::SetTargetFrameRate(int fps) {
    Engine::Get().targetFrameRate = fps;
}
int Application::vSyncCount() {
    return Engine::Get().vSyncCount;
}
void Application::SetVSyncCount(int count) {
    Engine::Get().vSyncCount = count;
}
const std::string& Application::persistentDataPath() {
    return Engine::Get().persistentDataPath;
}
RuntimePlatform Application::platform() {
#if defined(__ANDROID__)
    return RuntimePlatform::Android;
#elif defined(__EMSCRIPTEN__)
    return RuntimePlatform::WebGL;
#else
    return RuntimePlatform::Desktop;
#endif
}
// A web build counts as not mobile, even in a phone's browser.
bool Application::isMobilePlatform() {
    RuntimePlatform p = platform();
    return p == RuntimePlatform::Android || p == RuntimePlatform::IPhone;
}
void Application::Quit(int exitCode) {
    Engine::Get().Quit(exitCode);
}

namespace {
std::vector<void (*)()>& StartupHooks() {
    static std::vector<void (*)()> hooks;
    return hooks;
}
}  // namespace
Application::StartupHook::StartupHook(void (*fn)()) {
    StartupHooks().push_back(fn);
}
// The list is not emptied, so each engine started in the process runs the hooks again.
void Application::RunStartupHooks() {
    for (auto fn : StartupHooks())
        fn();
}

// Only records the name; the load happens early in the next Step. Of several requests before then,
// the last wins.
void SceneManager::LoadScene(const std::string& name) {
    Engine::Get().RequestSceneLoad(name);
}
Scene* SceneManager::GetActiveScene() {
    return Engine::Get().world().activeScene();
}
std::string SceneManager::pendingScene() {
    return Engine::Get().pendingScene();
}

}  // namespace eng
