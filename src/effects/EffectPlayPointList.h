#pragma once
// EffectPlayPointList: where an object plays each type of effect (a record on the object that plays
// effects; scene-set points, one per type). The PlayerGroup holds one.
//
//   "m_EffectPlayPointList": {"m_PointDataList": [{"m_EffectType": 0, "m_Point": {"ref": 6}}]}
#include "engine/core/Object.h"
#include "engine/core/TypeInfo.h"
#include "src/effects/EffectType.h"

#include <vector>

namespace eng {
class Transform;
}

namespace Effect {

class EffectPlayPointList {
    MR_RECORD(EffectPlayPointList)

    // One play point: a type and the transform whose world position is where that type starts.
    struct PointData {
        MR_RECORD(PointData)
        // The type played at the point.
        EffectType GetEffectType() const { return m_EffectType; }
        // The point; null when unset or destroyed.
        eng::Transform* Point() const { return m_Point.get(); }

        EffectType m_EffectType = EffectType::MonsterEvolution;
        eng::Ref<eng::Transform> m_Point;
    };

    // The points, in the order they were set.
    const std::vector<PointData>& PointDataList() const { return m_PointDataList; }

    // The point of the first entry of the type, or null when none matches. Always answers true: callers
    // test the point itself.
    bool TryGetPoint(EffectType effectType, eng::Transform*& point) const;

    std::vector<PointData> m_PointDataList;
};

}  // namespace Effect
