#include "src/boot/Startup.h"

#include "engine/core/Application.h"
#include "engine/resources/Resources.h"
#include "engine/serialize/Reflect.h"

namespace Common::RuntimeInitializeOnLoad {

MR_DEFINE_TYPE(Startup)

MR_RUNTIME_INITIALIZE_ON_LOAD(Startup::Initialize)

void Startup::Initialize() {
    eng::Application::SetVSyncCount(0);
    eng::Application::SetTargetFrameRate(FPS);

    // A store without the template (a test's own resource folder) only goes without the start-up object,
    // so that is worth an information line; a template that exists but cannot be built is an error.
    eng::ResourceStore& store = eng::Resources::store();
    if (store.ResolveFile(STARTUP_PREFAB, eng::Prefab::StaticType()).empty()) {
        eng::Log::Info("Startup: the resource store has no '{}'; no start-up object is created",
                       STARTUP_PREFAB);
        return;
    }
    auto prefab = eng::Resources::Load<eng::Prefab>(STARTUP_PREFAB);
    if (!prefab || !prefab->root()) return;  // the load has logged why
    eng::Instantiate(prefab->root());
}

}  // namespace Common::RuntimeInitializeOnLoad
