// Rigid bodies (gravity, velocity, forces, drag, kinematic bodies, constraints), collider bounds and the
// ray and sphere queries.
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/EngineFixture.h"

#include <gtest/gtest.h>

namespace {

using eng::ForceMode;
using eng::GameObject;
using eng::Rigidbody;
using eng::Vector3;

class PhysicsBodyTest : public test::EngineTest {
protected:
    // A frame of 0.02 s makes one physics step, so the expected values below can be computed as
    // step count times 0.02.
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i)
            engine->Step(0.02f);
    }
    // Builds a sphere of radius 0.5 with a body on the same object. Gravity is on unless the
    // caller turns it off, and several tests rely on that to show that something else holds the
    // ball in place.
    Rigidbody* Ball(Vector3 pos, bool gravity = true, float mass = 1) {
        GameObject* go = GameObject::Create("Ball");
        go->transform()->SetPosition(pos);
        go->AddComponent<eng::SphereCollider>()->SetRadius(0.5f);
        auto* rb = go->AddComponent<Rigidbody>();
        rb->SetUseGravity(gravity);
        rb->SetMass(mass);
        return rb;
    }
};

TEST_F(PhysicsBodyTest, GravityPullsDynamicBodiesAndTheyWriteTheirPoseBack) {
    Rigidbody* rb = Ball({0, 0, 0});
    Step(50);
    // Semi-implicit Euler over n steps: y = -g dt² n(n+1)/2.
    EXPECT_NEAR(rb->transform()->position().y, -9.81f * 0.0004f * 1275.0f, 1e-3f);
    EXPECT_NEAR(rb->velocity().y, -9.81f, 1e-3f);
    EXPECT_EQ(rb->position(), rb->transform()->position());
}

TEST_F(PhysicsBodyTest, WithoutGravityAVelocityMovesTheBodyEvenly) {
    Rigidbody* rb = Ball({0, 0, 0}, false);
    // 10 steps of 0.02 s at speed 5 cover 1.0.
    rb->SetVelocity({0, 0, 5});
    Step(10);
    EXPECT_NEAR(rb->transform()->position().z, 1.0f, 1e-4f);
    EXPECT_NEAR(rb->transform()->position().y, 0.0f, 1e-6f);
}

struct ForceCase {
    ForceMode mode;
    float expectedVelocity;  // after one step, mass 2, magnitude 10
};

// Combines the body fixture with a parameter, so the cases can use Ball and Step as the plain
// tests do.
class PhysicsForceModes : public PhysicsBodyTest, public testing::WithParamInterface<ForceCase> {};

TEST_P(PhysicsForceModes, ApplyOnceWithTheirUnits) {
    Rigidbody* rb = Ball({0, 0, 0}, false, 2);
    // The body takes part in one step before the force is added, so the force acts on a body that
    // is already simulated.
    Step();  // in the world
    rb->AddForce({10, 0, 0}, GetParam().mode);
    Step();
    EXPECT_NEAR(rb->velocity().x, GetParam().expectedVelocity, 1e-4f);
    // No force is added before this step. A mode that stayed in effect would raise the velocity
    // again, for example from 0.1 to 0.2 for Force.
    Step();
    EXPECT_NEAR(rb->velocity().x, GetParam().expectedVelocity, 1e-4f) << "continuous modes are used up";
}

// Force and Impulse are divided by the mass of 2, the other two modes ignore it. Force and
// Acceleration are also multiplied by the step time. The results are 0.1, 0.2, 5 and 10, all
// different, so a mix-up of modes cannot pass.
INSTANTIATE_TEST_SUITE_P(Modes, PhysicsForceModes,
                         testing::Values(ForceCase{ForceMode::Force, 10.0f / 2 * 0.02f},
                                         ForceCase{ForceMode::Acceleration, 10.0f * 0.02f},
                                         ForceCase{ForceMode::Impulse, 10.0f / 2},
                                         ForceCase{ForceMode::VelocityChange, 10.0f}));

TEST_F(PhysicsBodyTest, ForcesAddedInFixedUpdateActInThatStep) {
    struct Pusher : eng::Component {
        void FixedUpdate() override {
            GetComponent<Rigidbody>()->AddForce({0, 0, 1}, ForceMode::Acceleration);
        }
    };
    Rigidbody* rb = Ball({0, 0, 0}, false);
    rb->gameObject()->AddComponent<Pusher>();
    Step(6);  // started before the first fixed step
    // Six pushes of 1 over 0.02 s add up to 0.12. If a push acted one step late, or the first one
    // were lost, the result would be 0.10.
    EXPECT_NEAR(rb->velocity().z, 6 * 0.02f, 1e-5f);
}

