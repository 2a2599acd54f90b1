// HitArea: one held contact at a time, reported once; interruption; hit points; SetActive forgetting.
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "src/combat/HitArea.h"
#include "src/combat/HitTarget.h"
#include "tests/EngineFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using eng::GameObject;
using eng::Vector3;
using Names = std::vector<std::string>;

// Fixture that records what one area reports: its two listeners append to hits, points and exits
// while the engine is stepped by hand. Targets are kept as names rather than pointers, so a test
// can still compare them after the object is destroyed.
class HitAreaTest : public test::EngineTest {
protected:
    // A box area at the origin, active.
    HitArea* Area(HitArea::HitMode mode, bool interrupt, Vector3 size = {2, 2, 2}) {
        GameObject* go = GameObject::Create("Panel");
        auto* box = go->AddComponent<eng::BoxCollider>();
        box->SetSize(size);
        HitArea* area = go->AddComponent<HitArea>();
        // Must come before any stepping: it hands the box to the area as its collider and sets the
        // box's trigger flag to match the mode.
        area->SetHitMode(mode, interrupt, box);
        area->SetActive(true);
        area->OnHitEvent.Add([this](eng::Transform* t, Vector3 p) {
            hits.push_back(t ? t->gameObject()->name() : "<none>");
            points.push_back(p);
        });
        area->OnExitEvent.Add(
            [this](eng::Transform* t) { exits.push_back(t ? t->gameObject()->name() : "<none>"); });
        return area;
    }
    // A kinematic unit with a solid ball.
    static GameObject* Unit(const std::string& name, Vector3 pos) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(pos);
        go->AddComponent<eng::SphereCollider>()->SetRadius(0.5f);
        // Kinematic, so neither gravity nor contacts move the unit; it stays where a test puts it
        // until SetPosition is called.
        go->AddComponent<eng::Rigidbody>()->SetIsKinematic(true);
        return go;
    }
    // Tests count reports per call: with interruption on, each 0.02 s step yields one report for
    // each touching collider.
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i)
            engine->Step(0.02f);
    }

    Names hits, exits;
    std::vector<Vector3> points;
};

TEST_F(HitAreaTest, TriggerContactIsReportedOnceWithTheClosestPointOfTheOthersBounds) {
    HitArea* area = Area(HitArea::HitMode::Trigger, false);
    // The box reaches z 1 and the ball starts at 1.2 - 0.5 = 0.7, so they overlap by 0.3 and the
    // expected closest point is (0, 0, 0.7).
    GameObject* unit = Unit("Unit", {0, 0, 1.2f});
    Step(4);
    EXPECT_EQ(hits, Names{"Unit"});
    ASSERT_EQ(points.size(), 1u);
    EXPECT_NEAR(points[0].z, 0.7f, 1e-5f) << "unit bounds start at z 0.7; the area's centre is the origin";
    EXPECT_NEAR(points[0].x, 0.0f, 1e-5f);
    EXPECT_EQ(area->Target(), unit->transform());
    EXPECT_EQ(area->VirtualTarget(), unit->transform());

    // Far outside the box face at z 1, so the next step ends the contact and the area drops both
    // targets.
    unit->transform()->SetPosition({0, 0, 10});
    Step();
    EXPECT_EQ(exits, Names{"Unit"});
    EXPECT_EQ(area->Target(), nullptr);
    EXPECT_EQ(area->VirtualTarget(), nullptr);
}

TEST_F(HitAreaTest, WithoutInterruptionAHeldColliderBlocksOthersUntilItLeaves) {
    Area(HitArea::HitMode::Trigger, false);
    GameObject* first = Unit("First", {0, 0, 0.5f});
    // Stepping before the second unit exists makes certain that the first one is the held contact.
    Step();
    Unit("Second", {0, 0, -0.5f});
    Step(5);
    EXPECT_EQ(hits, Names{"First"}) << "the second one touches all along";
    first->transform()->SetPosition({0, 0, 20});
    Step();
    EXPECT_EQ(exits, Names{"First"});
    EXPECT_EQ(hits, Names{"First"}) << "not in the step the first one left";
    Step();
    EXPECT_EQ(hits, (Names{"First", "Second"}));
}

// Whichever unit reports finds the other one held and replaces it, so three steps with two units
// give six hits, ending with B held. Being replaced is not an exit, so exits stays empty.
TEST_F(HitAreaTest, WithInterruptionTheHeldColliderChangesAtEveryReport) {
    HitArea* area = Area(HitArea::HitMode::Trigger, true);
    Unit("A", {0, 0, 0.5f});
    GameObject* b = Unit("B", {0, 0, -0.5f});
    Step(3);
    EXPECT_EQ(hits, (Names{"A", "B", "A", "B", "A", "B"}));
    EXPECT_EQ(area->VirtualTarget(), b->transform());
    EXPECT_TRUE(exits.empty());
}

