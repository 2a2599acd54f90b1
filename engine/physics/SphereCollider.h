#pragma once
// eng::SphereCollider: a sphere around the collider's centre. A non-uniform scale uses its largest axis.
#include "engine/physics/Collider.h"

namespace eng {

class SphereCollider : public Collider {
    MR_TYPE(SphereCollider, Collider)

    // Radius in the object's local units.
    float radius() const { return m_Radius; }
    void SetRadius(float radius);

    Shape WorldShape(const Vector3& absScale) const override;

private:
    float m_Radius = 0.5f;
};

}  // namespace eng