TEST_F(PhysicsBodyTest, DragDividesTheVelocityEachStep) {
    Rigidbody* rb = Ball({0, 0, 0}, false);
    rb->SetDrag(5);
    rb->SetVelocity({10, 0, 0});
    Step();
    // 10 / 1.1 is about 9.091. Multiplying by (1 - 0.1) would give 9.0, far outside the tolerance,
    // so the test fixes the formula and not just the direction of the change.
    EXPECT_NEAR(rb->velocity().x, 10.0f / (1 + 0.02f * 5), 1e-3f);
}

TEST_F(PhysicsBodyTest, KinematicBodiesFollowTheirTransformAndIgnoreForces) {
    Rigidbody* rb = Ball({0, 0, 0});
    rb->SetIsKinematic(true);
    // The ball has gravity on as well, so staying at the origin below shows that neither gravity
    // nor an added velocity moves a kinematic body.
    rb->AddForce({100, 0, 0}, ForceMode::VelocityChange);
    Step(3);
    EXPECT_EQ(rb->transform()->position(), Vector3(0, 0, 0));
    rb->transform()->SetPosition({0, 0, 0.1f});
    Step();
    // The velocity is derived from the distance moved: 0.1 / 0.02 = 5.
    EXPECT_NEAR(rb->velocity().z, 5.0f, 1e-3f) << "the move over the step";
    rb->MovePosition({0, 0, 0.3f});
    EXPECT_NEAR(rb->transform()->position().z, 0.1f, 1e-6f) << "moved at the next step";
    Step();
    EXPECT_NEAR(rb->transform()->position().z, 0.3f, 1e-6f);
    // From 0.1 to 0.3 in one step gives 0.2 / 0.02 = 10. Unlike a write to the transform,
    // MovePosition leaves the pose alone until the step runs.
    EXPECT_NEAR(rb->velocity().z, 10.0f, 1e-3f);
    // If this jump counted as motion, the velocity would come out at (40 - 0.3) / 0.02 = 1985.
    rb->SetPosition({0, 0, 40});  // a teleport carries no velocity
    Step();
    EXPECT_NEAR(rb->velocity().z, 0.0f, 1e-3f);
}

TEST_F(PhysicsBodyTest, SwitchingToKinematicStopsTheSimulationAndBackResumesIt) {
    Rigidbody* rb = Ball({0, 0, 0});
    Step(5);
    rb->SetIsKinematic(true);
    // The height is read after the switch and compared exactly later on, because a kinematic body
    // nobody moves must not drift at all.
    const float y = rb->transform()->position().y;
    Step(5);
    EXPECT_EQ(rb->transform()->position().y, y);
    rb->SetIsKinematic(false);
    Step(5);
    EXPECT_LT(rb->transform()->position().y, y);
}

TEST_F(PhysicsBodyTest, FrozenAxesStayPut) {
    Rigidbody* rb = Ball({0, 0, 0});
    rb->SetConstraints(eng::RigidbodyConstraints::FreezePositionY |
                       eng::RigidbodyConstraints::FreezeRotation);
    // Gravity pulls on the frozen Y axis and the spin acts on the frozen rotation, while X is left
    // free. Over 0.2 s the body travels 0.2 along X. Unfrozen, the spin of 3 rad/s would turn it
    // by 0.6 rad.
    rb->SetVelocity({1, 0, 0});
    rb->SetAngularVelocity({0, 3, 0});
    Step(10);
    EXPECT_NEAR(rb->transform()->position().y, 0.0f, 1e-6f);
    EXPECT_NEAR(rb->transform()->position().x, 0.2f, 1e-4f);
    EXPECT_NEAR(eng::Quat::Angle(rb->transform()->rotation(), eng::Quat::Identity()), 0.0f, 1e-3f);
}

TEST_F(PhysicsBodyTest, ADynamicBodyComesToRestOnAStaticFloor) {
    GameObject* floor = GameObject::Create("Floor");
    // A box of height 1 centred at -0.5 has its top at y = 0, so a ball of radius 0.5 comes to
    // rest with its centre at 0.5.
    floor->transform()->SetPosition({0, -0.5f, 0});
    floor->AddComponent<eng::BoxCollider>()->SetSize({20, 1, 20});
    Rigidbody* rb = Ball({0, 3, 0});
    // The drop of 2.5 takes roughly 0.7 s. 150 steps are 3 s, which leaves time to settle.
    Step(150);
    EXPECT_NEAR(rb->transform()->position().y, 0.5f, 0.03f);
    EXPECT_NEAR(rb->velocity().y, 0.0f, 0.1f);
}

