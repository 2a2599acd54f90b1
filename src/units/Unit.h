#pragma once
// Unit: the base of every member of a unit group (the only kind in the game is Player). A unit comes
// from a UnitGenerator pool, is owned by one UnitGroup while it takes part, knows its lane and the
// formation point last assigned to it, and goes back to its pool with Release.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "src/stage/ILaneObject.h"
#include "src/units/UnitGenerator.h"
#include "src/util/IntValueCount.h"

namespace eng {
class Rigidbody;
}
class StageManager;
class UnitGroup;

class Unit : public eng::Component, public ILaneObject {
    MR_TYPE(Unit, eng::Component)

    Unit();
    ~Unit() override;

    // ---- ILaneObject ----
    int LaneIndex() const override { return m_LaneIndex; }
    void SetLaneIndex(int laneIndex) override { m_LaneIndex = laneIndex; }

    // The on-creation step: sets up the level counter. Overrides call it first.
    void Awake() override;

    // Called by the unit group every time the unit is handed out to it.
    virtual void Init(StageManager* stage) = 0;
    // Whether the unit takes part in play. Only stores the flag; the scene object stays as it is.
    virtual void SetActive(bool isActive) { m_IsActive = isActive; }

    // Marks the generator and pool the unit came from.
    void SetUnitGenerator(UnitGenerator* unitGenerator, UnitGenerator::UnitType unitType);
    // Marks the group that owns the unit.
    void SetUnitGroup(UnitGroup* unitGroup);
    // Gives the unit back to its generator under its own type (nothing without a generator).
    void Release();
    // Sets the level counter.
    void SetLevel(int level);

    // The unit's physics body (scene-set; may be null).
    eng::Rigidbody* Rigid() const { return m_Rigid.get(); }
    // The level counter's value.
    int CurrentLevel() const { return m_Level.Value(); }
    // The formation point last assigned to the unit (world).
    const eng::Vector3& Center() const { return m_Center; }
    void SetCenter(const eng::Vector3& center) { m_Center = center; }
    // The generator the unit came from, or null.
    UnitGenerator* GetUnitGenerator() const { return m_UnitGenerator.get(); }
    // The pool the unit belongs to.
    UnitGenerator::UnitType GetUnitType() const { return m_UnitType; }
    // The group that owns the unit, or null.
    UnitGroup* GetUnitGroup() const { return m_UnitGroup.get(); }
    // Whether the unit takes part in play.
    bool IsActive() const { return m_IsActive; }

protected:
    eng::Ref<eng::Rigidbody> m_Rigid;
    IntValueCount m_Level;
    bool m_IsActive = false;

private:
    eng::Vector3 m_Center{0.0f};
    eng::Ref<UnitGenerator> m_UnitGenerator;
    UnitGenerator::UnitType m_UnitType = UnitGenerator::UnitType::Player;
    eng::Ref<UnitGroup> m_UnitGroup;
    int m_LaneIndex = 0;
};
