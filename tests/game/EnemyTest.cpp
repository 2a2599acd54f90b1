// Road enemies: noticing a unit in the search cone, chasing it with forces, the attack loop with its
// timed throw, losing the unit, hit points, and standing still when the stage stops.
#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/resources/Resources.h"
#include "engine/serialize/Reflect.h"
#include "src/combat/Boss.h"
#include "src/combat/Enemy.h"
#include "src/combat/EnemyParam.h"
#include "src/combat/Fireball.h"
#include "src/combat/FireballGenerator.h"
#include "src/combat/IEnemyAttackTarget.h"
#include "src/combat/IFightTarget.h"
#include "src/combat/IFireballTarget.h"
#include "src/combat/SearchArea.h"
#include "tests/EngineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using eng::GameObject;
using eng::Vector3;
using Motion = Enemy::MotionType;

// A player unit as far as enemies care: something to chase that fireballs can hit.
class EnemyTestUnit : public eng::Component, public IEnemyAttackTarget, public IFireballTarget {
    MR_TYPE(EnemyTestUnit, eng::Component)
    eng::GameObject* gameObject() const override { return eng::Component::gameObject(); }
    // Puts the unit on the player's side. Fireballs do not hurt members of their own group, so
    // with the enemies' group id this unit would never be hit by them.
    int FireballGroupId() const override { return PLAYER_GROUP_ID; }
    int AttackPower() const override { return -1; }
    // Records the sender instead of losing hit points: the unit survives any number of hits, and a
    // test can ask both how many landed and who threw them.
    void DamageFromFireball(IFireballTarget* from) override { damagedBy.push_back(from); }
    void HitFromFireball(IFireballTarget*) override {}
    std::vector<IFireballTarget*> damagedBy;
};
MR_DEFINE_TYPE(EnemyTestUnit)

// A unit of the goal fight: always ready, throws nothing back.
class EnemyTestFighter : public EnemyTestUnit, public IFightTarget {
    MR_TYPE(EnemyTestFighter, EnemyTestUnit)
    eng::GameObject* gameObject() const override { return eng::Component::gameObject(); }
    // The qualified name matters: a plain transform() would call this override again without end.
    eng::Transform* transform() const override { return eng::Component::transform(); }
    // These fixed answers describe a target that is ready at once, never attacks and never
    // finishes, so what happens in the fight comes from the boss alone.
    AttackType FightAttackType() const override { return AttackType::None; }
    bool IsFightReady() const override { return true; }
    bool IsFighting() const override { return false; }
    bool IsFightCompleted() const override { return false; }
};
MR_DEFINE_TYPE(EnemyTestFighter)

// Something in the way that is no unit.
class EnemyTestProp : public eng::Component {
    // Has none of the target interfaces, so the enemy can tell it from a unit only by its
    // component, not by its body.
    MR_TYPE(EnemyTestProp, eng::Component)
};
MR_DEFINE_TYPE(EnemyTestProp)

