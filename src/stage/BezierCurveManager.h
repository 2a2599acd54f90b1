#pragma once
// BezierCurveManager: a path through a list of BezierCurvePoints, piece after piece, sampled by the
// distance travelled along the whole path. Init measures every piece; GetPos then finds the piece a
// distance falls in by each piece's share of the total length.
//
//   manager->Init();
//   transform()->SetPosition(manager->GetPos(travelled));
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "src/stage/BezierCurvePoint.h"

#include <vector>

namespace BezierCurve {

class BezierCurveManager : public eng::Component {
    MR_TYPE(BezierCurveManager, eng::Component)

    // Measures every point's piece (BezierCurvePoint::Calc), the total length and each piece's share.
    // A path of length 0 gives every piece a share of 0.
    void Init();
    // The point at `distance` along the path (after Init). Distances below 0 give the start, those from
    // the total length on the end. Pieces of length 0 are passed over. (0, 0, 0) when the path has no
    // piece, or when the last piece has no curve and the distance is not inside another one.
    eng::Vector3 GetPos(float distance) const;
    // Total length of the path (after Init).
    float Length() const { return m_Length; }

    // Number of pieces (points − 1) and each piece's share of the length, as Init computed them.
    int PointCount() const { return m_PointCount; }
    const std::vector<float>& RatioList() const { return m_RatioList; }

    // The path's points in order (paths built in code; scenes set them in m_PointList).
    void SetPointList(const std::vector<BezierCurvePoint*>& points);

private:
    std::vector<eng::Ref<BezierCurvePoint>> m_PointList;
    int m_PointCount = 0;
    std::vector<float> m_RatioList;
    float m_Length = 0.0f;
};

}  // namespace BezierCurve
