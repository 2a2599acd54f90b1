#pragma once
// eng::BoxCollider: a box of `size` (local units) around the collider's centre.
#include "engine/physics/Collider.h"

namespace eng {

class BoxCollider : public Collider {
    MR_TYPE(BoxCollider, Collider)

    // Edge lengths in the object's local space.
    const Vector3& size() const { return m_Size; }
    void SetSize(const Vector3& size);

    Shape WorldShape(const Vector3& absScale) const override;

private:
    Vector3 m_Size{1.0f};
};

}  // namespace eng
