#pragma once
// eng::Rigidbody: makes a scene object a body of the physics world. Colliders on the object and on its
// descendants (up to the next Rigidbody) are its parts.
//
// A dynamic body is moved by the simulation (gravity, velocity, forces, contacts) and writes its pose
// back to the transform after every physics step. A kinematic body follows its transform (moving the
// transform moves the body) and pushes dynamic bodies, but nothing moves it. Writing the transform of a
// dynamic body places it there at the next step.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {

struct BodyProxy;

// How AddForce applies its vector.
enum class ForceMode : int {
    Force = 0,           // continuous force (mass × distance / time²) over the next physics step
    Impulse = 1,         // instant change of momentum (mass × distance / time)
    VelocityChange = 2,  // instant change of velocity, ignoring mass
    Acceleration = 5,    // continuous acceleration over the next physics step, ignoring mass
};

// Axes along or around which the simulation may not move a body (world axes), as bit flags.
enum class RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<int>(set) & static_cast<int>(flag)) == static_cast<int>(flag);
}

class Rigidbody : public Component {
    MR_TYPE(Rigidbody, Component)

    Rigidbody();
    ~Rigidbody() override;

    // Mass in kilograms (values below 1e-7 are raised to it).
    float mass() const { return m_Mass; }
    void SetMass(float mass);
    // Linear damping: each step the velocity is divided by (1 + dt × drag).
    float drag() const { return m_Drag; }
    void SetDrag(float drag);
    // Angular damping, as drag for the angular velocity.
    float angularDrag() const { return m_AngularDrag; }
    void SetAngularDrag(float angularDrag);
    // Kinematic bodies follow their transform and ignore forces.
    bool isKinematic() const { return m_IsKinematic; }
    void SetIsKinematic(bool isKinematic);
    // Whether the world's gravity pulls this body.
    bool useGravity() const { return m_UseGravity; }
    void SetUseGravity(bool useGravity);
    RigidbodyConstraints constraints() const { return m_Constraints; }
    void SetConstraints(RigidbodyConstraints constraints);

    // World velocity in units per second. For a kinematic body: the motion of its last physics step.
    Vector3 velocity() const;
    void SetVelocity(const Vector3& velocity);
    // World angular velocity in radians per second.
    Vector3 angularVelocity() const;
    void SetAngularVelocity(const Vector3& angularVelocity);

    // World pose of the body (its transform's). Setting one teleports the body (no velocity from it).
    Vector3 position() const;
    void SetPosition(const Vector3& position);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& rotation);
    // Moves the body to a pose at the next physics step; a kinematic body gets the velocity of that move.
    void MovePosition(const Vector3& position);
    void MoveRotation(const Quaternion& rotation);

    // Adds a force, acceleration, impulse or velocity change through the centre of the body. Ignored by
    // kinematic bodies. Continuous modes act over the next physics step and are then used up.
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    float m_Mass = 1.0f;
    float m_Drag = 0.0f;
    float m_AngularDrag = 0.05f;
    bool m_UseGravity = true;
    bool m_IsKinematic = false;
    RigidbodyConstraints m_Constraints = RigidbodyConstraints::None;

    // Run-time state kept while the body is outside the physics world.
    Vector3 m_Velocity{0.0f};
    Vector3 m_AngularVelocity{0.0f};
    // Continuous force for the next step.
    Vector3 m_Force{0.0f};
    // MovePosition/MoveRotation targets for the next step.
    bool m_HasMovePosition = false;
    bool m_HasMoveRotation = false;
    bool m_Teleported = false;
    Vector3 m_MovePosition{0.0f};
    Quaternion m_MoveRotation{1, 0, 0, 0};
    BodyProxy* m_Proxy = nullptr;  // set while in the physics world
};

}  // namespace eng
