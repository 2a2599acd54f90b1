// SearchArea: a sphere trigger that reports only what it holds inside its view cone.
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/resources/Resources.h"
#include "src/combat/SearchArea.h"
#include "tests/EngineFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using eng::GameObject;
using eng::Vector3;
using Names = std::vector<std::string>;

// The enemy template: a kinematic body facing +Z with a child search sphere of radius 5, cone 30° + 15°.
class SearchAreaTest : public test::EngineTest {
protected:
    void SetUp() override {
        Boot(test::HeadlessConfig({test::FixturesDir() + "/physics/areas"}));
        auto prefab = eng::Resources::Load<eng::Prefab>("Prefabs/SearchEnemy");
        ASSERT_TRUE(prefab);
        enemy = eng::Instantiate(prefab->root());
        area = enemy->GetComponentInChildren<SearchArea>();
        ASSERT_TRUE(area);
        area->OnHitEvent.Add([this](eng::Transform* t, Vector3 p) {
            hits.push_back(t ? t->gameObject()->name() : "<none>");
            points.push_back(p);
        });
        area->OnExitEvent.Add(
            [this](eng::Transform* t) { exits.push_back(t ? t->gameObject()->name() : "<none>"); });
        area->SetActive(true);
    }
    static GameObject* Unit(const std::string& name, Vector3 pos) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(pos);
        go->AddComponent<eng::SphereCollider>()->SetRadius(0.5f);
        go->AddComponent<eng::Rigidbody>()->SetIsKinematic(true);
        return go;
    }
    // The angle runs from +Z towards +X: 0 gives (0, 0, 3), 90 gives (3, 0, 0) and 180 gives (0,
    // 0, -3). The default distance of 3 lies inside the radius of 5, so the cone alone decides the
    // result.
    static Vector3 AtAngle(float degrees, float distance = 3) {
        const float r = degrees * eng::Mathf::Deg2Rad;
        return {distance * std::sin(r), 0, distance * std::cos(r)};
    }
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i)
            engine->Step(0.02f);
    }

    GameObject* enemy = nullptr;
    SearchArea* area = nullptr;
    Names hits, exits;
    std::vector<Vector3> points;
};

TEST_F(SearchAreaTest, AUnitInsideTheConeIsReportedWithTheClosestPointOfItsBounds) {
    GameObject* unit = Unit("Unit", {0, 0, 3});
    Step(3);
    EXPECT_EQ(hits, Names{"Unit"});
    // The unit's centre is at z = 3 and its radius is 0.5, so its nearest point to the enemy is at
    // 3 - 0.5 = 2.5.
    EXPECT_NEAR(points[0].z, 2.5f, 1e-5f);
    EXPECT_EQ(area->Target(), unit->transform());
    EXPECT_FLOAT_EQ(area->angle() + area->angleOffset(), 45.0f);
}

struct ConeCase {
    float degrees;
    bool reported;
};
class SearchAreaCone : public SearchAreaTest, public testing::WithParamInterface<ConeCase> {};

TEST_P(SearchAreaCone, TheOffsetWidensTheCone) {
    Unit("Unit", AtAngle(GetParam().degrees));
    Step(2);
    // The limit is 30 + 15 = 45 degrees to either side, so -40 and 40 are reported and 50 is not.
    EXPECT_EQ(hits.size(), GetParam().reported ? 1u : 0u) << GetParam().degrees << " degrees";
    EXPECT_NE(area->VirtualTarget(), nullptr) << "held either way";
}

INSTANTIATE_TEST_SUITE_P(Angles, SearchAreaCone,
                         testing::Values(ConeCase{0, true}, ConeCase{-40, true}, ConeCase{40, true},
                                         ConeCase{50, false}, ConeCase{90, false}, ConeCase{180, false}));

TEST_F(SearchAreaTest, AUnitHeldOutsideTheConeBlocksOthersAndLeavesWithAnEmptyTarget) {
    GameObject* behind = Unit("Behind", {0, 0, -3});
    Step();
    EXPECT_TRUE(hits.empty());
    EXPECT_EQ(area->VirtualTarget(), behind->transform());
    EXPECT_EQ(area->Target(), nullptr);

    Unit("Ahead", {0, 0, 3});
    Step(3);
    EXPECT_TRUE(hits.empty()) << "the held unit blocks the one in the cone";
    behind->transform()->SetPosition({0, 0, 2});  // into the cone, still inside the sphere
    Step(3);
    EXPECT_TRUE(hits.empty()) << "a held unit is not tested again";

    behind->transform()->SetPosition({0, 0, 40});
    Step();
    // Behind was held but did not pass the cone test, so Target() stayed null and the exit event
    // carries that null, not the unit.
    EXPECT_EQ(exits, Names{"<none>"});
    EXPECT_TRUE(hits.empty());
    Step();
    EXPECT_EQ(hits, Names{"Ahead"}) << "noticed at the next step";
}

TEST_F(SearchAreaTest, SetActiveForgetsTheHeldUnit) {
    Unit("Unit", {0, 0, 3});
    Step();
    // Switching off disables the collider and clears the held unit without raising the exit event.
    // The unit has not moved, so switching on again reports it a second time.
    area->SetActive(false);
    EXPECT_FALSE(area->sphereCollider()->enabled());
    EXPECT_EQ(area->VirtualTarget(), nullptr);
    Step(2);
    EXPECT_EQ(hits, Names{"Unit"});
    area->SetActive(true);
    Step();
    EXPECT_EQ(hits, (Names{"Unit", "Unit"}));
    EXPECT_TRUE(exits.empty());
}

TEST_F(SearchAreaTest, TheConeTurnsWithTheEnemy) {
    // Half a turn about Y points the cone at -Z, so a unit at z = -3, which is rejected while the
    // enemy faces +Z, is now straight ahead.
    enemy->transform()->SetRotation(eng::Quat::Euler(0, 180, 0));  // facing -Z
    Unit("Behind", {0, 0, -3});
    Step();
    EXPECT_EQ(hits, Names{"Behind"});
}

}  // namespace
