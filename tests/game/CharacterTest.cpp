// Characters: the models of one monster type (CharacterManagement) and one model (Character) with its
// hit points, motions and fireballs, on the game's player unit template.
#include "engine/anim/Animator.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/serialize/Reflect.h"
#include "src/combat/Fireball.h"
#include "src/combat/IFireballTarget.h"
#include "src/tables/PlayerLevelDataTable.h"
#include "src/units/Character.h"
#include "src/units/CharacterManagement.h"
#include "src/units/Player.h"
#include "tests/EngineFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A fireball source for damage: the game's sources all take one hit point.
class FakeSource : public IFireballTarget {
public:
    // Null is enough, because the tests hand this source straight to DamageFromFireball and no
    // fireball has to fly from it.
    eng::GameObject* gameObject() const override { return nullptr; }
    int FireballGroupId() const override { return 1; }
    // The power is a signed change in hit points, so -1 takes a model from InitHp() to InitHp() -
    // 1.
    int AttackPower() const override { return -1; }
    void DamageFromFireball(IFireballTarget*) override {}
    void HitFromFireball(IFireballTarget*) override {}
};

// The motion calls take plain ints, so the enum values are cast once here. The tests below expect
// 0 when no motion is current.
constexpr int IDLE = static_cast<int>(Player::MotionType::Idle);
constexpr int RUN = static_cast<int>(Player::MotionType::Run);
constexpr int ATTACK = static_cast<int>(Player::MotionType::Attack);

class CharacterTest : public test::EngineTest {
protected:
    // Boots the engine itself because the unit fixtures need their own mount. The folder goes in
    // front of the default mounts, and the list must be complete before Boot takes it. A failed
    // ASSERT here makes gtest skip the test body, so tests use unit without checking it.
    void SetUp() override {
        std::vector<std::string> mounts = eng::Resources::DefaultMounts();
        mounts.insert(mounts.begin(), test::FixturesDir() + "/units");
        Boot(test::HeadlessConfig(mounts));
        auto prefab = eng::Resources::Load<eng::Prefab>("Prefabs/Units/PlayerUnit");
        ASSERT_TRUE(prefab);
        unit = eng::Instantiate(prefab->root());
        ASSERT_TRUE(unit);
    }

    // One model group of the unit, shown the way a player shows it (it comes alive when first shown).
    CharacterManagement* Show(const char* type) {
        // Activation matters as much as the lookup: a group sets itself up when first activated,
        // so its step and shown model mean nothing before this. An unknown name gives null.
        eng::Transform* t = unit->transform()->Find(type);
        if (!t) return nullptr;
        t->gameObject()->SetActive(true);
        return t->gameObject()->GetComponent<CharacterManagement>();
    }

    // Index i stands for step i + 1. activeSelf reads the model's own flag, so the result does not
    // depend on whether the parents are active.
    static std::vector<bool> Shown(const CharacterManagement* group) {
        std::vector<bool> out;
        for (const auto& data : group->StepDataList())
            out.push_back(data.GetCharacter()->gameObject()->activeSelf());
        return out;
    }

    // Asks the animator which state it is really in, not the character which motion it recorded.
    // Tests compare the two, since a motion can be recorded without being played.
    static std::string AnimatorState(const Character* c) {
        const eng::Animator* a = c->GetAnimator();
        if (!a) return "<none>";
        for (const char* name : {"Idle", "Run", "Attack", "Damage", "Death", "Happy"})
            if (a->GetCurrentAnimatorStateInfo(0).IsName(name)) return name;
        return "<other>";
    }

    eng::GameObject* unit = nullptr;
    FakeSource source;
};

