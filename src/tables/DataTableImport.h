#pragma once
// DataTableImport: the one loader of the game's JSON data tables (stage layouts, stage settings, player
// level curves). A table component runs LoadTableData as a nested routine, then parses the text with
// ParseTableData into its Table record:
//
//   eng::Coroutine StageDataTable::TableLoad() {
//       co_await DataTableImport::LoadTableData(DataTableImport::Table::Stage);
//       Table parsed;
//       if (!DataTableImport::ParseTableData(DataTableImport::Table::Stage, parsed)) co_return;
//       ...
//   }
//
// A table that is missing, not text, larger than its limits (DataTableLimits) or not valid JSON for its
// record is reported once, as a content failure naming the resource and the reason (with the position
// for JSON errors), which ends the run; the table component never reports its load complete.
#include "engine/core/Coroutine.h"
#include "engine/core/Log.h"
#include "engine/serialize/JsonUtility.h"
#include "src/tables/DataTableLimits.h"

#include <array>
#include <string>

class DataTableImport {
public:
    DataTableImport() = delete;

    // The index of a table; Max is the count, not a table.
    enum class Table : int {
        StageSettings = 0,
        PlayerLevel = 1,
        Stage = 2,
        Max = 3,
    };

    // Number of tables.
    static constexpr int TABLE_COUNT = static_cast<int>(Table::Max);

    // Folder of the tables in the resource store.
    static inline const std::string DATA_TABLE_PATH = "DataTable";
    // Resource names of the tables, indexed by Table.
    static inline const std::array<std::string, TABLE_COUNT> JSON_CLASS_NAMES = {
        "StageSettingsDataTable",
        "PlayerLevelDataTable",
        "StageDataTable",
    };

    // A routine that loads the text of `table` into its slot (GetTableData). The first poll happens in
    // the step that starts it, so a load that is done at once needs no frame. A failed load is logged
    // and leaves IsTableDataLoaded(table) false.
    static eng::Coroutine LoadTableData(Table table);

    // The text of the last successful load of `table` (empty before the first one).
    static const std::string& GetTableData(Table table);

    // Whether the latest load of `table` has finished with its text stored.
    static bool IsTableDataLoaded(Table table);

    // "DataTable/<name>": the resource path of `table` (empty for an index that names no table).
    static std::string GetResourcePath(Table table);

    // Parses the loaded text of `table` into `out` (fields matched by name). False when the table's
    // latest load failed (already reported) or the text does not fit the record (reported here, once).
    template <class TRecord>
    static bool ParseTableData(Table table, TRecord& out) {
        if (!IsTableDataLoaded(table)) return false;
        if (GetTableData(table).size() > DataTableLimits::MAX_TABLE_BYTES) {
            ReportParseError(table, TooLargeText(GetTableData(table).size()));
            return false;
        }
        try {
            TRecord parsed{};
            eng::JsonUtility::FromJsonOverwrite(GetTableData(table), parsed);
            out = std::move(parsed);
            return true;
        } catch (const eng::JsonError& e) {
            ReportParseError(table, e.what());
            return false;
        }
    }

private:
    static bool IsTableIndex(Table table) {
        return static_cast<int>(table) >= 0 && static_cast<int>(table) < TABLE_COUNT;
    }
    static void ReportParseError(Table table, const std::string& reason);
    // "the file is N bytes, more than the limit of M".
    static std::string TooLargeText(size_t bytes);

    // Raw JSON of every loaded table, by Table index.
    static inline std::array<std::string, TABLE_COUNT> m_LoadJsonData{};
    // Whether the latest load of each table succeeded.
    static inline std::array<bool, TABLE_COUNT> m_IsLoaded{};
};
