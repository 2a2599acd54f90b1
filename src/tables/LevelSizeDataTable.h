#pragma once
// LevelSizeDataTable<T>: a table of level-to-magnification rows for objects whose size follows a level,
// with a look-up that falls back to the nearest lower, then the nearest higher level. T is the derived
// table class; it names its file by a DataTableImport::Table index:
//
//   class ModelSizeTable : public LevelSizeDataTable<ModelSizeTable> {
//       MR_TYPE(ModelSizeTable, LevelSizeDataTable<ModelSizeTable>)
//       static constexpr TableType TABLE_TYPE = static_cast<TableType>(DataTableImport::Table::...);
//   };
//
//   {"Elements": [{"Level": 1, "Value": 1.0}, {"Level": 5, "Value": 1.5}]}
#include "engine/core/Coroutine.h"
#include "engine/serialize/Reflect.h"
#include "src/common/SingletonComponent.h"
#include "src/tables/DataTableImport.h"

#include <algorithm>
#include <limits>
#include <vector>

template <class T>
class LevelSizeDataTable : public SingletonComponent<T> {
    MR_TEMPLATE_TYPE(LevelSizeDataTable, SingletonComponent<T>)

    // The index of the table's file (a DataTableImport::Table value), supplied by the derived class.
    enum class TableType : int {};

    // One row: the magnification at a level. JSON keys are the field names.
    struct Data {
        static const eng::TypeInfo& StaticType() {
            static const eng::TypeInfo info = eng::TypeInfo::Make<Data>(
                "LevelSizeDataTable::Data", nullptr,
                {eng::MakeField<Data>("Level", &Data::Level), eng::MakeField<Data>("Value", &Data::Value)});
            return info;
        }
        int Level = 0;
        float Value = 0.0f;
    };

    // The file: all rows under "Elements", in file order.
    struct Table {
        static const eng::TypeInfo& StaticType() {
            static const eng::TypeInfo info = eng::TypeInfo::Make<Table>(
                "LevelSizeDataTable::Table", nullptr, {eng::MakeField<Table>("Elements", &Table::Elements)});
            return info;
        }
        std::vector<Data> Elements;
    };

    // Starts loading the derived class's table (T::TABLE_TYPE) before the first frame.
    void Start() override { this->StartCoroutine(TableLoad(T::TABLE_TYPE)); }

    // The first row of exactly `level`; false with a default row when there is none.
    bool TryGetDataFromLevel(int level, Data& data) const {
        for (const Data& row : m_Table.Elements) {
            if (row.Level == level) {
                data = row;
                return true;
            }
        }
        data = Data{};
        return false;
    }

    // The row of `level`, else of the nearest lower level, else of the nearest higher level.
    bool TryGetDataFromLevelComplement(int level, Data& data) const {
        return TryGetDataFromLevel(level, data) || TryGetDataFromLevel(GetPrevLevel(level), data) ||
               TryGetDataFromLevel(GetNextLevel(level), data);
    }

    // Smallest Level (2147483647 for an empty table).
    int MinLevel() const { return m_MinLevel; }
    // Largest Level (-2147483648 for an empty table).
    int MaxLevel() const { return m_MaxLevel; }
    // The table has been loaded and indexed.
    bool IsLoadComplete() const { return m_IsLoadComplete; }
    // All rows, in file order.
    const std::vector<Data>& Elements() const { return m_Table.Elements; }

protected:
    // The load routine for the file of `tableType`.
    eng::Coroutine TableLoad(TableType tableType) {
        const auto table = static_cast<DataTableImport::Table>(tableType);
        m_IsLoadComplete = false;
        co_await DataTableImport::LoadTableData(table);

        Table parsed;
        if (!DataTableImport::ParseTableData(table, parsed)) co_return;
        m_Table.Elements = std::move(parsed.Elements);
        m_MinLevel = std::numeric_limits<int>::max();
        m_MaxLevel = std::numeric_limits<int>::min();
        for (const Data& row : m_Table.Elements) {
            m_MinLevel = std::min(m_MinLevel, row.Level);
            m_MaxLevel = std::max(m_MaxLevel, row.Level);
        }
        m_IsLoadComplete = true;
    }

    bool m_IsLoadComplete = false;
    int m_MinLevel = std::numeric_limits<int>::max();
    int m_MaxLevel = std::numeric_limits<int>::min();

private:
    // The largest level below `level`; -2147483648 when there is none.
    int GetPrevLevel(int level) const {
        int best = std::numeric_limits<int>::min();
        for (const Data& row : m_Table.Elements)
            if (row.Level < level && row.Level > best) best = row.Level;
        return best;
    }
    // The smallest level above `level`; 2147483647 when there is none.
    int GetNextLevel(int level) const {
        int best = std::numeric_limits<int>::max();
        for (const Data& row : m_Table.Elements)
            if (row.Level > level && row.Level < best) best = row.Level;
        return best;
    }

    Table m_Table;
};
