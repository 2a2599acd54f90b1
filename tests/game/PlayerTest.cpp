// A player unit and the shared status: experience turning into steps and models, the level bounds of
// each monster type, the events of the status record, the stage-object check of panels and gates, the
// automatic shots while running and the fight at the goal. On the game's player unit template, with
// level curves of round numbers (tests/fixtures/units): Egg step 2 at 10; Dragon steps at 10 and 30;
// HermitCrab at 20 and 60.
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/serialize/Reflect.h"
#include "src/combat/Fireball.h"
#include "src/combat/IFightTarget.h"
#include "src/stage/StageManager.h"
#include "src/stage/StageObjectBase.h"
#include "src/tables/StageSettingsDataTable.h"
#include "src/units/Character.h"
#include "src/units/CharacterManagement.h"
#include "src/units/Player.h"
#include "src/units/PlayerGroup.h"
#include "tests/EngineFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

using PlayerMonsterType = GameDefine::PlayerMonsterType;
using UnitState = Player::ActionState;

// ---------------------------------------------------------------------------------------------------
// StatusData

TEST(PlayerStatusDataTest, StepTypeAndProgressReportEveryCallWithTheOldValue) {
    // The record is tested on its own here, with no stage or group. The listeners append to local
    // vectors, and the checks read them right after each setter returns, so the events must be
    // sent inside the setter and not on a later frame.
    Player::StatusData status;
    std::vector<std::pair<int, int>> steps;
    std::vector<std::pair<float, float>> progress;
    int monsters = 0;
    status.OnChangeStepEvent.Add([&](int a, int b) { steps.emplace_back(a, b); });
    status.OnChangeNextStepProgressEvent.Add([&](float a, float b) { progress.emplace_back(a, b); });
    // The old value must be the enum's default, so this listener fits only the first type change
    // of a fresh record. The counter shows that it ran at all, because expectations inside a
    // listener that is never called would pass unnoticed.
    status.OnChangeMonsterEvent.Add([&](PlayerMonsterType a, PlayerMonsterType b) {
        EXPECT_EQ(a, PlayerMonsterType{});
        EXPECT_EQ(b, PlayerMonsterType::Dragon);
        ++monsters;
    });

    status.SetStep(2);
    status.SetStep(2);
    EXPECT_THAT(steps, testing::ElementsAre(std::pair{0, 2}, std::pair{2, 2})) << "also when unchanged";
    status.SetNextStepProgress(0.5f);
    EXPECT_THAT(progress, testing::ElementsAre(std::pair{0.0f, 0.5f}));
    status.SetMonsterType(PlayerMonsterType::Dragon);
    EXPECT_EQ(monsters, 1);
    EXPECT_EQ(status.MonsterType(), PlayerMonsterType::Dragon);

    // The other setters store silently.
    status.SetExp(7);
    status.SetMinExp(1);
    status.SetMaxExp(9);
    status.SetMinStep(1);
    status.SetMaxStep(3);
    status.SetMonsterAttribute(GameDefine::MonsterAttribute::Water);
    status.SetInitMonsterType(PlayerMonsterType::Egg);
    // The counts still match the two SetStep calls and the single SetNextStepProgress call, which
    // shows that none of the setters above raised either event.
    EXPECT_EQ(steps.size(), 2u);
    EXPECT_EQ(progress.size(), 1u);
    EXPECT_EQ(std::tuple(status.Exp(), status.MinExp(), status.MaxExp(), status.MinStep(), status.MaxStep()),
              std::tuple(7, 1, 9, 1, 3));
}

// ---------------------------------------------------------------------------------------------------
// Players in a group on the bare test stage

// A course object standing at a z and lane (panels and gates are such objects).
class TestStageObject : public StageObjectBase {
    MR_TYPE(TestStageObject, StageObjectBase)
    void Init(StageManager*) override {}
    // Stores the flag and does nothing else, so switching the object has no further effect of its
    // own in these tests.
    void SetActive(bool isActive) override { m_IsActive = isActive; }
};
MR_DEFINE_TYPE(TestStageObject)