TEST_F(CharacterTest, EveryModelGroupShowsOnlyItsFirstStepWhenItComesAlive) {
    for (const char* type : {"Egg", "Dragon", "HermitCrab"}) {
        EXPECT_FALSE(unit->transform()->Find(type)->gameObject()->activeSelf())
            << type << ": the player hides every group on creation";
        CharacterManagement* group = Show(type);
        ASSERT_TRUE(group) << type;
        EXPECT_EQ(group->CurrentStep(), 1) << type;
        ASSERT_GE(group->StepDataList().size(), 2u) << type << ": at least two steps per type";
        // The expectation is sized from the loaded unit, so adding a step to a type does not break
        // the test. Three steps give {true, false, false}.
        std::vector<bool> expected(group->StepDataList().size(), false);
        expected[0] = true;
        EXPECT_EQ(Shown(group), expected) << type;
        EXPECT_EQ(group->CurrentCharacter(), group->StepDataList()[0].GetCharacter());
        EXPECT_TRUE(group->CurrentCharacter()->IsActive());
    }
}

TEST_F(CharacterTest, AStepWithoutAModelIsRefusedAndTheShownModelStays) {
    CharacterManagement* group = Show("Dragon");
    ASSERT_EQ(group->StepDataList().size(), 3u);
    // Starts from the last step, so a refused change that fell back to the first model would be
    // noticed.
    EXPECT_TRUE(group->TryStepChange(3));
    EXPECT_EQ(Shown(group), (std::vector<bool>{false, false, true}));
    // Steps count from 1. 0 and -1 lie below the range, and 4 is the first value past a group of
    // three.
    for (int bad : {0, -1, 4, 100}) {
        EXPECT_FALSE(group->TryStepChange(bad)) << bad;
        EXPECT_EQ(group->CurrentStep(), 3) << bad;
        EXPECT_EQ(Shown(group), (std::vector<bool>{false, false, true})) << bad;
    }
    EXPECT_TRUE(group->TryStepChange(1));
    EXPECT_EQ(Shown(group), (std::vector<bool>{true, false, false}));
}

TEST_F(CharacterTest, ModelsGrowWithTheirStep) {
    for (const char* type : {"Egg", "Dragon", "HermitCrab"}) {
        CharacterManagement* group = Show(type);
        // Starts again at 0 for each type, so the first radius must be above zero and each later
        // one strictly larger than the one before.
        float previous = 0.0f;
        for (int step = 1; step <= static_cast<int>(group->StepDataList().size()); ++step) {
            ASSERT_TRUE(group->TryStepChange(step));
            const float radius = group->CurrentCharacter()->Radius();
            EXPECT_GT(radius, previous) << type << " step " << step;
            previous = radius;
        }
    }
}

TEST_F(CharacterTest, AFireballTakesOneHitPointAndZeroRaisesDeathBeforeTheHit) {
    CharacterManagement* group = Show("Egg");
    Character* egg = group->CurrentCharacter();
    // The test needs a model with a single hit point, so that one fireball brings it to 0; other
    // data would make the event checks below meaningless.
    ASSERT_EQ(egg->InitHp(), 1);
    std::vector<std::string> events;
    group->OnDeathEvent.Add([&](CharacterManagement* g, Character* c) {
        EXPECT_EQ(g, group);
        EXPECT_EQ(c, egg);
        events.push_back("death");
    });
    // Both handlers write to the same list, which is what makes the order of the two events
    // visible.
    group->OnHitFireballEvent.Add([&](CharacterManagement*, Character*) { events.push_back("hit"); });

    egg->DamageFromFireball(&source);
    EXPECT_EQ(egg->Hp(), 0);
    EXPECT_THAT(events, testing::ElementsAre("death", "hit"));
    egg->DamageFromFireball(&source);  // at 0 already: the counter stays, both events come again
    EXPECT_EQ(egg->Hp(), 0);
    EXPECT_THAT(events, testing::ElementsAre("death", "hit", "death", "hit"));

    // Showing a model refills its hit points, also when it is the model already shown.
    EXPECT_TRUE(group->TryStepChange(1));
    // Step 1 was already current, yet the counter went from 0 back to 1, so asking for the same
    // step is not skipped as a no-op.
    EXPECT_EQ(egg->Hp(), 1);
}

