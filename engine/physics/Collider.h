#pragma once
// eng::Collider: the base of the collision volumes (box, sphere, capsule) of a scene object.
//
// A collider belongs to the nearest enabled Rigidbody on its object or an ancestor; without one it is
// static, and moving its transform moves it. Shapes follow the transform's position, rotation and scale.
// A trigger reports overlaps (OnTriggerEnter/Stay/Exit) instead of colliding. The collider joins the
// physics world while it is enabled in an active object and leaves it when disabled, deactivated or
// destroyed (contacts then end without an exit message).
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {

class Rigidbody;
struct ColliderProxy;

class Collider : public Component {
    MR_TYPE(Collider, Component)

    Collider();
    ~Collider() override;

    // Whether this collider only reports overlaps (no collision response). May change at run time.
    bool isTrigger() const { return m_IsTrigger; }
    void SetIsTrigger(bool isTrigger);

    // Centre of the shape in the object's local space.
    const Vector3& center() const { return m_Center; }
    void SetCenter(const Vector3& center);

    // The world-space axis-aligned box around the shape, from the transform as it is now.
    Bounds bounds() const;
    // The point of bounds() closest to `point` (the point itself when inside).
    Vector3 ClosestPointOnBounds(const Vector3& point) const { return bounds().ClosestPoint(point); }

    // The body this collider is part of, or null when it is static.
    Rigidbody* attachedRigidbody() const;

    // The shape in world units (scale applied), as the physics world builds it.
    struct Shape {
        enum class Kind { Box, Sphere, Capsule };
        Kind kind = Kind::Box;
        Vector3 halfExtents{0.0f};  // box
        float radius = 0;           // sphere, capsule
        float halfHeight = 0;       // capsule: half the total length along its axis (at least radius)
        int axis = 1;               // capsule: 0 X, 1 Y, 2 Z
        bool operator==(const Shape&) const = default;
    };
    // The shape for a given absolute world scale of the object.
    virtual Shape WorldShape(const Vector3& absScale) const = 0;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    // Derived colliders call this after a change of their dimensions.
    void ShapeChanged();

private:
    friend class PhysicsWorld;
    bool m_IsTrigger = false;
    Vector3 m_Center{0.0f};
    ColliderProxy* m_Proxy = nullptr;  // set while in the physics world
};

}  // namespace eng
