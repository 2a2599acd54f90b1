/*
 * Describes a sphere by one local radius and reports every radius set through ShapeChanged.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/serialize/Reflect.h"

#include <algorithm>
#include <cmath>

namespace eng {

MR_DEFINE_TYPE(SphereCollider, m_Radius)

void SphereCollider::SetRadius(float radius) {
    m_Radius = radius;
    ShapeChanged();
}

Collider::Shape SphereCollider::WorldShape(const Vector3& absScale) const {
    Shape s;
    s.kind = Shape::Kind::Sphere;
    // Radius -0.5 with scale (1, 3, 2) gives 0.5 × 3 = 1.5.
    s.radius = std::fabs(m_Radius) * std::max({absScale.x, absScale.y, absScale.z});
    return s;
}

}  // namespace eng