// An opponent at the goal whose readiness the test sets.
class TestOpponent : public eng::Component, public IFightTarget {
    MR_TYPE(TestOpponent, eng::Component)
    eng::Transform* transform() const override { return eng::Component::transform(); }
    // The opponent claims to throw, but it never launches anything. The tests deliver its hits by
    // calling DamageFromFireball on a unit's model, which lets them choose the exact frame of each
    // hit.
    AttackType FightAttackType() const override { return AttackType::Fireball; }
    bool IsFightReady() const override { return ready; }
    bool IsFighting() const override { return false; }
    bool IsFightCompleted() const override { return completed; }
    // Ready by default, so a fight can go on without further setup. Setting it to false holds a
    // throwing unit in AttackInit.
    bool ready = true;
    // Setting this to true tells the group that the opponent is through, which ends the fight even
    // if the units were never hit.
    bool completed = false;
};
MR_DEFINE_TYPE(TestOpponent)

// A fireball source (enemies and the boss take one hit point per fireball).
struct TestSource : IFireballTarget {
    // The source stands for no scene object. It is only passed as the origin of a hit, so taking
    // damage has to work with a null object here.
    eng::GameObject* gameObject() const override { return nullptr; }
    int FireballGroupId() const override { return 2; }
    int AttackPower() const override { return -1; }
    void DamageFromFireball(IFireballTarget*) override {}
    void HitFromFireball(IFireballTarget*) override {}
};

class PlayerTest : public test::EngineTest {
protected:
    // The order matters: the engine boots, one frame loads the level table, then the stage is
    // looked up, initialised and created. Only after that are the units counted and the first one
    // fetched, since the tests build on a complete group.
    void SetUp() override {
        std::vector<std::string> mounts = eng::Resources::DefaultMounts();
        // The unit fixtures go in front of the default mounts, because the expected numbers in
        // these tests come from their round level curves.
        mounts.insert(mounts.begin(), test::FixturesDir() + "/units");
        eng::EngineConfig cfg = test::HeadlessConfig(mounts);
        cfg.firstScene = "UnitsStage";
        Boot(std::move(cfg));
        Frames(1);  // the level table loads
        stage = eng::FindObjectOfType<StageManager>();
        group = eng::FindObjectOfType<PlayerGroup>();
        // A fatal failure here leaves SetUp, and GoogleTest then skips the test body, so no test
        // runs with a null stage or group.
        ASSERT_TRUE(stage && group);
        stage->Init();
        stage->Create({}, StageSettingsDataTable::Data{});
        // Several tests depend on five units: Remove(4) must leave exactly one, and the step event
        // test expects at least five reports for each change.
        ASSERT_EQ(group->Count(), 5);
        status = group->CurrentStatusData();
        // Subscribed after Create, so the events of the setup are not recorded. Only the new step
        // is kept. A type change made by a test is recorded too, so tests that examine the list
        // clear it first.
        status->OnChangeStepEvent.Add([this](int, int b) { stepEvents.push_back(b); });
        // A plain pointer to a unit that the group's list holds. Tests that call Remove(4) go on
        // using it, so removal has to spare the unit at the front of the list.
        player = group->PlayerList()[0].get();
    }

    // Places an object by z and lane, the two values that the stage-object check compares. The
    // units stand in lane 0 in these tests, so an object in lane 1 is refused.
    TestStageObject* Object(float z, int lane) {
        auto* o = eng::GameObject::Create("Object")->AddComponent<TestStageObject>();
        o->transform()->SetPosition({0, 0, z});
        o->SetLaneIndex(lane);
        return o;
    }

    StageManager* stage = nullptr;
    PlayerGroup* group = nullptr;
    Player::StatusData* status = nullptr;
    Player* player = nullptr;
    std::vector<int> stepEvents;
};

TEST_F(PlayerTest, TheFirstTypeSetsTheStatusBoundsFromItsLevelCurve) {
    EXPECT_EQ(status->MonsterType(), PlayerMonsterType::Egg);
    EXPECT_EQ(status->InitMonsterType(), PlayerMonsterType::Egg);
    EXPECT_EQ(std::tuple(status->MinExp(), status->MaxExp(), status->MinStep(), status->MaxStep()),
              std::tuple(0, 10, 1, 2));
    // The crab's curve begins at 0 like the egg's, so only the upper bounds move: the most
    // experience from 10 to 60, and the last step from 2 to 3.
    group->SetUseMonster(PlayerMonsterType::HermitCrab, 1);
    EXPECT_EQ(std::tuple(status->MinExp(), status->MaxExp(), status->MinStep(), status->MaxStep()),
              std::tuple(0, 60, 1, 3));
}