TEST_F(CharacterTest, ModelsWithMoreHitPointsOnlyReportTheHit) {
    CharacterManagement* group = Show("Dragon");
    Character* dragon = group->CurrentCharacter();
    // With two or more hit points a single hit cannot reach 0, so a death event here would be
    // wrong.
    ASSERT_GE(dragon->InitHp(), 2);
    int deaths = 0, hits = 0;
    group->OnDeathEvent.Add([&](CharacterManagement*, Character*) { ++deaths; });
    group->OnHitFireballEvent.Add([&](CharacterManagement*, Character*) { ++hits; });
    dragon->DamageFromFireball(&source);
    EXPECT_EQ(dragon->Hp(), dragon->InitHp() - 1);
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(hits, 1);
}

TEST_F(CharacterTest, HiddenModelsIgnoreDamageAndTheirEventsNoLongerReachTheGroup) {
    CharacterManagement* group = Show("Dragon");
    Character* first = group->CurrentCharacter();
    int hits = 0;
    group->OnHitFireballEvent.Add([&](CharacterManagement*, Character*) { ++hits; });
    // The change hides the first model and moves the group's listening from it to the second.
    ASSERT_TRUE(group->TryStepChange(2));
    EXPECT_FALSE(first->IsActive());
    first->DamageFromFireball(&source);
    EXPECT_EQ(first->Hp(), first->InitHp()) << "a hidden model takes no damage";
    // Invoking the event by hand goes round the model's own check for being hidden, so this tests
    // the dropped subscription alone.
    first->OnHitFireballEvent.Invoke(first);  // even if it raised one, the group no longer listens
    EXPECT_EQ(hits, 0);
    group->CurrentCharacter()->DamageFromFireball(&source);
    EXPECT_EQ(hits, 1);
}

TEST_F(CharacterTest, ARunningMotionCarriesOnAcrossAStepChange) {
    CharacterManagement* group = Show("Dragon");
    group->ChangeAnimationState(RUN);
    Frames(10);
    EXPECT_EQ(group->CurrentAnimationState(), RUN);
    EXPECT_EQ(AnimatorState(group->CurrentCharacter()), "Run");

    ASSERT_TRUE(group->TryStepChange(2));
    Character* grown = group->CurrentCharacter();
    // No frame runs between the step change and this check, so the group must hand its current
    // motion over, and the animator take it up, inside TryStepChange.
    EXPECT_EQ(AnimatorState(grown), "Run") << "the new model runs at once";
    Frames(30);
    EXPECT_EQ(group->CurrentAnimationState(), RUN) << "a looping motion stays current";
    EXPECT_EQ(grown->CurrentAnimationState(), RUN);
}

TEST_F(CharacterTest, AfterAOneShotMotionEndedTheNextModelGetsNoMotion) {
    CharacterManagement* group = Show("Dragon");
    group->ChangeAnimationState(ATTACK);
    Frames(2);
    EXPECT_EQ(group->CurrentAnimationState(), ATTACK);
    // Sixty frames are about one second, well past the end of the attack; the two frames before
    // were still inside it.
    Frames(60);  // the attack lasts 0.6 s
    EXPECT_EQ(group->CurrentAnimationState(), 0) << "an ended one-shot motion leaves the none state";

    ASSERT_TRUE(group->TryStepChange(2));
    EXPECT_EQ(group->CurrentCharacter()->CurrentAnimationState(), 0);
    EXPECT_NE(AnimatorState(group->CurrentCharacter()), "Attack");
}

TEST_F(CharacterTest, HiddenModelsIgnoreMotionsUntilShown) {
    CharacterManagement* group = Show("HermitCrab");
    Character* second = group->StepDataList()[1].GetCharacter();
    // The request is dropped, not kept for later. When the model is shown it plays the group's
    // Idle, not this Attack.
    second->ChangeAnimationState(ATTACK);
    EXPECT_EQ(second->GetAnimController()->CurrentState(), 0);
    group->ChangeAnimationState(IDLE);
    ASSERT_TRUE(group->TryStepChange(2));
    EXPECT_EQ(second->GetAnimController()->CurrentState(), IDLE) << "shown with the group's motion";
}

