/*
 * Registers the allowed ranges of the data tables' fields with FieldLimits, using the constants of
 * DataTableLimits. It runs during static initialization, without a call from elsewhere. Records
 * and fields are named by strings, so renaming one means changing its string here as well.
 */
#include "src/tables/DataTableLimits.h"

#include "engine/serialize/FieldLimits.h"

#include <limits>

namespace {

const bool s_Registered = [] {
    using eng::FieldLimits;
    // No int lies below this bound, so a StageId of 0 or -5 passes this limit while 1000 exceeds
    // MAX_STAGE_ID.
    constexpr double lowest = std::numeric_limits<int>::min();
    // For a list the range applies to its number of rows, here 0 to 20000.
    FieldLimits::Register("StageDataTable::Table", "Elements", 0, DataTableLimits::MAX_STAGE_ROWS);
    FieldLimits::Register("StageSettingsDataTable::Table", "Elements", 0, DataTableLimits::MAX_OTHER_ROWS);
    FieldLimits::Register("PlayerLevelDataTable::Table", "Elements", 0, DataTableLimits::MAX_OTHER_ROWS);
    // Ids below 1 are reported by the checks of the tables themselves, in the tables' own words.
    FieldLimits::Register("StageDataTable::Data", "StageId", lowest, DataTableLimits::MAX_STAGE_ID);
    FieldLimits::Register("StageSettingsDataTable::Data", "StageId", lowest, DataTableLimits::MAX_STAGE_ID);
    FieldLimits::Register("StageDataTable::Data", "Timing", -DataTableLimits::MAX_TIMING,
                          DataTableLimits::MAX_TIMING);
    FieldLimits::Register("StageDataTable::Data", "PosX", -DataTableLimits::MAX_POS_X,
                          DataTableLimits::MAX_POS_X);
    for (const char* value : {"Value1", "Value2", "Value3"})
        FieldLimits::Register("StageDataTable::Data", value, -DataTableLimits::MAX_VALUE,
                              DataTableLimits::MAX_VALUE);
    return true;
}();

}  // namespace
