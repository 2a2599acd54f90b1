#pragma once
// Common::RuntimeInitializeOnLoad::Startup: runs once when the application starts, before the first
// scene loads: switches vertical sync off, sets the target frame rate and creates the start-up object
// from the template "Prefabs/Startup" (which carries a Startup component and survives scene loads).
#include "src/boot/SingletonComponent.h"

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