// Experience set on a Dragon group: the step, the shown model and the progress to the next step.
struct ExpCase {
    int exp;
    int step;
    // The share of the way from the start of the current step to the start of the next. For a
    // Dragon at 20 it is (20 - 10) / (30 - 10) = 0.5, and at 5 it is 5 / 10 = 0.5.
    float progress;
    // What the status holds afterwards. It differs from exp only when the input lies above the
    // curve: 500 is stored as 30.
    int sharedExp;
};

class PlayerExpTest : public PlayerTest, public testing::WithParamInterface<ExpCase> {};

TEST_P(PlayerExpTest, ExperienceGivesTheStepModelAndProgress) {
    const ExpCase& c = GetParam();
    group->SetUseMonster(PlayerMonsterType::Dragon, 1);
    group->SetExp(c.exp);
    EXPECT_EQ(status->Step(), c.step);
    EXPECT_EQ(status->Exp(), c.sharedExp);
    EXPECT_FLOAT_EQ(status->NextStepProgress(), c.progress);
    for (const auto& p : group->PlayerList()) {
        CharacterManagement* models = p->CurrentCharacterGroup();
        EXPECT_EQ(models->CurrentStep(), c.step);
        // Steps count from 1 and the list from 0, so step 3 must show the model at index 2. Each
        // unit is checked, since the whole group has to change its look together.
        EXPECT_EQ(models->CurrentCharacter(), models->StepDataList()[static_cast<size_t>(c.step - 1)].GetCharacter());
    }
}

// A threshold already belongs to the step it opens: 10 gives step 2 with progress 0, not step 1
// with progress 1.
INSTANTIATE_TEST_SUITE_P(Dragon, PlayerExpTest,
                         testing::Values(ExpCase{0, 1, 0.0f, 0}, ExpCase{5, 1, 0.5f, 5},
                                         ExpCase{10, 2, 0.0f, 10}, ExpCase{20, 2, 0.5f, 20},
                                         ExpCase{30, 3, 1.0f, 30},  // the last step: both bounds are 30
                                         ExpCase{500, 3, 1.0f, 30}));

TEST_F(PlayerTest, TheStepEventComesWithEveryChangeEvenWithoutANewStep) {
    group->SetUseMonster(PlayerMonsterType::Dragon, 1);
    stepEvents.clear();
    group->SetExp(3);
    // The number of reports for one change is measured rather than fixed, as a unit may report
    // more than once. The second change must then add the same number, although 3 and 4 both lie
    // in step 1, below 10.
    const size_t perChange = stepEvents.size();
    EXPECT_GE(perChange, 5u) << "once per unit at least";
    group->SetExp(4);
    EXPECT_EQ(stepEvents.size(), 2 * perChange);
    EXPECT_THAT(stepEvents, testing::Each(1));
}

TEST_F(PlayerTest, ExperiencePushedPastTheBoundLeavesTheSharedExperienceOnTheBound) {
    group->SetUseMonster(PlayerMonsterType::Dragon, 1);
    // One unit is enough to move the shared value. The calls below go through the same unit, to
    // compare its own counter with the status.
    player->SetExp(30);
    EXPECT_EQ(status->Exp(), 30);
    player->SetExp(45);  // the counter stands on its bound and reports nothing
    EXPECT_EQ(player->Exp(), 30);
    EXPECT_EQ(status->Exp(), 30);
    // From 0 straight past the top in one panel: the counter stays silent, the shared value still follows,
    // so the next panel counts from 30 and not from 0.
    group->SetExp(0);
    player->SetExp(500);
    EXPECT_EQ(status->Exp(), 30);
}

