/*
 * Turns the rows of the player level table into one curve per monster type and answers lookups
 * between experience and step. Start runs the TableLoad coroutine, which loads and parses the file
 * and passes the rows to BuildDataList. Callers then fetch a curve by type and ask it for GetStep
 * or GetExp, which both add up the per-step costs in step order. Lookups find no curve until the
 * first load has finished.
 */
#include "src/tables/PlayerLevelDataTable.h"

#include "engine/serialize/Reflect.h"
#include "src/tables/DataTableImport.h"

#include <algorithm>
#include <cstdint>
#include <limits>

MR_DEFINE_RECORD(PlayerLevelDataTable::RawData, Order, MonsterType, ExperiencePoint)
MR_DEFINE_RECORD(PlayerLevelDataTable::Table, Elements)
MR_DEFINE_TYPE(PlayerLevelDataTable)

namespace {

// Experience sums are kept in 64 bits and saturate at the int range, so an absurd table cannot wrap
// around into negative experience.
int SaturateToInt(int64_t v) {
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

}  // namespace

int PlayerLevelDataTable::Data::GetStep(int exp) const {
    // An empty curve has no first entry to read, so this check must come before ExpDataList[0].
    if (ExpDataList.empty()) return MinStep;
    int64_t reached = ExpDataList[0].Exp;  // C(k): the experience at which step k is reached
    if (reached >= exp) return MinStep;
    for (size_t k = 1; k < ExpDataList.size(); ++k) {
        const int64_t next = reached + ExpDataList[k].Exp;
        // Step k-1 covers the range from its own threshold up to, but not including, the next one.
        // With costs 0, 10, 20 for steps 1 to 3, exp 10 fails 10 < 10 at k = 1, then fits 10 <= 10
        // < 30 at k = 2 and gives step 2. A step that costs 0 after another has an empty range and
        // is passed over.
        if (reached <= exp && exp < next) return ExpDataList[k - 1].Step;
        reached = next;
    }
    // No range matched: with the costs above, exp 30 or more ends here.
    return MaxStep;
}

int PlayerLevelDataTable::Data::GetExp(int step) const {
    if (ExpDataList.empty() || step <= MinStep) return MinExp;
    if (step >= MaxStep) return MaxExp;
    int64_t sum = 0;
    for (const ExpData& e : ExpDataList) {
        sum += e.Exp;
        // The cost of the step itself is included before stopping, so step 2 of costs 0, 10, 20
        // gives 10.
        if (e.Step == step) break;
    }
    return SaturateToInt(sum);
}

std::vector<PlayerLevelDataTable::Data> PlayerLevelDataTable::BuildDataList(
    const std::vector<RawData>& rows) {
    std::vector<Data> list;
    // Runs parallel to list: sums[i] is the 64-bit total for list[i], narrowed to int only once
    // all rows are in.
    std::vector<int64_t> sums;
    for (const RawData& row : rows) {
        const auto type = static_cast<GameDefine::PlayerMonsterType>(row.MonsterType);
        auto it =
            std::find_if(list.begin(), list.end(), [&](const Data& d) { return d.MonsterType == type; });
        if (it == list.end()) {
            Data d;
            d.MonsterType = type;
            // Seeded from the first row, since the default 0 would otherwise survive as the
            // minimum of steps that start at 1.
            d.MinStep = d.MaxStep = row.Order;
            d.MinExp = row.ExperiencePoint;
            list.push_back(std::move(d));
            sums.push_back(0);
            // push_back may reallocate the list, so the iterator is taken again.
            it = list.end() - 1;
        }
        Data& d = *it;
        d.MinStep = std::min(d.MinStep, row.Order);
        d.MaxStep = std::max(d.MaxStep, row.Order);
        d.MinExp = std::min(d.MinExp, row.ExperiencePoint);
        sums[static_cast<size_t>(it - list.begin())] += row.ExperiencePoint;
        d.ExpDataList.push_back({row.Order, row.ExperiencePoint});
    }
    for (size_t i = 0; i < list.size(); ++i) {
        list[i].MaxExp = SaturateToInt(sums[i]);
        // GetStep and GetExp accumulate costs front to back, which gives thresholds only if the
        // entries are in step order.
        std::stable_sort(list[i].ExpDataList.begin(), list[i].ExpDataList.end(),
                         [](const Data::ExpData& a, const Data::ExpData& b) { return a.Step < b.Step; });
    }
    return list;
}

void PlayerLevelDataTable::Start() {
    StartCoroutine(TableLoad());
}

eng::Coroutine PlayerLevelDataTable::TableLoad() {
    m_IsLoadComplete = false;
    co_await DataTableImport::LoadTableData(DataTableImport::Table::PlayerLevel);

    Table parsed;
    // A failed parse leaves the flag false and the previous rows and curves untouched.
    if (!DataTableImport::ParseTableData(DataTableImport::Table::PlayerLevel, parsed)) co_return;
    m_Table.Elements = std::move(parsed.Elements);
    m_DataList = BuildDataList(m_Table.Elements);
    m_IsLoadComplete = true;
}

bool PlayerLevelDataTable::TryGetDataFromPlayerMonsterType(GameDefine::PlayerMonsterType monsterType,
                                                           const Data*& data) const {
    for (const Data& d : m_DataList) {
        if (d.MonsterType == monsterType) {
            data = &d;
            return true;
        }
    }
    data = nullptr;
    return false;
}
