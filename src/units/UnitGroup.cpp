/*
 * Moves units between the generator's pool and the group's ordered list. Init stores the stage
 * before AddUnit passes it to each new unit, and both removals hand units back to the generator.
 * Listeners hear of a change only once the list reflects it.
 */
#include "src/units/UnitGroup.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/serialize/FieldLimits.h"
#include "engine/serialize/Reflect.h"
#include "src/stage/LaneManager.h"
#include "src/stage/StageManager.h"
#include "src/units/Unit.h"

#include <algorithm>

MR_DEFINE_TYPE(UnitGroup, m_NumOfInit, m_UnitType, m_Parent)

namespace {
// Initialising this constant runs the registration at program start, bounding m_NumOfInit to
// 0..3000, the same cap AddUnit enforces.
const bool s_Limits = [] {
    eng::FieldLimits::Register("UnitGroup", "m_NumOfInit", 0, UnitGroup::MAX_UNITS);
    return true;
}();
}  // namespace

UnitGroup::UnitGroup() = default;
UnitGroup::~UnitGroup() = default;

void UnitGroup::Init(StageManager* stage) {
    m_Stage = stage;
    // The units ride on their parent: standing still in the formation costs the physics nothing.
    if (eng::PhysicsWorld* physics = eng::PhysicsWorld::Current()) physics->AddFormation(m_Parent.get());
    const LaneManager* lanes = stage ? stage->GetLaneManager() : nullptr;
    if (!lanes) return;

    const eng::Vector3 pos = transform()->position();
    int laneIndex = 0;
    LaneInfo laneInfo;
    if (!lanes->TryGetLaneIndex(eng::Vector2(pos.x, pos.y), laneIndex)) return;
    // Only the success of this look-up matters here; the units start at the group's own position,
    // whatever laneInfo holds.
    if (!lanes->TryGetLaneInfo(laneIndex, laneInfo)) return;
    AddUnit(transform(), m_NumOfInit);
}

void UnitGroup::AddUnit(eng::Transform* center, int numOfUnit) {
    UnitGenerator* generator = UnitGenerator::Instance();
    if (!center || !generator) return;

    // With 2998 units held, a request for 5 adds 2; a zero or negative request adds none.
    const int room = MAX_UNITS - static_cast<int>(m_UnitList.size());
    for (int i = 0; i < std::min(numOfUnit, room); ++i) {
        Unit* unit = nullptr;
        if (!generator->TryGetUnit(m_UnitType, unit)) return;

        const eng::Vector3 centerPos = center->position();
        unit->transform()->SetParent(m_Parent.get(), true);
        unit->transform()->SetPosition(centerPos);
        // Centre and group are set before Init, so a unit's Init can already read them.
        unit->SetCenter(centerPos);
        unit->SetUnitGroup(this);
        unit->Init(m_Stage.get());
        m_UnitList.emplace_back(unit);
        AddEvent.Invoke(unit);
    }
}

void UnitGroup::RemoveUnit(int numOfUnit) {
    UnitGenerator* generator = UnitGenerator::Instance();
    if (!generator) return;

    for (int i = 0; i < numOfUnit && !m_UnitList.empty(); ++i) {
        Unit* unit = m_UnitList.back().get();
        // An empty reference still counts towards numOfUnit and is popped, but raises no event.
        if (unit) generator->Release(m_UnitType, unit);
        m_UnitList.pop_back();
        if (unit) RemoveEvent.Invoke(unit);
    }
}

void UnitGroup::RemoveUnit(Unit* unit) {
    UnitGenerator* generator = UnitGenerator::Instance();
    if (!generator || !unit) return;

    generator->Release(m_UnitType, unit);
    auto it = std::find_if(m_UnitList.begin(), m_UnitList.end(),
                           [unit](const eng::Ref<Unit>& u) { return u.get() == unit; });
    // Erasing keeps the others in joining order, which the newest-first removal depends on.
    if (it != m_UnitList.end()) m_UnitList.erase(it);
    RemoveEvent.Invoke(unit);
}
