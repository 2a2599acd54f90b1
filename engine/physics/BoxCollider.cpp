/*
 * Stores the box size and turns it into world half extents.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/serialize/Reflect.h"

namespace eng {

MR_DEFINE_TYPE(BoxCollider, m_Size)

void BoxCollider::SetSize(const Vector3& size) {
    m_Size = size;
    ShapeChanged();
}

Collider::Shape BoxCollider::WorldShape(const Vector3& absScale) const {
    Shape s;
    s.kind = Shape::Kind::Box;
    // A size of (2, -4, 1) at scale (1, 0.5, 3) gives (1, 1, 1.5).
    s.halfExtents = glm::abs(m_Size) * absScale * 0.5f;
    return s;
}

}  // namespace eng