class EnemyTest : public test::EngineTest {
protected:
    // Calls Boot itself in order to add the combat fixtures directory, where the simple test
    // templates come from. The enemy stands at the origin looking along +Z, so the positions in
    // the tests below are also offsets from it.
    void SetUp() override {
        Boot(test::HeadlessConfig({test::FixturesDir() + "/combat"}));
        auto generatorPrefab = eng::Resources::Load<eng::Prefab>("Prefabs/FireballGenerator");
        ASSERT_TRUE(generatorPrefab);
        generator = eng::Instantiate(generatorPrefab->root())->GetComponent<FireballGenerator>();
        enemy = MakeEnemy("Prefabs/Enemy", {0, 0, 0});
        ASSERT_TRUE(enemy);
    }
    // Returns null both when the template is missing and when it has no Enemy component. The new
    // enemy is still inactive, and each test decides when to call SetActive(true).
    Enemy* MakeEnemy(const char* path, Vector3 pos) {
        auto prefab = eng::Resources::Load<eng::Prefab>(path);
        if (!prefab) return nullptr;
        GameObject* go = eng::Instantiate(prefab->root());
        go->transform()->SetPosition(pos);
        return go->GetComponent<Enemy>();
    }
    // Builds a body that moves only when a test moves it: being kinematic, it ignores gravity and
    // the enemy's pushes. The capsule is 2 high with its centre at 1, so it stands on the ground
    // from 0 to 2. With isUnit false the body is the same and just the component differs.
    static GameObject* Unit(const std::string& name, Vector3 pos, bool isUnit = true) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(pos);
        go->AddComponent<eng::Rigidbody>()->SetIsKinematic(true);
        auto* capsule = go->AddComponent<eng::CapsuleCollider>();
        capsule->SetRadius(0.5f);
        capsule->SetHeight(2.0f);
        capsule->SetCenter({0, 1, 0});
        if (isUnit)
            go->AddComponent<EnemyTestUnit>();
        else
            go->AddComponent<EnemyTestProp>();
        return go;
    }
    // One physics step per frame.
    void Step(int n = 1) {
        // At 0.02 s a step, 50 steps make a second: Step(60) covers 1.2 s.
        for (int i = 0; i < n; ++i) engine->Step(0.02f);
    }
    eng::Rigidbody* Rigid() const { return enemy->GetComponent<eng::Rigidbody>(); }
    SearchArea* Search() const { return enemy->GetComponentInChildren<SearchArea>(); }

    FireballGenerator* generator = nullptr;
    Enemy* enemy = nullptr;
};

TEST_F(EnemyTest, AnEnemyStartsInactiveStandingAndKinematic) {
    Step();
    EXPECT_FALSE(enemy->IsActive());
    EXPECT_EQ(enemy->CurrentMotion(), Motion::Idle);
    EXPECT_TRUE(Rigid()->isKinematic());
    EXPECT_FALSE(Search()->IsActive());
    EXPECT_EQ(enemy->Hp(), 3);

    // The same spot as the "Ahead" case below, where an active enemy does notice the unit, so only
    // the inactive state can explain the missing target.
    Unit("Unit", {0, 0, 3});
    Step(3);
    EXPECT_EQ(enemy->LookTarget(), nullptr) << "an inactive enemy notices nothing";

    // Activation switches two things together: the body becomes dynamic, so that forces can move
    // it, and the search area starts looking.
    enemy->SetActive(true);
    EXPECT_FALSE(Rigid()->isKinematic());
    EXPECT_TRUE(Search()->IsActive());
}

// One placement of a body around an enemy at the origin that looks along +Z. The name becomes part
// of the test name, so it may hold only letters, digits and underscores.
struct DetectCase {
    const char* name;
    Vector3 position;
    bool isUnit;
    bool noticed;
};
class EnemyDetection : public EnemyTest, public testing::WithParamInterface<DetectCase> {};

TEST_P(EnemyDetection, OnlyAUnitInsideTheSearchConeStartsTheAttack) {
    const DetectCase& c = GetParam();
    enemy->SetActive(true);
    GameObject* unit = Unit("Unit", c.position, c.isUnit);
    Step(2);
    if (c.noticed) {
        EXPECT_EQ(enemy->LookTarget(), unit->transform());
        EXPECT_EQ(enemy->CurrentMotion(), Motion::Attack);
    } else {
        EXPECT_EQ(enemy->LookTarget(), nullptr);
        EXPECT_EQ(enemy->CurrentMotion(), Motion::Idle);
    }
}