TEST_F(HitAreaTest, ContactsOfTheOtherKindAreIgnored) {
    Area(HitArea::HitMode::Collision, false);  // a solid box
    GameObject* ghost = Unit("Ghost", {0, 0, 0.5f});
    ghost->GetComponent<eng::Collider>()->SetIsTrigger(true);  // a trigger overlap, not a collision
    Step(3);
    EXPECT_TRUE(hits.empty());
}

TEST_F(HitAreaTest, CollisionModeReportsTheLastContactPoint) {
    HitArea* area = Area(HitArea::HitMode::Collision, false, {10, 2, 10});
    EXPECT_FALSE(area->collider()->isTrigger());
    GameObject* ball = GameObject::Create("Ball");
    // The ball's lowest point is at 1.6 - 0.5 = 1.1, just 0.1 above the top face. It therefore
    // starts clear of the box, and 30 steps (0.6 s) let it land; the 0.03 tolerance allows for the
    // solver's small overlap or gap.
    ball->transform()->SetPosition({0, 1.6f, 0});
    ball->AddComponent<eng::SphereCollider>()->SetRadius(0.5f);
    ball->AddComponent<eng::Rigidbody>();  // falls onto the top face at y 1
    Step(30);
    ASSERT_EQ(hits, Names{"Ball"});
    EXPECT_NEAR(points[0].y, 1.0f, 0.03f);
    EXPECT_NEAR(points[0].x, 0.0f, 0.03f);
}

TEST_F(HitAreaTest, ACollisionWithoutContactPointsReportsTheZeroVector) {
    HitArea* area = Area(HitArea::HitMode::Collision, false);
    // Placed far from the area and never stepped, so the callback made by hand below is the sole
    // source of a hit.
    GameObject* unit = Unit("Unit", {0, 0, 30});
    eng::Collision collision;
    collision.collider = unit->GetComponent<eng::Collider>();
    collision.contactCount = 0;
    area->OnCollisionStay(collision);
    ASSERT_EQ(hits, Names{"Unit"});
    EXPECT_EQ(points[0], Vector3(0.0f));
}

TEST_F(HitAreaTest, SetActiveForgetsTheHeldContactAndATouchingOneIsReportedAgain) {
    HitArea* area = Area(HitArea::HitMode::Trigger, false);
    Unit("Unit", {0, 0, 0});
    Step(2);
    ASSERT_EQ(hits, Names{"Unit"});

    // Switching off drops the held contact silently: VirtualTarget is empty at once, but no exit
    // is raised, then or in the following steps.
    area->SetActive(false);
    EXPECT_FALSE(area->IsActive());
    EXPECT_FALSE(area->collider()->enabled());
    EXPECT_EQ(area->VirtualTarget(), nullptr);
    Step(2);
    EXPECT_EQ(hits, Names{"Unit"});
    EXPECT_TRUE(exits.empty());

    area->SetActive(true);
    EXPECT_TRUE(area->collider()->enabled());
    // The unit has not moved since its first hit, so a second one proves that the memory was
    // cleared; a contact still held would have stayed silent.
    Step();
    EXPECT_EQ(hits, (Names{"Unit", "Unit"}));
}

TEST_F(HitAreaTest, SetActiveWhileEnabledForgetsAndReportsAgainNextStep) {
    HitArea* area = Area(HitArea::HitMode::Trigger, false);
    Unit("Unit", {0, 0, 0});
    Step();
    area->SetActive(true);  // still on: only the memory goes
    Step();
    EXPECT_EQ(hits, (Names{"Unit", "Unit"}));
}

TEST_F(HitAreaTest, AHitTargetRedirectsTheReportedTarget) {
    HitArea* area = Area(HitArea::HitMode::Trigger, false);
    GameObject* root = GameObject::Create("Root");
    // The body sits on the root and the collider on its child, so the touched object and the
    // reported one differ. Target follows the redirect, while VirtualTarget stays with the
    // collider that was touched.
    root->transform()->SetPosition({0, 0, 0.5f});
    root->AddComponent<eng::Rigidbody>()->SetIsKinematic(true);
    GameObject* model = GameObject::Create("Model", root->transform());
    model->AddComponent<eng::SphereCollider>();
    model->AddComponent<HitTarget>()->SetTarget(root->transform());
    Step();
    EXPECT_EQ(hits, Names{"Root"});
    EXPECT_EQ(area->Target(), root->transform());
    EXPECT_EQ(area->VirtualTarget(), model->transform());
}

TEST_F(HitAreaTest, AnEmptyRedirectIsReportedAsNoTargetButStillHeld) {
    HitArea* area = Area(HitArea::HitMode::Trigger, false);
    GameObject* decoy = Unit("Decoy", {0, 0, 0.5f});
    // No SetTarget call, so the redirect is empty. The hit is still raised, with a null target,
    // and the decoy keeps blocking the unit that arrives later. Whether the area is taken
    // therefore has to be judged by VirtualTarget, not by Target.
    decoy->AddComponent<HitTarget>();
    Step();
    Unit("Unit", {0, 0, -0.5f});
    Step(2);
    EXPECT_EQ(hits, Names{"<none>"});
    EXPECT_EQ(area->VirtualTarget(), decoy->transform());
}

