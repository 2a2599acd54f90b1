#pragma once
// eng::RaycastHit: what Physics::Raycast found.
#include "engine/core/Math.h"

namespace eng {

class Collider;
class Rigidbody;
class Transform;

struct RaycastHit {
    Collider* collider = nullptr;  // the collider hit
    Vector3 point{0.0f};           // world point of impact
    Vector3 normal{0.0f};          // surface normal at the point
    float distance = 0;            // from the ray's origin to the point

    // The body of the collider hit, or null.
    Rigidbody* rigidbody() const;
    // The collider's transform, or null when nothing was hit.
    Transform* transform() const;
};

}  // namespace eng
