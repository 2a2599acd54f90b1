#pragma once
// eng::TriggerDispatcher: Bullet's collision dispatcher with a quicker path for trigger pairs (internal
// to engine/physics). A trigger only needs to know whether two shapes overlap, not where or how deep, so
// a pair where one side has no contact response (a trigger) and both shapes are spheres, capsules or
// boxes (as long as one of them is a sphere) is answered by an exact closed-form test, without Bullet's
// general convex algorithm, contact manifold and contact points. Overlapping pairs are listed for the
// step (`triggerOverlaps()`, cleared by the owner before each step); every other pair goes through
// Bullet's usual narrowphase. Objects whose world transform was left out of date (CrowdBroadphase's
// kStalePose) are brought up to date through the pose refresh callback before their pair is tested.
//
// It is also the broadphase's area test: a trigger near a formation's leaves is tested against them
// directly (CrowdBroadphase::AreaTest) with the same filter, activity rule and closed-form test as its
// pairs would get, and its overlaps join the same list.
//
// The closed-form tests use Bullet's own shapes exactly: a sphere of its radius, a capsule as a segment
// along its up axis with its radius, a box as its inner box (half extents less the margin) rounded by
// the margin. Shapes are overlapping when the distance between them is at most zero, as the trigger
// contacts read from Bullet's manifolds are.
#include "engine/physics/CrowdBroadphase.h"

#include <btBulletCollisionCommon.h>

#include <utility>
#include <vector>

namespace eng {

class TriggerDispatcher : public btCollisionDispatcher, public CrowdBroadphase::AreaTest {
public:
    explicit TriggerDispatcher(btCollisionConfiguration* config);

    // ---- CrowdBroadphase::AreaTest ----
    // A trigger whose shape has a quick test.
    bool IsArea(const btBroadphaseProxy* proxy) const override;
    // The quick test answers the pair (one of the two a sphere).
    bool Answers(const btBroadphaseProxy* area, const btBroadphaseProxy* leaf) const override;
    // As each pair's narrowphase would, leaf by leaf: the activity rule, both objects up to date, the
    // quick test; the area's shape is read once for all its leaves.
    void Test(btBroadphaseProxy* area, btBroadphaseProxy* const* leaves, int count,
              btAlignedObjectArray<btBroadphaseProxy*>& unanswered) override;

    // The pairs answered by the quick path that overlapped since the last clear.
    const std::vector<std::pair<const btCollisionObject*, const btCollisionObject*>>& triggerOverlaps() const {
        return m_Overlaps;
    }
    void ClearTriggerOverlaps() { m_Overlaps.clear(); }

    // The callback that brings stale objects up to date before their pairs are tested.
    void SetPoseRefresh(CrowdBroadphase::PoseRefresh refresh, void* context) {
        m_Refresh = refresh;
        m_RefreshContext = context;
        setNearCallback(refresh ? &TriggerDispatcher::RefreshingNearCallback : &TriggerDispatcher::NearCallback);
    }

    // Whether the quick path answers this pair of shapes; when it does, `overlapping` says whether they
    // overlap at the given poses.
    static bool TestOverlap(const btCollisionShape& a, const btTransform& poseA, const btCollisionShape& b,
                            const btTransform& poseB, bool& overlapping);

private:
    static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                             const btDispatcherInfo& info);
    // NearCallback after bringing stale objects up to date.
    static void RefreshingNearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                       const btDispatcherInfo& info);

    std::vector<std::pair<const btCollisionObject*, const btCollisionObject*>> m_Overlaps;
    CrowdBroadphase::PoseRefresh m_Refresh = nullptr;
    void* m_RefreshContext = nullptr;
};

}  // namespace eng
