#pragma once
// BezierCurvePointGenerator: an aid for laying paths out: the point template that editing tools place
// and the points placed so far. It does nothing during play.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/resources/Asset.h"
#include "src/stage/BezierCurvePoint.h"

#include <memory>
#include <vector>

namespace BezierCurve {

class BezierCurvePointGenerator : public eng::Component {
    MR_TYPE(BezierCurvePointGenerator, eng::Component)

    // The template of a new point (its root carries a BezierCurvePoint).
    const std::shared_ptr<eng::Prefab>& PointPrefab() const { return m_PointPrefab; }
    // The points placed, in path order.
    const std::vector<eng::Ref<BezierCurvePoint>>& PointList() const { return m_PointList; }

private:
    std::shared_ptr<eng::Prefab> m_PointPrefab;
    std::vector<eng::Ref<BezierCurvePoint>> m_PointList;
};

}  // namespace BezierCurve
