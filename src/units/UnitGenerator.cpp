/*
 * Hands out units from one pool per type and takes them back. Both directions go through GetPool,
 * which builds a type's pool on first use from its listed template and keeps it in m_PoolDict.
 */
#include "src/units/UnitGenerator.h"

#include "engine/core/GameObject.h"
#include "engine/serialize/Reflect.h"
#include "src/units/Unit.h"

#include <limits>

MR_DEFINE_RECORD(UnitGenerator::UnitData, m_Type, m_Prefab)
MR_DEFINE_TYPE(UnitGenerator, m_UnitDataList)

UnitGenerator::UnitGenerator() = default;
UnitGenerator::~UnitGenerator() = default;

// Only a successful build is stored. A type without a usable template returns null and is searched
// for again on the next request.
ObjectPool<Unit>* UnitGenerator::GetPool(UnitType unitType) {
    auto it = m_PoolDict.find(unitType);
    if (it != m_PoolDict.end()) return it->second.get();

    for (const UnitData& data : m_UnitDataList) {
        if (data.m_Type != unitType) continue;
        eng::GameObject* root = data.m_Prefab ? data.m_Prefab->root() : nullptr;
        Unit* prefab = root ? root->GetComponent<Unit>() : nullptr;
        if (!prefab) return nullptr;  // the first entry of the type decides
        auto pool = std::make_unique<ObjectPool<Unit>>(prefab, std::numeric_limits<int>::max(), 0);
        ObjectPool<Unit>* result = pool.get();
        m_PoolDict.emplace(unitType, std::move(pool));
        return result;
    }
    return nullptr;
}

// Unlike GetPool this never builds a pool, so looking does not change the generator.
const ObjectPool<Unit>* UnitGenerator::FindPool(UnitType unitType) const {
    auto it = m_PoolDict.find(unitType);
    return it == m_PoolDict.end() ? nullptr : it->second.get();
}

bool UnitGenerator::TryGetUnit(UnitType unitType, Unit*& unit) {
    unit = nullptr;
    ObjectPool<Unit>* pool = GetPool(unitType);
    if (!pool) return false;
    Unit* instance = pool->GetInstance();
    if (!instance) return false;
    // Marked on every hand-out, because Unit::Release needs both the generator and the type to
    // find the way back.
    instance->SetUnitGenerator(this, unitType);
    instance->gameObject()->SetActive(true);
    unit = instance;
    return true;
}

void UnitGenerator::Release(UnitType unitType, Unit* unit) {
    if (!unit) return;
    ObjectPool<Unit>* pool = GetPool(unitType);
    if (!pool) return;
    unit->transform()->SetParent(transform(), true);
    unit->gameObject()->SetActive(false);
    // Freed last, once the unit is already parked and inactive.
    pool->Release(unit);
}
