// The player group: the first units and their rings, running and sliding within the main lane, the
// state machine, the closest enemy as every unit's target, death when the last unit leaves, and the
// shared status, paint and shooting reaching units that join later. Played on a bare stage of one
// 8-unit lane with the game's group, unit and fireball templates.
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Texture2D.h"
#include "engine/resources/Resources.h"
#include "engine/serialize/Reflect.h"
#include "src/combat/Enemy.h"
#include "src/common/AudioManager.h"
#include "src/effects/MaterialParametersChanger.h"
#include "src/stage/StageManager.h"
#include "src/tables/StageDataTable.h"
#include "src/tables/StageSettingsDataTable.h"
#include "src/units/Character.h"
#include "src/units/CharacterManagement.h"
#include "src/units/Player.h"
#include "src/units/PlayerGroup.h"
#include "src/units/PlayerGroupParam.h"
#include "src/units/UnitGroup.h"
#include "tests/EngineFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using Common::AudioManagment::AudioManager;
using Common::AudioManagment::SEParam;
using PlayerMonsterType = GameDefine::PlayerMonsterType;
using eng::Vector3;
using GroupState = PlayerGroup::ActionState;
using UnitState = Player::ActionState;

// Sets a serialized field by its name through the reflection data, so a test can change a setting
// that has no setter. Both an unknown name and a value that cannot be read fail the test, which
// catches a renamed field.
template <class T>
void SetField(T* obj, const char* name, const eng::Json& value) {
    const eng::FieldInfo* f = T::StaticType().FindField(name);
    ASSERT_NE(f, nullptr) << name;
    eng::ReadContext ctx;
    f->read(obj, value, ctx);
    ASSERT_TRUE(ctx.ok()) << name;
}

class PlayerGroupTest : public test::EngineTest {
protected:
    void SetUp() override {
        std::vector<std::string> mounts = eng::Resources::DefaultMounts();
        // The units fixtures go at the front of the list, ahead of the default mounts.
        mounts.insert(mounts.begin(), test::FixturesDir() + "/units");
        eng::EngineConfig cfg = test::HeadlessConfig(mounts);
        cfg.firstScene = "UnitsStage";
        Boot(std::move(cfg));
        Frames(1);  // the level table loads
        // Both objects come from the booted scene, which owns them; the fixture only borrows the
        // pointers. If either is missing, SetUp ends before group is used.
        stage = eng::FindObjectOfType<StageManager>();
        group = eng::FindObjectOfType<PlayerGroup>();
        ASSERT_TRUE(stage);
        ASSERT_TRUE(group);
        group->OnDeathEvent.Add([this] { ++deaths; });
    }

    // Builds the stage (lanes, the first units) from rows; Init first unless the test changed the lane.
    void Build(const std::vector<StageDataTable::Data>& rows = {}, bool fireballs = false) {
        // Init runs inside this helper, so a test that changes a stage field such as the width has
        // to do it before calling Build.
        stage->Init();
        StageSettingsDataTable::Data settings;
        settings.StageId = 1;
        // Shooting stays off unless a test asks for it, so tests about movement or counts are not
        // disturbed by fireballs.
        settings.IsEnablePlayerFireballAttack = fireballs;
        stage->Create(rows, settings);
    }

    // Timing sets how far ahead the enemy stands, at 8 units for each 1.0: 1.25 gives 10 units and
    // 2.5 gives 20. The default PosX is the middle of the lane.
    static StageDataTable::Data EnemyRow(float timing, float posX = 0.5f) {
        StageDataTable::Data row;
        row.StageId = 1;
        row.ObjectType = static_cast<int>(GameDefine::ObjectType::Enemy);
        row.Timing = timing;
        row.PosX = posX;
        return row;
    }

    // Returns a snapshot of the list. After Add or Remove it is out of date, so tests call this
    // again instead of keeping the result.
    std::vector<Player*> Units() const {
        std::vector<Player*> out;
        for (const auto& p : group->PlayerList())
            out.push_back(p.get());
        return out;
    }

