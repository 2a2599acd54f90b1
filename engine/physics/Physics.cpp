/*
 * Forwards the static physics calls to the current PhysicsWorld, which is looked up anew on each
 * call, so no pointer to it is kept here.
 */
#include "engine/physics/Physics.h"

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"

#include <stdexcept>

namespace eng {

namespace {
PhysicsWorld& World() {
    PhysicsWorld* w = PhysicsWorld::Current();
    // Throwing here gives every forwarded call a clear error instead of a null dereference.
    if (!w) throw std::logic_error("no physics world is running (create an eng::Engine first)");
    return *w;
}
}  // namespace

Vector3 Physics::gravity() {
    return World().gravity();
}

void Physics::SetGravity(const Vector3& gravity) {
    World().SetGravity(gravity);
}

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    // The world's setting says which layers do collide, so the flag is inverted here and again
    // when it is read back.
    World().SetLayersCollide(layerA, layerB, !ignore);
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) {
    return !World().LayersCollide(layerA, layerB);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      uint32_t layerMask, bool hitTriggers) {
    // Cleared before the query, so a reused hit does not enter it with values from an earlier
    // cast.
    hit = RaycastHit{};
    return World().Raycast(origin, direction, maxDistance, layerMask, hitTriggers, &hit);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, uint32_t layerMask,
                      bool hitTriggers) {
    return World().Raycast(origin, direction, maxDistance, layerMask, hitTriggers, nullptr);
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, uint32_t layerMask,
                                              bool hitTriggers) {
    std::vector<Collider*> out;
    World().OverlapSphere(center, radius, layerMask, hitTriggers, out);
    return out;
}

void Physics::SyncTransforms() {
    World().SyncTransforms();
}

}  // namespace eng
