#pragma once
// eng::Physics: the static facade of the running engine's physics world (gravity, which layers collide,
// ray and sphere queries). Object layers are 0..31.
#include "engine/core/Math.h"
#include "engine/physics/RaycastHit.h"

#include <cstdint>
#include <vector>

namespace eng {

class Collider;

class Physics {
public:
    // Layer mask of every layer.
    static constexpr uint32_t kAllLayers = 0xFFFFFFFFu;

    static Vector3 gravity();
    static void SetGravity(const Vector3& gravity);

    // Whether colliders of the two layers ignore each other (no contacts, no messages).
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);

    // The closest collider along a ray (direction need not be normalised) within maxDistance, among the
    // layers of layerMask; triggers count unless hitTriggers is false. Colliders the ray starts inside
    // may be missed.
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = Mathf::Infinity, uint32_t layerMask = kAllLayers,
                        bool hitTriggers = true);
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = Mathf::Infinity,
                        uint32_t layerMask = kAllLayers, bool hitTriggers = true);
    // Colliders touching or inside a sphere, in creation order.
    static std::vector<Collider*> OverlapSphere(const Vector3& center, float radius,
                                                uint32_t layerMask = kAllLayers, bool hitTriggers = true);

    // Applies transform changes to the physics world now (queries and steps do it themselves).
    static void SyncTransforms();
};

}  // namespace eng