    // Counts the sounds recorded so far and not those since the last call, so a test compares
    // running totals. Without an audio manager the count is 0.
    int PlaysOf(SEParam::SEType type) const {
        int n = 0;
        if (AudioManager* audio = AudioManager::Instance())
            for (const auto& play : audio->PlayDataList())
                n += play.SEType == type ? 1 : 0;
        return n;
    }

    // Follows the unit to its present model and reads the texture from the first property block.
    // Any missing link on the way gives null, which compares unequal to a loaded paint and fails
    // the check.
    static std::shared_ptr<eng::Texture> PaintOf(const Player* player) {
        Character* c = player->CurrentCharacter();
        if (!c || !c->MaterialChanger() || !c->MaterialChanger()->PropertyBlocks()) return nullptr;
        const auto& blocks = *c->MaterialChanger()->PropertyBlocks();
        return blocks.empty() ? nullptr : blocks[0]->GetTexture(Player::TEXTURE_PROPERTY_ID);
    }

    StageManager* stage = nullptr;
    PlayerGroup* group = nullptr;
    // Raised by the handler added in SetUp; a test expects 1 at most, since a group dies once.
    int deaths = 0;
};

// ---------------------------------------------------------------------------------------------------
// Set-up and formation

TEST_F(PlayerGroupTest, InitCreatesTheFirstEggsInRingsAroundTheGroup) {
    // The scene holds an empty group; its units only appear when the stage is built.
    EXPECT_EQ(group->Count(), 0);
    Build();
    ASSERT_EQ(group->Count(), 5);
    EXPECT_EQ(group->CurrentState(), GroupState::None);
    EXPECT_EQ(group->CurrentStatusData()->MonsterType(), PlayerMonsterType::Egg);
    EXPECT_EQ(group->CurrentStatusData()->Step(), 1);

    const Vector3 center = group->transform()->position();
    const std::vector<Player*> units = Units();
    EXPECT_EQ(units[0]->transform()->position(), center) << "the first unit stands on the group";
    // Units of one type and step have the same radius, so the last one can speak for all of them.
    const float radius = units.back()->GetRadius();
    ASSERT_GT(radius, 0.0f);
    // Alignment().Length() is the radius of the outermost ring. Five units are one in the middle
    // and four on the first ring, two unit radii out.
    EXPECT_FLOAT_EQ(group->Alignment().Length(), 2.0f * radius);
    // Starts at 1 because unit 0 stands in the middle and has no ring distance.
    for (size_t i = 1; i < units.size(); ++i) {
        const Vector3 d = units[i]->transform()->position() - center;
        EXPECT_NEAR(std::sqrt(d.x * d.x + d.z * d.z), 2.0f * radius, 1e-4f) << i;
        EXPECT_EQ(units[i]->Center(), units[i]->transform()->position());
        EXPECT_EQ(units[i]->transform()->parent(), group->GetUnitGroup()->Parent());
        EXPECT_EQ(units[i]->CurrentState(), UnitState::Idle) << "units start standing";
    }
    // Behind means smaller z, since the group runs toward larger z.
    EXPECT_NEAR(units[1]->transform()->position().z, center.z - 2.0f * radius, 1e-4f) << "ring starts behind";
}

