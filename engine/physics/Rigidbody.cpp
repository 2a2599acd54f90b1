/*
 * Holds a body's settings and passes changes on to the physics world. While m_Proxy is set,
 * velocities are read from and written to the Bullet body; without it they stay in the component's
 * own fields. Mass, gravity, kinematic and constraint changes are reported to the world at once,
 * while drag, continuous forces and teleports are left in fields for the world's next sync to pick
 * up. Enabling adds the body to the world; disabling or destroying removes it.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/physics/BodyProxy.h"
#include "engine/physics/FormationProxy.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/serialize/Reflect.h"

#include <algorithm>

namespace eng {

MR_DEFINE_TYPE(Rigidbody, m_Mass, m_Drag, m_AngularDrag, m_UseGravity, m_IsKinematic, m_Constraints)

namespace {
btVector3 ToBt(const Vector3& v) {
    return {v.x, v.y, v.z};
}
Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}

// 0 on the frozen axes, 1 elsewhere.
Vector3 Mask(RigidbodyConstraints c, RigidbodyConstraints x, RigidbodyConstraints y, RigidbodyConstraints z) {
    return {HasFlag(c, x) ? 0.0f : 1.0f, HasFlag(c, y) ? 0.0f : 1.0f, HasFlag(c, z) ? 0.0f : 1.0f};
}
Vector3 LinearMask(RigidbodyConstraints c) {
    using RC = RigidbodyConstraints;
    return Mask(c, RC::FreezePositionX, RC::FreezePositionY, RC::FreezePositionZ);
}
Vector3 AngularMask(RigidbodyConstraints c) {
    using RC = RigidbodyConstraints;
    return Mask(c, RC::FreezeRotationX, RC::FreezeRotationY, RC::FreezeRotationZ);
}
}  // namespace

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
    // Only a body still in the world needs removing, and the world itself may already be gone.
    if (m_Proxy)
        if (PhysicsWorld* w = PhysicsWorld::Current()) w->RemoveBody(this);
}

void Rigidbody::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->AddBody(this);
}

void Rigidbody::OnDisable() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->RemoveBody(this);
}

void Rigidbody::OnDestroy() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->RemoveBody(this);
}

static void Changed(Rigidbody* rb, BodyProxy* proxy) {
    // Without a proxy the value simply stays in its field, where RebuildBody reads it when it
    // builds the body.
    if (proxy)
        if (PhysicsWorld* w = PhysicsWorld::Current()) w->BodySettingsChanged(rb);
}

void Rigidbody::SetMass(float mass) {
    // The lower limit keeps the division by mass in AddForce finite.
    m_Mass = std::max(mass, 1e-7f);
    Changed(this, m_Proxy);
}

void Rigidbody::SetDrag(float drag) {
    // No call to Changed: SyncBody compares drag with the value it last applied and updates the
    // damping without a rebuild.
    m_Drag = std::max(drag, 0.0f);
}

void Rigidbody::SetAngularDrag(float angularDrag) {
    m_AngularDrag = std::max(angularDrag, 0.0f);
}

void Rigidbody::SetIsKinematic(bool isKinematic) {
    // An unchanged value returns early, sparing the world a needless settings change.
    if (m_IsKinematic == isKinematic) return;
    m_IsKinematic = isKinematic;
    Changed(this, m_Proxy);
}

void Rigidbody::SetUseGravity(bool useGravity) {
    if (m_UseGravity == useGravity) return;
    m_UseGravity = useGravity;
    Changed(this, m_Proxy);
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
    if (m_Constraints == constraints) return;
    m_Constraints = constraints;
    Changed(this, m_Proxy);
}

Vector3 Rigidbody::velocity() const {
    if (!m_Proxy) return m_Velocity;
    // Standing still in a formation: moving with it.
    if (m_Proxy->stale) return FromBt(m_Proxy->formation->VelocityOf(m_Proxy->relative));
    return FromBt(m_Proxy->body.getLinearVelocity());
}

void Rigidbody::SetVelocity(const Vector3& velocity) {
    // Frozen axes are dropped at once: with FreezePositionY, (3, 2, 1) becomes (3, 0, 1).
    const Vector3 v = velocity * LinearMask(m_Constraints);
    if (m_Proxy)
        m_Proxy->body.setLinearVelocity(ToBt(v));
    else
        m_Velocity = v;
}

Vector3 Rigidbody::angularVelocity() const {
    if (!m_Proxy) return m_AngularVelocity;
    if (m_Proxy->stale) return FromBt(m_Proxy->formation->angular);
    return FromBt(m_Proxy->body.getAngularVelocity());
}

void Rigidbody::SetAngularVelocity(const Vector3& angularVelocity) {
    const Vector3 w = angularVelocity * AngularMask(m_Constraints);
    if (m_Proxy)
        m_Proxy->body.setAngularVelocity(ToBt(w));
    else
        m_AngularVelocity = w;
}

Vector3 Rigidbody::position() const {
    return transform()->position();
}

void Rigidbody::SetPosition(const Vector3& position) {
    transform()->SetPosition(position);
    // Tells SyncBody to move the interpolation transform too, so a kinematic body gets no velocity
    // from the jump.
    m_Teleported = true;
}

Quaternion Rigidbody::rotation() const {
    return transform()->rotation();
}

void Rigidbody::SetRotation(const Quaternion& rotation) {
    transform()->SetRotation(rotation);
    m_Teleported = true;
}

void Rigidbody::MovePosition(const Vector3& position) {
    // Outside the world no step would carry out the move, so the transform is set at once.
    // Otherwise only the target is kept, and a later call before the step replaces it.
    if (!m_Proxy) {
        transform()->SetPosition(position);
        return;
    }
    m_HasMovePosition = true;
    m_MovePosition = position;
}

void Rigidbody::MoveRotation(const Quaternion& rotation) {
    if (!m_Proxy) {
        transform()->SetRotation(rotation);
        return;
    }
    m_HasMoveRotation = true;
    m_MoveRotation = rotation;
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (m_IsKinematic) return;
    switch (mode) {
        case ForceMode::Force:
            m_Force += force;
            break;
        case ForceMode::Acceleration:
            // m_Force is a force, so the mass is multiplied in: an acceleration of 3 on a mass of
            // 2 adds 6. The mass at the time of the call counts.
            m_Force += force * m_Mass;
            break;
        case ForceMode::Impulse:
        case ForceMode::VelocityChange:
            // Takes effect at once instead of waiting for a sync: an impulse of 10 on a mass of 2
            // adds 5 to the velocity. SetVelocity removes the part along frozen axes.
            SetVelocity(velocity() + (mode == ForceMode::Impulse ? force / m_Mass : force));
            break;
    }
}

}  // namespace eng
