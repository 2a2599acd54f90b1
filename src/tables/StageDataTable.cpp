/*
 * Loads the stage object rows, records the lowest and highest stage id, and picks out the rows of
 * one stage on request. Start runs TableLoad, which raises the completion flag last, after rows
 * and id range are both set.
 */
#include "src/tables/StageDataTable.h"

#include "engine/serialize/Reflect.h"
#include "src/tables/DataTableImport.h"

#include <algorithm>

MR_DEFINE_RECORD(StageDataTable::Data, StageId, ObjectType, Timing, PosX, Value1, Value2, Value3)
MR_DEFINE_RECORD(StageDataTable::Table, Elements)
MR_DEFINE_TYPE(StageDataTable)

namespace {
const std::vector<StageDataTable::Data> kNoRows;
}  // namespace

void StageDataTable::Start() {
    StartCoroutine(TableLoad());
}

eng::Coroutine StageDataTable::TableLoad() {
    m_IsLoadComplete = false;
    co_await DataTableImport::LoadTableData(DataTableImport::Table::Stage);

    Table parsed;
    if (!DataTableImport::ParseTableData(DataTableImport::Table::Stage, parsed)) co_return;
    m_Table.Elements = std::move(parsed.Elements);

    // Reset to the opposite extremes so that the first row replaces both: ids 3, 1, 2 end as 1 and
    // 3.
    m_MinStageId = std::numeric_limits<int>::max();
    m_MaxStageId = std::numeric_limits<int>::min();
    for (const Data& row : m_Table.Elements) {
        m_MinStageId = std::min(m_MinStageId, row.StageId);
        m_MaxStageId = std::max(m_MaxStageId, row.StageId);
    }
    m_IsLoadComplete = true;
}

bool StageDataTable::TryGetDataListFromStageId(int stageId, const std::vector<Data>*& dataList) {
    dataList = &kNoRows;
    // Clearing happens before the search, so even a lookup without a match empties the list handed
    // out by an earlier call.
    m_MatchStageIdDataList.clear();
    for (const Data& row : m_Table.Elements)
        if (row.StageId == stageId) m_MatchStageIdDataList.push_back(row);
    if (m_MatchStageIdDataList.empty()) return false;
    dataList = &m_MatchStageIdDataList;
    return true;
}
