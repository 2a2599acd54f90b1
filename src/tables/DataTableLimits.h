#pragma once
// DataTableLimits: the largest values the game's data tables may hold. A table beyond one of them is
// refused as a whole, with the file, the field and the limit, both by the content checker and when the
// game loads it (see FieldLimits for how fields are checked while they are read).
#include <cstddef>

class DataTableLimits {
public:
    DataTableLimits() = delete;

    // The highest stage id (stages are numbered from 1).
    static constexpr int MAX_STAGE_ID = 999;
    // Rows of the stage table; rows of the settings and level tables.
    static constexpr int MAX_STAGE_ROWS = 20000;
    static constexpr int MAX_OTHER_ROWS = 2000;
    // The longest a stage may run to its last object, in seconds at base speed.
    static constexpr float MAX_TIMING = 3600.0f;
    // The size of an object's parameters (Value1..3: widths, operator numbers, panel operands), either way.
    static constexpr float MAX_VALUE = 10000.0f;
    // How far across the lane an object may be placed (0 is the left edge, 1 the right), either way.
    static constexpr float MAX_POS_X = 100.0f;
    // The largest table file, in bytes (checked before it is parsed).
    static constexpr size_t MAX_TABLE_BYTES = 4u << 20;
};