TEST_F(PlayerGroupTest, AddingAndRemovingRearrangesTheWholeGroup) {
    Build();
    // 5 + 4 = 9 units fill the middle and the eight places of the first ring, so the formation
    // does not grow.
    group->Add(4);
    ASSERT_EQ(group->Count(), 9);
    EXPECT_FLOAT_EQ(group->Alignment().Length(), 2.0f * Units().back()->GetRadius()) << "1 + 8 on one ring";
    group->Add(1);
    // The second ring lies at twice the distance of the first, four unit radii out, although it
    // holds a single unit so far.
    EXPECT_FLOAT_EQ(group->Alignment().Length(), 4.0f * Units().back()->GetRadius());
    const Vector3 center = group->transform()->position();
    EXPECT_NEAR(Units().back()->transform()->position().z, center.z - group->Alignment().Length(), 1e-4f)
        << "the tenth unit opens a ring, straight behind";

    group->Remove(2);
    EXPECT_EQ(group->Count(), 8);
    // With 8 units left, one in the middle and seven around it, the second ring is gone and all
    // outer units must be back on the first.
    for (size_t i = 1; i < Units().size(); ++i) {
        const Vector3 d = Units()[i]->transform()->position() - center;
        EXPECT_NEAR(std::sqrt(d.x * d.x + d.z * d.z), group->Alignment().Length(), 1e-4f) << i;
    }
    Player* p = nullptr;
    // Index 7 is the last of 8 units. A failed lookup also clears the pointer, so p cannot keep
    // the unit found just before.
    EXPECT_TRUE(group->TryGetPlayer(7, p));
    EXPECT_EQ(p, Units()[7]);
    EXPECT_FALSE(group->TryGetPlayer(8, p));
    EXPECT_EQ(p, nullptr);
    EXPECT_FALSE(group->TryGetPlayer(-1, p));
}

// ---------------------------------------------------------------------------------------------------
// Running

TEST_F(PlayerGroupTest, RunningWithoutDragGoesStraightAlongZ) {
    Build();
    const Vector3 start = group->transform()->position();
    stage->SetUpdate(true);
    EXPECT_EQ(group->CurrentState(), GroupState::Move);
    Frames(30);
    const Vector3 now = group->transform()->position();
    // Thirty frames of 1/60 second make half a second, hence speed * 0.5. The tolerance of one
    // frame's travel allows for the first frame not counting in full.
    const float speed = group->Param()->ForwardMoveSpeed() * group->Param()->ForwardMoveSpeedMag();
    EXPECT_NEAR(now.z - start.z, speed * 0.5f, speed / 60.0f + 1e-3f);
    EXPECT_FLOAT_EQ(now.x, start.x);
    EXPECT_FLOAT_EQ(now.y, start.y);
    // Center() keeps the place a unit was given when the rings were laid out, so its distance from
    // the present position is how far the group has carried it.
    for (Player* u : Units())
        EXPECT_NEAR(u->transform()->position().z - u->Center().z, now.z - start.z, 1e-3f)
            << "the units move with the group without being placed again";

    stage->SetUpdate(false);
    EXPECT_EQ(group->CurrentState(), GroupState::Idle);
    // Stopping has to hold at once: the position is taken before any further frame, and ten frames
    // later it must be the same.
    const float stopped = group->transform()->position().z;
    Frames(10);
    EXPECT_FLOAT_EQ(group->transform()->position().z, stopped);
}

