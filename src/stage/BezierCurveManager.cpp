/*
 * Treats a list of points as one path. Init measures the pieces and caches each one's share of the
 * total length; GetPos walks those shares to find the piece a distance falls in and samples it.
 * Init must run again after the list or a point changes, since GetPos works from cached values.
 */
#include "src/stage/BezierCurveManager.h"

#include "engine/serialize/Reflect.h"

#include <optional>

namespace BezierCurve {

MR_DEFINE_TYPE(BezierCurveManager, m_PointList)

void BezierCurveManager::SetPointList(const std::vector<BezierCurvePoint*>& points) {
    m_PointList.assign(points.begin(), points.end());
}

void BezierCurveManager::Init() {
    m_Length = 0.0f;
    m_PointCount = static_cast<int>(m_PointList.size()) - 1;
    for (const eng::Ref<BezierCurvePoint>& point : m_PointList) {
        if (!point) continue;
        point->Calc();
        m_Length += point->Length();
    }
    m_RatioList.clear();
    for (int i = 0; i < m_PointCount; ++i) {
        const BezierCurvePoint* point = m_PointList[static_cast<size_t>(i)].get();
        // A null point still gets a share of 0, which keeps m_RatioList aligned with m_PointList
        // by index.
        const float length = point ? point->Length() : 0.0f;
        m_RatioList.push_back(m_Length > 0.0f ? length / m_Length : 0.0f);
    }
}

eng::Vector3 BezierCurveManager::GetPos(float distance) const {
    const size_t pieces = m_RatioList.size();
    if (m_PointCount <= 0 || pieces != static_cast<size_t>(m_PointCount) || m_PointList.size() <= pieces)
        return eng::Vector3(0.0f);                                 // no piece, or the list changed since Init
    const float f = m_Length > 0.0f ? distance / m_Length : 0.0f;  // fraction of the whole path
    float sum = 0.0f;
    for (size_t i = 0; i < pieces; ++i) {
        const float r = m_RatioList[i];
        // With shares 0.25 and 0.75 and f = 0.4, the first piece is passed and the second is
        // sampled at (0.4 − 0.25) / 0.75 = 0.2.
        if (r < f - sum) {
            sum += r;
            continue;
        }
        if (!(r > 0.0f)) continue;  // a piece of length 0 takes up no distance
        const BezierCurvePoint* point = m_PointList[i].get();
        if (!point) continue;
        if (std::optional<eng::Vector3> p = point->GetPosA((f - sum) / r)) return *p;
    }
    // Distances past the end arrive here, as does a path of length 0, where f is 0.
    const BezierCurvePoint* last = m_PointList[pieces - 1].get();
    if (last) {
        if (std::optional<eng::Vector3> p = last->GetPosA(f)) return *p;
    }
    return eng::Vector3(0.0f);
}

}  // namespace BezierCurve
