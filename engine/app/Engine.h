#pragma once
// eng::Engine: one running instance of the engine. It owns the world of scene objects and the services
// (time, random, input, screen, resources, modules) that the static facades (Time, Input, Resources, ...)
// reach. A test creates an engine, runs frames and destroys it; nothing leaks from one to the next.
//
// Frame order: pending scene load → fixed steps (FixedUpdate, physics, contacts) → input → Start →
// Update → coroutines → animators → LateUpdate → camera rig → deferred destroys → render → audio.
#include "engine/core/Random.h"
#include "engine/core/Subsystem.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace eng {

class World;
class ResourceStore;

struct EngineConfig {
    bool headless = true;
    std::vector<std::string> assetDirs;  // mounted in order; empty: the built-in store
    std::string dataDir;                 // empty: $XDG_DATA_HOME/monster-rush (or ~/.local/share/...)
    std::optional<uint64_t> seed;        // empty: seeded from the clock
    float fixedFrameTime = 0;            // > 0: every frame advances exactly this much time
    std::string firstScene = "Boot";     // empty: start with an empty scene
    int asyncLoadFrames = 0;             // frames an asynchronous load takes (0: done at once)
};

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Get();
    static Engine* Current() { return s_Current; }

    // Runs the start-up hooks and loads the first scene. False (with errors logged) when the first
    // scene cannot be loaded.
    bool Start();
    // One frame. `dt` overrides the frame time (seconds of real time); otherwise the configured fixed
    // frame time or the measured time is used.
    void Step(std::optional<float> dt = std::nullopt);
    void RunFrames(int frames);

    // Builds the scene file "Scenes/<name>" into a new active scene now (normally done at frame start).
    bool LoadSceneNow(const std::string& name);
    void RequestSceneLoad(const std::string& name) { m_PendingScene = name; }
    const std::string& pendingScene() const { return m_PendingScene; }

    void Quit(int exitCode) {
        m_QuitRequested = true;
        m_ExitCode = exitCode;
    }
    bool quitRequested() const { return m_QuitRequested; }
    int exitCode() const { return m_ExitCode; }

    const EngineConfig& config() const { return m_Config; }
    World& world() { return *m_World; }
    TimeState& time() { return m_Time; }
    Random::Source& random() { return m_Random; }
    Input::State& input() { return m_Input; }
    Screen::State& screen() { return m_Screen; }
    ResourceStore& resources() { return *m_Resources; }

    int targetFrameRate = -1;
    int vSyncCount = 1;
    std::string persistentDataPath;

    template <class T>
    T* GetSubsystem() const {
        for (auto& s : m_Subsystems)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }
    // Adds a module at run time (the platform window, a test double).
    Subsystem* AddSubsystem(std::unique_ptr<Subsystem> s);

private:
    static Engine* s_Current;
    EngineConfig m_Config;
    std::unique_ptr<ResourceStore> m_Resources;
    std::unique_ptr<World> m_World;
    std::vector<std::unique_ptr<Subsystem>> m_Subsystems;
    TimeState m_Time;
    Random::Source m_Random;
    Input::State m_Input;
    Screen::State m_Screen;
    std::string m_PendingScene;
    bool m_QuitRequested = false;
    int m_ExitCode = 0;
    double m_FixedAccumulator = 0;
    int64_t m_LastTicks = -1;
};

}  // namespace eng