// One way for a held collider to vanish without moving out of the area. The name is streamed into
// the failure messages, since the instances themselves are only numbered.
struct VanishCase {
    const char* name;
    enum class Way { Deactivated, ColliderOff, Destroyed } way;
    const char* exit;  // the target the exit names ("<none>" once it is destroyed)
};
class HitAreaVanishedTarget : public HitAreaTest, public testing::WithParamInterface<VanishCase> {};

// The physics ends the held collider's contact without an exit: the area raises it itself, once, and the
// next touching collider takes the area.
TEST_P(HitAreaVanishedTarget, RaisesTheExitOnceAndNoLongerBlocksTheArea) {
    const VanishCase& c = GetParam();
    HitArea* area = Area(HitArea::HitMode::Trigger, false);
    GameObject* first = Unit("First", {0, 0, 0.5f});
    Step();
    Unit("Second", {0, 0, -0.5f});
    // The second unit already touches here but is blocked by the first, so it can be reported only
    // once the area lets go.
    Step();
    switch (c.way) {
        case VanishCase::Way::Destroyed: eng::Object::Destroy(first); break;
        case VanishCase::Way::Deactivated: first->SetActive(false); break;  // back to a pool
        case VanishCase::Way::ColliderOff: first->GetComponent<eng::Collider>()->SetEnabled(false); break;
    }
    // More than one step, so that a repeated exit or a second report of the new contact would show
    // up in the lists.
    Step(3);
    EXPECT_EQ(hits, (Names{"First", "Second"})) << c.name;
    EXPECT_EQ(exits, Names{c.exit}) << c.name;
    EXPECT_EQ(area->VirtualTarget()->gameObject()->name(), "Second");
}

INSTANTIATE_TEST_SUITE_P(Ways, HitAreaVanishedTarget,
                         testing::Values(VanishCase{"deactivated", VanishCase::Way::Deactivated, "First"},
                                         VanishCase{"collider off", VanishCase::Way::ColliderOff, "First"},
                                         VanishCase{"destroyed", VanishCase::Way::Destroyed, "<none>"}));

TEST_F(HitAreaTest, SetHitModeSetsTheTriggerFlagAndForgets) {
    HitArea* area = Area(HitArea::HitMode::Trigger, false);
    EXPECT_TRUE(area->collider()->isTrigger());
    Unit("Unit", {0, 0, 0});
    Step();
    ASSERT_NE(area->VirtualTarget(), nullptr);
    // The collider argument is left out and the area keeps its box. No step follows, so the checks
    // below show that the held contact is forgotten within the call itself.
    area->SetHitMode(HitArea::HitMode::Collision, true);
    EXPECT_FALSE(area->collider()->isTrigger());
    EXPECT_TRUE(area->isEnableInterrupt());
    EXPECT_EQ(area->VirtualTarget(), nullptr);
    EXPECT_EQ(area->Target(), nullptr);
}

TEST_F(HitAreaTest, BoxSizeIsReadAndWrittenThroughTheCollidersObject) {
    HitArea* area = Area(HitArea::HitMode::Trigger, false, {1, 2, 3});
    EXPECT_EQ(area->GetSizeByBox(), Vector3(1, 2, 3));
    area->SetSizeByBox({4, 4, 4});
    EXPECT_EQ(area->gameObject()->GetComponent<eng::BoxCollider>()->size(), Vector3(4, 4, 4));

    // An area over a sphere has no box to measure: reading gives the zero vector, and writing
    // changes nothing and does not add a box.
    GameObject* round = GameObject::Create("Round");
    auto* sphere = round->AddComponent<eng::SphereCollider>();
    HitArea* other = round->AddComponent<HitArea>();
    other->SetHitMode(HitArea::HitMode::Trigger, false, sphere);
    EXPECT_EQ(other->GetSizeByBox(), Vector3(0.0f));
    other->SetSizeByBox({9, 9, 9});  // nothing to size
    EXPECT_EQ(round->GetComponent<eng::BoxCollider>(), nullptr);
}

TEST_F(HitAreaTest, AnInactiveAreaReportsNothing) {
    HitArea* area = Area(HitArea::HitMode::Trigger, false);
    area->SetActive(false);
    // SetActive(false) also disabled the collider. Turning it back on lets contacts through, so
    // the empty list tests the area's own active check and not just missing physics contacts.
    area->collider()->SetEnabled(true);  // contacts arrive, the area ignores them
    Unit("Unit", {0, 0, 0});
    Step(2);
    EXPECT_TRUE(hits.empty());
}

}  // namespace
