#pragma once
// BezierCurvePoint: a point of a Bezier path. With its outgoing handle, the next point's incoming handle
// and the next point it spans one cubic piece, measured once by Calc into two lookup tables (see
// BezierCurveUtil) so that positions can be taken by travelled length. The last point of a path has no
// next point and no piece.
//
// The colours and m_EnableGizmo serve editing tools, which draw the point, the samples of the
// length-spaced table and the handles; the game draws nothing of a path.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "src/stage/BezierCurve.h"
#include "src/stage/BezierCurvePointHandle.h"
#include "src/stage/DistanceInterpolationData.h"

#include <optional>
#include <vector>

namespace BezierCurve {

class BezierCurvePoint : public eng::Component {
    MR_TYPE(BezierCurvePoint, eng::Component)

    // Hands the handle colours and this point as owner to the handles (SyncHandles).
    void Awake() override;

    // Builds the piece to the next point and its tables from the current world positions. Without both
    // handles, a next point or the next point's incoming handle, the length becomes 0 and the piece and
    // tables stay as they were.
    void Calc();
    // The piece's point at curve parameter t (not clamped); none before a piece was built.
    std::optional<eng::Vector3> GetPos(float t) const;
    // The piece's point at the fraction t of its length (0: start, 1: end; beyond 1 the end, below 0
    // the start); none before a piece was built.
    std::optional<eng::Vector3> GetPosA(float t) const;
    // Nothing to prepare: Calc does the work.
    void Init() {}
    // The length of the piece (0 without a piece).
    float Length() const { return m_Length; }

    // The handles' transforms, null when a handle is missing.
    eng::Transform* Handle1Trans() const;
    eng::Transform* Handle2Trans() const;

    // Gives the handles their colours and makes this point their owner (what editing tools do on
    // every change; done on creation here).
    void SyncHandles();

    // ---- Paths built in code ----
    // The incoming handle (used by the previous point's piece) and the outgoing one (this point's).
    void SetHandles(BezierCurvePointHandle* handle1, BezierCurvePointHandle* handle2);
    void SetNextPoint(BezierCurvePoint* nextPoint) { m_NextPoint = nextPoint; }
    BezierCurvePoint* NextPoint() const { return m_NextPoint.get(); }
    // Sampling intervals of the piece (the tables get segment + 1 entries; below 0 counts as 0).
    void SetSegment(int segment) { m_Segment = segment; }
    int Segment() const { return m_Segment; }

    // ---- Results of Calc ----
    const std::vector<DistanceInterpolationData>& DataList() const { return m_DataList; }
    const std::vector<DistanceInterpolationData>& DataListByEquality() const { return m_DataListByEquality; }
    const std::optional<BezierCurve>& Curve() const { return m_Curve; }

private:
    eng::Ref<BezierCurvePointHandle> m_Handle1;
    eng::Ref<BezierCurvePointHandle> m_Handle2;
    eng::Color m_OriginColor = eng::Color::White();
    eng::Color m_PathColor = eng::Color::Yellow();
    eng::Color m_SegmentColor = eng::Color(0.0f, 1.0f, 1.0f);
    eng::Color m_Handle1Color = eng::Color::Red();
    eng::Color m_Handle2Color = eng::Color::Blue();
    eng::Ref<BezierCurvePoint> m_NextPoint;
    int m_Segment = 20;
    bool m_EnableGizmo = true;

    std::vector<DistanceInterpolationData> m_DataList;            // parameter-spaced table
    std::vector<DistanceInterpolationData> m_DataListByEquality;  // length-spaced table
    std::optional<BezierCurve> m_Curve;                           // the piece to the next point
    float m_Length = 0.0f;
};

}  // namespace BezierCurve
