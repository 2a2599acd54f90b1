#pragma once
// UnitGenerator: the scene's one source of unit instances. It keeps one pool per unit type, filled on
// demand from the template listed for that type, hands instances out active and takes them back
// inactive, parked under its own transform. Units are never destroyed during a stage; a released unit
// keeps its component state until it is handed out again.
//
//   Unit* unit = nullptr;
//   if (UnitGenerator::Instance()->TryGetUnit(UnitGenerator::UnitType::Player, unit)) ...
//   generator->Release(unit->GetUnitType(), unit);
#include "engine/resources/Asset.h"
#include "src/common/SingletonComponent.h"
#include "src/util/ObjectPool.h"

#include <map>
#include <memory>
#include <vector>

class Unit;

class UnitGenerator : public SingletonComponent<UnitGenerator> {
    MR_TYPE(UnitGenerator, SingletonComponent<UnitGenerator>)

    // The kinds of unit the generator can hand out (the pool a unit belongs to).
    enum class UnitType : int { Player = 0 };

    // Which template serves which unit type.
    struct UnitData {
        MR_RECORD(UnitData)
        // The unit type the template serves.
        UnitType Type() const { return m_Type; }
        // The unit's template; its root carries the Unit component.
        const std::shared_ptr<eng::Prefab>& Prefab() const { return m_Prefab; }

        UnitType m_Type = UnitType::Player;
        std::shared_ptr<eng::Prefab> m_Prefab;
    };

    UnitGenerator();
    ~UnitGenerator() override;

    // Hands out a unit of the type: marks it as coming from this generator under that type and activates
    // its scene object. False (and null) when the type has no template or the pool gives nothing.
    bool TryGetUnit(UnitType unitType, Unit*& unit);
    // Takes a unit back: parks it under the generator's transform, deactivates it and frees it in the
    // type's pool. Nothing happens for a type without a pool.
    void Release(UnitType unitType, Unit* unit);

    // The templates by type, as set in the scene.
    const std::vector<UnitData>& UnitDataList() const { return m_UnitDataList; }
    // The pool of a type, or null when it has not been made (tests and tools).
    const ObjectPool<Unit>* FindPool(UnitType unitType) const;

private:
    ObjectPool<Unit>* GetPool(UnitType unitType);

    std::vector<UnitData> m_UnitDataList;
    std::map<UnitType, std::unique_ptr<ObjectPool<Unit>>> m_PoolDict;
};