TEST_F(PlayerGroupTest, TheDragSlidesTheGroupWithinTheLaneLessTheFormationAndTheMargin) {
    // A drag is measured in inches, so the pixel density must be fixed: at 100 dots per inch, 10
    // pixels are 0.1 inch.
    eng::Screen::SetDpi(100.0f);
    Build();
    stage->SetUpdate(true);
    const PlayerGroupParam* param = group->Param();
    const float a = group->Alignment().Length();
    const float left = stage->MainLane().LeftEdge.x, right = stage->MainLane().RightEdge.x;
    ASSERT_FLOAT_EQ(left, -4.0f);
    // The room to slide is the lane less the formation's radius on each side. A share of it,
    // SlideLimitRate, is kept free, half on the left and half on the right. With a lane from -4 to
    // 4 and a radius of 1 the room is 6, so each side keeps 3 * rate.
    const float margin = (std::fabs(left + a) + std::fabs(right - a)) * param->SlideLimitRate() * 0.5f;

    eng::Input::InjectPointerDown({500, 300}, true);  // a finger: measured in the screen's inches
    Frames(1);
    EXPECT_FLOAT_EQ(group->transform()->position().x, 0.0f) << "nothing on the frame of the touch";
    eng::Input::InjectPointerMove({510, 300});  // 0.1 inch to the right
    Frames(1);
    // The offset from the touch point sets a sideways speed, and one frame applies 1/60 second of
    // it.
    EXPECT_NEAR(group->transform()->position().x, 0.1f * param->SlideSpeed() * param->SlideMag() / 60.0f, 1e-4f);

    // Far beyond the screen, so that a single frame overshoots the bound and the clamp decides the
    // position.
    eng::Input::InjectPointerMove({5000, 300});
    Frames(1);
    EXPECT_NEAR(group->transform()->position().x, right - a - margin, 1e-4f);
    eng::Input::InjectPointerMove({-8000, 300});
    Frames(1);
    // The left bound mirrors the right one, and the group crosses the whole room within one frame.
    EXPECT_NEAR(group->transform()->position().x, left + a + margin, 1e-4f);
    eng::Input::InjectPointerUp({-8000, 300});
}

TEST_F(PlayerGroupTest, AFormationWiderThanTheLaneKeepsToTheLaneCentre) {
    // This has to come before Build, because the lanes are laid out from the width there.
    SetField(stage, "m_Width", eng::Json(2.0));  // a lane from -1 to 1
    eng::Screen::SetDpi(100.0f);
    Build();
    group->Add(25);  // three rings: wider than the lane
    stage->SetUpdate(true);
    const float a = group->Alignment().Length();
    // With a radius above 1 both edges lie past the centre, so the absolute values keep the margin
    // positive. For a radius of 3 the sum is 2 + 2 = 4.
    const float margin = (std::fabs(-1.0f + a) + std::fabs(1.0f - a)) * group->Param()->SlideLimitRate() * 0.5f;
    // The left bound now lies to the right of the right bound, so an ordinary clamp has no valid
    // range. This makes sure the test really meets that case.
    ASSERT_GT(-1.0f + a + margin, 1.0f - a - margin) << "no room to slide at all";
    // Wherever it starts, the group goes to the centre and stays there (it used to hop between the
    // two bounds every frame).
    for (const float start : {0.0f, 3.0f, -3.0f}) {
        // 3 and -3 lie outside the lane from -1 to 1, so the first frame already has to bring the
        // group back. The later frames show that it stays.
        group->transform()->SetPosition({start, 0.0f, 0.0f});
        for (int frame = 0; frame < 3; ++frame) {
            Frames(1);
            EXPECT_NEAR(group->transform()->position().x, 0.0f, 1e-4f) << "from " << start << ", frame " << frame;
        }
    }
}

TEST_F(PlayerGroupTest, EveryUnitAimsAtTheClosestActiveEnemyInRange) {
    // Enemies 10 and 20 units ahead; the group searches 12 units around itself.
    Build({EnemyRow(1.25f), EnemyRow(2.5f)}, true);
    ASSERT_EQ(stage->CreateEnemyList().size(), 2u);
    Enemy* nearEnemy = stage->CreateEnemyList()[0].get();
    Enemy* farEnemy = stage->CreateEnemyList()[1].get();
    stage->SetUpdate(true);
    Frames(1);
    // The target is searched once for the group during the frame and then handed to each unit, so
    // one frame is needed before it can be read.
    ASSERT_EQ(group->FireballAttackTarget(), nearEnemy->transform());
    for (Player* u : Units()) {
        EXPECT_EQ(u->FireballTarget(), nearEnemy->transform());
        EXPECT_TRUE(u->IsEnableFireballAttack());
    }

    nearEnemy->SetActive(false);  // a dead enemy no longer counts; the other is out of range
    Frames(1);
    EXPECT_EQ(group->FireballAttackTarget(), nullptr);
    for (Player* u : Units())
        EXPECT_EQ(u->FireballTarget(), nullptr);

    // The far enemy at 20 is now 8 units away, inside the search range of 12.
    group->transform()->SetPosition({0.0f, 0.0f, 12.0f});
    Frames(1);
    EXPECT_EQ(group->FireballAttackTarget(), farEnemy->transform());
    // No frame runs between Add and the check: a joining unit receives the target as part of being
    // added.
    group->Add(1);
    EXPECT_EQ(Units().back()->FireballTarget(), farEnemy->transform()) << "a new unit takes the target";
}

