#pragma once
// eng::Collision and eng::ContactPoint: what a solid contact between two colliders reports to the
// components of each side (OnCollisionEnter/Stay/Exit). Each side gets its own view: "this" is the
// receiving collider, "other" the one it touches.
#include "engine/core/Math.h"

#include <array>

namespace eng {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

// One point of a solid contact, seen from the receiving collider.
struct ContactPoint {
    Vector3 point{0.0f};   // world position, midway between the two surfaces
    Vector3 normal{0.0f};  // world direction pointing from the other collider towards this one
    float separation = 0;  // distance between the surfaces; negative while they overlap
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// A solid contact as seen by one of its two colliders. The pointers are valid during the message call;
// copy what is needed beyond it.
struct Collision {
    static constexpr int kMaxContacts = 4;

    Collider* collider = nullptr;      // the other collider
    Rigidbody* rigidbody = nullptr;    // the other collider's body, or null when it is static
    GameObject* gameObject = nullptr;  // the other collider's object
    Transform* transform = nullptr;    // the other body's transform, or the other collider's without a body
    Vector3 relativeVelocity{0.0f};    // the other side's velocity minus this side's (world units per second)
    Vector3 impulse{0.0f};             // impulse applied to this side to resolve the contact in the last step
    int contactCount = 0;              // valid entries of `contacts`, in contact order (exits have none)
    std::array<ContactPoint, kMaxContacts> contacts{};

    // The contact at `index` (0 .. contactCount - 1); a zero point for an index out of range.
    ContactPoint GetContact(int index) const {
        return index >= 0 && index < contactCount ? contacts[static_cast<size_t>(index)] : ContactPoint{};
    }
};

}  // namespace eng
