#include "engine/physics/CrowdBroadphase.h"

#include "engine/physics/SpaceLeaves.h"

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include <cstdint>
#include <new>

namespace eng {

// A crowd proxy: its leaf in the crowd tree or in a space's tree. While in a space, the base's `leaf`
// points at the stand-in that overlaps everything, so the base never ends its pairs.
struct CrowdBroadphase::CrowdProxy : btDbvtProxy {
    CrowdProxy(const btVector3& aabbMin, const btVector3& aabbMax, void* userPtr, int group, int mask)
        : btDbvtProxy(aabbMin, aabbMax, userPtr, group, mask) {}
    int space = -1;
    btDbvtNode* node = nullptr;
};

// The frame of a formation: its tree (leaves in the frame's coordinates) and its pose in the world.
struct CrowdBroadphase::Space {
    btDbvt tree;
    btTransform pose = btTransform::getIdentity();
    btTransform inverse = btTransform::getIdentity();
    bool leavesMoved = true;  // a leaf came, went or moved since the last pair search
    // The leaves laid out flat for the areas' queries; laid out again at each pair search (when an
    // area is near), after the tree's incremental optimisation and before anything else queries it.
    SpaceLeaves leaves;
    bool laidOut = false;
};

// What a proxy of the base's trees was last tested against a space with: its box in the space's
// coordinates, grown by a margin. Every leaf of the space it met then is paired with it, so while its
// box stays inside, and the space's leaves stay put, there is nothing new to find.
struct CrowdBroadphase::Reach {
    int space = -1;
    btDbvtVolume box;
};
struct CrowdBroadphase::ReachSlot {
    const btBroadphaseProxy* proxy = nullptr;
    Reach reach;
};

namespace {

// The box around a box carried by a rigid pose.
btDbvtVolume Carry(const btTransform& pose, const btVector3& aabbMin, const btVector3& aabbMax) {
    const btVector3 center = pose((aabbMin + aabbMax) * 0.5f);
    const btVector3 half = (aabbMax - aabbMin) * 0.5f;
    const btMatrix3x3 abs = pose.getBasis().absolute();
    const btVector3 extent(abs[0].dot(half), abs[1].dot(half), abs[2].dot(half));
    return btDbvtVolume::FromMM(center - extent, center + extent);
}
btDbvtVolume Carry(const btTransform& pose, const btDbvtVolume& box) {
    return Carry(pose, box.Mins(), box.Maxs());
}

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

// Hands every leaf met by a query to its callback, its object brought up to date first.
struct LeafVisitor : btDbvt::ICollide {
    btBroadphaseAabbCallback* aabb = nullptr;
    btBroadphaseRayCallback* ray = nullptr;
    CrowdBroadphase::PoseRefresh refresh = nullptr;
    void* context = nullptr;
    void Process(const btDbvtNode* leaf) override {
        auto* p = static_cast<btDbvtProxy*>(leaf->data);
        auto* object = static_cast<btCollisionObject*>(p->m_clientObject);
        if (refresh && object && object->getUserIndex3() == CrowdBroadphase::kStalePose) refresh(context, object);
        if (aabb) aabb->process(p);
        if (ray) ray->process(p);
    }
};

constexpr btScalar kLeafMargin = 0.05f;
// How far a proxy's box in a space's coordinates may move before it is tested against the space again.
constexpr btScalar kReachMargin = 0.15f;
// A leaf whose box is farther than a spherical area's radius and this from its centre cannot touch it.
// Leaf boxes hold their shapes with Bullet's contact threshold (2 cm) and the leaf margin to spare, so
// this only has to cover the rounding of the change of frame.
constexpr btScalar kAreaSlack = 0.01f;

}  // namespace

CrowdBroadphase::CrowdBroadphase(int crowdGroup) : m_CrowdGroup(crowdGroup), m_Everywhere() {
    const btScalar far = BT_LARGE_FLOAT;
    m_Everywhere.volume = btDbvtVolume::FromMM(btVector3(-far, -far, -far), btVector3(far, far, far));
    m_Everywhere.parent = nullptr;
    m_Everywhere.data = nullptr;
}

CrowdBroadphase::~CrowdBroadphase() = default;

CrowdBroadphase::Space* CrowdBroadphase::SpaceById(int space) const {
    if (space < 0 || space >= static_cast<int>(m_Spaces.size())) return nullptr;
    return m_Spaces[static_cast<size_t>(space)].get();
}

int CrowdBroadphase::CreateSpace() {
    for (size_t i = 0; i < m_Spaces.size(); ++i)
        if (!m_Spaces[i]) {
            m_Spaces[i] = std::make_unique<Space>();
            return static_cast<int>(i);
        }
    m_Spaces.push_back(std::make_unique<Space>());
    return static_cast<int>(m_Spaces.size() - 1);
}

void CrowdBroadphase::DestroySpace(int space) {
    if (SpaceById(space)) m_Spaces[static_cast<size_t>(space)].reset();
}

void CrowdBroadphase::SetSpacePose(int id, const btTransform& pose) {
    Space* space = SpaceById(id);
    if (!space) return;
    space->pose = pose;
    space->inverse = pose.inverse();
}

int CrowdBroadphase::SpaceOf(const btBroadphaseProxy* proxy) const {
    return IsCrowd(proxy) ? static_cast<const CrowdProxy*>(proxy)->space : -1;
}

bool CrowdBroadphase::SpaceBox(const btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const {
    if (SpaceOf(proxy) < 0) return false;
    const btDbvtVolume& box = static_cast<const CrowdProxy*>(proxy)->node->volume;
    aabbMin = box.Mins();
    aabbMax = box.Maxs();
    return true;
}

void CrowdBroadphase::SetProxySpace(btBroadphaseProxy* absProxy, int id) {
    if (!IsCrowd(absProxy)) return;
    auto* proxy = static_cast<CrowdProxy*>(absProxy);
    Space* target = SpaceById(id);
    if (!target) id = -1;
    if (proxy->space == id) return;
    if (Space* from = SpaceById(proxy->space))
        from->tree.remove(proxy->node);
    else
        m_Crowd.remove(proxy->node);
    proxy->space = id;
    m_needcleanup = true;
    if (target) {
        target->leavesMoved = true;
        proxy->node = target->tree.insert(Carry(target->inverse, proxy->m_aabbMin, proxy->m_aabbMax), proxy);
        proxy->leaf = &m_Everywhere;
        return;  // its pairs are looked for at the next step
    }
    proxy->node = m_Crowd.insert(btDbvtVolume::FromMM(proxy->m_aabbMin, proxy->m_aabbMax), proxy);
    proxy->leaf = proxy->node;
    CollideWith(m_sets[0], proxy);
    CollideWith(m_sets[1], proxy);
}

void CrowdBroadphase::Refresh(btBroadphaseProxy* proxy) const {
    auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (m_Refresh && object && object->getUserIndex3() == kStalePose) m_Refresh(m_RefreshContext, object);
}

namespace {

// Adds a pair between one proxy and every leaf of a space's tree it meets (known pairs stay as they are).
struct SpacePairs : btDbvt::ICollide {
    btOverlappingPairCache* cache = nullptr;
    btBroadphaseProxy* other = nullptr;
    void Process(const btDbvtNode* leaf) override {
        cache->addOverlappingPair(other, static_cast<btDbvtProxy*>(leaf->data));
    }
};

}  // namespace

namespace {
size_t HashOf(const void* key, size_t mask) {
    auto h = static_cast<uint64_t>(reinterpret_cast<std::uintptr_t>(key)) * 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(h >> 32) & mask;
}
}  // namespace

CrowdBroadphase::Reach* CrowdBroadphase::ReachOf(const btBroadphaseProxy* proxy, bool make) {
    // Open addressing with linear probing over a power-of-two table of (proxy, reach) entries.
    if (m_ReachSlots.empty()) {
        if (!make) return nullptr;
        m_ReachSlots.assign(256, ReachSlot{});
    }
    size_t mask = m_ReachSlots.size() - 1;
    for (size_t i = HashOf(proxy, mask);; i = (i + 1) & mask) {
        ReachSlot& slot = m_ReachSlots[i];
        if (slot.proxy == proxy) return &slot.reach;
        if (slot.proxy) continue;
        if (!make) return nullptr;
        if (2 * (m_ReachCount + 1) > m_ReachSlots.size()) {  // keep it at most half full
            std::vector<ReachSlot> old;
            old.swap(m_ReachSlots);
            m_ReachSlots.assign(old.size() * 2, ReachSlot{});
            mask = m_ReachSlots.size() - 1;
            for (const ReachSlot& o : old)
                if (o.proxy) {
                    size_t j = HashOf(o.proxy, mask);
                    while (m_ReachSlots[j].proxy) j = (j + 1) & mask;
                    m_ReachSlots[j] = o;
                }
            return ReachOf(proxy, true);
        }
        slot.proxy = proxy;
        slot.reach = Reach{};
        ++m_ReachCount;
        return &slot.reach;
    }
}

void CrowdBroadphase::ReleaseReach(const btBroadphaseProxy* proxy) {
    if (m_ReachSlots.empty()) return;
    const size_t mask = m_ReachSlots.size() - 1;
    size_t i = HashOf(proxy, mask);
    while (m_ReachSlots[i].proxy != proxy) {
        if (!m_ReachSlots[i].proxy) return;
        i = (i + 1) & mask;
    }
    // Backward-shift removal: later entries of the run move up where their probe allows.
    for (size_t j = (i + 1) & mask; m_ReachSlots[j].proxy; j = (j + 1) & mask) {
        const size_t home = HashOf(m_ReachSlots[j].proxy, mask);
        if (((j - home) & mask) >= ((j - i) & mask)) {
            m_ReachSlots[i] = m_ReachSlots[j];
            i = j;
        }
    }
    m_ReachSlots[i] = ReachSlot{};
    --m_ReachCount;
}

void CrowdBroadphase::CollideSpaces() {
    // For every proxy of the base's trees near a space: an area is tested against the space's leaves
    // now; any other proxy has its box in the space's coordinates, grown, tested against the space's
    // tree, unless it is still inside the one it was tested with.
    struct Neighbours : btDbvt::ICollide {
        CrowdBroadphase* self = nullptr;
        Space* space = nullptr;
        int id = -1;
        bool all = false;
        SpacePairs pairs;
        void Process(const btDbvtNode* leaf) override {
            auto* other = static_cast<btDbvtProxy*>(leaf->data);
            if (!(other->m_collisionFilterMask & self->m_CrowdGroup)) return;  // never pairs with the crowd
            if (self->m_AreaTest && self->m_AreaTest->IsArea(other)) {
                if (self->m_ReachCount) self->ReleaseReach(other);  // its pairs are looked for every step
                self->TestArea(*space, other);
                return;
            }
            const btDbvtVolume local = Carry(space->inverse, leaf->volume);
            Reach* reach = self->ReachOf(other, true);
            if (!all && reach->space == id && reach->box.Contain(local)) return;
            reach->space = id;
            reach->box = local;
            reach->box.Expand(btVector3(kReachMargin, kReachMargin, kReachMargin));
            pairs.other = other;
            space->tree.collideTVNoStackAlloc(space->tree.m_root, reach->box, self->m_InnerStack, pairs);
        }
    };
    for (size_t i = 0; i < m_Spaces.size(); ++i) {
        Space* space = m_Spaces[i].get();
        if (!space || !space->tree.m_root) continue;
        space->tree.optimizeIncremental(1);
        space->laidOut = false;
        Neighbours neighbours;
        neighbours.self = this;
        neighbours.space = space;
        neighbours.id = static_cast<int>(i);
        neighbours.all = space->leavesMoved;
        neighbours.pairs.cache = m_paircache;
        space->leavesMoved = false;
        const btDbvtVolume reach = Carry(space->pose, space->tree.m_root->volume);
        for (btDbvt& tree : m_sets)
            tree.collideTVNoStackAlloc(tree.m_root, reach, m_OuterStack, neighbours);
    }
}

void CrowdBroadphase::TestArea(Space& space, btDbvtProxy* area) {
    if (!space.laidOut) {
        space.leaves.Build(space.tree);
        space.laidOut = true;
        // An area meets at most every leaf: room for that (and more) before it is needed.
        const int most = space.leaves.size();
        if (m_AreaLeaves.capacity() < most) m_AreaLeaves.reserve(2 * most);
        if (m_AreaUnanswered.capacity() < most) m_AreaUnanswered.reserve(2 * most);
    }
    btDbvtVolume box = Carry(space.inverse, area->leaf->volume);
    const auto* object = static_cast<const btCollisionObject*>(area->m_clientObject);
    const btCollisionShape* shape = object ? object->getCollisionShape() : nullptr;
    bool ball = false;
    btVector3 centre(0, 0, 0);  // of a spherical area, in the space's coordinates
    btScalar reach2 = 0;
    if (shape && shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
        // Only leaves that reach into the ball can touch it (whoever decides): the box about the ball
        // in the space's coordinates is tighter than its leaf's box turned into them.
        const btScalar radius = static_cast<const btSphereShape*>(shape)->getRadius() + kAreaSlack;
        ball = true;
        centre = space.inverse(object->getWorldTransform().getOrigin());
        reach2 = radius * radius;
        const btVector3 half(radius, radius, radius);
        box = btDbvtVolume::FromMM(centre - half, centre + half);
    }
    // The leaves it reaches that pass the pair cache's filter, as a pair would meet it, in the order
    // the tree's query meets them.
    btOverlapFilterCallback* filter = m_paircache->getOverlapFilterCallback();
    m_AreaLeaves.resize(0);
    space.leaves.Query(box, ball, centre, reach2, [&](const btDbvtNode* leaf) {
        auto* rider = static_cast<btDbvtProxy*>(leaf->data);
        if (filter ? !filter->needBroadphaseCollision(area, rider)
                   : !(area->m_collisionFilterGroup & rider->m_collisionFilterMask) ||
                         !(rider->m_collisionFilterGroup & area->m_collisionFilterMask))
            return;
        m_AreaLeaves.push_back(rider);
    });
    if (m_AreaLeaves.size() == 0) return;
    // All the area's leaves in one call, in that order; those it leaves to the usual narrowphase get
    // pairs, in the same order.
    m_AreaUnanswered.resize(0);
    m_AreaTest->Test(area, &m_AreaLeaves[0], m_AreaLeaves.size(), m_AreaUnanswered);
    for (int i = 0; i < m_AreaUnanswered.size(); ++i) m_paircache->addOverlappingPair(area, m_AreaUnanswered[i]);
}

bool CrowdBroadphase::EndsSpacePair(const CrowdProxy* rider, const btDbvtProxy* other) {
    const Space* space = SpaceById(rider->space);
    if (m_AreaTest && m_AreaTest->IsArea(other)) {
        // An area's pair lasts only while the area test leaves it to the narrowphase (and they meet).
        return m_AreaTest->Answers(other, rider) ||
               !Intersect(rider->node->volume, Carry(space->inverse, other->leaf->volume));
    }
    const Reach* reach = ReachOf(other, false);
    if (reach && reach->space == rider->space) return !Intersect(rider->node->volume, reach->box);
    return !Intersect(rider->node->volume, Carry(space->inverse, other->leaf->volume));
}

void CrowdBroadphase::CleanSpacePairs(btDispatcher* dispatcher) {
    bool any = false;
    for (const std::unique_ptr<Space>& space : m_Spaces)
        any = any || (space && space->tree.m_root);
    if (!any) return;
    btBroadphasePairArray& pairs = m_paircache->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
        auto* p0 = static_cast<btDbvtProxy*>(pairs[i].m_pProxy0);
        auto* p1 = static_cast<btDbvtProxy*>(pairs[i].m_pProxy1);
        const bool inSpace0 = p0->leaf == &m_Everywhere, inSpace1 = p1->leaf == &m_Everywhere;
        if (inSpace0 == inSpace1) continue;  // the base's, or never made
        const CrowdProxy* rider = static_cast<const CrowdProxy*>(inSpace0 ? p0 : p1);
        btDbvtProxy* other = inSpace0 ? p1 : p0;
        if (!EndsSpacePair(rider, other)) continue;
        m_paircache->removeOverlappingPair(p0, p1, dispatcher);
        --i;  // the last pair took this place
    }
}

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
    void* mem = btAlignedAlloc(sizeof(CrowdProxy), 16);
    auto* proxy = new (mem) CrowdProxy(aabbMin, aabbMax, userPtr, group, mask);
    proxy->stage = -1;  // in no stage list of the base broadphase
    proxy->m_uniqueId = ++m_gid;
    proxy->node = m_Crowd.insert(btDbvtVolume::FromMM(aabbMin, aabbMax), proxy);
    proxy->leaf = proxy->node;
    CollideWith(m_sets[0], proxy);
    CollideWith(m_sets[1], proxy);
    return proxy;
}