TEST_F(PlayerTest, AnExperienceBelowZeroFallsBackToTheFirstTypeAtExperienceZero) {
    // The second argument is the step to start on. Step 3 of the crab begins at 60, so the
    // experience moves there as well.
    group->SetUseMonster(PlayerMonsterType::HermitCrab, 3);
    ASSERT_EQ(status->Step(), 3);
    ASSERT_EQ(status->Exp(), 60) << "on the top bound: the counter will not report the fall below 0";
    group->SetExp(-5);
    EXPECT_EQ(status->MonsterType(), PlayerMonsterType::Egg);
    EXPECT_EQ(status->Exp(), 0);
    EXPECT_EQ(status->Step(), 1);
    for (const auto& p : group->PlayerList()) {
        // The fall back has to reach each unit's type, model step and own counter. A unit left on
        // the crab would no longer match the shared status.
        EXPECT_EQ(p->CurrentCharacterGroupData()->MonsterType(), PlayerMonsterType::Egg);
        EXPECT_EQ(p->CurrentCharacterGroup()->CurrentStep(), 1);
        EXPECT_EQ(p->Exp(), 0);
    }
    EXPECT_FLOAT_EQ(status->NextStepProgress(), 0.0f) << "progress from the group's real experience";
}

TEST_F(PlayerTest, ATypeWithASmallerMaximumClampsTheCounterSilently) {
    group->SetUseMonster(PlayerMonsterType::HermitCrab, 1);
    group->SetExp(50);
    ASSERT_EQ(status->Exp(), 50);
    // The 50 gathered as a crab is more than a Dragon can hold, so the counter drops to 30, the
    // start of the Dragon's step 3.
    group->SetUseMonster(PlayerMonsterType::Dragon, 3);  // the last step of a dragon: 30
    EXPECT_EQ(player->Exp(), 30);
    EXPECT_EQ(status->Step(), 3);
    EXPECT_EQ(status->Exp(), 30) << "setting the step reports the counter";

    // Only switching: the counter is clamped, the shared value stays until the next report.
    group->SetUseMonster(PlayerMonsterType::HermitCrab, 3);
    group->SetExp(55);
    ASSERT_EQ(status->Exp(), 55);
    // This overload picks the type by attribute and switches this one unit, not the group. Its
    // counter goes from 55 to 30 while the status keeps 55, so the two may differ until the next
    // report.
    player->SetUseMonster(GameDefine::MonsterAttribute::Fire);  // Fire = Dragon
    EXPECT_EQ(player->Exp(), 30);
    EXPECT_EQ(status->Exp(), 55);
}

TEST_F(PlayerTest, TheModelCarriesTheStepAndTheMotionToTheNextType) {
    group->SetMoveActive(true);  // running
    group->SetUseMonster(PlayerMonsterType::Dragon, 2);
    // A few frames let the running motion reach the dragon model before its state is read.
    Frames(5);
    CharacterManagement* dragon = player->CurrentCharacterGroup();
    ASSERT_EQ(dragon->CurrentAnimationState(), static_cast<int>(Player::MotionType::Run));
    player->SetUseMonster(PlayerMonsterType::HermitCrab);
    CharacterManagement* crab = player->CurrentCharacterGroup();
    EXPECT_NE(crab, dragon);
    // The old model is switched off but still exists, as this line reads it after the change.
    EXPECT_FALSE(dragon->gameObject()->activeSelf());
    EXPECT_TRUE(crab->gameObject()->activeSelf());
    EXPECT_EQ(crab->CurrentAnimationState(), static_cast<int>(Player::MotionType::Run));
    // The state that the management records and the state of the new model's own animation
    // controller must agree. Otherwise the crab could be noted as running while it plays something
    // else.
    EXPECT_EQ(crab->CurrentCharacter()->GetAnimController()->CurrentState(),
              static_cast<int>(Player::MotionType::Run));
}

