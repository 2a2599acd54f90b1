/*
 * Measures and samples the piece that leads to the next point. Calc takes this point, its second
 * handle, the next point's first handle and the next point as the four curve points, then fills
 * both tables. GetPos evaluates the curve by raw parameter, while GetPosA goes through the
 * length-spaced table, so equal steps of t cover roughly equal lengths. Both use the stored curve:
 * moving a point or handle changes nothing until Calc runs again.
 */
#include "src/stage/BezierCurvePoint.h"

#include "engine/core/Transform.h"
#include "engine/serialize/Reflect.h"
#include "src/stage/BezierCurveUtil.h"

#include <algorithm>

namespace BezierCurve {

MR_DEFINE_TYPE(BezierCurvePoint, m_Handle1, m_Handle2, m_OriginColor, m_PathColor, m_SegmentColor,
               m_Handle1Color, m_Handle2Color, m_NextPoint, m_Segment, m_EnableGizmo)

void BezierCurvePoint::Awake() {
    SyncHandles();
}

void BezierCurvePoint::SyncHandles() {
    if (m_Handle1) {
        m_Handle1->SetColor(m_Handle1Color);
        m_Handle1->SetPoint(this);
    }
    if (m_Handle2) {
        m_Handle2->SetColor(m_Handle2Color);
        m_Handle2->SetPoint(this);
    }
}

void BezierCurvePoint::SetHandles(BezierCurvePointHandle* handle1, BezierCurvePointHandle* handle2) {
    m_Handle1 = handle1;
    m_Handle2 = handle2;
    SyncHandles();
}

eng::Transform* BezierCurvePoint::Handle1Trans() const {
    return m_Handle1 ? m_Handle1->transform() : nullptr;
}

eng::Transform* BezierCurvePoint::Handle2Trans() const {
    return m_Handle2 ? m_Handle2->transform() : nullptr;
}

void BezierCurvePoint::Calc() {
    BezierCurvePoint* next = m_NextPoint.get();
    if (!m_Handle1 || !m_Handle2 || !next || !next->m_Handle1) {
        m_Length = 0.0f;
        return;
    }
    m_Curve = BezierCurve(transform()->position(), m_Handle2->transform()->position(),
                          next->m_Handle1->transform()->position(), next->transform()->position());
    // Samples number one more than intervals: 20 segments give 21 entries, 0.05 apart in t.
    const int n = std::max(m_Segment, 0) + 1;
    m_Length = BezierCurveUtil::CalcLength(*m_Curve, n);
    // Both tables need their n entries before filling, because the fill functions overwrite
    // existing entries and the second one does nothing when the sizes differ.
    m_DataList.assign(static_cast<size_t>(n), DistanceInterpolationData());
    m_DataListByEquality.assign(static_cast<size_t>(n), DistanceInterpolationData());
    BezierCurveUtil::CalcCurveLengths(*m_Curve, m_DataList);
    BezierCurveUtil::CalcCurveLengthsByEquality(m_DataList, m_DataListByEquality);
}

std::optional<eng::Vector3> BezierCurvePoint::GetPos(float t) const {
    if (!m_Curve) return std::nullopt;
    return BezierCurveUtil::GetPoint(*m_Curve, t);
}

std::optional<eng::Vector3> BezierCurvePoint::GetPosA(float t) const {
    if (!m_Curve || m_DataListByEquality.empty()) return std::nullopt;
    // The last entry holds the total length, so with a total of 8, t = 0.25 looks up distance 2.
    const float length = m_DataListByEquality.back().Distance * t;
    const float u = BezierCurveUtil::CalcCurveLengthByEquality(m_DataListByEquality, length, true);
    return BezierCurveUtil::GetPoint(*m_Curve, u);
}

}  // namespace BezierCurve
