#pragma once
// UnitGroup: adds units drawn from the UnitGenerator and removes them again, keeping them in the order
// they joined, and reports every change (AddEvent, RemoveEvent). New units are parented under Parent
// and start exactly on the given centre; whoever listens spreads them into a formation.
//
//   unitGroup->AddEvent.Add(this, &PlayerGroup::OnAddPlayer);
//   unitGroup->AddUnit(transform(), 5);
//   unitGroup->RemoveUnit(2);            // the two added last
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "src/units/UnitGenerator.h"

#include <vector>

class StageManager;
class Unit;

class UnitGroup : public eng::Component {
    MR_TYPE(UnitGroup, eng::Component)

    // The most units a group holds: adding beyond it adds nothing (a panel or table asking for more
    // would otherwise create units without end).
    static constexpr int MAX_UNITS = 3000;

    UnitGroup();
    ~UnitGroup() override;

    // Stores the stage and, when the group's own position lies in a lane of the stage, adds the
    // scene-set number of initial units around itself.
    void Init(StageManager* stage);
    // Adds numOfUnit units of the group's unit type centred on center; stops early (keeping those added)
    // when there is no centre, no generator, the generator hands out nothing, or the group holds
    // MAX_UNITS.
    void AddUnit(eng::Transform* center, int numOfUnit);
    // Removes up to numOfUnit units, the newest first.
    void RemoveUnit(int numOfUnit);
    // Releases one unit and drops it from the list; RemoveEvent is raised even for a unit not in it.
    void RemoveUnit(Unit* unit);

    // The parent of every unit added.
    eng::Transform* Parent() const { return m_Parent.get(); }
    // The units in the order they were added.
    const std::vector<eng::Ref<Unit>>& UnitList() const { return m_UnitList; }

    // Raised after each unit is added (with the unit).
    eng::Event<void(Unit*)> AddEvent;
    // Raised after each unit is removed (with the unit).
    eng::Event<void(Unit*)> RemoveEvent;

private:
    int m_NumOfInit = 0;
    UnitGenerator::UnitType m_UnitType = UnitGenerator::UnitType::Player;
    eng::Ref<eng::Transform> m_Parent;
    std::vector<eng::Ref<Unit>> m_UnitList;
    eng::Ref<StageManager> m_Stage;
};
