#pragma once
// PlayerLevelDataTable: how each monster type levels up ("DataTable/PlayerLevelDataTable"): for every type
// its evolution steps by Order, each with the experience needed on top of the step before.
//
//   {"Elements": [{"Order": 1, "MonsterType": 1, "ExperiencePoint": 0},
//                 {"Order": 2, "MonsterType": 1, "ExperiencePoint": 10}, ...]}
//
// With rows (1, 0), (2, 10), (3, 20) of one type, step 2 is reached at 10 experience and step 3 at 30.
#include "engine/core/Coroutine.h"
#include "src/common/SingletonComponent.h"
#include "src/common/GameDefine.h"

#include <vector>

class PlayerLevelDataTable : public SingletonComponent<PlayerLevelDataTable> {
    MR_TYPE(PlayerLevelDataTable, SingletonComponent<PlayerLevelDataTable>)

    // One row of the file. JSON keys are the field names.
    struct RawData {
        MR_RECORD(RawData)
        int Order = 0;            // the step this row describes
        int MonsterType = 0;      // a GameDefine::PlayerMonsterType value
        int ExperiencePoint = 0;  // experience from the previous step to this one (first: the start)
    };

    // The file: all rows under "Elements", in file order.
    struct Table {
        MR_RECORD(Table)
        std::vector<RawData> Elements;
    };

    // The level curve of one monster type, built at load.
    struct Data {
        // One step of the curve.
        struct ExpData {
            int Step = 0;  // the row's Order
            int Exp = 0;   // the row's ExperiencePoint
        };

        GameDefine::PlayerMonsterType MonsterType{};
        std::vector<ExpData> ExpDataList;  // sorted by Step (equal steps keep file order)
        int MinStep = 0;                   // smallest Order
        int MaxStep = 0;                   // largest Order
        int MinExp = 0;                    // smallest ExperiencePoint
        int MaxExp = 0;                    // sum of all ExperiencePoint: the experience of the last step

        // The step reached with `exp` experience.
        int GetStep(int exp) const;
        // The experience at which `step` is reached.
        int GetExp(int step) const;
    };

    // Starts the table's load before the first frame.
    void Start() override;

    // The curve of `monsterType`; false with null when the table has no rows for it. The curve belongs to
    // the table and stays valid while the table lives.
    bool TryGetDataFromPlayerMonsterType(GameDefine::PlayerMonsterType monsterType, const Data*& data) const;

    // The table has been loaded and built.
    bool IsLoadComplete() const { return m_IsLoadComplete; }
    // The curves, one per monster type, in the order the types first occur in the file.
    const std::vector<Data>& DataList() const { return m_DataList; }

    // Groups rows by type and builds one curve per type (the load's last step; public for tools and tests).
    static std::vector<Data> BuildDataList(const std::vector<RawData>& rows);

protected:
    // The load routine: load, parse, build the curves.
    eng::Coroutine TableLoad();
    bool m_IsLoadComplete = false;

private:
    Table m_Table;
    std::vector<Data> m_DataList;
};
