/*
 * Finds potentially colliding pairs while skipping tests among crowd members. Crowd leaves live in
 * m_Crowd, the rest in the base's dynamic and fixed trees, and a new or moved leaf is tested
 * against the trees it may pair with. Pairs go into the base's pair cache, whose cleanup during
 * calculateOverlappingPairs drops those whose leaves no longer overlap. Queries run on the base
 * first and then on m_Crowd. The filter group selects the tree, so crowd membership must not
 * change while a proxy exists.
 */
#include "engine/physics/CrowdBroadphase.h"

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

#include <new>

namespace eng {

namespace {

// Records every overlap of one proxy's leaf with the leaves of a tree as a pair.
struct PairCollector : btDbvt::ICollide {
    btDbvtBroadphase* broadphase = nullptr;
    btDbvtProxy* proxy = nullptr;
    void Process(const btDbvtNode* a, const btDbvtNode* b) override {
        // A leaf tested against its own tree meets itself and must not be paired.
        if (a == b) return;
        broadphase->m_paircache->addOverlappingPair(static_cast<btDbvtProxy*>(a->data),
                                                    static_cast<btDbvtProxy*>(b->data));
        // The base's incremental cleanup uses this count when deciding how many pairs to check.
        ++broadphase->m_newpairs;
    }
    void Process(const btDbvtNode* n) override { Process(n, proxy->leaf); }
};

struct LeafVisitor : btDbvt::ICollide {
    btBroadphaseAabbCallback* aabb = nullptr;
    btBroadphaseRayCallback* ray = nullptr;
    void Process(const btDbvtNode* leaf) override {
        auto* p = static_cast<btDbvtProxy*>(leaf->data);
        if (aabb) aabb->process(p);
        if (ray) ray->process(p);
    }
};

constexpr btScalar kLeafMargin = 0.05f;

}  // namespace

void CrowdBroadphase::CollideWith(btDbvt& tree, btDbvtProxy* proxy) {
    if (!tree.m_root) return;
    PairCollector collector;
    collector.broadphase = this;
    collector.proxy = proxy;
    tree.collideTTpersistentStack(tree.m_root, proxy->leaf, collector);
}

btBroadphaseProxy* CrowdBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax,
                                                int shapeType, void* userPtr, int group, int mask,
                                                btDispatcher* dispatcher) {
    if (!(group & m_CrowdGroup)) {
        auto* proxy = static_cast<btDbvtProxy*>(
            btDbvtBroadphase::createProxy(aabbMin, aabbMax, shapeType, userPtr, group, mask, dispatcher));
        CollideWith(m_Crowd, proxy);
        return proxy;
    }
    void* mem = btAlignedAlloc(sizeof(btDbvtProxy), 16);
    auto* proxy = new (mem) btDbvtProxy(aabbMin, aabbMax, userPtr, group, mask);
    proxy->stage = -1;  // in no stage list of the base broadphase
    // Ids come from the base's counter so that they stay unique across all three trees; the pair
    // cache orders and hashes pairs by them.
    proxy->m_uniqueId = ++m_gid;
    proxy->leaf = m_Crowd.insert(btDbvtVolume::FromMM(aabbMin, aabbMax), proxy);
    CollideWith(m_sets[0], proxy);
    CollideWith(m_sets[1], proxy);
    return proxy;
}

void CrowdBroadphase::destroyProxy(btBroadphaseProxy* absProxy, btDispatcher* dispatcher) {
    if (!IsCrowd(absProxy)) {
        btDbvtBroadphase::destroyProxy(absProxy, dispatcher);
        return;
    }
    auto* proxy = static_cast<btDbvtProxy*>(absProxy);
    m_Crowd.remove(proxy->leaf);
    // Pairs hold pointers to the proxy, so they must go before its memory is freed.
    m_paircache->removeOverlappingPairsContainingProxy(proxy, dispatcher);
    proxy->~btDbvtProxy();
    btAlignedFree(proxy);
    m_needcleanup = true;
}

void CrowdBroadphase::setAabb(btBroadphaseProxy* absProxy, const btVector3& aabbMin, const btVector3& aabbMax,
                              btDispatcher* /*dispatcher*/) {
    auto* proxy = static_cast<btDbvtProxy*>(absProxy);
    if (!IsCrowd(absProxy)) {
        MoveOther(proxy, aabbMin, aabbMax);
        return;
    }
    btDbvtVolume box = btDbvtVolume::FromMM(aabbMin, aabbMax);
    bool moved;
    if (Intersect(proxy->leaf->volume, box)) {
        // Returns false while the new box still fits in the stored leaf. Moving 0.1 a step along X
        // stretches the leaf by 0.05 + 3 * 0.1 = 0.35 ahead, so the next three steps fit and the
        // fourth, at 0.4, updates again. The motion is measured from m_aabbMin, which must still
        // hold the old value here.
        moved = m_Crowd.update(proxy->leaf, box, (aabbMin - proxy->m_aabbMin) * kLookAheadSteps, kLeafMargin);
    } else {
        // Stretching by three times the jump would give a huge leaf with many false pairs, so the
        // exact box is stored.
        m_Crowd.update(proxy->leaf, box);  // teleported
        moved = true;
    }
    proxy->m_aabbMin = aabbMin;
    proxy->m_aabbMax = aabbMax;
    if (!moved) return;
    m_needcleanup = true;
    CollideWith(m_sets[0], proxy);
    CollideWith(m_sets[1], proxy);
}