void CrowdBroadphase::destroyProxy(btBroadphaseProxy* absProxy, btDispatcher* dispatcher) {
    if (!IsCrowd(absProxy)) {
        ReleaseReach(absProxy);
        btDbvtBroadphase::destroyProxy(absProxy, dispatcher);
        return;
    }
    auto* proxy = static_cast<CrowdProxy*>(absProxy);
    if (Space* space = SpaceById(proxy->space))
        space->tree.remove(proxy->node);
    else
        m_Crowd.remove(proxy->node);
    m_paircache->removeOverlappingPairsContainingProxy(proxy, dispatcher);
    proxy->~CrowdProxy();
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
    auto* crowd = static_cast<CrowdProxy*>(absProxy);
    if (crowd->space >= 0) {
        Space* space = m_Spaces[static_cast<size_t>(crowd->space)].get();
        // Kept in the space's coordinates; new pairs are looked for at the next step.
        btDbvtVolume local = Carry(space->inverse, aabbMin, aabbMax);
        if (space->tree.update(crowd->node, local, btVector3(0, 0, 0), kLeafMargin)) space->leavesMoved = true;
        proxy->m_aabbMin = aabbMin;
        proxy->m_aabbMax = aabbMax;
        return;
    }
    btDbvtVolume box = btDbvtVolume::FromMM(aabbMin, aabbMax);
    bool moved;
    if (Intersect(proxy->leaf->volume, box)) {
        moved = m_Crowd.update(proxy->leaf, box, (aabbMin - proxy->m_aabbMin) * kLookAheadSteps, kLeafMargin);
    } else {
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
    LeafVisitor visitor;
    visitor.ray = &rayCallback;
    visitor.refresh = m_Refresh;
    visitor.context = m_RefreshContext;
    if (m_Crowd.m_root)
        m_Crowd.rayTestInternal(m_Crowd.m_root, rayFrom, rayTo, rayCallback.m_rayDirectionInverse,
                                rayCallback.m_signs, rayCallback.m_lambda_max, aabbMin, aabbMax, m_RayStack,
                                visitor);
    for (const std::unique_ptr<Space>& space : m_Spaces) {
        if (!space || !space->tree.m_root) continue;
        // The ray in the space's coordinates (a rigid pose keeps its lengths), as the world's ray test
        // prepares it.
        const btVector3 from = space->inverse(rayFrom), to = space->inverse(rayTo);
        btVector3 dir = to - from;
        if (dir.length2() > 0) dir.normalize();
        btVector3 inverseDir;
        unsigned int signs[3];
        for (int i = 0; i < 3; ++i) {
            inverseDir[i] = dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
            signs[i] = inverseDir[i] < 0;
        }
        const btScalar lambdaMax = dir.dot(to - from);
        const btDbvtVolume sweep = Carry(btTransform(space->inverse.getBasis()), aabbMin, aabbMax);
        space->tree.rayTestInternal(space->tree.m_root, from, to, inverseDir, signs, lambdaMax, sweep.Mins(),
                                    sweep.Maxs(), m_RayStack, visitor);
    }
}

void CrowdBroadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax,
                               btBroadphaseAabbCallback& callback) {
    btDbvtBroadphase::aabbTest(aabbMin, aabbMax, callback);
    LeafVisitor visitor;
    visitor.aabb = &callback;
    visitor.refresh = m_Refresh;
    visitor.context = m_RefreshContext;
    if (m_Crowd.m_root) m_Crowd.collideTV(m_Crowd.m_root, btDbvtVolume::FromMM(aabbMin, aabbMax), visitor);
    for (const std::unique_ptr<Space>& space : m_Spaces)
        if (space && space->tree.m_root)
            space->tree.collideTV(space->tree.m_root, Carry(space->inverse, aabbMin, aabbMax), visitor);
}

void CrowdBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
    m_Crowd.optimizeIncremental(1);
    CollideSpaces();
    btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
    CleanSpacePairs(dispatcher);
}

void CrowdBroadphase::getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const {
    btDbvtBroadphase::getBroadphaseAabb(aabbMin, aabbMax);
    bool empty = m_sets[0].empty() && m_sets[1].empty();
    auto merge = [&](const btDbvtVolume& box) {
        if (empty) {
            aabbMin = box.Mins();
            aabbMax = box.Maxs();
            empty = false;
        } else {
            aabbMin.setMin(box.Mins());
            aabbMax.setMax(box.Maxs());
        }
    };
    if (m_Crowd.m_root) merge(m_Crowd.m_root->volume);
    for (const std::unique_ptr<Space>& space : m_Spaces)
        if (space && space->tree.m_root) merge(Carry(space->pose, space->tree.m_root->volume));
}

void CrowdBroadphase::resetPool(btDispatcher* dispatcher) {
    if (m_Crowd.m_leaves != 0) return;
    for (const std::unique_ptr<Space>& space : m_Spaces)
        if (space && space->tree.m_leaves != 0) return;
    btDbvtBroadphase::resetPool(dispatcher);
}

}  // namespace eng
