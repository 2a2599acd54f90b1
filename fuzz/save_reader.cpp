// Fuzz target: the save file. Every input is written as "savedata.json" and loaded by the game's
// SaveDataManager, and read by the record mapping (see FuzzInputs::ReadSave).
//
//   build/fuzz/fuzz_save_reader -max_total_time=180 corpus/ tests/fixtures/save
#include "engine/core/GameObject.h"
#include "fuzz/FuzzEngine.h"
#include "fuzz/FuzzInputs.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using Common::SaveManagment::SaveDataManager;
    static FuzzEngine& fuzz = FuzzEngine::Start("save_reader", true);
    static SaveDataManager* manager =
        eng::GameObject::Create("SaveDataManager")->AddComponent<SaveDataManager>();
    FuzzInputs::ReadSave(std::string_view(reinterpret_cast<const char*>(data), size), *manager);
    fuzz.ClearLog();
    return 0;
}
