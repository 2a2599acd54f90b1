#pragma once
// Common::RuntimeInitializeOnLoad::Startup: start-up work done once per run, before any scene is loaded:
// vsync off, the target frame rate set, and the persistent start-up object built from "Prefabs/Startup"
// (which holds a Startup component and is kept across scene loads).
#include "src/common/SingletonComponent.h"

namespace Common::RuntimeInitializeOnLoad {

class Startup : public SingletonComponent<Startup> {
    MR_TYPE(Startup, SingletonComponent<Startup>)

    // Target frame rate of the application.
    static inline int FPS = 60;
    // The store path of the start-up object's template.
    static constexpr const char* STARTUP_PREFAB = "Prefabs/Startup";

    // The start-up step, called by the engine once per run before the first scene loads.
    static void Initialize();
};

}  // namespace Common::RuntimeInitializeOnLoad
