#pragma once
// eng::ColliderProxy: the physics world's record of one collider in the simulation (internal to
// engine/physics). Pooled by PhysicsWorld; `serial` changes whenever the collider leaves the world, so
// contact pairs that still point at a reused record are recognised as ended.
#include "engine/physics/Collider.h"
#include "engine/physics/ContactListeners.h"

#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <memory>

namespace eng {

struct BodyProxy;

struct ColliderProxy {
    // Tags stored in btCollisionObject::getUserIndex() to tell the owners of Bullet objects apart.
    static constexpr int kTag = 1;

    Collider* collider = nullptr;
    uint32_t serial = 0;
    int id = 0;                 // the collider's instance id: dispatch order
    BodyProxy* body = nullptr;  // the body this collider belongs to; null when static
    bool trigger = false;       // trigger flag as built
    int partIndex = -1;         // index among the body's solid parts, or -1

    std::unique_ptr<btCollisionShape> shape;
    Collider::Shape desc;    // dimensions `shape` was built with
    Vector3 center{0.0f};    // scaled centre of a part on its body's object (its offset in the body)
    bool needsShape = true;  // shape (re)build pending

    // Own Bullet object, used when the collider is static or a trigger (solid parts of a body live in
    // the body's shape instead).
    btCollisionObject object;
    bool objectInWorld = false;
    int objectLayer = 0;

    btTransform local = btTransform::getIdentity();  // pose relative to its body (solid parts)
    bool onBodyObject = false;                       // sits on the body's own object
    uint64_t version = 0;                            // Transform::version() last applied
    Transform* parent = nullptr;  // parent when last applied (re-parenting may change the body)
    bool dirty = true;            // pose or shape must be applied at the next sync
    size_t slot = 0;              // index in the world's collider list

    // The transforms from the collider's up to its body's with their local values when the pose above
    // was last applied (solid parts): while they hold, the part keeps its place in the body.
    struct Link {
        const Transform* transform = nullptr;
        Vector3 position{0.0f};
        Quaternion rotation{1, 0, 0, 0};
        Vector3 scale{1.0f};
    };
    static constexpr int kMaxLinks = 4;
    Link chain[kMaxLinks];
    int chainLength = 0;  // 0: none taken

    // Message takers on the collider's object and on its body's object (contact dispatch).
    ContactListeners ownListeners;
    ContactListeners bodyListeners;
};

}  // namespace eng
