// Fuzz target: the content checker over a whole store. Every input holds the three data tables
// (separated by a line "----"), laid over the game's built-in store; the whole checker runs over it (see
// FuzzInputs::CheckStore).
//
//   build/fuzz/fuzz_content_checker -dict=fuzz/dict/tables.dict -max_total_time=180 corpus/
//   fuzz/seeds/content_checker
#include "fuzz/FuzzEngine.h"
#include "fuzz/FuzzInputs.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzEngine& fuzz = FuzzEngine::Start("content_checker", FuzzEngine::Store::ScratchOverBuiltIn);
    FuzzInputs::CheckStore(std::string_view(reinterpret_cast<const char*>(data), size), fuzz.scratchDir());
    fuzz.ClearLog();
    return 0;
}
