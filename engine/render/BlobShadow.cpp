/*
 * Places a soft shadow disc just above a fixed ground height and works out how dark it is.
 * GroundPoint gives the centre and radius for the bounds; Collect repeats its sums and queues the
 * disc with its faded opacity.
 */
#include "engine/render/BlobShadow.h"

#include "engine/render/RenderCollector.h"
#include "engine/serialize/Reflect.h"

#include <algorithm>
#include <cmath>

namespace eng {

MR_DEFINE_TYPE(BlobShadow, m_Radius, m_Opacity, m_GroundHeight, m_FadeHeight, m_Offset)

Vector3 BlobShadow::GroundPoint(float& worldRadius) const {
    Vector3 p = transform()->position() + m_Offset;
    Vector3 s = transform()->lossyScale();
    worldRadius = m_Radius * std::max(std::fabs(s.x), std::fabs(s.z));
    return {p.x, m_GroundHeight + 0.015f, p.z};
}

Bounds BlobShadow::bounds() const {
    float r = 0;
    Vector3 g = GroundPoint(r);
    return Bounds(g, Vector3(r * 2.0f, 0.05f, r * 2.0f));
}

void BlobShadow::Collect(RenderCollector& out) {
    // GroundPoint's sums, with the object's position read once.
    const Transform& t = *transform();
    const Vector3 p = t.position() + m_Offset;
    const Vector3 s = t.lossyScale();
    const float r = m_Radius * std::max(std::fabs(s.x), std::fabs(s.z));
    const Vector3 g(p.x, m_GroundHeight + 0.015f, p.z);
    const float height = p.y - m_GroundHeight;
    // With the default fade height of 4 and opacity of 0.5, a point 1 above the ground gives 1 -
    // 1/4 = 0.75, so 0.375 is drawn.
    float fade = m_FadeHeight > 0 ? std::clamp(1.0f - height / m_FadeHeight, 0.0f, 1.0f) : 1.0f;
    if (height < -0.5f) fade = 0.0f;  // under the ground
    out.AddBlobShadow(g, r, m_Opacity * fade);
}

}  // namespace eng
