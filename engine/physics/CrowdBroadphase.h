#pragma once
// eng::CrowdBroadphase: Bullet's dynamic-AABB-tree broadphase with a third tree for "crowd" proxies
// (internal to engine/physics). Crowd proxies (kinematic bodies: the running units) never pair with each
// other, so when one moves it is only tested against the other two trees, and the others are tested
// against the crowd tree. A dense formation of hundreds of units then costs no unit-against-unit work.
// A proxy is a crowd proxy when its collision filter group has kCrowdGroup. Moving leaves of all three
// trees are stretched a few steps along their motion, so fast objects need fewer tree updates.
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

namespace eng {

class CrowdBroadphase : public btDbvtBroadphase {
public:
    // How many steps of its last motion a moving leaf is stretched ahead, so that it needs fewer tree
    // updates (pairs found a little early are checked exactly by the narrowphase).
    static constexpr btScalar kLookAheadSteps = 3;

    explicit CrowdBroadphase(int crowdGroup) : m_CrowdGroup(crowdGroup) {}

    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                   void* userPtr, int collisionFilterGroup, int collisionFilterMask,
                                   btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;
    void rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
                 const btVector3& aabbMin = btVector3(0, 0, 0),
                 const btVector3& aabbMax = btVector3(0, 0, 0)) override;
    void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax,
                  btBroadphaseAabbCallback& callback) override;
    void calculateOverlappingPairs(btDispatcher* dispatcher) override;
    void getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const override;
    void resetPool(btDispatcher* dispatcher) override;

private:
    bool IsCrowd(const btBroadphaseProxy* p) const { return (p->m_collisionFilterGroup & m_CrowdGroup) != 0; }
    // Moves the leaf of a proxy of the base's trees (every proxy but the crowd's).
    void MoveOther(btDbvtProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax);
    // Adds pairs between `proxy` (a leaf of one tree) and the leaves of `tree` it overlaps.
    void CollideWith(btDbvt& tree, btDbvtProxy* proxy);

    int m_CrowdGroup;
    btDbvt m_Crowd;
    btAlignedObjectArray<const btDbvtNode*> m_RayStack;
};

}  // namespace eng