TEST_F(PhysicsBodyTest, WritingTheTransformOfADynamicBodyPlacesIt) {
    Rigidbody* rb = Ball({0, 0, 0}, false);
    rb->SetVelocity({1, 0, 0});
    Step(2);
    rb->transform()->SetPosition({5, 5, 5});
    Step();
    // The step starts from the written position and keeps the velocity: 5 + 1 * 0.02 = 5.02. A
    // body that ignored the write would be at 0.06.
    EXPECT_NEAR(rb->transform()->position().x, 5.02f, 1e-4f);
    EXPECT_NEAR(rb->transform()->position().y, 5.0f, 1e-5f);
}

TEST_F(PhysicsBodyTest, ABodyOutsideTheWorldKeepsItsVelocity) {
    Rigidbody* rb = Ball({0, 0, 0}, false);
    rb->SetVelocity({0, 0, 3});
    // Deactivating takes the body out of the simulation. The velocity must be readable meanwhile
    // and must be handed back when the object returns.
    rb->gameObject()->SetActive(false);
    EXPECT_EQ(rb->velocity(), Vector3(0, 0, 3));
    rb->gameObject()->SetActive(true);
    Step();
    EXPECT_NEAR(rb->velocity().z, 3.0f, 1e-5f);
}

// ---- Bounds ----

TEST_F(PhysicsBodyTest, BoundsFollowPositionRotationScaleAndCentre) {
    GameObject* go = GameObject::Create("Box");
    auto* box = go->AddComponent<eng::BoxCollider>();
    box->SetSize({2, 1, 4});
    box->SetCenter({0, 0, 1});
    go->transform()->SetPosition({10, 0, 0});
    go->transform()->SetRotation(eng::Quat::Euler(0, 90, 0));  // local +Z becomes world +X
    go->transform()->SetLocalScale({1, 2, 1});
    eng::Bounds b = box->bounds();
    // The centre offset of 1 along local Z turns into +X, so the centre is 10 + 1 = 11. The
    // extents are half the scaled size with X and Z swapped by the turn: 4 / 2 = 2 on X, 1 * 2 / 2
    // = 1 on Y, 2 / 2 = 1 on Z.
    EXPECT_NEAR(b.center.x, 11.0f, 1e-5f);
    EXPECT_NEAR(b.extents.x, 2.0f, 1e-5f);
    EXPECT_NEAR(b.extents.y, 1.0f, 1e-5f);
    EXPECT_NEAR(b.extents.z, 1.0f, 1e-5f);
    // The bounds span x = 9 to 13, so the point nearest to the origin lies on the face at 9.
    const Vector3 p = box->ClosestPointOnBounds({0, 0, 0});
    EXPECT_NEAR(p.x, 9.0f, 1e-5f);
    EXPECT_EQ(box->ClosestPointOnBounds({11, 0, 0}), Vector3(11, 0, 0)) << "inside: the point itself";

    auto* sphere = GameObject::Create("Sphere")->AddComponent<eng::SphereCollider>();
    sphere->transform()->SetLocalScale({1, 3, 2});
    EXPECT_NEAR(sphere->bounds().extents.x, 1.5f, 1e-5f) << "the largest axis scales the radius";

    auto* capsule = GameObject::Create("Capsule")->AddComponent<eng::CapsuleCollider>();
    capsule->SetDirection(eng::CapsuleCollider::Direction::Z);
    capsule->SetRadius(0.5f);
    // The height includes the round caps, so half of 3 is the full reach along the axis.
    capsule->SetHeight(3);
    EXPECT_NEAR(capsule->bounds().extents.z, 1.5f, 1e-5f);
    EXPECT_NEAR(capsule->bounds().extents.x, 0.5f, 1e-5f);
    capsule->SetHeight(0.2f);  // never shorter than its diameter
    EXPECT_NEAR(capsule->bounds().extents.z, 0.5f, 1e-5f);
}

// ---- Queries ----

