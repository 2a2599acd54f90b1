/*
 * Loads the per-stage switches, records the range of stage ids and looks up the row of a stage by
 * linear search. Start runs TableLoad, and the completion flag goes up only after a successful
 * parse and the range scan.
 */
#include "src/tables/StageSettingsDataTable.h"

#include "engine/serialize/Reflect.h"
#include "src/tables/DataTableImport.h"

#include <algorithm>

MR_DEFINE_RECORD(StageSettingsDataTable::Data, StageId, IsEnablePlayerFireballAttack,
                 IsEnableDisplayPlayerLevelGauge)
MR_DEFINE_RECORD(StageSettingsDataTable::Table, Elements)
MR_DEFINE_TYPE(StageSettingsDataTable)

void StageSettingsDataTable::Start() {
    StartCoroutine(TableLoad());
}

eng::Coroutine StageSettingsDataTable::TableLoad() {
    m_IsLoadComplete = false;
    co_await DataTableImport::LoadTableData(DataTableImport::Table::StageSettings);

    Table parsed;
    // Parsing goes into a local table, so on failure the member rows and id range keep their
    // former values.
    if (!DataTableImport::ParseTableData(DataTableImport::Table::StageSettings, parsed)) co_return;
    m_Table.Elements = std::move(parsed.Elements);

    m_MinStageId = std::numeric_limits<int>::max();
    m_MaxStageId = std::numeric_limits<int>::min();
    for (const Data& row : m_Table.Elements) {
        m_MinStageId = std::min(m_MinStageId, row.StageId);
        m_MaxStageId = std::max(m_MaxStageId, row.StageId);
    }
    m_IsLoadComplete = true;
}

bool StageSettingsDataTable::TryGetFirstDataFromStageId(int stageId, Data& data) const {
    for (const Data& row : m_Table.Elements) {
        if (row.StageId == stageId) {
            data = row;
            return true;
        }
    }
    // The caller's row is overwritten on a miss too, leaving StageId 0 and both switches off.
    data = Data{};
    return false;
}
