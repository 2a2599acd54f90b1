// The quick overlap test of trigger pairs against Bullet's own narrowphase: for many random poses of a
// sphere against spheres, capsules (on each axis) and boxes (with their rounded margin), both must say
// the same, except within a hair of touching, where Bullet's iterative answer has its own tolerance.
#include "engine/physics/TriggerDispatcher.h"

#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using eng::TriggerDispatcher;

// Bullet's answer: the smallest distance of the contact points it finds for two objects (0 without
// any: farther apart than its contact threshold).
struct ClosestDistance : btCollisionWorld::ContactResultCallback {
    bool any = false;
    btScalar distance = 0;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        if (!any || cp.getDistance() < distance) distance = cp.getDistance();
        any = true;
        return 0;
    }
};

class BulletReference {
public:
    BulletReference()
        : m_Dispatcher(&m_Config), m_World(&m_Dispatcher, &m_Broadphase, &m_Config) {}
    // 1 overlapping, 0 apart, -1 too close to touching to tell.
    int Overlap(btCollisionShape& a, const btTransform& poseA, btCollisionShape& b, const btTransform& poseB) {
        btCollisionObject oa, ob;
        oa.setCollisionShape(&a);
        oa.setWorldTransform(poseA);
        ob.setCollisionShape(&b);
        ob.setWorldTransform(poseB);
        ClosestDistance result;
        m_World.contactPairTest(&oa, &ob, result);
        if (!result.any) return 0;
        if (std::abs(result.distance) < 2e-3f) return -1;
        return result.distance < 0 ? 1 : 0;
    }

private:
    btDefaultCollisionConfiguration m_Config;
    btCollisionDispatcher m_Dispatcher;
    btDbvtBroadphase m_Broadphase;
    btCollisionWorld m_World;
};

btTransform RandomPose(std::mt19937& random, float spread) {
    std::uniform_real_distribution<float> place(-spread, spread), turn(-3.14159f, 3.14159f);
    btQuaternion q(btVector3(place(random), place(random), place(random)).normalized(), turn(random));
    return btTransform(q, btVector3(place(random), place(random), place(random)));
}

TEST(PhysicsTriggerOverlapTest, AgreesWithBulletForASphereAgainstEachSimpleShape) {
    struct Case {
        std::string name;
        std::unique_ptr<btCollisionShape> shape;
    };
    std::vector<Case> cases;
    cases.push_back({"sphere", std::make_unique<btSphereShape>(0.6f)});
    cases.push_back({"capsule Y", std::make_unique<btCapsuleShape>(0.17f, 0.08f)});
    cases.push_back({"capsule X", std::make_unique<btCapsuleShapeX>(0.3f, 1.2f)});
    cases.push_back({"capsule Z", std::make_unique<btCapsuleShapeZ>(0.25f, 0.5f)});
    cases.push_back({"box", std::make_unique<btBoxShape>(btVector3(0.5f, 1.25f, 0.3f))});
    auto thin = std::make_unique<btBoxShape>(btVector3(4.35f, 1.5f, 0.3f));
    thin->setMargin(0.02f);
    cases.push_back({"box with a small margin", std::move(thin)});

    BulletReference bullet;
    std::mt19937 random(12);
    std::uniform_real_distribution<float> radius(0.05f, 1.0f);
    for (Case& c : cases) {
        int overlapping = 0, apart = 0;
        for (int i = 0; i < 3000; ++i) {
            btSphereShape sphere(radius(random));
            const btTransform poseSphere = RandomPose(random, 1.5f);
            const btTransform poseOther = RandomPose(random, 1.5f);
            const int expected = bullet.Overlap(sphere, poseSphere, *c.shape, poseOther);
            if (expected < 0) continue;
            bool sphereFirst = false, otherFirst = false;
            ASSERT_TRUE(TriggerDispatcher::TestOverlap(sphere, poseSphere, *c.shape, poseOther, sphereFirst));
            ASSERT_TRUE(TriggerDispatcher::TestOverlap(*c.shape, poseOther, sphere, poseSphere, otherFirst));
            ASSERT_EQ(sphereFirst, expected == 1) << c.name << ", case " << i;
            ASSERT_EQ(otherFirst, sphereFirst) << c.name << ", case " << i;
            (sphereFirst ? overlapping : apart)++;
        }
        // The poses cover both answers well.
        EXPECT_GT(overlapping, 150) << c.name;
        EXPECT_GT(apart, 150) << c.name;
    }
}

