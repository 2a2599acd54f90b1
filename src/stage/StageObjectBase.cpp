/*
 * Keeps a course object's level in a counter made by Awake and measures its extent across the road
 * from its colliders.
 */
#include "src/stage/StageObjectBase.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/serialize/Reflect.h"
#include "src/util/IntValueCount.h"

#include <algorithm>
#include <vector>

MR_DEFINE_TYPE(StageObjectBase)

StageObjectBase::StageObjectBase() = default;
// Defined here, where IntValueCount is a complete type, because the unique_ptr has to delete it.
StageObjectBase::~StageObjectBase() = default;

void StageObjectBase::Awake() { m_Level = std::make_unique<IntValueCount>(); }

int StageObjectBase::CurrentLevel() const { return m_Level ? m_Level->Value() : 0; }

void StageObjectBase::SetLevel(int level) {
    if (m_Level) m_Level->SetValue(level);
}

void StageObjectBase::ExtentX(float& minX, float& maxX) const {
    const float x = transform()->position().x;
    minX = x - 0.5f;
    maxX = x + 0.5f;
    std::vector<eng::Collider*> colliders;
    gameObject()->GetComponentsInChildren(colliders);
    bool any = false;
    for (const eng::Collider* c : colliders) {
        if (!c || !c->enabled()) continue;
        const eng::Bounds b = c->bounds();
        // The first enabled collider replaces the fallback instead of widening it: at x = 2, one
        // spanning 1.8 to 2.2 gives that range, not 1.5 to 2.5.
        minX = any ? std::min(minX, b.min().x) : b.min().x;
        maxX = any ? std::max(maxX, b.max().x) : b.max().x;
        any = true;
    }
}