TEST_F(CharacterTest, TheRadiusIsTheCapsuleRadiusPlusTheOffset) {
    CharacterManagement* group = Show("Dragon");
    Character* dragon = group->CurrentCharacter();
    // The offset is reached through reflection and read from the loaded model, so the expected sum
    // follows the data and not a number repeated here.
    const eng::FieldInfo* offset = Character::StaticType().FindField("m_RadiusOffset");
    ASSERT_NE(offset, nullptr);
    eng::OrderedJson written;
    eng::WriteContext wctx;
    offset->write(dragon, written, wctx);
    const float capsule = dragon->gameObject()->GetComponent<eng::CapsuleCollider>()->radius();
    EXPECT_FLOAT_EQ(dragon->Radius(), capsule + written.get<float>());

    // Without a capsule the offset alone is the radius.
    eng::GameObject* bare = eng::GameObject::Create("Bare");
    // Inactive until the offset is set, so the character wakes with it already in place.
    bare->SetActive(false);
    Character* c = bare->AddComponent<Character>();
    eng::ReadContext rctx;
    offset->read(c, eng::Json(0.3), rctx);
    ASSERT_TRUE(rctx.ok());
    bare->SetActive(true);
    EXPECT_FLOAT_EQ(c->Radius(), 0.3f);
}

TEST_F(CharacterTest, OnlyModelsThatThrowSendFireballsAlongTheGroupsForward) {
    auto generatorPrefab = eng::Resources::Load<eng::Prefab>("Prefabs/Combat/FireballGenerator");
    ASSERT_TRUE(generatorPrefab);
    // The generator is there before the egg tries to throw, so a count of 0 can be put down to the
    // egg and not to an absent generator.
    eng::Instantiate(generatorPrefab->root());
    auto flying = [] { return eng::FindObjectsOfType<Fireball>().size(); };

    CharacterManagement* egg = Show("Egg");
    EXPECT_FALSE(egg->CurrentCharacter()->IsEnableFireballAttack());
    egg->FireballAttack(10.0f, 1.0f);
    EXPECT_EQ(flying(), 0u) << "eggs cannot throw";

    CharacterManagement* dragon = Show("Dragon");
    ASSERT_TRUE(dragon->CurrentCharacter()->IsEnableFireballAttack());
    // A quarter turn about y takes forward from +Z to +X. Movement in x with none in z then shows
    // that the group's direction is used.
    dragon->transform()->SetRotation(eng::Quat::Euler(0, 90, 0));  // the group faces +X
    dragon->FireballAttack(10.0f, 1.0f);
    auto balls = eng::FindObjectsOfType<Fireball>();
    ASSERT_EQ(balls.size(), 1u);
    Fireball* ball = balls[0];
    EXPECT_TRUE(ball->IsMove());
    EXPECT_NEAR(ball->transform()->localScale().x, dragon->CurrentCharacter()->FireballScale(), 1e-5f);
    // The start is stored before any frame runs, because the ball moves away from the fireball
    // point as soon as frames pass.
    const eng::Vector3 start = ball->transform()->position();
    const eng::Vector3 point = dragon->CurrentCharacter()->FireballInstancePoint()->position();
    EXPECT_NEAR(glm::distance(start, point), 0.0f, 1e-4f) << "it leaves from the model's fireball point";
    Frames(6);
    const eng::Vector3 moved = ball->transform()->position() - start;
    // The tolerance of 0.2 covers about one frame of travel, 10 / 60 = 0.17 units, so it does not
    // matter whether the ball already moves on its first frame.
    EXPECT_NEAR(moved.x, 1.0f, 0.2f) << "10 units/s for 0.1 s along the group's forward";
    EXPECT_NEAR(moved.z, 0.0f, 1e-3f);

    dragon->FireballAttack(10.0f, 1.0f, 2.5f);
    // The first ball may still be flying, and the search promises no order, so one ball of scale
    // 2.5 anywhere among the results is enough.
    bool scaled = false;
    for (Fireball* f : eng::FindObjectsOfType<Fireball>())
        scaled = scaled || std::abs(f->transform()->localScale().x - 2.5f) < 1e-5f;
    EXPECT_TRUE(scaled) << "the given scale replaces the model's";
}

}  // namespace