TEST_F(PlayerTest, AJoiningUnitTakesTheGroupsExperienceAsItStands) {
    struct Case {
        int exp;   // the group's experience when the unit joins
        int step;  // its step then
    };
    // Dragon steps: 1 from 0, 2 from 10, 3 at 30 (the most).
    for (const Case c : {Case{20, 2}, Case{10, 2}, Case{29, 2}, Case{0, 1}, Case{30, 3}}) {
        SCOPED_TRACE(c.exp);
        // Each pass starts again from a Dragon at step 1, but the units added earlier stay, so the
        // group grows from 5 to 15 over the five cases.
        group->SetUseMonster(PlayerMonsterType::Dragon, 1);
        group->SetExp(c.exp);
        ASSERT_EQ(status->Step(), c.step);
        stepEvents.clear();
        group->Add(2);
        // The two new units are expected at the end of the list, so the last two entries are
        // checked.
        for (Player* late : {group->PlayerList().back().get(), group->PlayerList()[group->Count() - 2].get()}) {
            EXPECT_EQ(late->CurrentCharacterGroupData()->MonsterType(), PlayerMonsterType::Dragon);
            EXPECT_EQ(late->CurrentCharacterGroup()->CurrentStep(), c.step);
            EXPECT_EQ(late->Exp(), c.exp);
        }
        EXPECT_EQ(status->Step(), c.step);
        EXPECT_EQ(status->Exp(), c.exp) << "joining never lowers the group's experience";
        // Each also accepts an empty list, so joining may raise no step event at all. It may not
        // raise one with a different step.
        EXPECT_THAT(stepEvents, testing::Each(c.step)) << "the group never shows another step meanwhile";
        // The next gain must move old and new units alike, with the cap applied: 20 becomes 25,
        // while 29 and 30 both end at 30.
        group->SetExp(c.exp + 5);
        for (const auto& p : group->PlayerList()) EXPECT_EQ(p->Exp(), std::min(c.exp + 5, 30)) << "in step";
    }
}

// ---- Stage objects ----

TEST_F(PlayerTest, AStageObjectActsOnceAndOnlyBeyondTheLastOneProcessed) {
    // The mark of the last passed z starts at 0 and an object must lie strictly beyond it, so z 0
    // is refused just like z -3.
    EXPECT_FALSE(player->CheckStageObjectProcessing(Object(0.0f, 0))) << "z 0 never acts at the start";
    EXPECT_FALSE(player->CheckStageObjectProcessing(Object(-3.0f, 0)));
    EXPECT_FLOAT_EQ(group->LastPassingPosZ(), 0.0f);

    TestStageObject* first = Object(10.0f, 0);
    TestStageObject* beside = Object(10.0f, 0);
    EXPECT_TRUE(player->CheckStageObjectProcessing(first));
    EXPECT_FLOAT_EQ(group->LastPassingPosZ(), 10.0f);
    // The mark belongs to the group, not to the unit. The first unit moved it to 10, so a second
    // unit finds an object at 10 no longer ahead.
    EXPECT_FALSE(group->PlayerList()[1]->CheckStageObjectProcessing(beside)) << "the same z: only one acts";
    EXPECT_FALSE(player->CheckStageObjectProcessing(first)) << "once for the whole group";

    EXPECT_FALSE(player->CheckStageObjectProcessing(Object(12.0f, 1))) << "another lane is refused";
    EXPECT_FLOAT_EQ(group->LastPassingPosZ(), 12.0f) << "yet counts as passed";
    // Lane 0 would fit, but the refused object at 12 has already moved the mark past 11.
    EXPECT_FALSE(player->CheckStageObjectProcessing(Object(11.0f, 0)));

    // With the distance check off, an object that has already acted is accepted again, and the
    // mark neither blocks the call nor moves.
    EXPECT_TRUE(player->CheckStageObjectProcessing(first, false)) << "without the distance: lane only";
    EXPECT_FLOAT_EQ(group->LastPassingPosZ(), 12.0f);
}

// ---- Automatic shots ----

