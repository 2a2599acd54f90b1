#pragma once
// DataTableContentCheck: the content checker's look at the three data tables (--check-content). Each
// table must exist and parse into its record; every stage from 1 to the highest stage id needs rows,
// exactly one goal row and a settings row; rows must name known kinds and choices; every player monster
// type needs a level curve.
#include "engine/serialize/ContentCheck.h"

class DataTableContentCheck {
public:
    DataTableContentCheck() = delete;

    // Appends the problems of the tables in the running engine's store to `report`.
    static void Check(eng::ContentReport& report);
};
