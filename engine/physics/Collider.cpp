/*
 * Keeps the physics world informed about a collider and computes its world bounds. Enabling
 * registers it with the current PhysicsWorld; disabling or destroying it asks for its removal. In
 * between, the setters change the field first and then notify the world, but only while m_Proxy is
 * set; a collider outside the world just stores the value.
 */
#include "engine/physics/Collider.h"

#include "engine/physics/BodyProxy.h"
#include "engine/physics/ColliderProxy.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/serialize/Reflect.h"

#include <cmath>

namespace eng {

MR_DEFINE_TYPE(Collider, m_IsTrigger, m_Center)

Collider::Collider() = default;

Collider::~Collider() {
    if (m_Proxy)
        if (PhysicsWorld* w = PhysicsWorld::Current()) w->RemoveCollider(this);
}

void Collider::SetIsTrigger(bool isTrigger) {
    if (m_IsTrigger == isTrigger) return;
    m_IsTrigger = isTrigger;
    if (m_Proxy)
        if (PhysicsWorld* w = PhysicsWorld::Current()) w->ColliderKindChanged(this);
}

void Collider::SetCenter(const Vector3& center) {
    m_Center = center;
    ShapeChanged();
}

void Collider::ShapeChanged() {
    if (m_Proxy)
        if (PhysicsWorld* w = PhysicsWorld::Current()) w->ColliderShapeChanged(this);
}

Bounds Collider::bounds() const {
    const Transform* t = transform();
    const Shape s = WorldShape(glm::abs(t->lossyScale()));
    const Vector3 c = t->TransformPoint(m_Center);
    const glm::mat3 r = glm::mat3_cast(t->rotation());  // columns: the local axes in world space
    Vector3 e(0.0f);
    switch (s.kind) {
        case Shape::Kind::Box:
            for (int i = 0; i < 3; ++i)
                e[i] = std::fabs(r[0][i]) * s.halfExtents.x + std::fabs(r[1][i]) * s.halfExtents.y +
                       std::fabs(r[2][i]) * s.halfExtents.z;
            break;
        case Shape::Kind::Sphere:
            e = Vector3(s.radius);
            break;
        case Shape::Kind::Capsule: {
            // Half the distance between the cap centres: half height 1 and radius 0.5 leave 0.5,
            // so an upright capsule reaches 0.5 + 0.5 = 1 vertically.
            const float segment = std::max(s.halfHeight - s.radius, 0.0f);
            e = glm::abs(r[s.axis]) * segment + Vector3(s.radius);
            break;
        }
    }
    return Bounds(c, e * 2.0f);
}

Rigidbody* Collider::attachedRigidbody() const {
    // While registered, the answer is the body the world has recorded; otherwise the hierarchy is
    // searched.
    if (m_Proxy) return m_Proxy->body ? m_Proxy->body->rb : nullptr;
    return GetComponentInParent<Rigidbody>(true);
}

void Collider::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->AddCollider(this);
}

void Collider::OnDisable() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->RemoveCollider(this);
}

void Collider::OnDestroy() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->RemoveCollider(this);
}

}  // namespace eng
