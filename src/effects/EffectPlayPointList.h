#pragma once
// minimal declaration; the full class follows
// EffectPlayPointList: where an object plays each type of effect (scene-set points, one per type).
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

    // One play point.
    struct PointData {
        MR_RECORD(PointData)
        EffectType GetEffectType() const { return m_EffectType; }
        eng::Transform* Point() const { return m_Point.get(); }

        EffectType m_EffectType = EffectType::MonsterEvolution;
        eng::Ref<eng::Transform> m_Point;
    };

    const std::vector<PointData>& PointDataList() const { return m_PointDataList; }

    // The point of the first entry of the type, or null when none matches. Always answers true: callers
    // test the point itself.
    bool TryGetPoint(EffectType effectType, eng::Transform*& point) const;

    std::vector<PointData> m_PointDataList;
};

}  // namespace Effect
