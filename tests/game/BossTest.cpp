// The boss and its fight: the standing motion after construction, the exchanges against an opponent
// that throws back or does not, the decided outcome, damage motions, lost throws, and the hits the boss
// ignores.
#include "engine/core/World.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/resources/Resources.h"
#include "engine/serialize/Reflect.h"
#include "src/combat/Boss.h"
#include "src/combat/Fireball.h"
#include "src/combat/FireballGenerator.h"
#include "src/combat/IFightTarget.h"
#include "src/combat/IFireballTarget.h"
#include "tests/EngineFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using eng::GameObject;
using eng::Vector3;
using State = Boss::ActionState;
using Motion = Boss::MotionType;
using AttackType = IFightTarget::AttackType;

// The other side of the fight, driven by the test: its flags are set by hand; it records the boss's
// fireballs that hit it and can throw one back.
class BossTestFighter : public eng::Component, public IFightTarget, public IFireballTarget {
    MR_TYPE(BossTestFighter, eng::Component)
    eng::Transform* transform() const override { return eng::Component::transform(); }
    AttackType FightAttackType() const override { return attackType; }
    bool IsFightReady() const override { return ready; }
    // Stays false even while this side throws back. The fights below still run to their end, so
    // the boss does not depend on seeing it turn true.
    bool IsFighting() const override { return false; }
    bool IsFightCompleted() const override { return false; }
    // The qualified call reaches the component's own function; an unqualified one would call this
    // override again without end.
    eng::GameObject* gameObject() const override { return eng::Component::gameObject(); }
    int FireballGroupId() const override { return PLAYER_GROUP_ID; }
    int AttackPower() const override { return -1; }
    // The size of this list serves as the count of landed boss fireballs, which the tests wait on.
    void DamageFromFireball(IFireballTarget* from) override { damagedBy.push_back(from); }
    void HitFromFireball(IFireballTarget* to) override { landedOn.push_back(to); }

    // Throws a fireball at the boss from in front of itself.
    void ThrowAt(const eng::Transform* boss) {
        Fireball* fireball = nullptr;
        const Vector3 start = transform()->position() + Vector3(0, 1, 0);
        // Needs a living generator, as the instance is used unchecked. If no fireball can be had,
        // nothing is thrown and the caller is not told.
        if (!FireballGenerator::Instance()->TryGetFireball(FireballGenerator::FireballType::Blue, this, start,
                                                            fireball))
            return;
        // Start and target are both raised by 1, so between two bodies on the same ground the
        // fireball flies level. The aim is fixed at the moment of the throw and does not follow
        // the boss.
        const Vector3 target = boss->position() + Vector3(0, 1, 0);
        fireball->StartMove(eng::Vec::Normalized(target - start), 10, 3);
    }

    AttackType attackType = AttackType::None;
    bool ready = true;
    std::vector<IFireballTarget*> damagedBy;
    std::vector<IFireballTarget*> landedOn;
};
MR_DEFINE_TYPE(BossTestFighter)

