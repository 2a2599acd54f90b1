#include "engine/physics/TriggerDispatcher.h"

#include <algorithm>

namespace eng {

namespace {

// Spheres, capsules and boxes keep their scaling in btConvexInternalShape (read without a virtual call).
bool UnitScaleOfQuickType(const btCollisionShape& s) {
    const btVector3& k = static_cast<const btConvexInternalShape&>(s).getLocalScalingNV();
    return k.x() == 1.0f && k.y() == 1.0f && k.z() == 1.0f;
}

bool QuickType(int type) {
    return type == SPHERE_SHAPE_PROXYTYPE || type == CAPSULE_SHAPE_PROXYTYPE || type == BOX_SHAPE_PROXYTYPE;
}

// Whether the shape has a quick test (its core distance).
bool QuickShape(const btCollisionShape& s) {
    return QuickType(s.getShapeType()) && UnitScaleOfQuickType(s);
}

// The capsule's core segment in the world: its pose applied to the ends of its half height along its up
// axis. Only the basis's column of that axis takes part (the other terms of each row's product are
// exact zeros), so the ends are the origin less and plus that column times the half height, to the bit.
inline void CapsuleSegment(const btCapsuleShape& c, const btTransform& pose, btVector3& p0, btVector3& p1) {
    const int up = c.getUpAxis();
    const btScalar h = c.getHalfHeight();
    const btMatrix3x3& basis = pose.getBasis();
    const btVector3 arm(basis[0][up] * h, basis[1][up] * h, basis[2][up] * h);
    p0 = pose.getOrigin() - arm;
    p1 = pose.getOrigin() + arm;
}

inline btScalar SquaredDistanceToSegment(const btVector3& p, const btVector3& a, const btVector3& b) {
    const btVector3 ab = b - a;
    const btScalar len2 = ab.length2();
    btScalar t = len2 > 0 ? (p - a).dot(ab) / len2 : 0;
    t = std::clamp<btScalar>(t, 0, 1);
    return (p - (a + ab * t)).length2();
}

// Distance from a point to the shape's core (the sphere's centre, the capsule's segment, the box's inner
// box), squared, and the rounding radius around that core. False for shapes without a quick test.
inline bool CoreDistance2(const btCollisionShape& s, const btTransform& pose, const btVector3& point, btScalar& d2,
                          btScalar& radius) {
    const int type = s.getShapeType();
    if (!QuickType(type) || !UnitScaleOfQuickType(s)) return false;
    if (type == SPHERE_SHAPE_PROXYTYPE) {
        d2 = (point - pose.getOrigin()).length2();
        radius = static_cast<const btSphereShape&>(s).getRadius();
        return true;
    }
    if (type == CAPSULE_SHAPE_PROXYTYPE) {
        const auto& c = static_cast<const btCapsuleShape&>(s);
        btVector3 p0, p1;
        CapsuleSegment(c, pose, p0, p1);
        d2 = SquaredDistanceToSegment(point, p0, p1);
        radius = c.getRadius();
        return true;
    }
    const auto& box = static_cast<const btBoxShape&>(s);
    const btVector3 local = pose.invXform(point);
    const btVector3 inner = box.getHalfExtentsWithoutMargin();
    btVector3 outside(0, 0, 0);
    for (int i = 0; i < 3; ++i)
        outside[i] = std::max<btScalar>(std::abs(local[i]) - inner[i], 0);
    d2 = outside.length2();
    radius = box.getMargin();
    return true;
}

// Whether a sphere of `sphereRadius` about `centre` overlaps the other shape; false when that shape has no
// quick test.
inline bool SphereOverlaps(btScalar sphereRadius, const btVector3& centre, const btCollisionShape& other,
                           const btTransform& otherPose, bool& overlapping) {
    btScalar d2 = 0, radius = 0;
    if (!CoreDistance2(other, otherPose, centre, d2, radius)) return false;
    const btScalar reach = radius + sphereRadius;
    overlapping = d2 <= reach * reach;
    return true;
}

// Bullet's collision dispatcher's rule for whether a pair is looked at: one of the two awake, and
// neither set to ignore the other.
inline bool NeedsCollision(const btCollisionObject* o0, const btCollisionObject* o1) {
    return (o0->isActive() || o1->isActive()) && o0->checkCollideWith(o1) && o1->checkCollideWith(o0);
}

const btCollisionObject* ObjectOf(const btBroadphaseProxy* proxy) {
    return static_cast<const btCollisionObject*>(proxy->m_clientObject);
}

}  // namespace

TriggerDispatcher::TriggerDispatcher(btCollisionConfiguration* config) : btCollisionDispatcher(config) {
    setNearCallback(&TriggerDispatcher::NearCallback);
}

bool TriggerDispatcher::IsArea(const btBroadphaseProxy* proxy) const {
    const btCollisionObject* o = ObjectOf(proxy);
    return o && !o->hasContactResponse() && QuickShape(*o->getCollisionShape());
}

bool TriggerDispatcher::Answers(const btBroadphaseProxy* area, const btBroadphaseProxy* leaf) const {
    // Both shapes quick and one a sphere: TestOverlap answers them in either order.
    const btCollisionShape& a = *ObjectOf(area)->getCollisionShape();
    const btCollisionShape& b = *ObjectOf(leaf)->getCollisionShape();
    return QuickShape(a) && QuickShape(b) &&
           (a.getShapeType() == SPHERE_SHAPE_PROXYTYPE || b.getShapeType() == SPHERE_SHAPE_PROXYTYPE);
}

void TriggerDispatcher::Test(btBroadphaseProxy* area, btBroadphaseProxy* const* leaves, int count,
                             btAlignedObjectArray<btBroadphaseProxy*>& unanswered) {
    auto* o0 = static_cast<btCollisionObject*>(area->m_clientObject);
    const btCollisionShape& shape0 = *o0->getCollisionShape();
    // Most areas are balls: their radius is read once, and each leaf's shape is tested against the ball
    // directly.
    const bool sphere = shape0.getShapeType() == SPHERE_SHAPE_PROXYTYPE && UnitScaleOfQuickType(shape0);
    const btScalar radius0 = sphere ? static_cast<const btSphereShape&>(shape0).getRadius() : btScalar(0);
    for (int i = 0; i < count; ++i) {
        auto* o1 = static_cast<btCollisionObject*>(leaves[i]->m_clientObject);
        if (!NeedsCollision(o0, o1)) continue;  // no narrowphase would look at them either
        if (m_Refresh) {
            if (o0->getUserIndex3() == CrowdBroadphase::kStalePose) m_Refresh(m_RefreshContext, o0);
            if (o1->getUserIndex3() == CrowdBroadphase::kStalePose) m_Refresh(m_RefreshContext, o1);
        }
        bool overlapping = false;
        const bool answered =
            sphere ? SphereOverlaps(radius0, o0->getWorldTransform().getOrigin(), *o1->getCollisionShape(),
                                    o1->getWorldTransform(), overlapping)
                   : TestOverlap(shape0, o0->getWorldTransform(), *o1->getCollisionShape(), o1->getWorldTransform(),
                                 overlapping);
        if (!answered) {
            unanswered.push_back(leaves[i]);
            continue;
        }
        if (overlapping) m_Overlaps.emplace_back(o0, o1);
    }
}

bool TriggerDispatcher::TestOverlap(const btCollisionShape& a, const btTransform& poseA,
                                    const btCollisionShape& b, const btTransform& poseB, bool& overlapping) {
    // One side a sphere: the distance from its centre to the other shape's core.
    if (a.getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
        if (!UnitScaleOfQuickType(a)) return false;
        return SphereOverlaps(static_cast<const btSphereShape&>(a).getRadius(), poseA.getOrigin(), b, poseB,
                              overlapping);
    }
    if (b.getShapeType() != SPHERE_SHAPE_PROXYTYPE || !UnitScaleOfQuickType(b)) return false;
    return SphereOverlaps(static_cast<const btSphereShape&>(b).getRadius(), poseB.getOrigin(), a, poseA, overlapping);
}

void TriggerDispatcher::RefreshingNearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                               const btDispatcherInfo& info) {
    auto& self = static_cast<TriggerDispatcher&>(dispatcher);
    auto* o0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (o0->getUserIndex3() == CrowdBroadphase::kStalePose) self.m_Refresh(self.m_RefreshContext, o0);
    if (o1->getUserIndex3() == CrowdBroadphase::kStalePose) self.m_Refresh(self.m_RefreshContext, o1);
    NearCallback(pair, dispatcher, info);
}

void TriggerDispatcher::NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                     const btDispatcherInfo& info) {
    const auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (info.m_dispatchFunc == btDispatcherInfo::DISPATCH_DISCRETE &&
        (!o0->hasContactResponse() || !o1->hasContactResponse())) {
        // Bullet's default callback makes this check itself, so the shortcut has to repeat it or
        // filtered pairs would be reported.
        if (!dispatcher.needsCollision(o0, o1)) return;
        bool overlapping = false;
        if (TestOverlap(*o0->getCollisionShape(), o0->getWorldTransform(), *o1->getCollisionShape(),
                        o1->getWorldTransform(), overlapping)) {
            if (overlapping) static_cast<TriggerDispatcher&>(dispatcher).m_Overlaps.emplace_back(o0, o1);
            // A quick answer is final even without overlap, so no collision algorithm runs for the
            // pair.
            return;
        }
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

}  // namespace eng
