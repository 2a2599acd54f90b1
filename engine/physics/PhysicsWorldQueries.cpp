#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/PhysicsWorldDetail.h"

namespace eng {

using namespace physics_detail;

// ---------------------------------------------------------------------------------------------------
// Queries

// Queries see every collider where its transform is now: a kinematic body moved since the last step has
// its pose applied by the sync and its box refreshed here (bodies standing still in a formation keep
// theirs in the formation's frame and are skipped).
void PhysicsWorld::PrepareQuery() {
    SyncTransforms();
    m_World->updateAabbs();
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                           uint32_t layerMask, bool hitTriggers, RaycastHit* hit) {
    Vector3 dir = Vec::Normalized(direction);
    if (dir == Vector3(0.0f) || !(maxDistance > 0)) return false;
    PrepareQuery();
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
    PrepareQuery();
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