TEST_F(PlayerTest, RunningUnitsShootAtTheTargetFromTheFirstFrameThenEveryInterval) {
    auto generator = eng::Resources::Load<eng::Prefab>("Prefabs/Combat/FireballGenerator");
    eng::Instantiate(generator->root());
    // Eggs cannot throw, so the group has to become a type that can before the shots are tested.
    group->SetUseMonster(PlayerMonsterType::Dragon, 1);
    eng::GameObject* target = eng::GameObject::Create("Target");
    // Seen from the origin the direction is (0.6, 0, 0.8). The later check asks only for x above
    // 0.3, which leaves room for the unit's own position and for a turn still under way.
    target->transform()->SetPosition({6.0f, 0.0f, 8.0f});

    player->StartFireballAttack(0.5f, 10.0f, 0.2f);
    player->SetFireballAttackTarget(target->transform());
    player->ChangeStatus(Player::Status::Move);
    auto shots = [] { return eng::FindObjectsOfType<Fireball>().size(); };
    Frames(1);
    EXPECT_EQ(shots(), 1u) << "the count starts at the interval: the first shot leaves at once";
    Frames(20);  // 1/3 s: the next shot waits for the interval
    EXPECT_EQ(shots(), 0u) << "its 0.2 s life is over";
    // This makes 36 frames, or 0.6 s at 60 frames a second. The second shot left at about 0.5 s
    // and is roughly 0.1 s old, so it is still within its 0.2 s life.
    Frames(15);
    EXPECT_EQ(shots(), 1u);

    // Turning: towards the target, flattened to the ground.
    const eng::Vector3 f = player->transform()->forward();
    EXPECT_NEAR(f.y, 0.0f, 1e-4f);
    EXPECT_GT(f.x, 0.3f);

    player->StopFireballAttack();
    EXPECT_EQ(player->FireballTarget(), nullptr);
    EXPECT_FALSE(player->IsEnableFireballAttack());
    Frames(40);
    EXPECT_EQ(shots(), 0u);
}

TEST_F(PlayerTest, WithoutATargetARunningUnitTurnsBackToStraightAhead) {
    group->SetUseMonster(PlayerMonsterType::Dragon, 1);
    // Shooting is switched on but no target is set, so the unit has nothing to turn to and must
    // come back from the 90 degrees given below. It has 120 frames, or 2 s, to get within one
    // degree.
    player->StartFireballAttack(1.0f, 10.0f, 1.0f);
    player->ChangeStatus(Player::Status::Move);
    player->transform()->SetRotation(eng::Quat::Euler(0, 90, 0));
    Frames(120);
    EXPECT_NEAR(eng::Quat::Angle(player->transform()->rotation(), eng::Quat::Identity()), 0.0f, 1.0f);
}

// ---- The fight at the goal ----

TEST_F(PlayerTest, AUnitThatCannotThrowCountsTheHitsItTakesAndCompletes) {
    // Eggs cannot throw: each hit counts, and the hit after the last exchange completes the unit.
    group->Remove(4);
    ASSERT_EQ(group->Count(), 1);
    auto* boss = eng::GameObject::Create("Boss")->AddComponent<TestOpponent>();
    boss->transform()->SetPosition({0, 0, 10});
    // The second argument decides the outcome: false ends in Lose, true in Win. The last one is
    // the number of hits the opponent will land, here 2, so the first hit only counts and the
    // second completes the unit.
    group->StartFightStaging(boss, false, 10, 3, 3, 2);
    EXPECT_EQ(player->FightAttackType(), IFightTarget::AttackType::None);
    EXPECT_EQ(group->FightAttackType(), IFightTarget::AttackType::None)
        << "nobody in the group can throw: the boss must not wait for the group's fireballs";
    EXPECT_NEAR(player->transform()->forward().z, 1.0f, 1e-4f) << "the unit faces the opponent";
    // A unit that cannot throw has nothing to wait for: it swings between AttackInit and Attack each
    // frame until it has taken its hits.
    Frames(1);
    EXPECT_TRUE(player->CurrentState() == UnitState::Attack || player->CurrentState() == UnitState::AttackInit);

    TestSource source;
    player->CurrentCharacter()->DamageFromFireball(&source);
    EXPECT_EQ(player->FightStagingAttackCount(), 1);
    EXPECT_FALSE(player->IsFightReady()) << "until the damage motion ends";
    EXPECT_FALSE(player->IsFightCompleted());
    EXPECT_EQ(group->Count(), 1) << "a model at 0 hit points stays in the fight";
    // About 2/3 s, enough for the damage motion to end and the unit to be ready again.
    Frames(40);
    EXPECT_TRUE(player->IsFightReady());

    player->CurrentCharacter()->DamageFromFireball(&source);
    // Completion comes inside the hit itself, with no frame in between. The group has only this
    // unit, so it is complete at the same moment.
    EXPECT_TRUE(player->IsFightCompleted());
    EXPECT_TRUE(group->IsFightCompleted());
    EXPECT_EQ(player->CurrentState(), UnitState::Lose);
}

