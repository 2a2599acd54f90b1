/*
 * Keeps the poses and velocities of formation transforms and moves kinematic bodies in and out of
 * the broadphase spaces that follow them. A formation's pose is read from its transform when the
 * version changes, and each step compares it with the pose of the step before to get the motion
 * its riders share. A rider marked stale holds an outdated world pose in Bullet until the
 * broadphase or dispatcher calls back for a refresh, or until the body leaves its formation.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/PhysicsWorldDetail.h"

namespace eng {

using namespace physics_detail;

// ---------------------------------------------------------------------------------------------------
// Formations: frames that kinematic child bodies ride on

void PhysicsWorld::AddFormation(Transform* formation) {
    if (!formation || FormationOf(formation)) return;
    // Held on the heap, so the pointers in riding bodies survive when the vector grows or erases
    // an entry.
    auto f = std::make_unique<FormationProxy>();
    f->transform = formation;
    f->key = formation;
    f->space = m_Broadphase->CreateSpace();
    f->version = formation->version();
    f->pose = MakePose(formation->position(), formation->rotation());
    // Both step poses start at the current one, so the first step measures only movement made
    // since this call.
    f->stepPose = f->pose;
    f->stepBefore = f->pose;
    f->scale = formation->lossyScale();
    m_Broadphase->SetSpacePose(f->space, f->pose);
    m_Formations.push_back(std::move(f));
    // Stale poses exist only with formations: without, pairs and queries need not look.
    m_Broadphase->SetPoseRefresh(&PhysicsWorld::RefreshPose, this);
    m_Dispatcher->SetPoseRefresh(&PhysicsWorld::RefreshPose, this);
    m_World->SetStalePoses(true);
}

void PhysicsWorld::RemoveFormation(const Transform* formation) {
    for (size_t i = 0; i < m_Formations.size(); ++i)
        if (m_Formations[i]->key == formation) {
            DropFormation(i);
            return;
        }
}

size_t PhysicsWorld::ridingBodyCount() const {
    size_t n = 0;
    for (const BodyProxy* b : m_Bodies)
        if (b->formation) ++n;
    return n;
}

size_t PhysicsWorld::stillBodyCount() const {
    size_t n = 0;
    for (const BodyProxy* b : m_Bodies)
        if (b->formation && b->body.getUserIndex3() == CrowdBroadphase::kStalePose) ++n;
    return n;
}

FormationProxy* PhysicsWorld::FormationOf(const Transform* parent) const {
    if (!parent) return nullptr;
    // A record whose transform was destroyed is passed over, so a new transform at the same
    // address is not taken for the old one.
    for (const std::unique_ptr<FormationProxy>& f : m_Formations)
        if (f->key == parent && f->transform) return f.get();
    return nullptr;
}

void PhysicsWorld::DropFormation(size_t index) {
    FormationProxy* f = m_Formations[index].get();
    // Riders leave first, because leaving still reads the formation's step pose and velocity and
    // moves their proxies out of its space.
    for (BodyProxy* b : m_Bodies)
        if (b->formation == f) LeaveFormation(b);
    m_Broadphase->DestroySpace(f->space);
    m_Formations.erase(m_Formations.begin() + static_cast<std::ptrdiff_t>(index));
    if (m_Formations.empty()) {
        m_Broadphase->SetPoseRefresh(nullptr, nullptr);
        m_Dispatcher->SetPoseRefresh(nullptr, nullptr);
        m_World->SetStalePoses(false);
    }
}

void PhysicsWorld::UpdateFormations() {
    for (size_t i = 0; i < m_Formations.size(); ++i) {
        FormationProxy* f = m_Formations[i].get();
        const Transform* t = f->transform.get();
        if (!t) {  // destroyed
            // The next entry slides into place i, so the index steps back; at 0 it wraps around
            // and the loop's increment brings it back to 0.
            DropFormation(i--);
            continue;
        }
        const Vector3 scale = t->lossyScale();
        // Set ahead of the version test, so the flag falls back to false on the next call even if
        // the transform has not changed.
        f->rescaled = scale != f->scale;
        f->scale = scale;
        if (t->version() == f->version) continue;
        f->version = t->version();
        f->pose = MakePose(t->position(), t->rotation());
        m_Broadphase->SetSpacePose(f->space, f->pose);
    }
}

void PhysicsWorld::StepFormations(float dt) {
    for (const std::unique_ptr<FormationProxy>& f : m_Formations) {
        f->stepBefore = f->stepPose;
        f->stepPose = f->pose;
        f->stepDt = dt;
        btVector3 linear(0, 0, 0);
        f->angular.setZero();
        // A turn of 0.1 rad with dt 0.02 gives 5 rad/s. Only the angular part is kept, since a
        // rider's linear velocity depends on its place in the formation. With dt 0 it stays zero.
        if (dt > 0) btTransformUtil::calculateVelocity(f->stepBefore, f->stepPose, dt, linear, f->angular);
    }
}

void PhysicsWorld::JoinFormation(BodyProxy* b, FormationProxy* f) {
    if (b->formation == f) return;
    // The old formation is left before the checks below, so a body refused here ends up in world
    // space without a formation.
    if (b->formation) LeaveFormation(b);
    btBroadphaseProxy* proxy = b->body.getBroadphaseHandle();
    if (!proxy || m_Broadphase->SpaceOf(proxy) == f->space) return;
    if (!(proxy->m_collisionFilterGroup & kKinematicBody)) return;  // only the crowd's leaves ride
    m_Broadphase->SetProxySpace(proxy, f->space);
    b->formation = f;
    ++f->riders;
}

void PhysicsWorld::LeaveFormation(BodyProxy* b) {
    if (!b->formation) return;
    // Must run while the formation is still set, as the refresh takes its velocities from it.
    if (b->stale) {
        RefreshBody(b);
        // Where it was at the last step, as a body that was placed there then would remember.
        b->body.setInterpolationWorldTransform(b->formation->stepPose * b->relative);
    }
    if (btBroadphaseProxy* proxy = b->body.getBroadphaseHandle()) {
        m_World->updateSingleAabb(&b->body);  // its world box, current
        m_Broadphase->SetProxySpace(proxy, -1);
    }
    --b->formation->riders;
    b->formation = nullptr;
}

void PhysicsWorld::RefreshBody(BodyProxy* b) {
    // The same pose as a full sync places (see SyncBody), the velocity the formation's.
    Transform* t = b->rb->transform();
    const btTransform pose = b->PoseAt(t->position(), t->rotation());
    btRigidBody& body = b->body;
    body.setWorldTransform(pose);
    body.setInterpolationWorldTransform(pose);
    if (const FormationProxy* f = b->formation) {
        body.setLinearVelocity(f->VelocityOf(b->relative));
        body.setAngularVelocity(f->angular);
        body.setInterpolationLinearVelocity(body.getLinearVelocity());
        body.setInterpolationAngularVelocity(f->angular);
    }
    // Both marks are cleared together: VelocityOf reads the flag, stillBodyCount the index.
    b->stale = false;
    body.setUserIndex3(0);
}

void PhysicsWorld::RefreshPose(void* world, btCollisionObject* object) {
    // The user pointer is a BodyProxy only under this tag; other objects just lose their mark.
    if (object->getUserIndex() == BodyProxy::kTag)
        static_cast<PhysicsWorld*>(world)->RefreshBody(static_cast<BodyProxy*>(object->getUserPointer()));
    else
        object->setUserIndex3(0);
}

}  // namespace eng