class BossTest : public test::EngineTest {
protected:
    void SetUp() override {
        // Has to come before the loads: it starts the engine with the folder in which the two
        // prefabs are looked up.
        Boot(test::HeadlessConfig({test::FixturesDir() + "/combat"}));
        auto generatorPrefab = eng::Resources::Load<eng::Prefab>("Prefabs/FireballGenerator");
        ASSERT_TRUE(generatorPrefab);
        generator = eng::Instantiate(generatorPrefab->root())->GetComponent<FireballGenerator>();
        auto prefab = eng::Resources::Load<eng::Prefab>("Prefabs/Boss");
        ASSERT_TRUE(prefab);
        boss = eng::Instantiate(prefab->root())->GetComponent<Boss>();
        ASSERT_TRUE(boss);
        boss->Init(nullptr);

        GameObject* go = GameObject::Create("Fighter");
        go->transform()->SetPosition({2, 0, 8});
        // Kinematic, so hits and gravity do not move the fighter while its collider can still be
        // struck.
        go->AddComponent<eng::Rigidbody>()->SetIsKinematic(true);
        auto* capsule = go->AddComponent<eng::CapsuleCollider>();
        capsule->SetRadius(0.5f);
        // With its centre at y = 1 a height of 2 covers y from 0 to 2, which puts the 1 unit
        // throwing height at the middle of the body.
        capsule->SetHeight(2.0f);
        capsule->SetCenter({0, 1, 0});
        fighter = go->AddComponent<BossTestFighter>();
    }
    // One step is 0.02 s of game time, so 50 steps make a second; the step counts in the tests are
    // chosen against the lengths of the motions.
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) engine->Step(0.02f);
    }
    // The goal staging's start of the fight, boss side.
    void StartFight(bool bossWins, int fightCount) {
        boss->SetActive(true);
        boss->StartFightStaging(fighter, bossWins, 10, 3, 1, fightCount);
    }
    // Steps until the boss has completed its fight (the fighter throwing back when it plays Fireball);
    // false after `seconds`.
    bool FightToTheEnd(float seconds) {
        // Remembers how many hits have been answered, so that each landing is answered by one
        // throw. Without it the fighter would throw again on every step after the first hit.
        size_t answered = 0;
        // The limit is game time, not real time: 20 seconds are about 1000 steps. A fight that
        // hangs ends here with false instead of blocking the run.
        for (int i = 0; i < static_cast<int>(seconds / 0.02f); ++i) {
            if (boss->IsFightCompleted()) return true;
            Step();
            if (fighter->attackType == AttackType::Fireball && fighter->damagedBy.size() > answered) {
                answered = fighter->damagedBy.size();
                fighter->ThrowAt(boss->transform());
            }
        }
        // Asked once more because the last step of the loop may have been the one that completed
        // the fight.
        return boss->IsFightCompleted();
    }

    FireballGenerator* generator = nullptr;
    Boss* boss = nullptr;
    BossTestFighter* fighter = nullptr;
};

TEST_F(BossTest, AfterConstructionTheBossStandsInactive) {
    // Read before any step: the state set up during construction has already moved on by one, and
    // Idle itself follows with the first step.
    EXPECT_EQ(boss->CurrentState(), State::IdleInit) << "Init runs at once and moves on";
    Step();
    EXPECT_EQ(boss->CurrentState(), State::Idle);
    EXPECT_EQ(boss->CurrentMotion(), Motion::Idle);
    EXPECT_FALSE(boss->IsActive());
    EXPECT_TRUE(boss->GetComponent<eng::Rigidbody>()->isKinematic());
    EXPECT_EQ(boss->FireballGroupId(), IFireballTarget::BOSS_GROUP_ID);
    EXPECT_EQ(boss->FightAttackType(), AttackType::Fireball);
    EXPECT_FALSE(boss->IsFightReady());
}

TEST_F(BossTest, StartingTheFightTurnsTheBossToItsOpponentAndArmsIt) {
    Step(2);
    // Straight along x from the boss but 3 units higher. A direction that kept the height would
    // have an x part of only 8/√73, about 0.94, and miss the 0.999 limit.
    fighter->transform()->SetPosition({8, 3, 0});
    StartFight(true, 3);
    EXPECT_GT(glm::dot(boss->transform()->forward(), Vector3(1, 0, 0)), 0.999f) << "flattened to the ground";
    EXPECT_EQ(boss->CurrentState(), State::AttackInit) << "the first run still saw the old readiness";
    EXPECT_TRUE(boss->IsFightReady());
    EXPECT_FALSE(boss->IsFightCompleted());
    Step();
    EXPECT_EQ(boss->CurrentState(), State::Attack);
    EXPECT_TRUE(boss->IsFighting());
    EXPECT_EQ(boss->CurrentMotion(), Motion::Attack);
}

struct FightCase {
    // Becomes the end of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    AttackType opponent;
    bool bossWins;
    int fightCount;
};
class BossFight : public BossTest, public testing::WithParamInterface<FightCase> {};

