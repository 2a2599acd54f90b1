// Fuzz target: the data tables. Every input is stored as each of the three tables, then checked by the
// content checker, loaded by the table components and queried (see FuzzInputs::LoadTables).
//
//   build/fuzz/fuzz_table_loader -max_total_time=180 corpus/ assets/DataTable
#include "fuzz/FuzzEngine.h"
#include "fuzz/FuzzInputs.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzEngine& fuzz = FuzzEngine::Start("table_loader", true);
    FuzzInputs::LoadTables(std::string_view(reinterpret_cast<const char*>(data), size), fuzz.scratchDir());
    fuzz.ClearLog();
    return 0;
}
