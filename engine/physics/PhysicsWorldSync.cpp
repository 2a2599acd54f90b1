/*
 * Carries scene transforms and settings into the Bullet objects before a step or a query, and
 * simulated poses back afterwards. Colliders are synced first: they renew shapes and local poses
 * and mark their body with needsRebuild or partsMoved, which the body pass then acts on. Version
 * counters let unchanged objects skip most of the work. A body riding a formation can go stale:
 * its world pose is left alone while its local values stay the same. WriteBack runs the other way,
 * for dynamic bodies, and records the new version so that its own write isn't taken for a move.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/PhysicsWorldDetail.h"

namespace eng {

using namespace physics_detail;

// ---------------------------------------------------------------------------------------------------
// Transform sync

namespace {

// Takes the local values of the transforms from a solid part's up to its body's.
void TakeChain(ColliderProxy* c) {
    // The length stays 0 when the body's transform isn't reached within kMaxLinks steps, and
    // ChainKept then returns null. For a part two levels below its body the length is 3, the last
    // link being the body's own transform.
    const Transform* top = c->body->rb->transform();
    const Transform* t = c->collider->transform();
    c->chainLength = 0;
    for (int i = 0; i < ColliderProxy::kMaxLinks && t; ++i, t = t->parent()) {
        c->chain[i] = {t, t->localPosition(), t->localRotation(), t->localScale()};
        if (t == top) {
            c->chainLength = i + 1;
            return;
        }
    }
}

// The parent of the part's body when no transform from the part's up to the body's changed since the
// chain was taken; null otherwise.
const Transform* ChainKept(const ColliderProxy* c) {
    if (c->chainLength == 0) return nullptr;
    const Transform* t = c->collider->transform();
    for (int i = 0; i < c->chainLength; ++i, t = t->parent()) {
        const ColliderProxy::Link& link = c->chain[i];
        // The pointer test comes first: links never hold a null transform, so a hierarchy that
        // became shorter ends here before t is dereferenced.
        if (t != link.transform || t->localPosition() != link.position || t->localRotation() != link.rotation ||
            t->localScale() != link.scale)
            return nullptr;
    }
    return t;
}

// A part of a body standing still in its formation keeps its place while nothing between them moved.
bool PartKeepsStill(const ColliderProxy* c) {
    if (c->dirty || !c->body || c->trigger) return false;
    const FormationProxy* f = c->body->formation;
    // Rescaling a formation changes the world size of its parts while their local values stay the
    // same, so the chain alone can't show it.
    return f && !f->rescaled && ChainKept(c) == f->key;
}

}  // namespace

void PhysicsWorld::SyncTransforms() {
    const float dt = m_Engine.time().fixedDeltaTime;
    if (m_Formations.empty()) {
        for (size_t i = 0; i < m_Colliders.size(); ++i)
            SyncCollider(m_Colliders[i]);
        for (size_t i = 0; i < m_Bodies.size(); ++i)
            SyncBody(m_Bodies[i], dt);
        return;
    }
    // Must run before both loops, which read the formations' rescaled flags and, for riders, their
    // poses.
    UpdateFormations();
    for (size_t i = 0; i < m_Colliders.size(); ++i)
        if (!PartKeepsStill(m_Colliders[i])) SyncCollider(m_Colliders[i]);
    for (size_t i = 0; i < m_Bodies.size(); ++i)
        SyncRider(m_Bodies[i], dt);
}

void PhysicsWorld::SyncCollider(ColliderProxy* c) {
    Collider* col = c->collider;
    Transform* t = col->transform();
    const int layer = col->gameObject()->layer();
    const bool standalone = !c->body || c->trigger;
    // A standalone collider has its own object in the world, so an unchanged version isn't enough:
    // the object must also be there under the current layer.
    if (!c->dirty && t->version() == c->version && (!standalone || (c->objectInWorld && layer == c->objectLayer)))
        return;
    if (t->parent() != c->parent) {
        // Re-parented: the collider may belong to another body now.
        c->parent = t->parent();
        BodyProxy* owner = FindBodyFor(col, nullptr);
        if (owner != c->body) {
            Detach(c);
            Attach(c, owner);
            // Starts over because standalone was worked out for the old owner. c->parent is
            // already up to date, so this branch isn't taken again.
            SyncCollider(c);
            return;
        }
    }
    c->version = t->version();
    c->dirty = false;
    const Vector3 scale = t->lossyScale();
    // The shape gets the absolute scale, while the centre keeps the sign: a scale of (-2, 1, 1)
    // with a centre of (1, 0, 0) passes 2 to the shape but puts the centre at x = -2.
    const Collider::Shape desc = col->WorldShape(glm::abs(scale));
    if (c->needsShape || !(desc == c->desc)) {
        // Bullet objects hold plain pointers to their shapes, so the collider's object and the
        // body using the shape leave the world before the old one is replaced.
        TakeOutOfWorld(c);
        if (c->partIndex >= 0) TakeOutOfWorld(c->body);
        c->shape = MakeShape(desc);
        c->desc = desc;
        c->needsShape = false;
    }
    if (!standalone && c->body->formation) TakeChain(c);  // only riders keep still without a sync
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
        // Leaving the world makes the next test add the object again, this time under the new
        // layer.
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
    // With the body at (10, 0, 0) turned 90 degrees about y, a part at (10, 0, -2) gets the local
    // position (2, 0, 0). Only rotation and position are undone, so offsets stay in world units.
    const Quaternion inv = glm::inverse(bt->rotation());
    const btTransform local = MakePose(inv * (center - bt->position()), inv * rotation);
    // Both poses come from world values, so rounding can differ whenever the whole body moves; an
    // exact comparison would report moved parts then.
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
    // Forced, because setActivationState won't take an object out of DISABLE_DEACTIVATION, which a
    // collider that once belonged to a body may still have.
    o.forceActivationState(c->body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    // Only standalone colliders come here, so one with a body is a trigger.
    const int category = c->body ? kBodyTrigger : c->trigger ? kStaticTrigger : kStaticSolid;
    m_World->addCollisionObject(&o, category, MaskOf(category));
    c->objectInWorld = true;
}

void PhysicsWorld::SyncRider(BodyProxy* b, float dt) {
    Rigidbody* rb = b->rb;
    Transform* t = rb->transform();
    // Tested here as well as in SyncBody, so that a pending rebuild keeps the body from passing as
    // still below.
    if (rb->m_IsKinematic != b->kinematic || (b->inWorld && rb->gameObject()->layer() != b->layer))
        b->needsRebuild = true;
    // Still under the formation it rides (formations are live here: UpdateFormations dropped the
    // destroyed ones): no need to look it up.
    const Transform* parent = t->parent();
    FormationProxy* f = b->formation && b->formation->key == parent ? b->formation : FormationOf(parent);
    if (b->formation && b->formation != f) LeaveFormation(b);
    if (f && b->formation == f && !b->needsRebuild && !b->partsMoved && !f->rescaled &&
        t->localPosition() == b->localPosition && t->localRotation() == b->localRotation &&
        t->localScale() == b->localScale) {
        // Standing still in its formation: its pose is made when a pair or a query needs it.
        if (!b->stale) {
            b->stale = true;
            b->body.setUserIndex3(CrowdBroadphase::kStalePose);
        }
        // SyncBody is skipped, so the teleport mark and the force are dropped here; otherwise they
        // would act in a later sync.
        rb->m_Teleported = false;
        rb->m_Force = Vector3(0.0f);
        return;
    }
    // Bullet takes a kinematic body's velocity from the distance between its interpolation and
    // world transforms. With stepPose at x = 10 and relative at x = 2 the body starts from 12; if
    // it is now at 12.1, a step of 0.02 gives 5 units per second.
    if (b->stale) {
        // Moving within its formation again: where it was at the last step, for its velocity.
        b->body.setInterpolationWorldTransform(f->stepPose * b->relative);
        b->stale = false;
        b->body.setUserIndex3(0);
    }
    SyncBody(b, dt);
    if (f && b->inWorld && b->kinematic) {
        // Comes after SyncBody, which settles whether the body is in the world and gives it the
        // world transform used below.
        JoinFormation(b, f);
        if (b->formation) {
            // The pose as the formation sees it: a formation at x = 100 and a body at x = 103,
            // both unrotated, give 3. Multiplying by a later formation pose yields the body's
            // world pose again.
            b->relative = f->pose.inverse() * b->body.getWorldTransform();
            b->localPosition = t->localPosition();
            b->localRotation = t->localRotation();
            b->localScale = t->localScale();
        }
    }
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
            // Counts only parts with a shape, in the order RebuildBody added them: if the second
            // of three parts has none, the third is child 1. Passing false puts off the bounds,
            // which are recalculated once after the loop.
            int child = 0;
            for (ColliderProxy* p : b->parts)
                if (p->shape) b->compound.updateChildTransform(child++, p->local, false);
            b->compound.recalculateLocalAabb();
        } else if (b->parts.size() == 1) {
            b->SetOffset(b->parts[0]->local);
        }
        b->version = 0;  // place the body anew below
    }
    b->partsMoved = false;
    if (b->inWorld && !placed && t->version() != b->version) {
        const btTransform pose = b->PoseAt(t->position(), t->rotation());
        b->body.setWorldTransform(pose);
        // A kinematic body that wasn't teleported keeps its old interpolation transform, so the
        // step sees the move as velocity. The others start from the new pose with no velocity from
        // the jump.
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
    // Cleared on each sync, since a query also syncs: a force left here would be added to Bullet's
    // total twice before the step.
    rb->m_Force = Vector3(0.0f);
}

void PhysicsWorld::RebuildBody(BodyProxy* b) {
    // Shape, flags and category are about to change, and the body is registered with the world by
    // them.
    TakeOutOfWorld(b);
    Rigidbody* rb = b->rb;
    b->kinematic = rb->m_IsKinematic;
    b->layer = rb->gameObject()->layer();

    btCollisionShape* shape = &b->empty;
    b->SetOffset(btTransform::getIdentity());
    b->usesCompound = false;
    size_t built = 0;
    for (ColliderProxy* p : b->parts)
        if (p->shape) ++built;
    // A lone shape is used directly, with its local pose as the body's offset. Both counts matter:
    // with two parts of which one has a shape, parts[0] might be the empty one, so that case takes
    // the compound.
    if (built == 1 && b->parts.size() == 1) {
        shape = b->parts[0]->shape.get();
        b->SetOffset(b->parts[0]->local);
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
        // Bullet treats a mass of zero as static, so a dynamic body needs some mass.
        const btScalar mass = std::max(rb->m_Mass, 1e-7f);
        // A solid ball has 2/5 × mass × radius²; with radius 0.5 that is 0.4 × 0.25 = 0.1 per unit
        // of mass.
        btVector3 inertia(0.1f * mass, 0.1f * mass, 0.1f * mass);  // a ball of radius 0.5 without parts
        if (shape != &b->empty) shape->calculateLocalInertia(mass, inertia);
        body.setMassProps(mass, inertia);
    }
    // setMassProps with mass 0 sets Bullet's static flag. These flags were read before that call,
    // so writing them now leaves a kinematic body kinematic only.
    body.setCollisionFlags(flags);
    body.updateInertiaTensor();
    if (rb->m_UseGravity) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(ToBt(m_Gravity));
    } else {
        // Without this flag addRigidBody would put the world's gravity back on the body. Gravity
        // is set after the mass because Bullet stores it as a force.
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
    // Never equals a real time step, so SyncBody sets the damping again after a rebuild.
    b->dampingDt = -1;

    Transform* t = rb->transform();
    const btTransform pose = b->PoseAt(t->position(), t->rotation());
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
        // Takes the shape's offset back out: an unrotated body at y = 5 with an offset of y = 1
        // puts the transform at y = 4.
        const btTransform pose = b->body.getWorldTransform() * b->offset().inverse();
        Transform* t = b->rb->transform();
        t->SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
        // Otherwise the next SyncBody would place the body again as if someone had moved its
        // transform.
        b->version = t->version();
    }
}

}  // namespace eng
