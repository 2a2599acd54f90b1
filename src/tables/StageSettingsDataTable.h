#pragma once
// StageSettingsDataTable: one row of switches per stage (file "DataTable/StageSettingsDataTable").
//
//   {"Elements": [{"StageId": 1, "IsEnablePlayerFireballAttack": false,
//                  "IsEnableDisplayPlayerLevelGauge": true}, ...]}
#include "engine/core/Coroutine.h"
#include "src/common/SingletonComponent.h"

#include <limits>
#include <vector>

class StageSettingsDataTable : public SingletonComponent<StageSettingsDataTable> {
    MR_TYPE(StageSettingsDataTable, SingletonComponent<StageSettingsDataTable>)

    // One row: the switches of one stage. JSON keys are the field names.
    struct Data {
        MR_RECORD(Data)
        int StageId = 0;
        bool IsEnablePlayerFireballAttack = false;     // the group may shoot fireballs at enemies
        bool IsEnableDisplayPlayerLevelGauge = false;  // the level gauge and reaction image are shown
    };

    // The file: all rows under "Elements", in file order.
    struct Table {
        MR_RECORD(Table)
        std::vector<Data> Elements;
    };

    // Starts the table's load before the first frame.
    void Start() override;

    // Earliest row in the file for stageId; without one, false and a default-built row.
    bool TryGetFirstDataFromStageId(int stageId, Data& data) const;

    // The table has been loaded and indexed.
    bool IsLoadComplete() const { return m_IsLoadComplete; }
    // Smallest StageId of all rows (2147483647 for an empty table).
    int MinStageId() const { return m_MinStageId; }
    // Largest StageId of all rows (-2147483648 for an empty table).
    int MaxStageId() const { return m_MaxStageId; }
    // All rows, in file order.
    const std::vector<Data>& Elements() const { return m_Table.Elements; }

protected:
    // The load routine: load, parse, index.
    eng::Coroutine TableLoad();
    bool m_IsLoadComplete = false;

private:
    Table m_Table;
    int m_MinStageId = std::numeric_limits<int>::max();
    int m_MaxStageId = std::numeric_limits<int>::min();
};