// ---------------------------------------------------------------------------------------------------
// State machine

TEST_F(PlayerGroupTest, OperationsChangeTheStateAtOnceAndTheUnitsFollow) {
    Build();
    // True only if no unit is in another state. An empty group would also pass, so this is used
    // after Build.
    auto unitsIn = [&](UnitState s) {
        for (Player* u : Units())
            if (u->CurrentState() != s) return false;
        return true;
    };
    EXPECT_EQ(group->CurrentState(), GroupState::None);
    Frames(2);
    EXPECT_EQ(group->CurrentState(), GroupState::None) << "idle until the stage starts";

    // The states are read without running a frame, because the change must reach the group and its
    // units within the call itself.
    group->SetMoveActive(true);
    EXPECT_EQ(group->CurrentState(), GroupState::Move);
    EXPECT_TRUE(unitsIn(UnitState::Move));
    EXPECT_EQ(group->CurrentPlayerStatus(), Player::Status::Move);

    group->SetMoveActive(false);
    EXPECT_EQ(group->CurrentState(), GroupState::Idle);
    EXPECT_TRUE(unitsIn(UnitState::Idle));

    group->MakeGoal();
    EXPECT_EQ(group->CurrentState(), GroupState::Goal);
    EXPECT_TRUE(unitsIn(UnitState::Goal));
    // Later frames must not push the group out of its goal state by themselves.
    Frames(3);
    EXPECT_EQ(group->CurrentState(), GroupState::Goal);

    // No opponent is passed, so the units can only enter the opening step of an attack and wait
    // there.
    group->StartFightStaging(nullptr, true, 10, 3, 3, 3);
    EXPECT_EQ(group->CurrentState(), GroupState::Attack);
    EXPECT_TRUE(unitsIn(UnitState::AttackInit)) << "waiting for an opponent";
    EXPECT_EQ(group->CurrentPlayerStatus(), Player::Status::Attack);
}

TEST_F(PlayerGroupTest, FightFlagsAreTrueForAGroupWithoutUnits) {
    // Each flag asks whether all units have got that far, which holds for none at all. Once there
    // are units that have not fought, the completed flag turns false.
    EXPECT_TRUE(group->IsFightReady());
    EXPECT_TRUE(group->IsFighting());
    EXPECT_TRUE(group->IsFightCompleted());
    Build();
    EXPECT_FALSE(group->IsFightCompleted());
}

// ---------------------------------------------------------------------------------------------------
// Death

TEST_F(PlayerGroupTest, RemovingTheLastUnitReportsDeathOnce) {
    Build();
    stage->SetUpdate(true);
    // Two of the five units are left, so neither the event nor the sound nor the stage's flag may
    // react yet.
    group->Remove(3);
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(PlaysOf(SEParam::SEType::Death), 0);
    EXPECT_FALSE(stage->IsPlayerDeath());

    // Asking for more than the two units that remain is allowed: it removes what is there and
    // reports one death, not one for each unit.
    group->Remove(10);
    EXPECT_EQ(group->Count(), 0);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(PlaysOf(SEParam::SEType::Death), 1);
    EXPECT_TRUE(stage->IsPlayerDeath());
    group->Remove(1);
    EXPECT_EQ(deaths, 1) << "nothing left to remove: no second death";
    Frames(3);
    EXPECT_EQ(group->CurrentState(), GroupState::Move) << "the stage stops the group, not its death";
}

