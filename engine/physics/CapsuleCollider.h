#pragma once
// eng::CapsuleCollider: a capsule around the collider's centre along one local axis. `height` is the
// total length including both caps (never less than the diameter); the radius scales with the larger
// of the two other axes.
#include "engine/physics/Collider.h"

namespace eng {

class CapsuleCollider : public Collider {
    MR_TYPE(CapsuleCollider, Collider)

    // Axis of the capsule in the object's local space.
    enum class Direction : int { X = 0, Y = 1, Z = 2 };

    float radius() const { return m_Radius; }
    void SetRadius(float radius);
    float height() const { return m_Height; }
    void SetHeight(float height);
    Direction direction() const { return m_Direction; }
    void SetDirection(Direction direction);

    Shape WorldShape(const Vector3& absScale) const override;

private:
    float m_Radius = 0.5f;
    float m_Height = 2.0f;
    Direction m_Direction = Direction::Y;
};

}  // namespace eng
