#pragma once
// Application-wide settings and services: frame rate, vertical sync, persistent data folder, quitting,
// the platform, and start-up hooks that run once before the first scene loads.
#include <string>

namespace eng {

enum class RuntimePlatform { Desktop, Android, IPhone, WebGL };

class Application {
public:
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);  // -1: as fast as the platform allows
    static int vSyncCount();
    static void SetVSyncCount(int count);
    // Where save files and logs live ($XDG_DATA_HOME/monster-rush, or the --data-dir folder).
    static const std::string& persistentDataPath();
    static RuntimePlatform platform();
    static bool isMobilePlatform();
    static void Quit(int exitCode = 0);

    // Registers a function to run once per engine start, before the first scene loads.
    struct StartupHook {
        StartupHook(void (*fn)());
    };
    static void RunStartupHooks();
};

}  // namespace eng

// Runs `fn` before the first scene loads: MR_RUNTIME_INITIALIZE_ON_LOAD(Startup::Initialize)
#define MR_RUNTIME_INITIALIZE_ON_LOAD_CAT2(a, b) a##b
#define MR_RUNTIME_INITIALIZE_ON_LOAD_CAT(a, b) MR_RUNTIME_INITIALIZE_ON_LOAD_CAT2(a, b)
#define MR_RUNTIME_INITIALIZE_ON_LOAD(fn)                                                          \
    static const ::eng::Application::StartupHook MR_RUNTIME_INITIALIZE_ON_LOAD_CAT(s_StartupHook_, \
                                                                                   __LINE__)(&fn);