TEST_F(PlayerGroupTest, AUnitWhoseModelDiesWhileRunningLeavesTheGroup) {
    Build();
    stage->SetUpdate(true);
    // The pointer stays usable after the unit leaves, because the unit goes back to a pool instead
    // of being destroyed.
    Player* victim = Units()[2];
    Character* model = victim->CurrentCharacter();
    // With a single hit point one hit is enough, and the source below takes exactly one.
    ASSERT_EQ(model->InitHp(), 1);
    // A minimal shooter with no game object behind it. Its power is -1 because damage is carried
    // as a negative number.
    struct Source : IFireballTarget {
        eng::GameObject* gameObject() const override { return nullptr; }
        int FireballGroupId() const override { return 1; }
        int AttackPower() const override { return -1; }
        void DamageFromFireball(IFireballTarget*) override {}
        void HitFromFireball(IFireballTarget*) override {}
    } source;
    model->DamageFromFireball(&source);
    // The unit has left by the time the hit returns; no frame is needed to clear it out.
    EXPECT_EQ(group->Count(), 4);
    EXPECT_THAT(Units(), testing::Not(testing::Contains(victim)));
    EXPECT_FALSE(victim->gameObject()->activeSelf()) << "back in the pool";
    EXPECT_FALSE(victim->IsActive());

    // Standing still (idle, fight, goal), a dead model keeps its unit in the group.
    stage->SetUpdate(false);
    Units()[0]->CurrentCharacter()->DamageFromFireball(&source);
    EXPECT_EQ(group->Count(), 4);
}

// ---------------------------------------------------------------------------------------------------
// Changes carried to every unit, now and later

TEST_F(PlayerGroupTest, AUnitJoiningARunningGroupTakesItsStatusPaintAndTarget) {
    Build({EnemyRow(1.25f)}, true);
    auto paint = eng::Resources::Load<eng::Texture2D>("Textures/SoftCircle");
    ASSERT_TRUE(paint);
    // Monster, paint and target are all in place before the new unit joins, so whatever it shows
    // must have come from the group.
    group->SetUseMonster(PlayerMonsterType::Dragon, 2);
    group->SetTexture(paint);
    stage->SetUpdate(true);
    Frames(1);
    ASSERT_TRUE(group->FireballAttackTarget());

    // The checks that follow run without another frame, so all the shared state has to be handed
    // over inside Add.
    group->Add(1);
    Player* late = Units().back();
    EXPECT_EQ(late->CurrentState(), UnitState::Move);
    EXPECT_EQ(late->CurrentCharacterGroupData()->MonsterType(), PlayerMonsterType::Dragon);
    EXPECT_EQ(late->CurrentCharacterGroup()->CurrentStep(), 2);
    // Step 2 was chosen directly and not earned, so the experience is set to where that step
    // begins, 10.
    EXPECT_EQ(late->Exp(), 10) << "set to the start of the shared step";
    EXPECT_EQ(PaintOf(late), paint);
    EXPECT_TRUE(late->IsEnableFireballAttack());
    EXPECT_EQ(late->FireballTarget(), group->FireballAttackTarget());
    EXPECT_EQ(late->LaneIndex(), group->LaneIndex());
    // Compares addresses: the unit refers to the group's own record, so later changes to the
    // status need no copying.
    EXPECT_EQ(late->CurrentStatusData(), group->CurrentStatusData()) << "one status record for all";
}

