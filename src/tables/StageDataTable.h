#pragma once
// StageDataTable: the course layout of all stages ("DataTable/StageDataTable"), a row per placed object; a
// stage's rows are its course, and the largest StageId tells how many stages there are.
//
//   {"Elements": [{"StageId": 1, "ObjectType": 5, "Timing": 3.0, "PosX": 0.25,
//                  "Value1": 0.5, "Value2": 1, "Value3": 10}, ...]}
#include "engine/core/Coroutine.h"
#include "src/common/SingletonComponent.h"

#include <limits>
#include <vector>

class StageDataTable : public SingletonComponent<StageDataTable> {
    MR_TYPE(StageDataTable, SingletonComponent<StageDataTable>)

    // A stage object placed by the table; field names match the file's keys.
    struct Data {
        MR_RECORD(Data)
        int StageId = 0;     // the stage (numbered from 1)
        int ObjectType = 0;  // a GameDefine::ObjectType value
        float Timing = 0;    // seconds of running at base speed to reach the object
        float PosX = 0;      // across the main lane: 0 left edge, 1 right edge
        float Value1 = 0;    // parameters of the kind (see the stage construction)
        float Value2 = 0;
        float Value3 = 0;
    };

    // The file: all rows under "Elements", in file order.
    struct Table {
        MR_RECORD(Table)
        std::vector<Data> Elements;
    };

    // Starts the table's load before the first frame.
    void Start() override;

    // All rows of `stageId` in file order, in a buffer shared by every call (the next call refills it);
    // false with an empty list when the stage has no rows. `dataList` is never null.
    bool TryGetDataListFromStageId(int stageId, const std::vector<Data>*& dataList);

    // The table has been loaded and indexed.
    bool IsLoadComplete() const { return m_IsLoadComplete; }
    // Smallest StageId of all rows (2147483647 for an empty table).
    int MinStageId() const { return m_MinStageId; }
    // Largest StageId of all rows (-2147483648 for an empty table): the number of stages.
    int MaxStageId() const { return m_MaxStageId; }
    // All rows, in file order.
    const std::vector<Data>& Elements() const { return m_Table.Elements; }

protected:
    // The load routine: load, parse, index.
    eng::Coroutine TableLoad();
    bool m_IsLoadComplete = false;

private:
    Table m_Table;
    std::vector<Data> m_MatchStageIdDataList;
    int m_MinStageId = std::numeric_limits<int>::max();
    int m_MaxStageId = std::numeric_limits<int>::min();
};
