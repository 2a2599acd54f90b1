// Fuzz target: scene, template and settings files. Every input is built as a template and as a settings
// asset against the game's own store, so it may place the game's templates and name its assets (see
// FuzzInputs::BuildContent).
//
//   build/fuzz/fuzz_scene_loader -max_total_time=180 corpus/ assets/Scenes assets/Prefabs assets/Settings
#include "fuzz/FuzzEngine.h"
#include "fuzz/FuzzInputs.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzEngine& fuzz = FuzzEngine::Start("scene_loader", false);
    FuzzInputs::BuildContent(std::string_view(reinterpret_cast<const char*>(data), size));
    fuzz.ClearLog();
    return 0;
}