// The answer a sphere gets against a capsule, worked out with the capsule's segment ends as its pose
// carries them (a full transform of each end).
bool SphereMeetsCapsuleByTheBook(btScalar sphereRadius, const btVector3& centre, const btCapsuleShape& capsule,
                                 const btTransform& pose) {
    btVector3 axis(0, 0, 0);
    axis[capsule.getUpAxis()] = capsule.getHalfHeight();
    const btVector3 a = pose * -axis, b = pose * axis;
    const btVector3 ab = b - a;
    const btScalar len2 = ab.length2();
    btScalar t = len2 > 0 ? (centre - a).dot(ab) / len2 : 0;
    t = std::clamp<btScalar>(t, 0, 1);
    const btScalar d2 = (centre - (a + ab * t)).length2();
    const btScalar reach = capsule.getRadius() + sphereRadius;
    return d2 <= reach * reach;
}

// Right at the edge of touching (the sphere's radius a few units in the last place either side of it),
// the quick test gives the answer of the worked-out distance bit for bit: how it carries the capsule's
// segment into the world changes no rounding.
TEST(PhysicsTriggerOverlapTest, ACapsuleAtTheEdgeOfTouchingGetsTheWorkedOutAnswer) {
    std::vector<std::unique_ptr<btCapsuleShape>> capsules;
    capsules.push_back(std::make_unique<btCapsuleShape>(0.3f, 1.0f));
    capsules.push_back(std::make_unique<btCapsuleShapeX>(0.25f, 2.1f));
    capsules.push_back(std::make_unique<btCapsuleShapeZ>(0.6f, 0.0f));
    std::mt19937 random(5);
    std::uniform_real_distribution<float> place(-3.0f, 3.0f);
    for (const auto& capsule : capsules) {
        int overlapping = 0, apart = 0;
        for (int i = 0; i < 2000; ++i) {
            const btTransform pose = RandomPose(random, 20.0f);
            const btVector3 centre = pose.getOrigin() + btVector3(place(random), place(random), place(random));
            // A radius about where the sphere starts to touch, then stepped across that point.
            btScalar radius = 1.0f;
            for (int k = 0; k < 40 && SphereMeetsCapsuleByTheBook(radius, centre, *capsule, pose); ++k) radius *= 0.5f;
            btScalar lo = radius, hi = 8.0f;
            for (int k = 0; k < 60; ++k) {
                const btScalar mid = (lo + hi) / 2;
                (SphereMeetsCapsuleByTheBook(mid, centre, *capsule, pose) ? hi : lo) = mid;
            }
            btScalar r = lo;
            for (int k = 0; k < 4; ++k) r = std::nextafter(r, btScalar(0));
            for (int k = 0; k < 8; ++k, r = std::nextafter(r, btScalar(10))) {
                btSphereShape sphere(r);
                const btTransform at(btQuaternion::getIdentity(), centre);
                bool quick = false;
                ASSERT_TRUE(TriggerDispatcher::TestOverlap(sphere, at, *capsule, pose, quick));
                const bool expected = SphereMeetsCapsuleByTheBook(r, centre, *capsule, pose);
                ASSERT_EQ(quick, expected) << "axis " << capsule->getUpAxis() << ", case " << i << ", radius " << r;
                (quick ? overlapping : apart)++;
            }
        }
        // Both answers come up at the edge.
        EXPECT_GT(overlapping, 2000);
        EXPECT_GT(apart, 2000);
    }
}

TEST(PhysicsTriggerOverlapTest, LeavesOtherShapesToBullet) {
    btBoxShape box(btVector3(1, 1, 1));
    btCapsuleShape capsule(0.5f, 1.0f);
    btSphereShape sphere(0.5f);
    btCylinderShape cylinder(btVector3(1, 1, 1));
    btSphereShape scaled(0.5f);
    scaled.setLocalScaling(btVector3(2, 2, 2));
    const btTransform at = btTransform::getIdentity();
    bool overlapping = false;
    EXPECT_FALSE(TriggerDispatcher::TestOverlap(box, at, capsule, at, overlapping));  // no sphere on either side
    EXPECT_FALSE(TriggerDispatcher::TestOverlap(box, at, box, at, overlapping));
    EXPECT_FALSE(TriggerDispatcher::TestOverlap(sphere, at, cylinder, at, overlapping));
    EXPECT_FALSE(TriggerDispatcher::TestOverlap(scaled, at, sphere, at, overlapping));
    EXPECT_FALSE(TriggerDispatcher::TestOverlap(sphere, at, scaled, at, overlapping));
}

}  // namespace
