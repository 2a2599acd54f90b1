/*
 * Stores the capsule's dimensions, reporting each change through ShapeChanged, and scales them to
 * world units.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/serialize/Reflect.h"

#include <algorithm>
#include <cmath>

namespace eng {

MR_DEFINE_TYPE(CapsuleCollider, m_Radius, m_Height, m_Direction)

void CapsuleCollider::SetRadius(float radius) {
    m_Radius = radius;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    m_Height = height;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(Direction direction) {
    m_Direction = direction;
    ShapeChanged();
}

Collider::Shape CapsuleCollider::WorldShape(const Vector3& absScale) const {
    Shape s;
    s.kind = Shape::Kind::Capsule;
    // The axis indexes absScale below, so it must stay within 0 to 2.
    s.axis = std::clamp(static_cast<int>(m_Direction), 0, 2);
    const float along = absScale[s.axis];
    const float across = std::max(absScale[(s.axis + 1) % 3], absScale[(s.axis + 2) % 3]);
    s.radius = std::fabs(m_Radius) * across;
    // Radius 0.5 and height 2 along Y at scale (3, 1, 1) give radius 1.5 and half height max(1,
    // 1.5) = 1.5, a sphere.
    s.halfHeight = std::max(std::fabs(m_Height) * along * 0.5f, s.radius);
    return s;
}

}  // namespace eng