// The two side positions separate angle from distance. (2.5, 0, 3) is about 40 degrees off the
// forward axis and 3.9 away, (3.5, 0, 1) about 74 degrees off and only 3.6 away, so the second is
// refused for its angle. "OutOfRange" is straight ahead and fails on distance alone, and
// "NotAUnit" repeats the position of "Ahead" with a prop.
INSTANTIATE_TEST_SUITE_P(Cases, EnemyDetection,
                         testing::Values(DetectCase{"Ahead", {0, 0, 3}, true, true},
                                         DetectCase{"InsideTheCone", {2.5f, 0, 3}, true, true},
                                         DetectCase{"BesideOutsideTheCone", {3.5f, 0, 1}, true, false},
                                         DetectCase{"Behind", {0, 0, -3}, true, false},
                                         DetectCase{"OutOfRange", {0, 0, 7}, true, false},
                                         DetectCase{"NotAUnit", {0, 0, 3}, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EnemyTest, TheEnemyChasesWithASteeringForceAndFacesTheUnit) {
    enemy->SetActive(true);
    GameObject* unit = Unit("Unit", {2, 0, 4});
    Step();  // noticed in the contact dispatch of this step
    ASSERT_EQ(enemy->LookTarget(), unit->transform());
    Step();  // the first push: sensitivity 5 × (direction × speed 2 − velocity 0) over one step of 0.02 s
    const Vector3 dir = eng::Vec::Normalized(Vector3(2, 0, 4));
    // The direction is about (0.447, 0, 0.894), which makes the expected velocity about 0.089 in x
    // and 0.179 in z after one push.
    EXPECT_NEAR(Rigid()->velocity().x, 0.2f * dir.x, 1e-3f);
    EXPECT_NEAR(Rigid()->velocity().z, 0.2f * dir.z, 1e-3f);

    // Each push removes a tenth of the gap to the wanted velocity, since 5 × 0.02 is 0.1. After 49
    // pushes 0.9^49, or about 0.6 %, of the gap is left, which puts the speed near 1.99 and well
    // inside the tolerance.
    Step(48);  // one second in all: the speed has settled near 2 towards the unit
    const Vector3 v = Rigid()->velocity();
    EXPECT_NEAR(eng::Vec::Magnitude(v), 2.0f, 0.1f);
    const Vector3 toUnit = eng::Vec::Normalized(unit->transform()->position() - enemy->transform()->position());
    EXPECT_GT(glm::dot(eng::Vec::Normalized(v), toUnit), 0.99f);
    EXPECT_GT(glm::dot(enemy->transform()->forward(), toUnit), 0.99f) << "it turns to face the unit";
    EXPECT_EQ(enemy->transform()->position().y, 0.0f);
    // The speed builds up gradually, so the first second covers about 1.6 units, some 1.4 of them
    // along z.
    EXPECT_GT(enemy->transform()->position().z, 1.0f) << "it has come closer";
}

TEST_F(EnemyTest, TheAttackRepeatsAndThrowsAtFourTenthsOfEveryPass) {
    enemy->SetActive(true);
    GameObject* unit = Unit("Unit", {0, 0, 4});
    auto* target = unit->GetComponent<EnemyTestUnit>();
    std::vector<float> throwTimes;
    // A throw is recognised by a rise in the number of active fireballs from one frame to the
    // next. This works because a fireball at speed 10 needs less than half a second for the 4
    // units and is gone long before the next throw.
    int before = 0;
    Fireball* first = nullptr;
    for (int i = 0; i < 150; ++i) {  // 3 s
        Step();
        const int now = generator->ActiveFireballCount();
        if (now > before) {
            throwTimes.push_back(eng::Time::time());
            if (!first) {
                ASSERT_EQ(generator->FindPool(FireballGenerator::FireballType::Red)->ActiveList().size(), 1u);
                first = generator->FindPool(FireballGenerator::FireballType::Red)->ActiveList()[0].get();
                EXPECT_EQ(first->From(), enemy);
                EXPECT_EQ(first->Speed(), 10.0f);
                EXPECT_FLOAT_EQ(first->LifeTime(), 2.0f);
                EXPECT_EQ(first->transform()->localScale(), Vector3(0.5f));
                EXPECT_GT(glm::dot(first->Direction(), enemy->transform()->forward()), 0.999f);
            }
        }
        before = now;
    }
    // The throws fall at about 0.42, 1.42 and 2.42 s; a fourth would come at 3.42 s, after the
    // loop has ended.
    ASSERT_EQ(throwTimes.size(), 3u) << "one throw per one-second pass";
    // One step of 0.02 s to notice the unit, then four tenths of the one-second pass. The
    // tolerance is two and a half steps.
    EXPECT_NEAR(throwTimes[0], 0.42f, 0.05f);
    EXPECT_NEAR(throwTimes[1] - throwTimes[0], 1.0f, 0.05f);
    EXPECT_NEAR(throwTimes[2] - throwTimes[1], 1.0f, 0.05f);
    EXPECT_EQ(target->damagedBy.size(), 3u) << "every throw lands on the unit";
    EXPECT_EQ(enemy->CurrentMotion(), Motion::Attack);
}

TEST_F(EnemyTest, LosingTheUnitEndsTheChaseAndTheAttackAtOnce) {
    enemy->SetActive(true);
    GameObject* unit = Unit("Unit", {0, 0, 3});
    Step(5);
    ASSERT_EQ(enemy->CurrentMotion(), Motion::Attack);
    // Far beyond the search range in a single jump, so one step has to be enough for the enemy to
    // let go.
    unit->transform()->SetPosition({0, 0, 40});
    Step();
    EXPECT_EQ(enemy->LookTarget(), nullptr);
    EXPECT_EQ(enemy->CurrentMotion(), Motion::Idle);
    // Counts the pool's whole list and not just the active fireballs, so one that was thrown and
    // has already ended would still show. A pool that does not exist yet counts as no throws.
    const int thrown = generator->FindPool(FireballGenerator::FireballType::Red)
                           ? static_cast<int>(generator->FindPool(FireballGenerator::FireballType::Red)->List().size())
                           : 0;
    // The unit left about 0.1 s into the pass, before the throw at 0.4 s. An attack that ran on
    // unseen would throw within these 2 s.
    Step(100);
    const auto* pool = generator->FindPool(FireballGenerator::FireballType::Red);
    EXPECT_EQ(pool ? static_cast<int>(pool->List().size()) : 0, thrown) << "no more throws";
    EXPECT_EQ(generator->ActiveFireballCount(), 0);

    GameObject* other = Unit("Other", {1, 0, 3});
    Step(2);
    EXPECT_EQ(enemy->LookTarget(), other->transform()) << "another unit is noticed";
}

// A unit the enemy is attacking dies: put back in the pool, its collider switched off, or destroyed.
// No physics exit comes for it; the search area raises one, once, and the enemy stands down.
TEST_F(EnemyTest, AUnitThatVanishesWhileHeldEndsTheAttackOnce) {
    enum class Gone { Deactivated, ColliderOff, Destroyed };
    for (const Gone gone : {Gone::Deactivated, Gone::ColliderOff, Gone::Destroyed}) {
        SCOPED_TRACE(static_cast<int>(gone));
        // Switching off and on again makes the enemy and its search area forget the previous
        // round, so each way of vanishing starts from the same state.
        enemy->SetActive(false);
        enemy->SetActive(true);
        GameObject* unit = Unit("Unit", {0, 0, 3});
        int exits = 0;
        SearchArea* area = enemy->GetSearchArea();
        ASSERT_TRUE(area);
        auto count = [&exits](eng::Transform*) { ++exits; };
        const auto handle = area->OnExitEvent.Add(count);
        // Long enough for the attack to begin but short of its throw, so no fireball is in the air
        // when the unit vanishes.
        Step(5);
        ASSERT_EQ(enemy->LookTarget(), unit->transform());
        ASSERT_EQ(enemy->CurrentMotion(), Motion::Attack);
        switch (gone) {
            case Gone::Deactivated: unit->SetActive(false); break;
            case Gone::ColliderOff: unit->GetComponent<eng::CapsuleCollider>()->SetEnabled(false); break;
            case Gone::Destroyed: eng::Object::DestroyImmediate(unit); break;
        }
        Step(3);
        // Three steps have run, so a missed exit would show as 0 and one raised anew in each step
        // as more than 1.
        EXPECT_EQ(exits, 1);
        EXPECT_EQ(enemy->LookTarget(), nullptr);
        EXPECT_EQ(enemy->CurrentMotion(), Motion::Idle) << "the standing motion";
        EXPECT_EQ(area->VirtualTarget(), nullptr);
        // The listener holds a reference to exits, which ends with this round, while the area
        // lives on. Left in place, it would write to a dead variable at the next exit.
        area->OnExitEvent.Remove(handle);
        // In the Destroyed round the pointer is already dangling and must not be touched. In the
        // other two the unit still exists and has to go before the next one is placed on the same
        // spot.
        if (gone != Gone::Destroyed) eng::Object::DestroyImmediate(unit);
        Step();
    }
}

TEST_F(EnemyTest, StoppingTheStageMakesTheEnemyStandStill) {
    enemy->SetActive(true);
    Unit("Unit", {0, 0, 4});
    Step(20);
    // Makes sure that the enemy really was moving, otherwise the unchanged position further down
    // would prove nothing.
    ASSERT_GT(eng::Vec::Magnitude(Rigid()->velocity()), 0.5f);
    enemy->SetActive(false);
    EXPECT_EQ(enemy->CurrentMotion(), Motion::Idle);
    EXPECT_TRUE(Rigid()->isKinematic());
    EXPECT_EQ(Search()->VirtualTarget(), nullptr) << "the search area forgets the unit";
    const Vector3 at = enemy->transform()->position();
    Step(30);
    // Exact equality is right here: a kinematic body gets no leftover velocity and no force. The
    // unit still stands in front of the enemy, so this also shows that the search stays off.
    EXPECT_EQ(enemy->transform()->position(), at);
    EXPECT_EQ(enemy->CurrentMotion(), Motion::Idle);
}

TEST_F(EnemyTest, WithoutAGeneratorTheAttackPlaysButThrowsNothing) {
    // The fixture's generator pointer dangles from here on, so this test must not use it again.
    eng::Object::DestroyImmediate(generator->gameObject());
    enemy->SetActive(true);
    auto* unit = Unit("Unit", {0, 0, 3})->GetComponent<EnemyTestUnit>();
    // 1.2 s takes the attack past its first throw at about 0.42 s, the moment at which the
    // generator is needed.
    Step(60);
    EXPECT_EQ(enemy->CurrentMotion(), Motion::Attack);
    EXPECT_TRUE(unit->damagedBy.empty());
}

// As each hit takes one point, hitsToDie is also the number of hit points the template starts
// with.
struct HpCase {
    const char* prefab;
    int hitsToDie;
};
class EnemyHitPoints : public EnemyTest, public testing::WithParamInterface<HpCase> {};

TEST_P(EnemyHitPoints, EachPlayerFireballTakesOneHitPointAndTheLastHidesTheEnemy) {
    // Ten units to the side of the fixture's own enemy, which takes no part in this test. The hits
    // are direct calls to DamageFromFireball, so no fireball has to fly.
    Enemy* e = MakeEnemy(GetParam().prefab, {10, 0, 0});
    ASSERT_TRUE(e);
    auto* player = Unit("Player", {10, 0, -20})->GetComponent<EnemyTestUnit>();
    e->DamageFromFireball(player);
    EXPECT_EQ(e->Hp(), GetParam().hitsToDie) << "inactive: ignored";

    e->SetActive(true);
    // Stops one hit short of death. With 3 hit points the loop leaves 2 and then 1; with a single
    // one it does not run at all, and the call after it kills at once.
    for (int i = 1; i < GetParam().hitsToDie; ++i) {
        e->DamageFromFireball(player);
        EXPECT_EQ(e->Hp(), GetParam().hitsToDie - i);
        EXPECT_TRUE(e->gameObject()->activeSelf());
    }
    e->DamageFromFireball(player);
    EXPECT_EQ(e->Hp(), 0);
    EXPECT_FALSE(e->IsActive());
    EXPECT_FALSE(e->gameObject()->activeSelf());
    // The enemy became inactive when it died, and an inactive enemy ignores damage; otherwise this
    // hit would take the count to -1.
    e->DamageFromFireball(player);
    EXPECT_EQ(e->Hp(), 0) << "a dead enemy cannot die twice";
}

INSTANTIATE_TEST_SUITE_P(Cases, EnemyHitPoints,
                         testing::Values(HpCase{"Prefabs/EnemyOneHp", 1}, HpCase{"Prefabs/Enemy", 3}));

TEST_F(EnemyTest, APlayerFireballInFlightHitsTheEnemy) {
    enemy->SetActive(true);
    // The thrower stands behind the enemy, so it is not noticed and the enemy stays where the
    // fireball is aimed.
    auto* player = Unit("Player", {0, 0, -20})->GetComponent<EnemyTestUnit>();
    Fireball* fireball = nullptr;
    ASSERT_TRUE(generator->TryGetFireball(FireballGenerator::FireballType::Blue, player, {0, 1, -3}, fireball));
    fireball->StartMove({0, 0, 1}, 10, 2);
    // In 0.6 s the fireball could cover 6 units, twice the distance to the enemy. It is still far
    // from its lifetime of 2 s, so if it no longer moves, the hit has stopped it.
    Step(30);
    EXPECT_EQ(enemy->Hp(), 2);
    EXPECT_FALSE(fireball->IsMove());
}

TEST_F(EnemyTest, EnemyFireballsPassThroughOtherEnemiesAndHitTheUnitBehind) {
    Enemy* front = MakeEnemy("Prefabs/Enemy", {0, 0, 2.5f});
    front->SetActive(true);
    enemy->SetActive(true);
    auto* unit = Unit("Unit", {0, 0, 4.5f})->GetComponent<EnemyTestUnit>();
    Step(40);
    EXPECT_EQ(front->Hp(), 3) << "same group: not hurt";
    // Looks for this particular thrower instead of counting hits, because the enemy in front
    // attacks the same unit and adds entries of its own.
    EXPECT_NE(std::find(unit->damagedBy.begin(), unit->damagedBy.end(), enemy), unit->damagedBy.end())
        << "the enemy behind hits the unit through the one in front";
}

// The shipped enemy and boss, as the stage places them: standing ahead of a group that runs towards +Z.
class ShippedEnemyTest : public test::EngineTest {
protected:
    // Boots without the combat fixtures directory, so the templates loaded here are the game's
    // own.
    void SetUp() override {
        Boot(test::HeadlessConfig());
        auto generatorPrefab = eng::Resources::Load<eng::Prefab>("Prefabs/Combat/FireballGenerator");
        ASSERT_TRUE(generatorPrefab);
        generator = eng::Instantiate(generatorPrefab->root())->GetComponent<FireballGenerator>();
        ASSERT_TRUE(generator);
    }
    static GameObject* Place(const char* path, Vector3 pos) {
        auto prefab = eng::Resources::Load<eng::Prefab>(path);
        if (!prefab) return nullptr;
        GameObject* go = eng::Instantiate(prefab->root());
        go->transform()->SetPosition(pos);
        return go;
    }
    // A unit the size of the smallest egg (the shipped Egg1 model's collider).
    template <class UnitType = EnemyTestUnit>
    static UnitType* Egg(Vector3 pos) {
        // The capsule reaches only from the ground to 0.42, against 2 for the body made by Unit(),
        // so a fireball that flies too high misses this one and would still hit the other.
        // UnitType selects the plain unit or the fighter that the boss needs.
        GameObject* go = GameObject::Create("Egg");
        go->transform()->SetPosition(pos);
        go->AddComponent<eng::Rigidbody>()->SetIsKinematic(true);
        auto* capsule = go->AddComponent<eng::CapsuleCollider>();
        capsule->SetRadius(0.17f);
        capsule->SetHeight(0.42f);
        capsule->SetCenter({0, 0.21f, 0});
        return go->AddComponent<UnitType>();
    }
    FireballGenerator* generator = nullptr;
};

TEST_F(ShippedEnemyTest, EnemyAndBossFaceTheOncomingGroup) {
    for (const char* path : {"Prefabs/Combat/Enemy", "Prefabs/Combat/Boss"}) {
        // Place sets only the position, so the direction checked below does not come from the
        // test. A forward z below -0.99 allows about 8 degrees of deviation.
        GameObject* go = Place(path, {0, 0, 20});
        ASSERT_TRUE(go) << path;
        engine->Step(0.02f);
        EXPECT_LT(go->transform()->forward().z, -0.99f) << path << " looks down the road, towards -Z";
        eng::Object::DestroyImmediate(go);
    }
}

TEST_F(ShippedEnemyTest, TheEnemySeesAnEggComingAndItsFireballsHitIt) {
    Enemy* enemy = Place("Prefabs/Combat/Enemy", {0, 0, 10})->GetComponent<Enemy>();
    ASSERT_TRUE(enemy);
    // Only about 3 units away, closer than the egg that is noticed later, so it is the angle that
    // keeps it from being seen.
    EnemyTestUnit* passed = Egg({0.5f, 0, 13});  // behind it: already run past
    enemy->SetActive(true);
    engine->Step(0.02f);
    EXPECT_EQ(enemy->LookTarget(), nullptr) << "a unit behind the enemy is outside its cone";
    passed->transform()->SetPosition({0, 0, 40});  // it runs on out of the search sphere
    engine->Step(0.02f);

    // This enemy looks towards -Z, so z = 5.5 is 4.5 units in front of its place at z = 10.
    EnemyTestUnit* egg = Egg({0, 0, 5.5f});
    engine->Step(0.02f);
    ASSERT_EQ(enemy->LookTarget(), egg->transform()) << "the egg ahead is seen";
    for (int i = 0; i < 100 && egg->damagedBy.empty(); ++i) engine->Step(0.02f);  // 2 s: two throws
    EXPECT_FALSE(egg->damagedBy.empty()) << "the fireball flies low enough to hit a small monster";
}

// The goal as the stage builds it: the group stands on the goal point, the boss 8 m behind it.
TEST_F(ShippedEnemyTest, TheBossesFightFireballsReachASmallMonsterOnTheGoalPoint) {
    const float goalZ = 100.0f;
    // The boss at 112 and the egg at 104 stand 8 apart, the distance at which the throw has to
    // come down low enough.
    Boss* boss = Place("Prefabs/Combat/Boss", {0, 0, goalZ + 12})->GetComponent<Boss>();
    ASSERT_TRUE(boss);
    boss->Init(nullptr);
    boss->SetActive(true);
    auto* egg = Egg<EnemyTestFighter>({0, 0, goalZ + 4});
    engine->Step(0.02f);
    boss->StartFightStaging(egg, true, 10, 3, 3, 3);
    // Ends with the first hit or after 3 s. Stopping at once is what lets the checks below expect
    // exactly one attack.
    for (int i = 0; i < 150 && egg->damagedBy.empty(); ++i) engine->Step(0.02f);
    ASSERT_FALSE(egg->damagedBy.empty()) << "the first throw hits the egg within 3 s";
    EXPECT_EQ(egg->damagedBy.front(), boss);
    EXPECT_EQ(boss->FightStagingAttackCount(), 1);
}

}  // namespace