TEST_F(PhysicsBodyTest, RaycastFindsTheNearestColliderItIsAllowedToSee) {
    // The boxes keep their default size, which reaches 0.5 to each side: a box at z = 3 is hit at
    // 2.5.
    auto make = [](const char* name, float z, bool trigger, int layer) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition({0, 0, z});
        go->SetLayer(layer);
        auto* box = go->AddComponent<eng::BoxCollider>();
        box->SetIsTrigger(trigger);
        return box;
    };
    auto* trigger = make("Trigger", 3, true, 0);
    auto* near = make("Near", 6, false, 2);
    auto* far = make("Far", 9, false, 0);
    eng::RaycastHit hit;
    // The direction has length 2, yet the distance below is 2.5, so lengths are measured in world
    // units and not in multiples of the direction. Triggers count unless the last argument turns
    // them off.
    ASSERT_TRUE(eng::Physics::Raycast({0, 0, 0}, {0, 0, 2}, hit));
    EXPECT_EQ(hit.collider, trigger);
    EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    ASSERT_TRUE(eng::Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, eng::Physics::kAllLayers, false));
    EXPECT_EQ(hit.collider, near);
    EXPECT_EQ(hit.transform(), near->transform());
    // Clears bit 2 in the mask, the layer of the Near box. With triggers skipped too, the ray
    // passes both and reaches the front face of Far at 9 - 0.5 = 8.5.
    ASSERT_TRUE(eng::Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, ~(1u << 2), false));
    EXPECT_EQ(hit.collider, far);
    EXPECT_NEAR(hit.point.z, 8.5f, 1e-3f);
    EXPECT_FALSE(eng::Physics::Raycast({0, 0, 0}, {0, 0, 1}, 2.0f)) << "too short";
    EXPECT_FALSE(eng::Physics::Raycast({0, 0, 0}, {0, 0, -1}));
    // No step runs between this move and the next ray, so the query has to pick up the new pose by
    // itself.
    far->transform()->SetPosition({0, 0, -4});  // queries see moves at once
    ASSERT_TRUE(eng::Physics::Raycast({0, 0, 0}, {0, 0, -1}, hit));
    EXPECT_EQ(hit.collider, far);
}

TEST_F(PhysicsBodyTest, RaycastHitsThePartOfABodyWithSeveralColliders) {
    GameObject* root = GameObject::Create("Root");
    // The body sits on the root, which has no collider of its own. Both boxes belong to it as
    // parts of one compound.
    root->AddComponent<Rigidbody>()->SetIsKinematic(true);
    GameObject* a = GameObject::Create("A", root->transform());
    a->transform()->SetLocalPosition({-3, 0, 0});
    auto* ca = a->AddComponent<eng::BoxCollider>();
    GameObject* b = GameObject::Create("B", root->transform());
    b->transform()->SetLocalPosition({3, 0, 0});
    auto* cb = b->AddComponent<eng::BoxCollider>();
    eng::RaycastHit hit;
    ASSERT_TRUE(eng::Physics::Raycast({3, 5, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, cb);
    // The hit names the part that was struck, but its body is the one on the parent.
    EXPECT_EQ(hit.rigidbody(), root->GetComponent<Rigidbody>());
    ASSERT_TRUE(eng::Physics::Raycast({-3, 5, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, ca);
}

TEST_F(PhysicsBodyTest, OverlapSphereListsTouchingCollidersInCreationOrder) {
    auto at = [](const char* name, Vector3 p) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(p);
        return go->AddComponent<eng::SphereCollider>();
    };
    auto* a = at("A", {0, 0, 3});
    auto* b = at("B", {0, 0, -1.2f});
    at("Far", {0, 0, 10});
    auto* c = at("C", {1, 0, 0});
    c->SetIsTrigger(true);
    // Distances to the surfaces are 2.5 for A, 0.7 for B and 0.5 for C, so a radius of 1 touches B
    // and C. C is nearer but comes second, as the order follows creation. A radius of 3 also takes
    // in A, which then leads the list, while Far stays out at 9.5.
    EXPECT_EQ(eng::Physics::OverlapSphere({0, 0, 0}, 1), (std::vector<eng::Collider*>{b, c}));
    EXPECT_EQ(eng::Physics::OverlapSphere({0, 0, 0}, 1, eng::Physics::kAllLayers, false),
              (std::vector<eng::Collider*>{b}));
    EXPECT_EQ(eng::Physics::OverlapSphere({0, 0, 0}, 3), (std::vector<eng::Collider*>{a, b, c}));
}

}  // namespace