TEST_F(PlayerTest, AThrowingUnitWaitsForTheOpponentThenThrowsOncePerExchange) {
    auto generator = eng::Resources::Load<eng::Prefab>("Prefabs/Combat/FireballGenerator");
    eng::Instantiate(generator->root());
    group->Remove(4);
    group->SetEnableFireballAttack(true);
    group->SetUseMonster(PlayerMonsterType::Dragon, 1);
    auto* boss = eng::GameObject::Create("Boss")->AddComponent<TestOpponent>();
    boss->transform()->SetPosition({0, 0, 10});
    // Set before the fight starts, so that no frame sees a ready opponent and lets the throw out
    // early.
    boss->ready = false;

    group->StartFightStaging(boss, true, 10, 3, 3, 2);
    EXPECT_EQ(player->FightAttackType(), IFightTarget::AttackType::Fireball);
    EXPECT_EQ(group->FightAttackType(), IFightTarget::AttackType::Fireball);
    Frames(10);
    EXPECT_EQ(player->CurrentState(), UnitState::AttackInit) << "the opponent is not ready";
    EXPECT_EQ(player->FightStagingAttackCount(), 0);

    boss->ready = true;
    Frames(40);  // the attack motion: the fireball leaves at 40 percent of it
    EXPECT_EQ(player->FightStagingAttackCount(), 1);
    EXPECT_TRUE(player->IsFighting()) << "fighting until the opponent's fireball lands";
    Frames(40);
    // Throws are paced by the hits taken, not by time: another 40 frames with a ready opponent
    // must leave the count at 1.
    EXPECT_EQ(player->FightStagingAttackCount(), 1) << "no second throw without a hit";

    TestSource source;
    player->CurrentCharacter()->DamageFromFireball(&source);  // the opponent's fireball
    Frames(60);                                                // damage motion, then the next exchange
    EXPECT_EQ(player->FightStagingAttackCount(), 2);
    // The second hit is the last of the two announced to StartFightStaging, so the unit completes
    // at once, and in Win because the fight was started with true.
    player->CurrentCharacter()->DamageFromFireball(&source);
    EXPECT_TRUE(player->IsFightCompleted());
    EXPECT_EQ(player->CurrentState(), UnitState::Win);
}

TEST_F(PlayerTest, UnitsThatAreNotHitAgainFinishWithTheGroup) {
    // Five units, an opponent that throws one fireball: it lands on one unit, which completes; the
    // others complete with it instead of waiting for a hit that never comes.
    auto* boss = eng::GameObject::Create("Boss")->AddComponent<TestOpponent>();
    boss->transform()->SetPosition({0, 0, 10});
    group->StartFightStaging(boss, true, 10, 3, 3, 1);
    Frames(1);
    TestSource source;
    player->CurrentCharacter()->DamageFromFireball(&source);
    EXPECT_TRUE(player->IsFightCompleted());
    // The hit completes only the unit it lands on. The other four follow on the next frame, so
    // code that asks the group right after the hit still gets false.
    EXPECT_FALSE(group->IsFightCompleted());
    Frames(1);
    EXPECT_TRUE(group->IsFightCompleted());
    for (const auto& p : group->PlayerList())
        EXPECT_EQ(p->CurrentState(), UnitState::Win);
}

TEST_F(PlayerTest, WhenTheOpponentHasFinishedTheGroupFinishesOnceNothingIsInFlight) {
    auto* boss = eng::GameObject::Create("Boss")->AddComponent<TestOpponent>();
    boss->transform()->SetPosition({0, 0, 10});
    group->StartFightStaging(boss, false, 10, 0.5f, 3, 3);
    Frames(5);
    EXPECT_FALSE(group->IsFightCompleted());
    // No unit has been hit and three hits were announced, so only the opponent's completion can
    // end the fight this early.
    boss->completed = true;
    Frames(1);
    EXPECT_TRUE(group->IsFightCompleted()) << "no fireball can land any more: no idle wait";
    for (const auto& p : group->PlayerList())
        EXPECT_EQ(p->CurrentState(), UnitState::Lose);
}

}  // namespace
