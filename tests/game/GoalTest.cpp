// Goal: raises OnGoalBeginEvent for every reported contact of a goal target while active.
#include "engine/core/World.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/resources/Resources.h"
#include "engine/serialize/Reflect.h"
#include "src/combat/HitArea.h"
#include "src/stage/Goal.h"
#include "src/stage/IGoalTarget.h"
#include "tests/EngineFixture.h"

#include <gtest/gtest.h>

namespace {

using eng::GameObject;
using eng::Vector3;

// Stands for a player unit: the only kind of object that finishes the run.
class GoalRunner : public eng::Component, public IGoalTarget {
    // The interface asks for no methods here: being an IGoalTarget is all that marks an object as
    // able to finish.
    MR_TYPE(GoalRunner, eng::Component)
};
MR_DEFINE_TYPE(GoalRunner)

class GoalTest : public test::EngineTest {
protected:
    void SetUp() override {
        Boot(test::HeadlessConfig({test::FixturesDir() + "/physics/areas"}));
        auto prefab = eng::Resources::Load<eng::Prefab>("Prefabs/Goal");
        ASSERT_TRUE(prefab);
        goal = eng::Instantiate(prefab->root())->GetComponent<Goal>();
        ASSERT_TRUE(goal);
        // Counts every raise, so a contact reported in several steps shows up as several begins.
        goal->OnGoalBeginEvent.Add([this] { ++begins; });
    }
    // The walkers differ only in the GoalRunner component; the names are labels and decide
    // nothing.
    static GameObject* Walker(const char* name, Vector3 pos, bool goalTarget) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(pos);
        go->AddComponent<eng::CapsuleCollider>()->SetRadius(0.4f);
        go->AddComponent<eng::Rigidbody>()->SetIsKinematic(true);
        if (goalTarget) go->AddComponent<GoalRunner>();
        return go;
    }
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i)
            engine->Step(0.02f);
    }

    Goal* goal = nullptr;
    int begins = 0;
};

TEST_F(GoalTest, OnlyGoalTargetsFinishAndOnlyWhileActive) {
    EXPECT_FALSE(goal->IsActive());
    Walker("Unit", {0, 0, 0}, true);
    Step(2);
    EXPECT_EQ(begins, 0) << "inactive until the stage starts";

    goal->SetActive(true);
    EXPECT_TRUE(goal->IsActive());
    Walker("Enemy", {1, 0, 0}, false);
    // Both bodies touch the goal for three steps. The unit is reported once in each, which makes
    // 3; a goal that fired once per run would give 1.
    Step(3);
    // The hit area takes turns between the two (interruption on): the unit's turns count, each one.
    EXPECT_EQ(begins, 3);

    goal->SetActive(false);
    Step(2);
    EXPECT_EQ(begins, 3) << "contacts while the stage is stopped raise nothing";
}

TEST_F(GoalTest, EnemiesAndFireballsRaiseNothing) {
    goal->SetActive(true);
    Walker("Enemy", {0, 0, 0}, false);
    // A plain walker named after a fireball, which shows that any body without the goal interface
    // is ignored.
    Walker("Fireball", {2, 0, 0}, false);
    Step(4);
    EXPECT_EQ(begins, 0);
}

TEST_F(GoalTest, AHitAreaReportingWhileTheGoalIsOffRaisesNothing) {
    HitArea* area = goal->gameObject()->GetComponent<HitArea>();
    area->SetActive(true);  // the area reports, the goal itself is off
    Walker("Unit", {0, 0, 0}, true);
    Step(2);
    // Proves that the contact did reach the hit area, so the zero below comes from the goal's own
    // active check and not from a missed overlap.
    EXPECT_NE(area->Target(), nullptr);
    EXPECT_EQ(begins, 0);
}

TEST_F(GoalTest, MarksItsPointsAndScalesItsModelToAWidth) {
    ASSERT_NE(goal->GoalPoint(), nullptr);
    EXPECT_EQ(goal->GoalPoint()->gameObject()->name(), "GoalPoint");
    EXPECT_EQ(goal->BossPoint()->gameObject()->name(), "BossPoint");
    goal->transform()->SetPosition({0, 0, 100});
    // The point sits 12 units further along z than the goal, so moving the goal to 100 puts it at
    // 112.
    EXPECT_NEAR(goal->BossPoint()->position().z, 112.0f, 1e-4f) << "the boss point moves with the goal";
    goal->SetWidth(10);
    const Vector3 s = goal->transform()->Find("Model")->localScale();
    // Width 10 gives a scale of 10.5 on x and z alike, while the height stays 1.
    EXPECT_EQ(s, Vector3(10.5f, 1, 10.5f));
}

TEST_F(GoalTest, DestroyingTheGoalUnsubscribesFromItsHitArea) {
    HitArea* area = goal->gameObject()->GetComponent<HitArea>();
    EXPECT_EQ(area->OnHitEvent.Count(), 1u);
    // Destroys the component alone; its object and the hit area live on, and a handler left behind
    // would be called on a goal that no longer exists.
    eng::Object::DestroyImmediate(goal);
    EXPECT_TRUE(area->OnHitEvent.empty());
}

}  // namespace
