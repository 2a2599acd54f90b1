#include "engine/physics/PhysicsWorld.h"

#include "engine/app/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/BodyProxy.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ColliderProxy.h"
#include "engine/physics/Collision.h"
#include "engine/physics/CrowdBroadphase.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/TriggerDispatcher.h"
#include "engine/resources/Resources.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

namespace eng {

MR_REGISTER_SUBSYSTEM(PhysicsWorld, 100)

PhysicsWorld* PhysicsWorld::s_Current = nullptr;

namespace {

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

int MaskOf(int category) {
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

btVector3 ToBt(const Vector3& v) {
    return {v.x, v.y, v.z};
}
Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
btQuaternion ToBt(const Quaternion& q) {
    return {q.x, q.y, q.z, q.w};
}
Quaternion FromBt(const btQuaternion& q) {
    return Quaternion(q.w(), q.x(), q.y(), q.z());
}
btTransform MakePose(const Vector3& p, const Quaternion& q) {
    return btTransform(ToBt(q), ToBt(p));
}

bool Near(const btTransform& a, const btTransform& b) {
    constexpr btScalar eps = 1e-5f;
    if ((a.getOrigin() - b.getOrigin()).length2() > eps * eps) return false;
    btQuaternion qa = a.getRotation(), qb = b.getRotation();
    return std::fabs(std::fabs(qa.dot(qb)) - 1.0f) < eps;
}

std::unique_ptr<btCollisionShape> MakeShape(const Collider::Shape& s) {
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
btScalar DampingFor(float drag, float dt) {
    if (drag <= 0 || dt <= 0) return 0;
    return btClamped<btScalar>(1.0f - std::pow(1.0f + dt * drag, -1.0f / dt), 0.0f, 1.0f);
}

}  // namespace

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

// ---------------------------------------------------------------------------------------------------
// Set-up

PhysicsWorld::PhysicsWorld(Engine& engine) : m_Engine(engine) {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 8192;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 8192;
    m_Config = std::make_unique<btDefaultCollisionConfiguration>(info);
    m_Dispatcher = std::make_unique<TriggerDispatcher>(m_Config.get());
    m_Broadphase = std::make_unique<CrowdBroadphase>(kKinematicBody);
    m_Solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    m_World = std::make_unique<btDiscreteDynamicsWorld>(m_Dispatcher.get(), m_Broadphase.get(),
                                                        m_Solver.get(), m_Config.get());
    m_Filter = std::make_unique<Filter>();
    m_Filter->world = this;
    m_Broadphase->getOverlappingPairCache()->setOverlapFilterCallback(m_Filter.get());
    // Static colliders sleep; the world refreshes their boxes only when they move.
    m_World->setForceUpdateAllAabbs(false);
    m_World->setGravity(ToBt(m_Gravity));
    for (uint32_t& m : m_LayerMasks)
        m = 0xFFFFFFFFu;
    s_Current = this;

    ResourceStore& store = engine.resources();
    if (!store.ResolveFile(PhysicsSettings::kPath, PhysicsSettings::StaticType()).empty()) {
        std::string error;
        auto asset = store.Load(PhysicsSettings::kPath, PhysicsSettings::StaticType(), &error);
        if (auto settings = std::dynamic_pointer_cast<PhysicsSettings>(asset))
            ApplySettings(*settings);
        else
            Log::Error("{}", error);
    }
}

PhysicsWorld::~PhysicsWorld() {
    for (ColliderProxy* c : std::vector<ColliderProxy*>(m_Colliders))
        if (c->collider) RemoveCollider(c->collider);
    for (BodyProxy* b : std::vector<BodyProxy*>(m_Bodies))
        if (b->rb) RemoveBody(b->rb);
    m_World.reset();
    if (s_Current == this) s_Current = nullptr;
}

size_t PhysicsWorld::touchingPairCount() const {
    return m_Previous.size();
}

void PhysicsWorld::SetGravity(const Vector3& gravity) {
    m_Gravity = gravity;
    m_World->setGravity(ToBt(gravity));
}

bool PhysicsWorld::LayersCollide(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return true;
    return (m_LayerMasks[a] >> b) & 1u;
}

void PhysicsWorld::SetLayersCollide(int a, int b, bool collide) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        Log::Warning("Physics layers are 0..31; the pair ({}, {}) is ignored", a, b);
        return;
    }
    if (LayersCollide(a, b) == collide) return;
    auto set = [&](int i, int j) {
        if (collide)
            m_LayerMasks[i] |= 1u << j;
        else
            m_LayerMasks[i] &= ~(1u << j);
    };
    set(a, b);
    set(b, a);
    // Pairs already known to the broadphase were filtered with the old matrix: add everything anew.
    for (ColliderProxy* c : m_Colliders)
        if (c->objectInWorld) {
            m_World->removeCollisionObject(&c->object);
            c->objectInWorld = false;
            c->dirty = true;
        }
    for (BodyProxy* bp : m_Bodies)
        bp->needsRebuild = true;
}

void PhysicsWorld::ApplySettings(const PhysicsSettings& settings) {
    SetGravity(settings.m_Gravity);
    for (const PhysicsSettings::LayerPair& p : settings.m_IgnoreLayerCollisions)
        SetLayersCollide(p.layerA, p.layerB, false);
}

// ---------------------------------------------------------------------------------------------------
// Membership

ColliderProxy* PhysicsWorld::AllocCollider() {
    ColliderProxy* p;
    if (!m_FreeColliders.empty()) {
        p = m_FreeColliders.back();
        m_FreeColliders.pop_back();
    } else {
        m_ColliderPool.push_back(std::make_unique<ColliderProxy>());
        p = m_ColliderPool.back().get();
    }
    p->body = nullptr;
    p->partIndex = -1;
    p->shape.reset();
    p->desc = {};
    p->needsShape = true;
    p->objectInWorld = false;
    p->local = btTransform::getIdentity();
    p->onBodyObject = false;
    p->version = 0;
    p->dirty = true;
    p->object.setUserIndex(ColliderProxy::kTag);
    p->object.setUserPointer(p);
    return p;
}

BodyProxy* PhysicsWorld::AllocBody() {
    BodyProxy* b;
    if (!m_FreeBodies.empty()) {
        b = m_FreeBodies.back();
        m_FreeBodies.pop_back();
    } else {
        m_BodyPool.push_back(std::make_unique<BodyProxy>());
        b = m_BodyPool.back().get();
    }
    b->attached.clear();
    b->parts.clear();
    b->inWorld = false;
    b->usesCompound = false;
    b->offset = btTransform::getIdentity();
    b->needsRebuild = true;
    b->partsMoved = false;
    b->version = 0;
    b->dampingDt = -1;
    b->body.setCollisionShape(&b->empty);
    b->body.clearForces();
    b->body.setUserIndex(BodyProxy::kTag);
    b->body.setUserPointer(b);
    return b;
}

BodyProxy* PhysicsWorld::FindBodyFor(const Collider* collider, const Rigidbody* excluded) const {
    for (Transform* t = collider->transform(); t; t = t->parent()) {
        Rigidbody* rb = t->gameObject()->GetComponent<Rigidbody>();
        if (rb && rb != excluded && rb->m_Proxy) return rb->m_Proxy;
    }
    return nullptr;
}

void PhysicsWorld::Attach(ColliderProxy* c, BodyProxy* body) {
    c->body = body;
    c->dirty = true;
    c->partIndex = -1;
    c->local = btTransform::getIdentity();
    c->center = Vector3(0.0f);
    c->onBodyObject = body && body->rb->gameObject() == c->collider->gameObject();
    if (!body) return;
    body->attached.push_back(c);
    if (!c->trigger) {
        c->partIndex = static_cast<int>(body->parts.size());
        body->parts.push_back(c);
        body->needsRebuild = true;
    }
}

void PhysicsWorld::Detach(ColliderProxy* c) {
    TakeOutOfWorld(c);
    if (BodyProxy* b = c->body) {
        std::erase(b->attached, c);
        if (c->partIndex >= 0) {
            TakeOutOfWorld(b);  // its shape refers to this part
            b->parts.erase(b->parts.begin() + c->partIndex);
            for (size_t i = 0; i < b->parts.size(); ++i)
                b->parts[i]->partIndex = static_cast<int>(i);
        }
    }
    c->body = nullptr;
    c->partIndex = -1;
    c->dirty = true;
    ++c->serial;  // its contacts end here, without an exit message
}

void PhysicsWorld::TakeOutOfWorld(ColliderProxy* c) {
    if (!c->objectInWorld) return;
    m_World->removeCollisionObject(&c->object);
    c->objectInWorld = false;
}

void PhysicsWorld::TakeOutOfWorld(BodyProxy* b) {
    if (b->inWorld) {
        m_World->removeRigidBody(&b->body);
        b->inWorld = false;
    }
    while (b->compound.getNumChildShapes() > 0)
        b->compound.removeChildShapeByIndex(b->compound.getNumChildShapes() - 1);
    b->body.setCollisionShape(&b->empty);
    b->needsRebuild = true;
}

void PhysicsWorld::AddCollider(Collider* collider) {
    if (collider->m_Proxy) return;
    ColliderProxy* c = AllocCollider();
    c->collider = collider;
    c->id = collider->GetInstanceID();
    c->trigger = collider->isTrigger();
    c->parent = collider->transform()->parent();
    c->slot = m_Colliders.size();
    m_Colliders.push_back(c);
    collider->m_Proxy = c;
    Attach(c, FindBodyFor(collider, nullptr));
}

void PhysicsWorld::RemoveCollider(Collider* collider) {
    ColliderProxy* c = collider->m_Proxy;
    if (!c) return;
    Detach(c);
    m_Colliders[c->slot] = m_Colliders.back();
    m_Colliders[c->slot]->slot = c->slot;
    m_Colliders.pop_back();
    c->shape.reset();
    c->collider = nullptr;
    collider->m_Proxy = nullptr;
    m_FreeColliders.push_back(c);
}

void PhysicsWorld::ColliderKindChanged(Collider* collider) {
    ColliderProxy* c = collider->m_Proxy;
    if (!c) return;
    BodyProxy* body = c->body;
    Detach(c);
    c->trigger = collider->isTrigger();
    Attach(c, body);
}

void PhysicsWorld::ColliderShapeChanged(Collider* collider) {
    if (ColliderProxy* c = collider->m_Proxy) c->dirty = true;
}

void PhysicsWorld::AddBody(Rigidbody* rb) {
    if (rb->m_Proxy) return;
    BodyProxy* b = AllocBody();
    b->rb = rb;
    b->body.setLinearVelocity(ToBt(rb->m_Velocity));
    b->body.setAngularVelocity(ToBt(rb->m_AngularVelocity));
    b->slot = m_Bodies.size();
    m_Bodies.push_back(b);
    rb->m_Proxy = b;
    // Colliders of this subtree that are in the world now belong to this body (unless a nearer one).
    std::vector<Collider*>& colliders = m_ScratchColliders;
    colliders.clear();
    rb->gameObject()->GetComponentsInChildren<Collider>(colliders, true);
    for (Collider* col : colliders) {
        ColliderProxy* c = col->m_Proxy;
        if (!c) continue;
        BodyProxy* owner = FindBodyFor(col, nullptr);
        if (owner == c->body) continue;
        Detach(c);
        Attach(c, owner);
    }
}

void PhysicsWorld::RemoveBody(Rigidbody* rb) {
    BodyProxy* b = rb->m_Proxy;
    if (!b) return;
    rb->m_Velocity = FromBt(b->body.getLinearVelocity());
    rb->m_AngularVelocity = FromBt(b->body.getAngularVelocity());
    TakeOutOfWorld(b);
    rb->m_Proxy = nullptr;
    while (!b->attached.empty()) {
        ColliderProxy* c = b->attached.back();
        BodyProxy* owner = FindBodyFor(c->collider, rb);
        Detach(c);
        Attach(c, owner);
    }
    m_Bodies[b->slot] = m_Bodies.back();
    m_Bodies[b->slot]->slot = b->slot;
    m_Bodies.pop_back();
    b->rb = nullptr;
    ++b->serial;
    m_FreeBodies.push_back(b);
}

void PhysicsWorld::BodySettingsChanged(Rigidbody* rb) {
    if (BodyProxy* b = rb->m_Proxy) b->needsRebuild = true;
}

// ---------------------------------------------------------------------------------------------------
// Transform sync

void PhysicsWorld::SyncTransforms() {
    for (size_t i = 0; i < m_Colliders.size(); ++i)
        SyncCollider(m_Colliders[i]);
    const float dt = m_Engine.time().fixedDeltaTime;
    for (size_t i = 0; i < m_Bodies.size(); ++i)
        SyncBody(m_Bodies[i], dt);
}

void PhysicsWorld::SyncCollider(ColliderProxy* c) {
    Collider* col = c->collider;
    Transform* t = col->transform();
    const int layer = col->gameObject()->layer();
    const bool standalone = !c->body || c->trigger;
    if (!c->dirty && t->version() == c->version && (!standalone || (c->objectInWorld && layer == c->objectLayer)))
        return;
    if (t->parent() != c->parent) {
        // Re-parented: the collider may belong to another body now.
        c->parent = t->parent();
        BodyProxy* owner = FindBodyFor(col, nullptr);
        if (owner != c->body) {
            Detach(c);
            Attach(c, owner);
            SyncCollider(c);
            return;
        }
    }
    c->version = t->version();
    c->dirty = false;
    const Vector3 scale = t->lossyScale();
    const Collider::Shape desc = col->WorldShape(glm::abs(scale));
    if (c->needsShape || !(desc == c->desc)) {
        TakeOutOfWorld(c);
        if (c->partIndex >= 0) TakeOutOfWorld(c->body);
        c->shape = MakeShape(desc);
        c->desc = desc;
        c->needsShape = false;
    }
    if (c->onBodyObject && !standalone) {
        // A solid part on the body's own object sits at its scaled centre in the body's frame.
        const Vector3 offset = col->center() * scale;
        if (offset != c->center) {
            c->center = offset;
            c->local = btTransform(btQuaternion::getIdentity(), ToBt(offset));
            c->body->needsRebuild = true;
        }
        return;
    }
    const Quaternion rotation = t->rotation();
    const Vector3 center = t->TransformPoint(col->center());
    if (standalone) {
        c->object.setWorldTransform(MakePose(center, rotation));
        if (c->objectInWorld && layer != c->objectLayer) TakeOutOfWorld(c);
        if (!c->objectInWorld) {
            c->objectLayer = layer;
            AddColliderToWorld(c);
        } else if (!c->body) {
            m_World->updateSingleAabb(&c->object);  // static objects sleep: refresh their box by hand
        }
        return;
    }
    // A solid part on a descendant: its pose relative to the body.
    Transform* bt = c->body->rb->transform();
    const Quaternion inv = glm::inverse(bt->rotation());
    const btTransform local = MakePose(inv * (center - bt->position()), inv * rotation);
    if (!Near(local, c->local)) {
        c->local = local;
        c->body->partsMoved = true;
    }
}

void PhysicsWorld::AddColliderToWorld(ColliderProxy* c) {
    btCollisionObject& o = c->object;
    o.setCollisionShape(c->shape.get());
    int flags = c->body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (c->trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o.setCollisionFlags(flags);
    o.setFriction(kDefaultFriction);
    o.setRestitution(0);
    o.forceActivationState(c->body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    const int category = c->body ? kBodyTrigger : c->trigger ? kStaticTrigger : kStaticSolid;
    m_World->addCollisionObject(&o, category, MaskOf(category));
    c->objectInWorld = true;
}

void PhysicsWorld::SyncBody(BodyProxy* b, float dt) {
    Rigidbody* rb = b->rb;
    Transform* t = rb->transform();
    bool placed = false;
    if (rb->m_IsKinematic != b->kinematic || (b->inWorld && rb->gameObject()->layer() != b->layer))
        b->needsRebuild = true;
    if (b->needsRebuild) {
        RebuildBody(b);
        placed = true;
    } else if (b->partsMoved && b->inWorld) {
        // Parts on child objects moved within the body: shift them in place.
        if (b->usesCompound) {
            int child = 0;
            for (ColliderProxy* p : b->parts)
                if (p->shape) b->compound.updateChildTransform(child++, p->local, false);
            b->compound.recalculateLocalAabb();
        } else if (b->parts.size() == 1) {
            b->offset = b->parts[0]->local;
        }
        b->version = 0;  // place the body anew below
    }
    b->partsMoved = false;
    if (b->inWorld && !placed && t->version() != b->version) {
        btTransform pose = MakePose(t->position(), t->rotation()) * b->offset;
        b->body.setWorldTransform(pose);
        if (!b->kinematic || rb->m_Teleported) {
            b->body.setInterpolationWorldTransform(pose);
            m_World->updateSingleAabb(&b->body);
        }
    }
    b->version = t->version();
    rb->m_Teleported = false;
    if (dt != b->dampingDt || rb->m_Drag != b->drag || rb->m_AngularDrag != b->angularDrag) {
        b->dampingDt = dt;
        b->drag = rb->m_Drag;
        b->angularDrag = rb->m_AngularDrag;
        b->body.setDamping(DampingFor(rb->m_Drag, dt), DampingFor(rb->m_AngularDrag, dt));
    }
    if (!b->kinematic && b->inWorld) {
        if (rb->m_Force != Vector3(0.0f)) b->body.applyCentralForce(ToBt(rb->m_Force));
    }
    rb->m_Force = Vector3(0.0f);
}

void PhysicsWorld::RebuildBody(BodyProxy* b) {
    TakeOutOfWorld(b);
    Rigidbody* rb = b->rb;
    b->kinematic = rb->m_IsKinematic;
    b->layer = rb->gameObject()->layer();

    btCollisionShape* shape = &b->empty;
    b->offset = btTransform::getIdentity();
    b->usesCompound = false;
    size_t built = 0;
    for (ColliderProxy* p : b->parts)
        if (p->shape) ++built;
    if (built == 1 && b->parts.size() == 1) {
        shape = b->parts[0]->shape.get();
        b->offset = b->parts[0]->local;
    } else if (built > 0) {
        for (ColliderProxy* p : b->parts)
            if (p->shape) b->compound.addChildShape(p->local, p->shape.get());
        shape = &b->compound;
        b->usesCompound = true;
    }
    btRigidBody& body = b->body;
    body.setCollisionShape(shape);
    int flags = body.getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (b->kinematic) {
        body.setMassProps(0, btVector3(0, 0, 0));
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    } else {
        const btScalar mass = std::max(rb->m_Mass, 1e-7f);
        btVector3 inertia(0.1f * mass, 0.1f * mass, 0.1f * mass);  // a ball of radius 0.5 without parts
        if (shape != &b->empty) shape->calculateLocalInertia(mass, inertia);
        body.setMassProps(mass, inertia);
    }
    body.setCollisionFlags(flags);
    body.updateInertiaTensor();
    if (rb->m_UseGravity) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(ToBt(m_Gravity));
    } else {
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
    const RigidbodyConstraints k = rb->m_Constraints;
    using RC = RigidbodyConstraints;
    body.setLinearFactor(btVector3(HasFlag(k, RC::FreezePositionX) ? 0 : 1,
                                   HasFlag(k, RC::FreezePositionY) ? 0 : 1,
                                   HasFlag(k, RC::FreezePositionZ) ? 0 : 1));
    body.setAngularFactor(btVector3(HasFlag(k, RC::FreezeRotationX) ? 0 : 1,
                                    HasFlag(k, RC::FreezeRotationY) ? 0 : 1,
                                    HasFlag(k, RC::FreezeRotationZ) ? 0 : 1));
    // Frozen axes hold from now on, whatever the body was doing.
    body.setLinearVelocity(body.getLinearVelocity() * body.getLinearFactor());
    body.setAngularVelocity(body.getAngularVelocity() * body.getAngularFactor());
    body.setFriction(kDefaultFriction);
    body.setRestitution(0);
    body.forceActivationState(DISABLE_DEACTIVATION);
    b->dampingDt = -1;

    Transform* t = rb->transform();
    btTransform pose = MakePose(t->position(), t->rotation()) * b->offset;
    body.setWorldTransform(pose);
    body.setInterpolationWorldTransform(pose);
    b->version = t->version();
    b->needsRebuild = false;
    // A kinematic body without solid parts has nothing to simulate.
    b->inWorld = !b->kinematic || !b->parts.empty();
    if (b->inWorld) {
        const int category = b->kinematic ? kKinematicBody : b->parts.empty() ? kEmptyBody : kDynamicBody;
        m_World->addRigidBody(&body, category, MaskOf(category));
    }
}

void PhysicsWorld::WriteBack() {
    for (BodyProxy* b : m_Bodies) {
        if (!b->inWorld || b->kinematic) continue;
        const btTransform pose = b->body.getWorldTransform() * b->offset.inverse();
        Transform* t = b->rb->transform();
        t->SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
        b->version = t->version();
    }
}

// ---------------------------------------------------------------------------------------------------
// Pair rules

int PhysicsWorld::LayerOf(const btCollisionObject* o) const {
    if (o->getUserIndex() == ColliderProxy::kTag)
        return static_cast<const ColliderProxy*>(o->getUserPointer())->objectLayer;
    return static_cast<const BodyProxy*>(o->getUserPointer())->layer;
}

bool PhysicsWorld::ShouldPair(const btCollisionObject* a, const btCollisionObject* b) const {
    struct Side {
        const BodyProxy* body = nullptr;
    };
    auto describe = [](const btCollisionObject* o) {
        Side s;
        if (o->getUserIndex() == ColliderProxy::kTag) {
            auto* c = static_cast<const ColliderProxy*>(o->getUserPointer());
            s.body = c->body;
        } else if (o->getUserIndex() == BodyProxy::kTag) {
            s.body = static_cast<const BodyProxy*>(o->getUserPointer());
        }
        return s;
    };
    // The broadphase categories have settled static, trigger and kinematic rules; what is left is the
    // same body on both sides and the layer matrix.
    const Side sa = describe(a), sb = describe(b);
    if (sa.body && sa.body == sb.body) return false;  // parts of one body
    return LayersCollide(LayerOf(a), LayerOf(b));
}

ColliderProxy* PhysicsWorld::ColliderOf(const btCollisionObject* o, int childIndex) const {
    if (o->getUserIndex() == ColliderProxy::kTag) return static_cast<ColliderProxy*>(o->getUserPointer());
    if (o->getUserIndex() != BodyProxy::kTag) return nullptr;
    auto* b = static_cast<const BodyProxy*>(o->getUserPointer());
    if (!b->usesCompound) return b->parts.size() == 1 ? b->parts[0] : nullptr;
    // The compound holds the parts that had shapes, in part order.
    int i = 0;
    for (ColliderProxy* p : b->parts) {
        if (!p->shape) continue;
        if (i++ == childIndex) return p;
    }
    return nullptr;
}

bool PhysicsWorld::QueryAccepts(const ColliderProxy* c, uint32_t layerMask, bool hitTriggers) const {
    if (!c->collider || (c->trigger && !hitTriggers)) return false;
    int layer = c->collider->gameObject()->layer();
    return layer < 0 || layer > 31 || ((layerMask >> layer) & 1u);
}

Vector3 PhysicsWorld::VelocityOf(const ColliderProxy* c) const {
    if (!c->body || !c->body->inWorld) return Vector3(0.0f);
    return FromBt(c->body->body.getLinearVelocity());
}

// ---------------------------------------------------------------------------------------------------
// The step

void PhysicsWorld::FixedStep() {
    const float dt = m_Engine.time().fixedDeltaTime;
    for (BodyProxy* b : m_Bodies) {
        Rigidbody* rb = b->rb;
        if (!rb->m_HasMovePosition && !rb->m_HasMoveRotation) continue;
        Transform* t = rb->transform();
        t->SetPositionAndRotation(rb->m_HasMovePosition ? rb->m_MovePosition : t->position(),
                                  rb->m_HasMoveRotation ? rb->m_MoveRotation : t->rotation());
        rb->m_HasMovePosition = rb->m_HasMoveRotation = false;
    }
    SyncTransforms();
    m_Dispatcher->ClearTriggerOverlaps();
    m_World->stepSimulation(dt, 0, dt);
    WriteBack();
    CollectContacts();
    Dispatch();
}

void PhysicsWorld::AddContact(ColliderProxy* c0, ColliderProxy* c1, const btManifoldPoint* pt) {
    if (!c0 || !c1 || c0 == c1 || !c0->collider || !c1->collider) return;
    const bool trigger = c0->trigger || c1->trigger;
    if (pt && pt->getDistance() > (trigger ? 0.0f : kSolidContactOffset)) return;
    const bool swap = c1->id < c0->id;
    Contact ct;
    ct.a = swap ? c1 : c0;
    ct.b = swap ? c0 : c1;
    ct.key = (static_cast<uint64_t>(static_cast<uint32_t>(ct.a->id)) << 32) | static_cast<uint32_t>(ct.b->id);
    ct.trigger = trigger;
    if (pt) {
        const Vector3 normalOnB = FromBt(pt->m_normalWorldOnB);  // points from o1 towards o0
        ct.normal = swap ? -normalOnB : normalOnB;
        ct.point = FromBt((pt->getPositionWorldOnA() + pt->getPositionWorldOnB()) * 0.5f);
        ct.separation = pt->getDistance();
        ct.impulse = pt->getAppliedImpulse();
    } else {  // an overlap found by the trigger test: no point (trigger messages carry none)
        ct.normal = Vector3(0.0f);
        ct.point = Vector3(0.0f);
        ct.separation = 0.0f;
        ct.impulse = 0.0f;
    }
    m_Contacts.push_back(ct);
}

void PhysicsWorld::CollectContacts() {
    m_Contacts.clear();
    const int manifolds = m_Dispatcher->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = m_Dispatcher->getManifoldByIndexInternal(i);
        const int n = m->getNumContacts();
        if (n == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        for (int j = 0; j < n; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            AddContact(ColliderOf(o0, pt.m_index0), ColliderOf(o1, pt.m_index1), &pt);
        }
        // Overlap tests start afresh each step, so a stale cached point never keeps a trigger pair alive.
        if (!o0->hasContactResponse() || !o1->hasContactResponse()) m->clearManifold();
    }
    // Trigger pairs of simple shapes were answered without manifolds (never compound shapes).
    for (const auto& [o0, o1] : m_Dispatcher->triggerOverlaps())
        AddContact(ColliderOf(o0, -1), ColliderOf(o1, -1), nullptr);
    // By pair, then in the order found: sorted as small keys (the pair's and the contact's index).
    m_ContactOrder.resize(m_Contacts.size());
    for (size_t i = 0; i < m_Contacts.size(); ++i)
        m_ContactOrder[i] = {m_Contacts[i].key, static_cast<uint32_t>(i)};
    std::sort(m_ContactOrder.begin(), m_ContactOrder.end(), [](const ContactOrder& x, const ContactOrder& y) {
        return x.key != y.key ? x.key < y.key : x.index < y.index;
    });
    m_Current.clear();
    for (const ContactOrder& order : m_ContactOrder) {
        const Contact& ct = m_Contacts[order.index];
        if (m_Current.empty() || m_Current.back().key != ct.key) {
            Pair p;
            p.key = ct.key;
            p.a = ct.a;
            p.b = ct.b;
            p.serialA = ct.a->serial;
            p.serialB = ct.b->serial;
            p.trigger = ct.trigger;
            m_Current.push_back(p);
        }
        Pair& p = m_Current.back();
        if (p.trigger || p.count == Collision::kMaxContacts) continue;
        p.point[p.count] = ct.point;
        p.normal[p.count] = ct.normal;
        p.separation[p.count] = ct.separation;
        p.impulseOnA += ct.normal * ct.impulse;
        ++p.count;
    }
}

namespace {

enum class Message { Enter, Stay, Exit };

// The Component callback bit of a contact message.
uint32_t CallbackOf(Message msg, bool trigger) {
    if (trigger)
        return msg == Message::Enter  ? Component::kTriggerEnter
               : msg == Message::Stay ? Component::kTriggerStay
                                      : Component::kTriggerExit;
    return msg == Message::Enter  ? Component::kCollisionEnter
           : msg == Message::Stay ? Component::kCollisionStay
                                  : Component::kCollisionExit;
}

// Sends one message to every component of one object that listens to its kind (`kind`: a Component
// callback bit), while the pair stays in the world.
template <class Fn>
bool SendToObject(GameObject* go, uint32_t kind, const ColliderProxy* self, uint32_t selfSerial,
                  const ColliderProxy* other, uint32_t otherSerial, Fn&& fn) {
    if (!(go->componentCallbacks() & kind)) return true;  // nobody here listens
    for (size_t i = 0;; ++i) {
        if (self->serial != selfSerial || other->serial != otherSerial) return false;
        const std::vector<Component*>& list = go->components();
        if (i >= list.size()) return true;
        if (list[i]->callbacks() & kind) fn(list[i]);
    }
}

// Whether a component of the collider's object, or of its body's object, handles that message.
bool SideListens(uint32_t kind, const ColliderProxy* self) {
    if (self->collider->gameObject()->componentCallbacks() & kind) return true;
    return self->body && (self->body->rb->gameObject()->componentCallbacks() & kind);
}

// Sends to the collider's object and, when the collider sits below its body, to the body's object.
template <class Fn>
void SendToSide(uint32_t kind, const ColliderProxy* self, uint32_t selfSerial, const ColliderProxy* other,
                uint32_t otherSerial, Fn&& fn) {
    if (self->serial != selfSerial || other->serial != otherSerial) return;
    GameObject* go = self->collider->gameObject();
    GameObject* bodyObject = self->body ? self->body->rb->gameObject() : nullptr;
    if (!SendToObject(go, kind, self, selfSerial, other, otherSerial, fn)) return;
    if (bodyObject && bodyObject != go) SendToObject(bodyObject, kind, self, selfSerial, other, otherSerial, fn);
}

}  // namespace

void PhysicsWorld::Dispatch() {
    // Which pairs are new, which ended.
    m_Ended.clear();
    size_t ip = 0;
    for (Pair& cur : m_Current) {
        while (ip < m_Previous.size() && m_Previous[ip].key < cur.key)
            m_Ended.push_back(m_Previous[ip++]);
        cur.isNew = true;
        if (ip < m_Previous.size() && m_Previous[ip].key == cur.key) {
            const Pair& prev = m_Previous[ip++];
            // A collider that left the world in between starts a new pair (the old one ended silently).
            cur.isNew = prev.serialA != cur.serialA || prev.serialB != cur.serialB;
        }
    }
    while (ip < m_Previous.size())
        m_Ended.push_back(m_Previous[ip++]);

    auto collisionFor = [this](const Pair& p, bool sideA, Collision& out) {
        const ColliderProxy* self = sideA ? p.a : p.b;
        const ColliderProxy* other = sideA ? p.b : p.a;
        out = Collision{};
        out.collider = other->collider;
        out.rigidbody = other->body ? other->body->rb : nullptr;
        out.gameObject = other->collider->gameObject();
        out.transform = out.rigidbody ? out.rigidbody->transform() : other->collider->transform();
        out.relativeVelocity = VelocityOf(other) - VelocityOf(self);
        out.impulse = sideA ? p.impulseOnA : -p.impulseOnA;
        out.contactCount = p.count;
        for (int i = 0; i < p.count; ++i) {
            ContactPoint& cp = out.contacts[static_cast<size_t>(i)];
            cp.point = p.point[i];
            cp.normal = sideA ? p.normal[i] : -p.normal[i];
            cp.separation = p.separation[i];
            cp.thisCollider = self->collider;
            cp.otherCollider = other->collider;
        }
    };
    auto send = [&](const Pair& p, Message msg) {
        if (!p.Valid()) return;
        const uint32_t kind = CallbackOf(msg, p.trigger);
        if (p.trigger) {
            for (int side = 0; side < 2; ++side) {
                const ColliderProxy* self = side == 0 ? p.a : p.b;
                const ColliderProxy* other = side == 0 ? p.b : p.a;
                Collider* otherCollider = other->collider;
                SendToSide(kind, self, side == 0 ? p.serialA : p.serialB, other,
                           side == 0 ? p.serialB : p.serialA, [&](Component* comp) {
                               if (msg == Message::Enter)
                                   comp->OnTriggerEnter(otherCollider);
                               else if (msg == Message::Stay)
                                   comp->OnTriggerStay(otherCollider);
                               else
                                   comp->OnTriggerExit(otherCollider);
                           });
            }
            return;
        }
        for (int side = 0; side < 2; ++side) {
            if (!p.Valid()) return;
            const ColliderProxy* self = side == 0 ? p.a : p.b;
            const ColliderProxy* other = side == 0 ? p.b : p.a;
            if (!SideListens(kind, self)) continue;  // no one to build the collision for
            Collision col;
            collisionFor(p, side == 0, col);
            if (msg == Message::Exit) col.contactCount = 0;
            SendToSide(kind, self, side == 0 ? p.serialA : p.serialB, other,
                       side == 0 ? p.serialB : p.serialA, [&](Component* comp) {
                           if (msg == Message::Enter)
                               comp->OnCollisionEnter(col);
                           else if (msg == Message::Stay)
                               comp->OnCollisionStay(col);
                           else
                               comp->OnCollisionExit(col);
                       });
        }
    };

    for (const Pair& p : m_Current) {
        if (p.isNew) send(p, Message::Enter);
        send(p, Message::Stay);
    }
    for (const Pair& p : m_Ended)
        send(p, Message::Exit);

    // What still touches is what the next step compares with.
    std::swap(m_Previous, m_Current);
    std::erase_if(m_Previous, [](const Pair& p) { return !p.Valid(); });
    m_Current.clear();
    m_Ended.clear();
}

// ---------------------------------------------------------------------------------------------------
// Queries

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                           uint32_t layerMask, bool hitTriggers, RaycastHit* hit) {
    Vector3 dir = Vec::Normalized(direction);
    if (dir == Vector3(0.0f) || !(maxDistance > 0)) return false;
    SyncTransforms();
    const float length = std::min(maxDistance, kLongestRay);
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
    RayCallback cb;
    cb.world = this;
    cb.mask = layerMask;
    cb.triggers = hitTriggers;
    m_World->rayTest(from, to, cb);
    if (!cb.best) return false;
    if (hit) {
        hit->collider = cb.best->collider;
        hit->distance = cb.m_closestHitFraction * length;
        hit->point = origin + dir * hit->distance;
        hit->normal = Vec::Normalized(FromBt(cb.normal));
    }
    return true;
}

void PhysicsWorld::OverlapSphere(const Vector3& center, float radius, uint32_t layerMask, bool hitTriggers,
                                 std::vector<Collider*>& out) {
    out.clear();
    if (!(radius >= 0)) return;
    SyncTransforms();
    btSphereShape sphere(std::max(radius, 1e-4f));
    btCollisionObject query;
    query.setCollisionShape(&sphere);
    query.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    OverlapCallback cb;
    cb.world = this;
    cb.query = &query;
    cb.mask = layerMask;
    cb.triggers = hitTriggers;
    cb.out = &out;
    m_World->contactTest(&query, cb);
    std::sort(out.begin(), out.end(),
              [](Collider* a, Collider* b) { return a->GetInstanceID() < b->GetInstanceID(); });
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

}  // namespace eng
