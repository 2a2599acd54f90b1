#pragma once
// eng::CrowdBroadphase: Bullet's dynamic-AABB-tree broadphase with a third tree for "crowd" proxies
// (internal to engine/physics). Crowd proxies (kinematic bodies: the running units) never pair with each
// other, so when one moves it is only tested against the other two trees, and the others are tested
// against the crowd tree. A dense formation of hundreds of units then costs no unit-against-unit work.
// A proxy is a crowd proxy when its collision filter group has kCrowdGroup. Moving leaves of all three
// trees are stretched a few steps along their motion, so fast objects need fewer tree updates.
//
// Crowd proxies riding on a common moving parent (a formation) can be kept in that parent's frame
// instead: each frame ("space") has its own tree with the leaves in the frame's coordinates, so moving
// the frame moves all its leaves at once without touching them. Every step the other proxies near a
// space are brought into its coordinates and tested against its tree. A proxy in a space still gets
// world boxes through setAabb (they are brought into the space); its pairs are kept and ended by this
// broadphase (the base's clean-up never sees its leaf).
//
// Objects in a space may skip updating their world transform while they keep still in it: such an
// object carries kStalePose in its user index 3, and the pose refresh callback is called before a query
// reports it.
//
// Trigger areas (an enemy's search sphere, a fireball) may touch dozens of units at once. With an area
// test set (SetAreaTest), an area near a space is tested against the space's leaves directly every
// step, in the space's coordinates (the leaves laid out flat in the order the tree's query meets them,
// SpaceLeaves): its overlaps with the leaves the test answers are reported at once, with no broadphase
// pair, no pair clean-up and no narrowphase dispatch per unit. Leaves the test cannot answer (shapes
// without a quick test) are paired with the area as before.
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <memory>
#include <vector>

class btCollisionObject;

namespace eng {

class CrowdBroadphase : public btDbvtBroadphase {
public:
    // How many steps of its last motion a moving leaf is stretched ahead, so that it needs fewer tree
    // updates (pairs found a little early are checked exactly by the narrowphase).
    static constexpr btScalar kLookAheadSteps = 3;
    // btCollisionObject user index 3 of an object whose world transform is out of date.
    static constexpr int kStalePose = 1;
    // Brings a stale object's world transform up to date (and clears its kStalePose).
    using PoseRefresh = void (*)(void* context, btCollisionObject* object);

    // Answers the overlaps of an area (a proxy of the base's trees) with the leaves of a space, each
    // step, in place of broadphase pairs between them.
    class AreaTest {
    public:
        virtual ~AreaTest() = default;
        // Whether `proxy` is an area: its pairs with the leaves this test answers are never made.
        virtual bool IsArea(const btBroadphaseProxy* proxy) const = 0;
        // Whether the test answers the pair of this area and this space leaf.
        virtual bool Answers(const btBroadphaseProxy* area, const btBroadphaseProxy* leaf) const = 0;
        // Tests an area against leaves that passed the pair filter, in their order, and records those
        // that overlap it; appends the leaves the test does not answer (they need a broadphase pair) to
        // `unanswered`, in the same order.
        virtual void Test(btBroadphaseProxy* area, btBroadphaseProxy* const* leaves, int count,
                          btAlignedObjectArray<btBroadphaseProxy*>& unanswered) = 0;
    };

    explicit CrowdBroadphase(int crowdGroup);
    ~CrowdBroadphase() override;

    // The test that answers areas near spaces directly (null: every pair goes through the pair cache).
    void SetAreaTest(AreaTest* test) { m_AreaTest = test; }

    // The callback that brings stale objects up to date before queries report them.
    void SetPoseRefresh(PoseRefresh refresh, void* context) {
        m_Refresh = refresh;
        m_RefreshContext = context;
    }

    // ---- Spaces (frames of formations) ----
    // A new space at the world's origin; returns its id.
    int CreateSpace();
    // Removes a space; its proxies must have left it before.
    void DestroySpace(int space);
    // Places a space in the world (a rigid pose: rotation and translation).
    void SetSpacePose(int space, const btTransform& pose);
    // Moves a crowd proxy into a space (or back to the world with -1). Its last world box
    // (m_aabbMin/m_aabbMax) must be current.
    void SetProxySpace(btBroadphaseProxy* proxy, int space);
    // The space a crowd proxy is in, or -1.
    int SpaceOf(const btBroadphaseProxy* proxy) const;
    // The proxy's leaf box in its space's coordinates (tests, benchmarks).
    bool SpaceBox(const btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const;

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
    struct CrowdProxy;
    struct Space;
    struct Reach;

    bool IsCrowd(const btBroadphaseProxy* p) const { return (p->m_collisionFilterGroup & m_CrowdGroup) != 0; }
    // Moves the leaf of a proxy of the base's trees (every proxy but the crowd's).
    void MoveOther(btDbvtProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax);
    // Adds pairs between `proxy` (a leaf of one tree) and the leaves of `tree` it overlaps.
    void CollideWith(btDbvt& tree, btDbvtProxy* proxy);
    // Pairs between the spaces' leaves and the other proxies near them.
    void CollideSpaces();
    // Tests an area against the leaves of one space (in the space's coordinates).
    void TestArea(Space& space, btDbvtProxy* area);
    // Ends the pairs of space proxies whose boxes no longer overlap, and those an area test answers.
    void CleanSpacePairs(btDispatcher* dispatcher);
    // Whether the pair of a space proxy and another proxy is to end now.
    bool EndsSpacePair(const CrowdProxy* rider, const btDbvtProxy* other);
    // Brings the object of a proxy up to date when its pose is stale.
    void Refresh(btBroadphaseProxy* proxy) const;
    Space* SpaceById(int space) const;
    // The reach record of a proxy of the base's trees (made when asked to), and its release.
    Reach* ReachOf(const btBroadphaseProxy* proxy, bool make);
    void ReleaseReach(const btBroadphaseProxy* proxy);

    int m_CrowdGroup;
    btDbvt m_Crowd;
    btAlignedObjectArray<const btDbvtNode*> m_RayStack;
    btNodeStack m_OuterStack, m_InnerStack;  // CollideSpaces' traversals
    struct ReachSlot;
    std::vector<ReachSlot> m_ReachSlots;  // the reach records by proxy (a hash table)
    size_t m_ReachCount = 0;
    std::vector<std::unique_ptr<Space>> m_Spaces;  // by id; null where removed
    btDbvtNode m_Everywhere;  // the base's stand-in leaf of every space proxy: overlaps everything
    PoseRefresh m_Refresh = nullptr;
    void* m_RefreshContext = nullptr;
    AreaTest* m_AreaTest = nullptr;
    btAlignedObjectArray<btBroadphaseProxy*> m_AreaLeaves;       // TestArea's leaves for the area test
    btAlignedObjectArray<btBroadphaseProxy*> m_AreaUnanswered;   // and those it left to a pair
};

}  // namespace eng
