/*
 * Keeps the lane object's level in a counter that exists from Awake on, with null checks covering
 * earlier calls.
 */
#include "src/stage/StageObjectBase.h"

#include "engine/serialize/Reflect.h"
#include "src/util/IntValueCount.h"

MR_DEFINE_TYPE(StageObjectBase)

StageObjectBase::StageObjectBase() = default;
// The unique_ptr member needs IntValueCount complete here.
StageObjectBase::~StageObjectBase() = default;

void StageObjectBase::Awake() { m_Level = std::make_unique<IntValueCount>(); }

int StageObjectBase::CurrentLevel() const { return m_Level ? m_Level->Value() : 0; }

void StageObjectBase::SetLevel(int level) {
    if (m_Level) m_Level->SetValue(level);
}
