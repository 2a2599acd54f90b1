#include "engine/physics/TriggerDispatcher.h"

#include <algorithm>

namespace eng {

namespace {

bool UnitScale(const btCollisionShape& s) {
    const btVector3& k = s.getLocalScaling();
    return k.x() == 1.0f && k.y() == 1.0f && k.z() == 1.0f;
}

// The capsule's core segment in the world.
void CapsuleSegment(const btCapsuleShape& c, const btTransform& pose, btVector3& p0, btVector3& p1) {
    btVector3 axis(0, 0, 0);
    axis[c.getUpAxis()] = c.getHalfHeight();
    p0 = pose * -axis;
    p1 = pose * axis;
}

btScalar SquaredDistanceToSegment(const btVector3& p, const btVector3& a, const btVector3& b) {
    const btVector3 ab = b - a;
    const btScalar len2 = ab.length2();
    btScalar t = len2 > 0 ? (p - a).dot(ab) / len2 : 0;
    t = std::clamp<btScalar>(t, 0, 1);
    return (p - (a + ab * t)).length2();
}

// Distance from a point to the shape's core (the sphere's centre, the capsule's segment, the box's inner
// box), squared, and the rounding radius around that core. False for shapes without a quick test.
bool CoreDistance2(const btCollisionShape& s, const btTransform& pose, const btVector3& point, btScalar& d2,
                   btScalar& radius) {
    if (!UnitScale(s)) return false;
    switch (s.getShapeType()) {
        case SPHERE_SHAPE_PROXYTYPE:
            d2 = (point - pose.getOrigin()).length2();
            radius = static_cast<const btSphereShape&>(s).getRadius();
            return true;
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto& c = static_cast<const btCapsuleShape&>(s);
            btVector3 p0, p1;
            CapsuleSegment(c, pose, p0, p1);
            d2 = SquaredDistanceToSegment(point, p0, p1);
            radius = c.getRadius();
            return true;
        }
        case BOX_SHAPE_PROXYTYPE: {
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
        default:
            return false;
    }
}

// Whether the shape has a quick test (its core distance).
bool QuickShape(const btCollisionShape& s) {
    const int type = s.getShapeType();
    return (type == SPHERE_SHAPE_PROXYTYPE || type == CAPSULE_SHAPE_PROXYTYPE || type == BOX_SHAPE_PROXYTYPE) &&
           UnitScale(s);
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

bool TriggerDispatcher::Test(btBroadphaseProxy* area, btBroadphaseProxy* leaf) {
    auto* o0 = static_cast<btCollisionObject*>(area->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(leaf->m_clientObject);
    if (!needsCollision(o0, o1)) return true;  // no narrowphase would look at them either
    if (m_Refresh) {
        if (o0->getUserIndex3() == CrowdBroadphase::kStalePose) m_Refresh(m_RefreshContext, o0);
        if (o1->getUserIndex3() == CrowdBroadphase::kStalePose) m_Refresh(m_RefreshContext, o1);
    }
    bool overlapping = false;
    if (!TestOverlap(*o0->getCollisionShape(), o0->getWorldTransform(), *o1->getCollisionShape(),
                     o1->getWorldTransform(), overlapping))
        return false;
    if (overlapping) m_Overlaps.emplace_back(o0, o1);
    return true;
}

bool TriggerDispatcher::TestOverlap(const btCollisionShape& a, const btTransform& poseA,
                                    const btCollisionShape& b, const btTransform& poseB, bool& overlapping) {
    // One side a sphere: the distance from its centre to the other shape's core.
    const btCollisionShape* sphere = &a;
    const btCollisionShape* other = &b;
    const btTransform* spherePose = &poseA;
    const btTransform* otherPose = &poseB;
    if (a.getShapeType() != SPHERE_SHAPE_PROXYTYPE) {
        std::swap(sphere, other);
        std::swap(spherePose, otherPose);
    }
    if (sphere->getShapeType() != SPHERE_SHAPE_PROXYTYPE || !UnitScale(*sphere)) return false;
    btScalar d2 = 0, radius = 0;
    if (!CoreDistance2(*other, *otherPose, spherePose->getOrigin(), d2, radius)) return false;
    const btScalar reach = radius + static_cast<const btSphereShape*>(sphere)->getRadius();
    overlapping = d2 <= reach * reach;
    return true;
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
        if (!dispatcher.needsCollision(o0, o1)) return;
        bool overlapping = false;
        if (TestOverlap(*o0->getCollisionShape(), o0->getWorldTransform(), *o1->getCollisionShape(),
                        o1->getWorldTransform(), overlapping)) {
            if (overlapping) static_cast<TriggerDispatcher&>(dispatcher).m_Overlaps.emplace_back(o0, o1);
            return;
        }
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

}  // namespace eng