TEST_P(BossFight, TheFightPlaysOutToTheDecidedOutcome) {
    const FightCase& c = GetParam();
    fighter->attackType = c.opponent;
    Step(2);
    StartFight(c.bossWins, c.fightCount);
    ASSERT_TRUE(FightToTheEnd(20.0f));
    // The count has to match for both kinds of opponent and for either outcome: bossWins decides
    // the closing state, not the number of throws.
    EXPECT_EQ(boss->FightStagingAttackCount(), c.fightCount);
    EXPECT_EQ(fighter->damagedBy.size(), static_cast<size_t>(c.fightCount)) << "every boss fireball lands";
    EXPECT_TRUE(boss->IsFightReady());
    EXPECT_FALSE(boss->IsFighting());
    // The outcome state is entered at once (its motion plays inside the completing hit).
    EXPECT_EQ(boss->CurrentState(), c.bossWins ? State::Win : State::Lose);
    EXPECT_EQ(boss->CurrentMotion(), c.bossWins ? Motion::Happy : Motion::Death);
    // Two seconds after the end, long enough to show a further throw if the boss still had one
    // pending.
    Step(100);
    EXPECT_EQ(boss->FightStagingAttackCount(), c.fightCount) << "nothing more is thrown";
}

INSTANTIATE_TEST_SUITE_P(Cases, BossFight,
                         testing::Values(FightCase{"OnlyTheBossThrowsAndWins", AttackType::None, true, 3},
                                         FightCase{"OnlyTheBossThrowsAndLoses", AttackType::None, false, 3},
                                         FightCase{"ExchangeAndWin", AttackType::Fireball, true, 3},
                                         FightCase{"ExchangeAndLose", AttackType::Fireball, false, 3},
                                         FightCase{"EggGroupSingleFireball", AttackType::None, false, 1},
                                         FightCase{"EggGroupSingleExchange", AttackType::Fireball, true, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BossTest, AgainstAThrowingOpponentTheBossWaitsForTheFireballBack) {
    fighter->attackType = AttackType::Fireball;
    Step(2);
    StartFight(true, 3);
    // Bounded at 100 steps, or 2 s, so that a fireball that never lands fails the assertion below
    // instead of looping forever.
    for (int i = 0; i < 100 && fighter->damagedBy.empty(); ++i) Step();
    ASSERT_EQ(fighter->damagedBy.size(), 1u);
    EXPECT_EQ(fighter->damagedBy[0], boss);
    // For these 2 s the fighter deliberately does not answer, although its attack type says that
    // it throws.
    Step(100);
    EXPECT_EQ(boss->FightStagingAttackCount(), 1) << "its own landing does not release it";
    EXPECT_TRUE(boss->IsFighting());

    fighter->ThrowAt(boss->transform());
    for (int i = 0; i < 100 && boss->CurrentMotion() != Motion::Damage; ++i) Step();
    EXPECT_EQ(boss->CurrentMotion(), Motion::Damage);
    // The damage motion takes the readiness away, and that holds back the next attack until the
    // motion has ended.
    EXPECT_FALSE(boss->IsFightReady());
    for (int i = 0; i < 100 && boss->FightStagingAttackCount() < 2; ++i) Step();
    EXPECT_EQ(boss->FightStagingAttackCount(), 2) << "ready again after the damage motion, it attacks again";
}

TEST_F(BossTest, TheBossWaitsForItsOpponentToBeReady) {
    fighter->ready = false;
    Step(2);
    StartFight(true, 3);
    // Two seconds without progress: the boss stays in AttackInit and asks again on each step,
    // which is why a single step is enough once the flag turns.
    Step(100);
    EXPECT_EQ(boss->CurrentState(), State::AttackInit);
    EXPECT_FALSE(boss->IsFighting());
    fighter->ready = true;
    Step();
    EXPECT_EQ(boss->CurrentState(), State::Attack);
}

TEST_F(BossTest, AHitBeforeTheThrowLosesThatThrowAndRepeatedHitsDoNotRestartTheDamage) {
    Step(2);
    StartFight(true, 3);
    Step(5);  // 0.1 s into the attack: the fireball leaves at 0.4
    ASSERT_EQ(boss->CurrentMotion(), Motion::Attack);
    // Called directly instead of throwing a fireball, so the hit falls on an exact step and not
    // after a flight time.
    boss->DamageFromFireball(fighter);
    EXPECT_EQ(boss->CurrentMotion(), Motion::Damage);
    EXPECT_FALSE(boss->IsFightReady());
    Step(12);  // 0.24 s of the 0.5 s damage motion
    boss->DamageFromFireball(fighter);
    EXPECT_EQ(boss->CurrentMotion(), Motion::Damage);
    // The second hit came 0.24 s after the first, so a restarted motion would last until 0.74 s
    // and still be showing now.
    Step(16);  // 0.56 s after the first hit: the first damage motion has ended, a restarted one would not
    EXPECT_NE(boss->CurrentMotion(), Motion::Damage) << "the second hit did not restart it";
    EXPECT_TRUE(boss->IsFightReady());
    EXPECT_EQ(boss->FightStagingAttackCount(), 0) << "the interrupted throw is lost";
    for (int i = 0; i < 60 && boss->FightStagingAttackCount() == 0; ++i) Step();
    EXPECT_EQ(boss->FightStagingAttackCount(), 1) << "it attacks again";
}

TEST_F(BossTest, StrayHitsOutsideTheFightAreIgnored) {
    Step(2);
    boss->DamageFromFireball(fighter);  // inactive
    EXPECT_EQ(boss->CurrentMotion(), Motion::Idle);
    boss->SetActive(true);
    // Being active is not enough: until StartFightStaging has been called, neither taking nor
    // landing a hit may change the state, the motion or the flags.
    boss->DamageFromFireball(fighter);  // active during the run, but no fight yet
    boss->HitFromFireball(fighter);
    EXPECT_EQ(boss->CurrentState(), State::Idle);
    EXPECT_EQ(boss->CurrentMotion(), Motion::Idle);
    EXPECT_FALSE(boss->IsFightCompleted());
    EXPECT_FALSE(boss->IsFightReady());

    StartFight(false, 1);
    ASSERT_TRUE(FightToTheEnd(10.0f));
    Step(80);  // the death motion has ended and holds its last pose
    ASSERT_EQ(boss->CurrentState(), State::Lose);
    // Recorded instead of written out as Death, because a one-shot motion that has ended can read
    // as None. What matters is that the further hit leaves it unchanged.
    const Motion shown = boss->CurrentMotion();
    boss->DamageFromFireball(fighter);
    Step();
    EXPECT_EQ(boss->CurrentState(), State::Lose);
    EXPECT_EQ(boss->CurrentMotion(), shown) << "a completed boss does not die again";
}

TEST_F(BossTest, CompleteFightEndsTheFightOnceWithTheDecidedOutcome) {
    fighter->attackType = AttackType::Fireball;
    Step(2);
    StartFight(true, 3);
    // Leaves the boss 0.1 s into its attack, before its first throw, so the fight is ended with
    // none of its exchanges done.
    Step(5);
    boss->CompleteFight();
    EXPECT_TRUE(boss->IsFightCompleted());
    EXPECT_FALSE(boss->IsFighting());
    EXPECT_EQ(boss->CurrentState(), State::Win);
    EXPECT_EQ(boss->CurrentMotion(), Motion::Happy);
    Step();
    // Calling it again must change nothing: the boss stays in Win.
    boss->CompleteFight();
    EXPECT_EQ(boss->CurrentState(), State::Win);
}

TEST_F(BossTest, WithoutAGeneratorTheBossAttacksButCountsNothing) {
    // Destroyed at once, before the fight starts, so there is no generator when the moment of the
    // throw comes.
    eng::Object::DestroyImmediate(generator->gameObject());
    Step(2);
    StartFight(true, 3);
    // 1.2 s, well past the throw at 0.4 s. Without a fireball the count stays 0, and with no hit
    // to move the fight on the boss remains in the Attack state after its motion has ended.
    Step(60);
    EXPECT_EQ(boss->CurrentMotion(), Motion::None) << "the one-shot attack motion has ended";
    EXPECT_EQ(boss->CurrentState(), State::Attack);
    EXPECT_EQ(boss->FightStagingAttackCount(), 0);
    EXPECT_TRUE(fighter->damagedBy.empty());
}

}  // namespace
