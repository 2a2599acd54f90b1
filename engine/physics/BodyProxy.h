#pragma once
// eng::BodyProxy: the physics world's record of one Rigidbody in the simulation (internal to
// engine/physics). The Bullet body's shape is the shape of its single solid part (placed at the part's
// pose, `offset` from the Rigidbody's pose), a compound of several parts, or empty.
#include "engine/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace eng {

struct ColliderProxy;
struct FormationProxy;

struct BodyProxy {
    static constexpr int kTag = 2;

    BodyProxy() : compound(false), body(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, &empty)) {}

    Rigidbody* rb = nullptr;
    uint32_t serial = 0;
    std::vector<ColliderProxy*> attached;  // every collider belonging to this body
    std::vector<ColliderProxy*> parts;     // its solid colliders, in shape order

    btEmptyShape empty;
    btCompoundShape compound;
    btRigidBody body;
    bool inWorld = false;
    bool usesCompound = false;
    // The shape's frame relative to the Rigidbody's pose; setting it lets go of PoseAt's kept part.
    const btTransform& offset() const { return m_Offset; }
    void SetOffset(const btTransform& offset) {
        m_Offset = offset;
        m_TurnKept = false;
    }

    // The Bullet pose for the Rigidbody's world position and rotation: btTransform(q, p) * offset, to
    // the bit. The rotated part is kept from the last call while the rotation holds bit for bit, so a
    // crowd moving without turning pays an addition per body.
    btTransform PoseAt(const Vector3& p, const Quaternion& q) {
        if (!m_TurnKept || std::memcmp(&q, &m_TurnRotation, sizeof(Quaternion)) != 0) {
            const btMatrix3x3 turn(btQuaternion(q.x, q.y, q.z, q.w));
            m_TurnBasis = turn * m_Offset.getBasis();
            m_TurnOrigin = m_Offset.getOrigin().dot3(turn[0], turn[1], turn[2]);
            m_TurnRotation = q;
            m_TurnKept = true;
        }
        return btTransform(m_TurnBasis, m_TurnOrigin + btVector3(p.x, p.y, p.z));
    }

    bool needsRebuild = true;  // parts or settings changed: rebuild and re-add at the next sync
    bool partsMoved = false;  // parts on child objects moved relative to the body
    bool kinematic = false;    // as added to the world
    int layer = 0;             // as added to the world
    uint64_t version = 0;      // Transform::version() last applied or written
    float dampingDt = -1;      // fixed step the damping factors were computed for
    float drag = -1, angularDrag = -1;
    size_t slot = 0;  // index in the world's body list

    // Riding a formation (a kinematic body with solid parts, child of a formation's transform).
    FormationProxy* formation = nullptr;  // the formation whose frame holds its broadphase leaf
    bool stale = false;                   // standing still in it: the Bullet pose is out of date
    btTransform relative = btTransform::getIdentity();  // Bullet pose in the formation's frame
    Vector3 localPosition{0.0f};          // the transform's local values when `relative` was taken
    Quaternion localRotation{1, 0, 0, 0};
    Vector3 localScale{1.0f};

private:
    btTransform m_Offset = btTransform::getIdentity();
    // The rotated part of the last pose made by PoseAt (the basis times the offset's, the offset's
    // origin rotated) for the world rotation m_TurnRotation; valid while m_TurnKept.
    Quaternion m_TurnRotation{1, 0, 0, 0};
    btMatrix3x3 m_TurnBasis;
    btVector3 m_TurnOrigin{0, 0, 0};
    bool m_TurnKept = false;
};

}  // namespace eng
