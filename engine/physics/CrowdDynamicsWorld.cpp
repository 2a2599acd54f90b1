/*
 * Two per-step passes over the world's collision objects that leave out those marked kStalePose,
 * so an outdated transform yields neither a box nor a velocity; while m_StalePoses is off,
 * Bullet's own passes run instead.
 */
#include "engine/physics/CrowdDynamicsWorld.h"

#include "engine/physics/CrowdBroadphase.h"

namespace eng {

namespace {
bool Stale(const btCollisionObject* o) {
    return o->getUserIndex3() == CrowdBroadphase::kStalePose;
}
}  // namespace

void CrowdDynamicsWorld::updateAabbs() {
    if (!m_StalePoses) {
        btDiscreteDynamicsWorld::updateAabbs();
        return;
    }
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btCollisionObject* o = m_collisionObjects[i];
        // The stale test outranks m_forceUpdateAllAabbs: even a forced refresh leaves a stale
        // object's box alone.
        if ((m_forceUpdateAllAabbs || o->isActive()) && !Stale(o)) updateSingleAabb(o);
    }
}

void CrowdDynamicsWorld::saveKinematicState(btScalar timeStep) {
    if (!m_StalePoses) {
        btDiscreteDynamicsWorld::saveKinematicState(timeStep);
        return;
    }
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btRigidBody* body = btRigidBody::upcast(m_collisionObjects[i]);
        if (body && body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject() && !Stale(body))
            body->saveKinematicState(timeStep);
    }
}

}  // namespace eng
