/*
 * Holds what units share: a level counter and links to the pool and group, which Release uses to
 * hand the unit back.
 */
#include "src/units/Unit.h"

#include "engine/physics/Rigidbody.h"
#include "engine/serialize/Reflect.h"
#include "src/units/UnitGroup.h"

#include <limits>

MR_DEFINE_TYPE(Unit, m_Rigid)

Unit::Unit() = default;
Unit::~Unit() = default;

void Unit::Awake() { m_Level.IdoClamp(0, std::numeric_limits<int>::max()); }

void Unit::SetUnitGenerator(UnitGenerator* unitGenerator, UnitGenerator::UnitType unitType) {
    m_UnitGenerator = unitGenerator;
    m_UnitType = unitType;
}

void Unit::SetUnitGroup(UnitGroup* unitGroup) { m_UnitGroup = unitGroup; }

// Touches only the pool: the group's list keeps its entry and no RemoveEvent is raised.
void Unit::Release() {
    if (UnitGenerator* generator = m_UnitGenerator.get()) generator->Release(m_UnitType, this);
}

void Unit::SetLevel(int level) { m_Level.SetValue(level); }