TEST_F(PlayerGroupTest, PaintStaysOnEveryModelAcrossEvolution) {
    Build();
    auto paint = eng::Resources::Load<eng::Texture2D>("Textures/SoftCircle");
    group->SetTexture(paint);
    for (Player* u : Units())
        EXPECT_EQ(PaintOf(u), paint);
    EXPECT_EQ(group->SprayTexture(), paint);

    // Moving to step 2 switches to another model with its own property blocks, so the paint has to
    // be put on it again.
    group->SetExp(10);  // egg step 2: a new model is shown
    for (Player* u : Units()) {
        EXPECT_EQ(u->CurrentCharacterGroup()->CurrentStep(), 2);
        EXPECT_EQ(PaintOf(u), paint);
    }
    // A change of monster switches the model as well, and must carry the paint over in the same
    // way.
    group->SetUseMonster(PlayerMonsterType::HermitCrab, 3);
    for (Player* u : Units())
        EXPECT_EQ(PaintOf(u), paint);
}

TEST_F(PlayerGroupTest, OnlyAGainedStepPlaysTheEvolutionSound) {
    Build();
    // Choosing a monster sets its step directly, which does not count as gaining one.
    group->SetUseMonster(PlayerMonsterType::Dragon, 1);
    EXPECT_EQ(PlaysOf(SEParam::SEType::MonsterEvolution), 0) << "a monster change plays no sound";
    group->SetExp(5);
    EXPECT_EQ(PlaysOf(SEParam::SEType::MonsterEvolution), 0) << "still step 1";
    // Step 2 begins at 10, so going from 5 to 12 crosses the border once and plays one sound.
    group->SetExp(12);
    EXPECT_EQ(group->CurrentStatusData()->Step(), 2);
    EXPECT_EQ(PlaysOf(SEParam::SEType::MonsterEvolution), 1);
    // Measured while the larger step 2 models are shown, for comparison after the fall.
    const float length = group->Alignment().Length();
    group->SetExp(0);
    EXPECT_EQ(group->CurrentStatusData()->Step(), 1);
    EXPECT_EQ(PlaysOf(SEParam::SEType::MonsterEvolution), 1) << "a fall plays nothing";
    // The rings follow the unit radius, so falling back to step 1 has to lay the formation out
    // again.
    EXPECT_LT(group->Alignment().Length(), length) << "smaller models close the rings";
}

TEST_F(PlayerGroupTest, AddingPlaysTheIncreaseSoundEvenForNoUnits) {
    Build();
    // The sound belongs to the call and not to the number of units, so adding none still plays it.
    group->Add(0);
    EXPECT_EQ(group->Count(), 5);
    EXPECT_EQ(PlaysOf(SEParam::SEType::MonsterIncrease), 1);
    group->Remove(2);
    EXPECT_EQ(PlaysOf(SEParam::SEType::MonsterIncrease), 1) << "losses are silent";
}

TEST_F(PlayerGroupTest, AttributeSwitchesEveryUnitToItsMonster) {
    Build();
    // This overload takes an attribute and picks the monster that goes with it: fire gives the
    // Dragon and water the HermitCrab.
    group->SetUseMonster(GameDefine::MonsterAttribute::Fire);
    for (Player* u : Units())
        EXPECT_EQ(u->CurrentCharacterGroupData()->MonsterType(), PlayerMonsterType::Dragon);
    EXPECT_EQ(group->CurrentStatusData()->MonsterAttribute(), GameDefine::MonsterAttribute::Fire);
    group->SetUseMonster(GameDefine::MonsterAttribute::Water);
    for (Player* u : Units()) {
        EXPECT_EQ(u->CurrentCharacterGroupData()->MonsterType(), PlayerMonsterType::HermitCrab);
        // The models of both monsters are children of the unit, and a switch turns one on and the
        // other off. Checking both catches a unit that shows two models at once.
        EXPECT_TRUE(u->transform()->Find("HermitCrab")->gameObject()->activeSelf());
        EXPECT_FALSE(u->transform()->Find("Dragon")->gameObject()->activeSelf());
    }
    EXPECT_EQ(group->CurrentStatusData()->MonsterType(), PlayerMonsterType::HermitCrab);
}

}  // namespace
