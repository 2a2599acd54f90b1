#pragma once
// What the parts of PhysicsWorld share: the broadphase categories, conversions to and from Bullet, the
// shapes made for colliders, and the private records and callbacks of the world. Included only by
// PhysicsWorld*.cpp.
#include "engine/app/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/BodyProxy.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ColliderProxy.h"
#include "engine/physics/Collision.h"
#include "engine/physics/CrowdBroadphase.h"
#include "engine/physics/CrowdDynamicsWorld.h"
#include "engine/physics/FormationProxy.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/TriggerDispatcher.h"
#include "engine/resources/Resources.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

namespace eng {

namespace physics_detail {

// Solid contacts count while the surfaces are at most this far apart (keeps resting contacts steady);
// trigger overlaps need the shapes to actually overlap.
constexpr float kSolidContactOffset = 0.01f;
constexpr float kDefaultFriction = 0.6f;
constexpr float kLongestRay = 1e6f;

// Broadphase categories (collision filter group bits) and the categories each one can pair with: what
// never reports or responds is never even tested.
constexpr int kStaticSolid = 1;
constexpr int kStaticTrigger = 2;
constexpr int kBodyTrigger = 4;    // a trigger belonging to a body
constexpr int kKinematicBody = 8;  // the crowd: kinematic bodies with solid parts
constexpr int kDynamicBody = 16;
constexpr int kEmptyBody = 32;  // a dynamic body without solid parts: simulated, never touches
constexpr int kAnyTouching = kStaticSolid | kStaticTrigger | kBodyTrigger | kKinematicBody | kDynamicBody;

inline int MaskOf(int category) {
    switch (category) {
        case kStaticSolid:
            return kBodyTrigger | kDynamicBody;
        case kStaticTrigger:
            return kBodyTrigger | kKinematicBody | kDynamicBody;
        case kKinematicBody:
            return kStaticTrigger | kBodyTrigger | kDynamicBody;
        case kBodyTrigger:
        case kDynamicBody:
            return kAnyTouching;
        default:
            return 0;
    }
}

inline btVector3 ToBt(const Vector3& v) {
    return {v.x, v.y, v.z};
}
inline Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(const Quaternion& q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quaternion FromBt(const btQuaternion& q) {
    return Quaternion(q.w(), q.x(), q.y(), q.z());
}
inline btTransform MakePose(const Vector3& p, const Quaternion& q) {
    return btTransform(ToBt(q), ToBt(p));
}

inline bool Near(const btTransform& a, const btTransform& b) {
    constexpr btScalar eps = 1e-5f;
    if ((a.getOrigin() - b.getOrigin()).length2() > eps * eps) return false;
    btQuaternion qa = a.getRotation(), qb = b.getRotation();
    return std::fabs(std::fabs(qa.dot(qb)) - 1.0f) < eps;
}

inline std::unique_ptr<btCollisionShape> MakeShape(const Collider::Shape& s) {
    switch (s.kind) {
        case Collider::Shape::Kind::Sphere:
            return std::make_unique<btSphereShape>(std::max(s.radius, 1e-4f));
        case Collider::Shape::Kind::Capsule: {
            btScalar r = std::max(s.radius, 1e-4f);
            btScalar cylinder = std::max(2.0f * (s.halfHeight - s.radius), 0.0f);
            if (s.axis == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
            if (s.axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
            return std::make_unique<btCapsuleShape>(r, cylinder);
        }
        case Collider::Shape::Kind::Box:
        default: {
            btVector3 half = ToBt(glm::max(s.halfExtents, Vector3(1e-4f)));
            auto box = std::make_unique<btBoxShape>(half);
            // Keep the rounding margin well inside thin boxes.
            box->setMargin(std::min<btScalar>(0.04f, 0.2f * half[half.minAxis()]));
            return box;
        }
    }
}

// Bullet's damping factor d scales a velocity by (1 - d)^dt per step; the engine's drag divides it by
// (1 + dt × drag).
inline btScalar DampingFor(float drag, float dt) {
    if (drag <= 0 || dt <= 0) return 0;
    return btClamped<btScalar>(1.0f - std::pow(1.0f + dt * drag, -1.0f / dt), 0.0f, 1.0f);
}

}  // namespace physics_detail

// One touching point found after a step, between colliders a and b (a created first).
struct PhysicsWorld::Contact {
    uint64_t key;
    ColliderProxy* a;
    ColliderProxy* b;
    bool trigger;
    Vector3 point;
    Vector3 normal;  // from b towards a
    float separation;
    float impulse;
};

// A touching collider pair of one step.
struct PhysicsWorld::Pair {
    uint64_t key = 0;
    ColliderProxy* a = nullptr;
    ColliderProxy* b = nullptr;
    uint32_t serialA = 0;
    uint32_t serialB = 0;
    bool trigger = false;
    bool isNew = false;
    int count = 0;
    Vector3 point[Collision::kMaxContacts];
    Vector3 normal[Collision::kMaxContacts];  // from b towards a
    float separation[Collision::kMaxContacts];
    Vector3 impulseOnA{0.0f};

    bool Valid() const { return a->serial == serialA && b->serial == serialB; }
};

// Decides which broadphase pairs are worth a narrowphase test at all.
struct PhysicsWorld::Filter : btOverlapFilterCallback {
    const PhysicsWorld* world = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        return world->ShouldPair(static_cast<const btCollisionObject*>(p0->m_clientObject),
                                 static_cast<const btCollisionObject*>(p1->m_clientObject));
    }
};

struct PhysicsWorld::RayCallback : btCollisionWorld::RayResultCallback {
    const PhysicsWorld* world = nullptr;
    uint32_t mask = 0;
    bool triggers = true;
    ColliderProxy* best = nullptr;
    btVector3 normal{0, 0, 0};

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o->getUserIndex() != ColliderProxy::kTag) return true;  // bodies: decided per part
        return world->QueryAccepts(static_cast<const ColliderProxy*>(o->getUserPointer()), mask, triggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderProxy* c = world->ColliderOf(r.m_collisionObject, child);
        if (!c || !world->QueryAccepts(c, mask, triggers) || r.m_hitFraction > m_closestHitFraction)
            return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        best = c;
        normal = normalInWorldSpace
                     ? r.m_hitNormalLocal
                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

struct PhysicsWorld::OverlapCallback : btCollisionWorld::ContactResultCallback {
    const PhysicsWorld* world = nullptr;
    const btCollisionObject* query = nullptr;
    uint32_t mask = 0;
    bool triggers = true;
    std::vector<Collider*>* out = nullptr;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o == query) return false;
        if (o->getUserIndex() != ColliderProxy::kTag) return o->getUserIndex() == BodyProxy::kTag;
        return world->QueryAccepts(static_cast<const ColliderProxy*>(o->getUserPointer()), mask, triggers);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        if (cp.getDistance() > 0) return 0;
        bool queryFirst = w0->getCollisionObject() == query;
        const btCollisionObject* other = queryFirst ? w1->getCollisionObject() : w0->getCollisionObject();
        ColliderProxy* c = world->ColliderOf(other, queryFirst ? index1 : index0);
        if (c && world->QueryAccepts(c, mask, triggers)) out->push_back(c->collider);
        return 0;
    }
};


}  // namespace eng