namespace {
// The base's stage lists: doubly linked through links[0] (previous) and links[1] (next).
void ListAppend(btDbvtProxy* item, btDbvtProxy*& list) {
    item->links[0] = nullptr;
    item->links[1] = list;
    if (list) list->links[0] = item;
    list = item;
}
void ListRemove(btDbvtProxy* item, btDbvtProxy*& list) {
    if (item->links[0])
        item->links[0]->links[1] = item->links[1];
    else
        list = item->links[1];
    if (item->links[1]) item->links[1]->links[0] = item->links[0];
}
}  // namespace

void CrowdBroadphase::MoveOther(btDbvtProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax) {
    // The base broadphase's update of a leaf of its own trees, with the leaf stretched along its motion
    // as crowd leaves are (the base stretches by the proxy's size, and not at all by default): a
    // fireball or a search sphere then looks for new pairs every few steps instead of every step.
    btDbvtVolume box = btDbvtVolume::FromMM(aabbMin, aabbMax);
    bool moved = false;
    if (proxy->stage == STAGECOUNT) {  // resting in the fixed tree: back to the dynamic one
        m_sets[1].remove(proxy->leaf);
        proxy->leaf = m_sets[0].insert(box, proxy);
        moved = true;
    } else {
        ++m_updates_call;
        if (Intersect(proxy->leaf->volume, box)) {
            moved = m_sets[0].update(proxy->leaf, box, (aabbMin - proxy->m_aabbMin) * kLookAheadSteps, kLeafMargin);
        } else {
            m_sets[0].update(proxy->leaf, box);  // teleported
            moved = true;
        }
        if (moved) ++m_updates_done;
    }
    // Runs even when the leaf stayed put: rejoining the current stage resets the proxy's age, or
    // the base would retire it to the fixed tree. The fixed tree's list sits at index STAGECOUNT,
    // so a resting proxy's old stage works here too.
    ListRemove(proxy, m_stageRoots[proxy->stage]);
    proxy->m_aabbMin = aabbMin;
    proxy->m_aabbMax = aabbMax;
    proxy->stage = m_stageCurrent;
    ListAppend(proxy, m_stageRoots[m_stageCurrent]);
    if (!moved) return;
    m_needcleanup = true;
    // With deferred collision the base tests its own trees in its collide pass, but it does not
    // know the crowd tree, so that test stays outside the condition.
    if (!m_deferedcollide) {
        CollideWith(m_sets[1], proxy);
        CollideWith(m_sets[0], proxy);
    }
    CollideWith(m_Crowd, proxy);
}

void CrowdBroadphase::rayTest(const btVector3& rayFrom, const btVector3& rayTo,
                              btBroadphaseRayCallback& rayCallback, const btVector3& aabbMin,
                              const btVector3& aabbMax) {
    btDbvtBroadphase::rayTest(rayFrom, rayTo, rayCallback, aabbMin, aabbMax);
    if (!m_Crowd.m_root) return;
    LeafVisitor visitor;
    visitor.ray = &rayCallback;
    // m_RayStack is scratch memory kept between calls, so ray tests on one broadphase must not
    // overlap.
    m_Crowd.rayTestInternal(m_Crowd.m_root, rayFrom, rayTo, rayCallback.m_rayDirectionInverse,
                            rayCallback.m_signs, rayCallback.m_lambda_max, aabbMin, aabbMax, m_RayStack,
                            visitor);
}

void CrowdBroadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax,
                               btBroadphaseAabbCallback& callback) {
    btDbvtBroadphase::aabbTest(aabbMin, aabbMax, callback);
    if (!m_Crowd.m_root) return;
    LeafVisitor visitor;
    visitor.aabb = &callback;
    m_Crowd.collideTV(m_Crowd.m_root, btDbvtVolume::FromMM(aabbMin, aabbMax), visitor);
}

void CrowdBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
    // Reinserts one leaf per call, which keeps the tree balanced at a small steady cost.
    m_Crowd.optimizeIncremental(1);
    btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
}

void CrowdBroadphase::getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const {
    btDbvtBroadphase::getBroadphaseAabb(aabbMin, aabbMax);
    if (!m_Crowd.m_root) return;
    const bool othersEmpty = m_sets[0].empty() && m_sets[1].empty();
    const btVector3 lo = m_Crowd.m_root->volume.Mins(), hi = m_Crowd.m_root->volume.Maxs();
    // With both its trees empty the base reports a point at the origin; merging that would turn a
    // crowd spanning 10 to 20 into 0 to 20.
    if (othersEmpty) {
        aabbMin = lo;
        aabbMax = hi;
    } else {
        aabbMin.setMin(lo);
        aabbMax.setMax(hi);
    }
}

void CrowdBroadphase::resetPool(btDispatcher* dispatcher) {
    // The base's reset restarts the id counter, which would hand out ids that living crowd proxies
    // still use.
    if (m_Crowd.m_leaves == 0) btDbvtBroadphase::resetPool(dispatcher);
}

}  // namespace eng
