/*
 * Sets up and tears down the Bullet world and keeps track of which colliders belong to which body.
 * Components enter and leave through pooled proxies: an added collider is attached to the nearest
 * body up its hierarchy, and a removed one is detached before its proxy goes to a free list.
 * Nothing here puts an object into the Bullet world; these functions take objects out and raise
 * flags (dirty, needsRebuild) instead. The link between collider and body is held on both sides,
 * so Detach has to run before a collider is attached elsewhere.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/PhysicsWorldDetail.h"

namespace eng {

using namespace physics_detail;

MR_REGISTER_SUBSYSTEM(PhysicsWorld, 100)

PhysicsWorld* PhysicsWorld::s_Current = nullptr;

// ---------------------------------------------------------------------------------------------------
// Set-up

PhysicsWorld::PhysicsWorld(Engine& engine) : m_Engine(engine) {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 8192;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 8192;
    m_Config = std::make_unique<btDefaultCollisionConfiguration>(info);
    m_Dispatcher = std::make_unique<TriggerDispatcher>(m_Config.get());
    m_Broadphase = std::make_unique<CrowdBroadphase>(kKinematicBody);
    m_Broadphase->SetAreaTest(m_Dispatcher.get());  // triggers near formations: tested directly
    m_Solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    m_World = std::make_unique<CrowdDynamicsWorld>(m_Dispatcher.get(), m_Broadphase.get(), m_Solver.get(),
                                                   m_Config.get());
    m_Filter = std::make_unique<Filter>();
    m_Filter->world = this;
    m_Broadphase->getOverlappingPairCache()->setOverlapFilterCallback(m_Filter.get());
    // Static colliders sleep; the world refreshes their boxes only when they move.
    m_World->setForceUpdateAllAabbs(false);
    m_World->setGravity(ToBt(m_Gravity));
    // Every pair of layers collides by default. The masks must be filled before ApplySettings
    // below, because SetLayersCollide compares against them and returns early when nothing
    // changes.
    for (uint32_t& m : m_LayerMasks)
        m = 0xFFFFFFFFu;
    s_Current = this;

    ResourceStore& store = engine.resources();
    // The asset is optional: when no file resolves, the defaults stay without a message, while a
    // file that fails to load or holds another type logs an error.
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
    // Copies are walked because each removal reorders the live list. With the colliders gone
    // first, RemoveBody has none left to hand to another body.
    for (ColliderProxy* c : std::vector<ColliderProxy*>(m_Colliders))
        if (c->collider) RemoveCollider(c->collider);
    for (BodyProxy* b : std::vector<BodyProxy*>(m_Bodies))
        if (b->rb) RemoveBody(b->rb);
    // m_Filter is declared after m_World, so plain member destruction would free it first; the
    // reset ends the world while the filter its pair cache points to still exists.
    m_World.reset();
    // A world created later may have taken over as the current one; its pointer is then kept.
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
    // Layers outside 0..31 have no mask entry; they count as colliding, which also keeps the shift
    // below in range.
    if (a < 0 || a > 31 || b < 0 || b > 31) return true;
    return (m_LayerMasks[a] >> b) & 1u;
}

void PhysicsWorld::SetLayersCollide(int a, int b, bool collide) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        Log::Warning("Physics layers are 0..31; the pair ({}, {}) is ignored", a, b);
        return;
    }
    if (LayersCollide(a, b) == collide) return;
    // Both entries are written so the matrix stays symmetric: ignoring 8 and 9 clears bit 9 of
    // entry 8 and bit 8 of entry 9.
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
    b->SetOffset(btTransform::getIdentity());
    b->needsRebuild = true;
    b->partsMoved = false;
    b->version = 0;
    b->dampingDt = -1;
    b->formation = nullptr;
    b->stale = false;
    b->body.setUserIndex3(0);
    b->body.setCollisionShape(&b->empty);
    b->body.clearForces();
    b->body.setUserIndex(BodyProxy::kTag);
    b->body.setUserPointer(b);
    return b;
}

// Between steps, m_Previous holds the pairs of the last step.
BodyProxy* PhysicsWorld::FindBodyFor(const Collider* collider, const Rigidbody* excluded) const {
    // The walk starts at the collider's own object, so the nearest body wins. A Rigidbody without
    // a proxy is passed over in favour of one further up.
    for (Transform* t = collider->transform(); t; t = t->parent()) {
        Rigidbody* rb = t->gameObject()->GetComponent<Rigidbody>();
        if (rb && rb != excluded && rb->m_Proxy) return rb->m_Proxy;
    }
    return nullptr;
}

// Links a collider to its body, or to none when body is null. Triggers and solids both go into
// attached, but only solids become parts of the body's shape; a trigger keeps partIndex -1, which
// Detach relies on.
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
            // partIndex must match the position in parts, since the next Detach erases by it: with
            // parts A, B, C, removing B leaves C at index 1.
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
        m_World->removeRigidBody(&b->body);  // its broadphase leaf goes, wherever it was
        b->inWorld = false;
    }
    // Clearing the pointer along with the count keeps a second call from lowering riders twice.
    if (b->formation) {
        --b->formation->riders;
        b->formation = nullptr;
    }
    b->stale = false;
    b->body.setUserIndex3(0);
    while (b->compound.getNumChildShapes() > 0)
        b->compound.removeChildShapeByIndex(b->compound.getNumChildShapes() - 1);
    // Falling back to the proxy's own empty shape drops the reference to the parts' shapes, which
    // RemoveCollider releases right after Detach.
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
    // Fills the gap with the last entry, so removal takes constant time but changes the order: of
    // five colliders, removing slot 1 moves slot 4 there. If c is itself the last, both
    // assignments change nothing.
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
    // Detach clears c->body, so it is saved first. The flag changes between the two calls because
    // Attach decides by it whether the collider becomes a part.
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
    // Must be set before the search below, as FindBodyFor only accepts bodies that have a proxy.
    rb->m_Proxy = b;
    // Colliders of this subtree that are in the world now belong to this body (unless a nearer one).
    std::vector<Collider*>& colliders = m_ScratchColliders;
    colliders.clear();
    rb->gameObject()->GetComponentsInChildren<Collider>(colliders, true);
    for (Collider* col : colliders) {
        ColliderProxy* c = col->m_Proxy;
        if (!c) continue;
        BodyProxy* owner = FindBodyFor(col, nullptr);
        // Colliders under a nearer body keep it, and their contacts go on undisturbed.
        if (owner == c->body) continue;
        Detach(c);
        Attach(c, owner);
    }
}

void PhysicsWorld::RemoveBody(Rigidbody* rb) {
    BodyProxy* b = rb->m_Proxy;
    if (!b) return;
    // The velocities are kept in the component, from where AddBody restores them if the body
    // returns.
    rb->m_Velocity = FromBt(b->body.getLinearVelocity());
    rb->m_AngularVelocity = FromBt(b->body.getAngularVelocity());
    TakeOutOfWorld(b);
    rb->m_Proxy = nullptr;
    // Detach erases c from attached, which ends the loop. Each collider passes to the next body up
    // the hierarchy, or stays without one.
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
    // The proxy's memory is reused, so the new serial marks anything recorded about this use as
    // outdated.
    ++b->serial;
    m_FreeBodies.push_back(b);
}

void PhysicsWorld::BodySettingsChanged(Rigidbody* rb) {
    if (BodyProxy* b = rb->m_Proxy) b->needsRebuild = true;
}

}  // namespace eng
