// Stage construction: rows placed across the main lane at timing × base speed, the goal row (road,
// goal, boss), the kind-specific set-up of panels and gates, the template list, the run cameras, the
// closest enemy, switching the whole stage on and off, and the goal and death flags. Played on a fixture
// course with the game's own templates.
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/serialize/JsonUtility.h"
#include "engine/serialize/Reflect.h"
#include "src/camera/CameraManager.h"
#include "src/combat/Boss.h"
#include "src/combat/Enemy.h"
#include "src/combat/FireballGenerator.h"
#include "src/common/GameDefine.h"
#include "src/game/GameParam.h"
#include "src/stage/AttributePanel.h"
#include "src/stage/ExperiencePointPanel.h"
#include "src/stage/Goal.h"
#include "src/stage/LaneManager.h"
#include "src/stage/MonsterGate.h"
#include "src/stage/RiseAndFallPanel.h"
#include "src/stage/Road.h"
#include "src/stage/SprayGate.h"
#include "src/stage/StageManager.h"
#include "src/stage/StageObjectBase.h"
#include "src/stage/StageObjectPrefabList.h"
#include "src/units/PlayerGroup.h"
#include "src/units/PlayerGroupParam.h"
#include "tests/EngineFixture.h"
#include "tests/game/CourseStageConfig.h"
#include "tests/game/GameTestHelpers.h"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

using test::MakeRow;
using test::SetField;

using eng::Vector3;
using Kind = GameDefine::ObjectType;
using StageObjectType = StageObjectPrefabList::StageObjectType;
using Row = StageDataTable::Data;

// Tolerance for positions and scales that come out of float arithmetic. Values copied or set
// without rounding, such as a y of 0, are compared exactly instead.
constexpr float EPS = 1e-4f;

// Rows of a fixture stage table (tests/fixtures/stage/Stages).
std::vector<Row> LoadRows(const std::string& name) {
    // A path that does not open leaves the text empty rather than throwing, so the test that uses
    // this asserts the row count before it builds anything.
    std::ifstream in(test::FixturesDir() + "/stage/Stages/" + name + ".json");
    std::stringstream text;
    text << in.rdbuf();
    return eng::JsonUtility::FromJson<StageDataTable::Table>(text.str()).Elements;
}

class StageManagerTest : public test::CourseTest {
protected:
    // An ASSERT that fails inside the base SetUp returns from that function alone, hence the
    // HasFatalFailure check before the inherited stage and group are used. The speed is read from
    // the group's own parameters, so expected z values follow the data instead of a copied number.
    // It must be above zero, or rows with different timings would all land on the start line.
    void SetUp() override {
        CourseTest::SetUp();
        if (HasFatalFailure()) return;
        goal = eng::FindObjectOfType<Goal>();
        ASSERT_TRUE(goal);
        ASSERT_TRUE(group->Param());
        speed = group->Param()->m_ForwardMoveSpeed;
        ASSERT_GT(speed, 0.0f);
    }

    // Init has to come first: Create on a stage that was not initialised builds nothing. Neither
    // call reports failure here, so a test that expects objects checks the list or the object
    // before using it.
    void Build(const std::vector<Row>& rows, bool fireballs = false) {
        stage->Init();
        StageSettingsDataTable::Data settings;
        settings.StageId = 1;
        settings.IsEnablePlayerFireballAttack = fireballs;
        stage->Create(rows, settings);
    }

    // The index counts created objects, not rows. A row that creates nothing takes no place, so
    // later objects move up: with two empty slots ahead of it, the third row's panel is Object(0).
    // An index past the end gives null, which a test can assert on instead of reading out of
    // bounds.
    StageObjectBase* Object(size_t i) const {
        const auto& list = stage->CreateStageObjectList();
        return i < list.size() ? list[i].get() : nullptr;
    }

    // The true argument brings inactive cameras into the search. Choosing a stage camera switches
    // the others off, and the tests must still find those to check their state.
    static eng::VirtualCamera* Camera(const char* name) {
        for (eng::VirtualCamera* c : eng::FindObjectsOfType<eng::VirtualCamera>(true))
            if (c->gameObject()->name() == name) return c;
        return nullptr;
    }

    // Both are filled in by SetUp. The goal belongs to the scene, so this pointer must not be used
    // after the goal is destroyed.
    Goal* goal = nullptr;
    float speed = 0.0f;
};

// ---------------------------------------------------------------------------------------------------
// Placement

struct PlacementCase {
    // PosX is a fraction of the lane, clamped to 0..1 before use: x = -4 + 8 × PosX. So 0.25 gives
    // -2, while -0.5 and 1.7 end on the edges at -4 and 4.
    float posX;
    float x;  // on the 8-unit lane from -4 to 4
};

TEST_F(StageManagerTest, RowsStandAtTimingTimesBaseSpeedAndAcrossTheMainLaneWithPosXClamped) {
    const std::vector<PlacementCase> cases = {{-0.5f, -4}, {0, -4}, {0.25f, -2}, {0.5f, 0}, {1, 4}, {1.7f, 4}};
    std::vector<Row> rows;
    // Each row gets its own timing, so an object placed from the wrong row also shows up in z. At
    // a speed of 8, the row with i = 2 has timing 4 and stands at z = 32.
    for (size_t i = 0; i < cases.size(); ++i)
        rows.push_back(MakeRow(Kind::RiseAndFallPanel, 2.0f + static_cast<float>(i), cases[i].posX, 0.25f, 1, 5));
    Build(rows);

    ASSERT_EQ(stage->CreateStageObjectList().size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        StageObjectBase* o = Object(i);
        ASSERT_TRUE(o);
        const Vector3 p = o->transform()->position();
        EXPECT_NEAR(p.x, cases[i].x, EPS) << "PosX " << cases[i].posX;
        EXPECT_EQ(p.y, 0.0f);
        EXPECT_NEAR(p.z, (2.0f + static_cast<float>(i)) * speed, EPS) << "the speed multiplier is not applied";
        EXPECT_EQ(o->LaneIndex(), 0);
        EXPECT_EQ(o->transform()->parent(), stage->transform()) << "created under the stage";
        EXPECT_EQ(o->CurrentLevel(), 0) << "a level counter exists from creation";
    }
    EXPECT_TRUE(stage->CreateEnemyList().empty());
}

TEST_F(StageManagerTest, WithSeveralLanesObjectsSpreadOverLaneZeroAloneAndTheGroupGetsItsOwnLane) {
    // Ratios 1 and 3 on 8 units: lane 0 spans -4..-2, lane 1 -2..4.
    SetField(stage, "m_LaneDataList", eng::Json::parse(R"([{"m_WidthRatio": 1}, {"m_WidthRatio": 3}])"));
    // PosX runs over lane 0 alone, which is 8 × 1/4 = 2 wide: x = -4 + 2 × PosX, so 0, 1 and 0.5
    // give -4, -2 and -3. The lane list is replaced before Build because Init makes the lanes from
    // it.
    Build({MakeRow(Kind::RiseAndFallPanel, 3, 0.0f, 1, 1, 1), MakeRow(Kind::RiseAndFallPanel, 3, 1.0f, 1, 1, 1),
           MakeRow(Kind::Enemy, 4, 0.5f)});

    ASSERT_TRUE(stage->GetLaneManager());
    EXPECT_EQ(stage->GetLaneManager()->NumOfLane(), 2);
    EXPECT_FLOAT_EQ(stage->MainLane().Width, 2.0f);
    EXPECT_NEAR(Object(0)->transform()->position().x, -4.0f, EPS);
    EXPECT_NEAR(Object(1)->transform()->position().x, -2.0f, EPS) << "the right edge of lane 0";
    EXPECT_EQ(Object(1)->LaneIndex(), 0) << "a border point belongs to the left lane";
    EXPECT_NEAR(Object(2)->transform()->position().x, -3.0f, EPS);
    // The group is not placed by a row. Its lane is looked up from where it stands, and x = 0
    // falls inside -2..4, so it can differ from the lane of the objects.
    EXPECT_EQ(group->LaneIndex(), 1) << "the group at x = 0 stands on lane 1";
    // A panel's width is a fraction of the main lane.
    EXPECT_NEAR(Object(0)->transform()->Find("Visual/Board")->localScale().x, 2.0f, EPS);
}

// Zero is a valid timing and not a sign of an unset row: the enemy is still created, at 0 × speed.
TEST_F(StageManagerTest, ATimingOfZeroStandsAtTheStartLine) {
    Build({MakeRow(Kind::Enemy, 0, 0.5f)});
    ASSERT_TRUE(Object(0));
    EXPECT_EQ(Object(0)->transform()->position().z, 0.0f);
}

// ---------------------------------------------------------------------------------------------------
// The goal row

struct BossCase {
    // The boss appears when this value, cut to a whole number, equals 1. So 1.9 becomes 1 and
    // brings the boss, while 0.99 becomes 0 and 2.0 stays 2, and neither does.
    float value1;
    bool boss;
};

class StageManagerBossTest : public StageManagerTest, public testing::WithParamInterface<BossCase> {};

// One goal row drives three things in a fixed order: the road length, the goal position, then the
// boss, which is placed at a point that moves with the goal. Placing the boss earlier would leave
// it at the goal's old spot. The row's PosX of 0.9 is there to show that it is ignored: the goal
// stays at x = 0.5.
TEST_P(StageManagerBossTest, TheGoalRowStretchesTheRoadMovesTheGoalAndTruncatesTheBossChoice) {
    const float startRoadLength = 20.0f;
    Build({MakeRow(Kind::Goal, 30, 0.9f, GetParam().value1)});

    const float z = 30 * speed;
    // The scene has more than one Road, and the type alone does not tell them apart, so the one to
    // be stretched is picked by object name.
    Road* course = nullptr;
    for (Road* r : eng::FindObjectsOfType<Road>())
        if (r->gameObject()->name() == "Road") course = r;
    ASSERT_TRUE(course);
    EXPECT_FLOAT_EQ(course->Length(), z);
    // The run-up road must keep its length, since stretching each Road found would change this one
    // as well.
    for (Road* r : eng::FindObjectsOfType<Road>()) {
        if (r->gameObject()->name() == "StartRoad") {
            EXPECT_FLOAT_EQ(r->Length(), startRoadLength) << "untouched";
        }
    }
    EXPECT_EQ(goal->transform()->position(), Vector3(0.5f, 0, z)) << "the goal keeps its x and y";

    if (GetParam().boss) {
        Boss* boss = stage->GetBoss();
        ASSERT_TRUE(boss);
        EXPECT_EQ(boss->transform()->position(), goal->BossPoint()->position()) << "taken after the goal moved";
        ASSERT_EQ(stage->CreateStageObjectList().size(), 1u);
        EXPECT_EQ(Object(0), boss);
        EXPECT_EQ(boss->LaneIndex(), 0);
    } else {
        // The goal belongs to the scene and is not counted as a created object, so a goal row
        // without a boss leaves the list empty.
        EXPECT_EQ(stage->GetBoss(), nullptr);
        EXPECT_TRUE(stage->CreateStageObjectList().empty());
    }
}

// The values sit on both sides of each truncation border, so a change to rounding or to a plain
// "not zero" test would fail at least one of them.
INSTANTIATE_TEST_SUITE_P(Value1, StageManagerBossTest,
                         testing::Values(BossCase{1.0f, true}, BossCase{1.9f, true}, BossCase{0.99f, false},
                                         BossCase{2.0f, false}, BossCase{0.0f, false}, BossCase{-1.0f, false}));

// ---------------------------------------------------------------------------------------------------
// Kind-specific set-up

TEST_F(StageManagerTest, RowValuesChooseWhatEachPanelAndGateShows) {
    // For panels the first value is the width as a fraction of the lane and the next ones choose
    // the content; for gates the first value is already the choice. Choices count from 1 and are
    // stored from 0, so 2 becomes index 1. On the 8-unit lane a width of 0.5 gives a 4-unit board
    // with its right post at 2.
    Build({MakeRow(Kind::AttributePanel, 2, 0.25f, 0.5f, 2),           // Water, half the lane
           MakeRow(Kind::RiseAndFallPanel, 3, 0.75f, 0.25f, 3.9f, 2.7f),  // × 2, truncated
           MakeRow(Kind::ExperiencePointPanel, 4, 0.5f, 0.5f, 2, -20),
           MakeRow(Kind::MonsterGate, 5, 0.5f, 2),                       // choice 2 → index 1
           MakeRow(Kind::SprayGate, 6, 0.5f, 2),
           MakeRow(Kind::MonsterGate, 7, 0.5f, 0),                       // index -1: the default stays
           MakeRow(Kind::SprayGate, 8, 0.5f, 99),
           MakeRow(Kind::Enemy, 9, 0.5f)});
    ASSERT_EQ(stage->CreateStageObjectList().size(), 8u);

    auto* attribute = dynamic_cast<AttributePanel*>(Object(0));
    ASSERT_TRUE(attribute);
    EXPECT_EQ(attribute->Value(), 1);
    EXPECT_NEAR(attribute->transform()->Find("Visual/Board")->localScale().x, 4.0f, EPS);
    EXPECT_NEAR(attribute->transform()->Find("Visual/RightPost")->localPosition().x, 2.0f, EPS);
    // PosX 0.25 gives -4 + 8 × 0.25 = -2. The width is applied to the panel's parts and must not
    // shift its root.
    EXPECT_NEAR(attribute->transform()->position().x, -2.0f, EPS) << "SetWidth keeps the placed position";

    auto* rise = dynamic_cast<RiseAndFallPanel*>(Object(1));
    ASSERT_TRUE(rise);
    EXPECT_EQ(rise->OpeType(), NumberPanel::OperatorType::Multiply);
    // Both numbers are cut, not rounded: 3.9 picks operator 3, Multiply, and 2.7 becomes 2.
    // Rounding would give 4 and 3.
    EXPECT_EQ(rise->Value(), 2);
    EXPECT_NEAR(rise->transform()->Find("HitBox")->localScale().x, 2.0f, EPS) << "the hit box follows the width";

    // The operator and the value are read through NumberPanel, the base shared with the rise and
    // fall panel. The value keeps its own sign next to the Minus operator, so code that applies it
    // must not expect a positive amount.
    auto* exp = dynamic_cast<NumberPanel*>(Object(2));
    ASSERT_TRUE(exp);
    EXPECT_EQ(exp->OpeType(), NumberPanel::OperatorType::Minus);
    EXPECT_EQ(exp->Value(), -20);

    auto* monster = dynamic_cast<MonsterGate*>(Object(3));
    ASSERT_TRUE(monster);
    EXPECT_EQ(monster->Value(), 1);
    auto* spray = dynamic_cast<SprayGate*>(Object(4));
    ASSERT_TRUE(spray);
    EXPECT_EQ(spray->Value(), 1);
    // Choice 0 turns into index -1 and 99 lies past the end. Both are refused by the gate, which
    // keeps the value it was created with.
    EXPECT_EQ(dynamic_cast<MonsterGate*>(Object(5))->Value(), 0) << "choice 0 keeps the template's default";
    EXPECT_EQ(dynamic_cast<SprayGate*>(Object(6))->Value(), 0) << "a choice past the list keeps the default";

    ASSERT_EQ(stage->CreateEnemyList().size(), 1u);
    EXPECT_EQ(stage->CreateEnemyList()[0].get(), Object(7)) << "an enemy is in both lists";
}

// Row kinds come from data, so numbers outside the enumeration, negative ones included, must pass
// through without creating an object or stopping the build.
TEST_F(StageManagerTest, RowKindsWithoutATemplateCreateNothing) {
    Build({MakeRow(Kind::Start, 0), MakeRow(static_cast<Kind>(0), 2), MakeRow(static_cast<Kind>(42), 4),
           MakeRow(static_cast<Kind>(-3), 5)});
    EXPECT_TRUE(stage->CreateStageObjectList().empty());
    EXPECT_EQ(stage->GetBoss(), nullptr) << "only the goal row asks for the boss";
}

TEST_F(StageManagerTest, ARowWhoseTemplateSlotIsEmptySkipsItsKindSpecificStep) {
    SetField(stage, "m_StageObjectPrefabList", "Settings/SparseStageObjects");
    // Capturing begins before Build so that messages logged during construction are included.
    eng::Log::Capture cap;
    Build({MakeRow(Kind::AttributePanel, 2, 0.5f, 0.5f, 1), MakeRow(Kind::MonsterGate, 3, 0.5f, 1),
           MakeRow(Kind::RiseAndFallPanel, 4, 0.5f, 0.5f, 2, 3), MakeRow(Kind::Enemy, 5),
           MakeRow(Kind::Goal, 6, 0.5f, 1)});
    // Five rows leave two objects. The attribute panel and the monster gate have empty slots, and
    // the boss slot lies beyond the end of this shorter list. The set-up that follows creation
    // must be skipped for those rows, as it would otherwise work on a null object.
    ASSERT_EQ(stage->CreateStageObjectList().size(), 2u) << "the panel and the enemy";
    EXPECT_TRUE(dynamic_cast<RiseAndFallPanel*>(Object(0)));
    EXPECT_EQ(stage->CreateEnemyList().size(), 1u) << "no empty entry for missing objects";
    EXPECT_EQ(stage->GetBoss(), nullptr) << "the boss slot lies past the list";
    EXPECT_FALSE(cap.Contains(eng::LogLevel::Error, ""));
}

TEST_F(StageManagerTest, AFixtureStageTableBuildsEveryKind) {
    const std::vector<Row> rows = LoadRows("EveryKind");
    ASSERT_EQ(rows.size(), 9u);
    Build(rows, true);
    // Start builds nothing; five panels and gates, two enemies and the boss.
    EXPECT_EQ(stage->CreateStageObjectList().size(), 8u);
    // The nine rows add up as Start 0, panels and gates 5, enemies 2 and goal 1, which makes 8
    // objects. The enemy list is a subset of these.
    EXPECT_EQ(stage->CreateEnemyList().size(), 2u);
    ASSERT_TRUE(stage->GetBoss());
    EXPECT_EQ(stage->CreateStageObjectList().back().get(), stage->GetBoss());
    EXPECT_TRUE(group->IsEnableFireballAttack()) << "from the stage settings";
    // Create also sets up the player group, after which it has units. Before that its count is 0,
    // as the test without Init shows.
    EXPECT_EQ(group->Count(), 5) << "the group made its first units";
}

TEST_F(StageManagerTest, CreatingAgainDestroysTheEarlierConstruction) {
    Build({MakeRow(Kind::Enemy, 2), MakeRow(Kind::RiseAndFallPanel, 3, 0.5f, 0.5f, 1, 1),
           MakeRow(Kind::Goal, 10, 0.5f, 1)});
    // The references are copied because the second Create replaces the stage's own list. An
    // eng::Ref turns false once its object is destroyed, so the copies can be checked afterwards,
    // which raw pointers would not allow.
    std::vector<eng::Ref<StageObjectBase>> first(stage->CreateStageObjectList().begin(),
                                                 stage->CreateStageObjectList().end());
    ASSERT_EQ(first.size(), 3u);
    StageSettingsDataTable::Data settings;
    // No second Init is needed to build again. The new rows have no goal, so the boss must be
    // cleared explicitly by the rebuild and not kept from the first one.
    stage->Create({MakeRow(Kind::Enemy, 4)}, settings);
    EXPECT_EQ(stage->CreateStageObjectList().size(), 1u);
    EXPECT_EQ(stage->CreateEnemyList().size(), 1u);
    EXPECT_EQ(stage->GetBoss(), nullptr);
    // Destruction is put off until the end of the frame, so the old objects are still there right
    // after Create. One frame has to pass before the references read as empty.
    Frames(1);
    for (const auto& o : first)
        EXPECT_FALSE(o) << "destroyed at the end of the frame";
}

// ---------------------------------------------------------------------------------------------------
// Init and its failure

TEST_F(StageManagerTest, CreateBeforeInitBuildsNothingAndLeavesTheGroupAlone) {
    StageSettingsDataTable::Data settings;
    settings.IsEnablePlayerFireballAttack = true;
    stage->Create({MakeRow(Kind::Enemy, 2), MakeRow(Kind::Goal, 5)}, settings);
    EXPECT_TRUE(stage->CreateStageObjectList().empty());
    EXPECT_EQ(group->Count(), 0);
    EXPECT_FALSE(group->IsEnableFireballAttack());
    EXPECT_EQ(stage->GetLaneManager(), nullptr);
}

TEST_F(StageManagerTest, WithoutACameraManagerInitDoesNothingAndTheStageStaysEmpty) {
    // The immediate form of destruction is needed: with the deferred one, Instance() could still
    // return the manager when Build runs Init.
    eng::Object::DestroyImmediate(CamManager::CameraManager::Instance()->gameObject());
    ASSERT_EQ(CamManager::CameraManager::Instance(), nullptr);
    Build({MakeRow(Kind::Enemy, 2)});
    // Init gives up before it makes the lanes or subscribes to the goal. Create then finds the
    // stage not initialised and stops too, so a half-prepared stage never arises.
    EXPECT_EQ(stage->GetLaneManager(), nullptr);
    EXPECT_TRUE(stage->CreateStageObjectList().empty());
    EXPECT_EQ(goal->OnGoalBeginEvent.Count(), 0u) << "no subscription either";
}

// With the scene's own settings there is one lane, and it takes the full 8 units, centred on x =
// 0. This is the lane the placement sums of the other tests rely on.
TEST_F(StageManagerTest, InitBuildsTheLanesAndTheMainLane) {
    stage->Init();
    ASSERT_TRUE(stage->GetLaneManager());
    EXPECT_EQ(stage->GetLaneManager()->NumOfLane(), 1);
    EXPECT_FLOAT_EQ(stage->MainLane().Width, 8.0f);
    EXPECT_EQ(stage->MainLane().LeftEdge, eng::Vector2(-4, 0));
    EXPECT_EQ(stage->MainLane().RightEdge, eng::Vector2(4, 0));
    EXPECT_EQ(stage->GoalPoint(), goal->GoalPoint());
    EXPECT_EQ(stage->GetPlayerGroup(), group);
}

TEST_F(StageManagerTest, TheRunCameraOfTheCurrentStageIsChosenAndFollowsTheGroup) {
    // The stage number must be set before Init, which reads it once to pick the camera. Stage
    // numbers count from 1, so 2 takes the second camera in the list.
    GameParam::Instance()->SetCurrentStage(2);
    stage->Init();
    auto* cameras = CamManager::CameraManager::Instance();
    eng::VirtualCamera* run = nullptr;
    // The chosen stage camera replaces the one registered for the Run mode, so later switches to
    // that mode also get it.
    ASSERT_TRUE(cameras->TryGetVCam(CamManager::CameraMode::Run, run));
    EXPECT_EQ(run, Camera("RunCameraStage2"));
    EXPECT_FALSE(Camera("RunCameraStage1")->gameObject()->activeSelf());
    EXPECT_TRUE(Camera("RunCameraStage2")->gameObject()->activeSelf());
    EXPECT_EQ(cameras->CurrentCameraMode(), CamManager::CameraMode::Run);
    EXPECT_EQ(cameras->CurrentVirtualCamera(), run);
    EXPECT_EQ(run->follow(), group->transform());
    EXPECT_EQ(run->lookAt(), group->transform());
}

// Stage 5 is beyond the per-stage cameras, so the lookup fails without switching any of them. The
// camera already registered for the Run mode stays, and it still has to be pointed at the group.
TEST_F(StageManagerTest, AStageBeyondTheRunCameraListKeepsTheListsRunCamera) {
    GameParam::Instance()->SetCurrentStage(5);
    stage->Init();
    eng::VirtualCamera* run = nullptr;
    ASSERT_TRUE(CamManager::CameraManager::Instance()->TryGetVCam(CamManager::CameraMode::Run, run));
    EXPECT_EQ(run, Camera("RunCamera"));
    EXPECT_TRUE(Camera("RunCameraStage1")->gameObject()->activeSelf()) << "per-stage cameras as the scene has them";
    EXPECT_TRUE(Camera("RunCameraStage2")->gameObject()->activeSelf());
    EXPECT_EQ(run->follow(), group->transform());
}

// This test needs no stage scene, so it starts a bare engine of its own; game objects cannot be
// created without a running one. The engine is declared first and so outlives the list and the raw
// camera pointers.
TEST(StageCameraTest, RefusesStageNumbersOutsideTheListAndChangesNothing) {
    eng::Engine engine(test::HeadlessConfig());
    ASSERT_TRUE(engine.Start());
    auto* a = eng::GameObject::Create("A")->AddComponent<eng::VirtualCamera>();
    auto* b = eng::GameObject::Create("B")->AddComponent<eng::VirtualCamera>();
    StageManager::StageCamera list({a, b});
    for (int stageId : {0, -1, 3}) {
        // The variable starts as a real camera, so the null seen after the call proves that a
        // refused lookup clears it. Both cameras must stay active: the number has to be checked
        // before any of them is switched.
        eng::VirtualCamera* camera = a;
        EXPECT_FALSE(list.TryGetCamera(stageId, camera)) << stageId;
        EXPECT_EQ(camera, nullptr);
        EXPECT_TRUE(a->gameObject()->activeSelf() && b->gameObject()->activeSelf()) << stageId;
    }
    eng::VirtualCamera* camera = nullptr;
    // Number 1 means index 0. A successful lookup also changes the scene, as it leaves the chosen
    // camera active and turns the others off.
    ASSERT_TRUE(list.TryGetCamera(1, camera));
    EXPECT_EQ(camera, a);
    EXPECT_TRUE(a->gameObject()->activeSelf());
    EXPECT_FALSE(b->gameObject()->activeSelf());
}

// ---------------------------------------------------------------------------------------------------
// The template list

TEST(StageObjectPrefabListTest, KindsMapToSlotsByMemberName) {
    // The order of these names is the slot order of the template list, so adding or moving one
    // shifts the templates behind it. Slot = kind - 3: AttributePanel, 3, gets slot 0 and Boss, 9,
    // gets slot 6.
    EXPECT_EQ(StageObjectType::NAMES,
              (std::array<std::string, 7>{"AttributePanel", "ExperiencePointPanel", "RiseAndFallPanel", "MonsterGate",
                                          "SprayGate", "Enemy", "Boss"}));
    for (int v = 3; v <= 9; ++v)
        EXPECT_EQ(StageObjectType::GetIndex(static_cast<StageObjectType::Value>(v)), v - 3) << v;
    // Kinds without a slot give no index at all, instead of a number such as -3 or 7 that could be
    // used to read outside the list.
    for (int v : {0, 1, 2, 10, -1, std::numeric_limits<int>::max()})
        EXPECT_EQ(StageObjectType::GetIndex(static_cast<StageObjectType::Value>(v)), std::nullopt) << v;
    // The row kinds 3..8 are the same numbers in both enumerations.
    EXPECT_EQ(static_cast<int>(StageObjectType::Value::Enemy), static_cast<int>(Kind::Enemy));
    EXPECT_EQ(static_cast<int>(StageObjectType::Value::AttributePanel), static_cast<int>(Kind::AttributePanel));
}

// The slots of the asset are filled by position, so the class behind each kind is checked one by
// one. A template in the wrong slot would otherwise show up as a wrong object on the course.
TEST_F(StageManagerTest, TheGamesTemplateListHoldsTheRightClassInEverySlot) {
    auto list = eng::Resources::Load<StageObjectPrefabList>("Settings/StageObjectPrefabList");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->Prefabs().size(), 7u);
    StageObjectBase* prefab = nullptr;
    ASSERT_TRUE(list->TryGetPrefab(3, prefab));
    EXPECT_TRUE(dynamic_cast<AttributePanel*>(prefab));
    ASSERT_TRUE(list->TryGetPrefab(4, prefab));
    EXPECT_TRUE(dynamic_cast<ExperiencePointPanel*>(prefab));
    ASSERT_TRUE(list->TryGetPrefab(5, prefab));
    EXPECT_TRUE(dynamic_cast<RiseAndFallPanel*>(prefab));
    ASSERT_TRUE(list->TryGetPrefab(6, prefab));
    EXPECT_TRUE(dynamic_cast<MonsterGate*>(prefab));
    ASSERT_TRUE(list->TryGetPrefab(7, prefab));
    EXPECT_TRUE(dynamic_cast<SprayGate*>(prefab));
    ASSERT_TRUE(list->TryGetPrefab(8, prefab));
    EXPECT_TRUE(dynamic_cast<Enemy*>(prefab));
    ASSERT_TRUE(list->TryGetPrefab(9, prefab));
    EXPECT_TRUE(dynamic_cast<Boss*>(prefab));
    // The pointer still holds the boss here, so the nulls in the loop below must come from the
    // failed lookups themselves.
    ASSERT_NE(prefab, nullptr);
    for (int kind : {0, 1, 2, 10}) {
        EXPECT_FALSE(list->TryGetPrefab(kind, prefab)) << kind;
        EXPECT_EQ(prefab, nullptr);
    }

    auto sparse = eng::Resources::Load<StageObjectPrefabList>("Settings/SparseStageObjects");
    ASSERT_TRUE(sparse);
    EXPECT_FALSE(sparse->TryGetPrefab(3, prefab)) << "an empty slot";
    EXPECT_TRUE(sparse->TryGetPrefab(8, prefab));
    EXPECT_FALSE(sparse->TryGetPrefab(9, prefab)) << "past the list";
}

// ---------------------------------------------------------------------------------------------------
// Running the stage

TEST_F(StageManagerTest, SetUpdateSwitchesTheGoalEveryObjectAndTheGroupTogether) {
    // The rows cover a panel, a gate, an enemy and the boss, so the switch is checked on each of
    // these kinds and not just on the shared base.
    Build({MakeRow(Kind::RiseAndFallPanel, 2, 0.5f, 0.5f, 1, 1), MakeRow(Kind::MonsterGate, 3),
           MakeRow(Kind::Enemy, 4), MakeRow(Kind::Goal, 10, 0.5f, 1)});
    ASSERT_EQ(stage->CreateStageObjectList().size(), 4u);
    for (const auto& o : stage->CreateStageObjectList())
        EXPECT_FALSE(o->IsActive()) << "built switched off";
    EXPECT_FALSE(goal->IsActive());

    stage->SetUpdate(true);
    EXPECT_TRUE(stage->IsUpdate());
    EXPECT_TRUE(goal->IsActive());
    for (const auto& o : stage->CreateStageObjectList())
        EXPECT_TRUE(o->IsActive()) << o->gameObject()->name();
    EXPECT_EQ(group->CurrentState(), PlayerGroup::ActionState::Move);

    auto* fireballs = FireballGenerator::Instance();
    ASSERT_TRUE(fireballs);
    Fireball* fireball = nullptr;
    // A live fireball is taken from the pool first. Without it the count of 0 after switching off
    // would hold even if nothing were returned.
    ASSERT_TRUE(fireballs->TryGetFireball(FireballGenerator::FireballType::Red, nullptr, Vector3(0, 1, 5), fireball));
    ASSERT_EQ(fireballs->ActiveFireballCount(), 1);

    stage->SetUpdate(false);
    EXPECT_FALSE(stage->IsUpdate());
    EXPECT_FALSE(goal->IsActive());
    for (const auto& o : stage->CreateStageObjectList())
        EXPECT_FALSE(o->IsActive()) << o->gameObject()->name();
    EXPECT_EQ(group->CurrentState(), PlayerGroup::ActionState::Idle);
    EXPECT_EQ(fireballs->ActiveFireballCount(), 0) << "every live fireball went back to its pool";
}

// The range is compared with the squared distance. From (0, 0, 24) the side enemies are 4 units
// away, which is 16, and the first one is 8 away, which is 64. A limit of 16 therefore finds a
// side enemy and 15.9 finds none. A caller with a range in units must square it.
TEST_F(StageManagerTest, TheClosestActiveEnemyWithinRangeWinsAndTheEarlierRowBreaksTies) {
    // Enemies at z = 8 × timing: 16 (x 0), 24 (x -4), 24 (x 4), 40 (x 0).
    Build({MakeRow(Kind::Enemy, 2, 0.5f), MakeRow(Kind::Enemy, 3, 0.0f), MakeRow(Kind::Enemy, 3, 1.0f),
           MakeRow(Kind::Enemy, 5, 0.5f)});
    ASSERT_EQ(stage->CreateEnemyList().size(), 4u);
    std::vector<Enemy*> e;
    for (const auto& r : stage->CreateEnemyList())
        e.push_back(r.get());
    eng::Transform* target = eng::GameObject::Create("Target")->transform();
    target->SetPosition(Vector3(0, 0, 24));
    Enemy* found = e[0];

    // Enemies are built switched off, and inactive ones are skipped even with a huge range. The
    // earlier value of found is cleared to null by the failed search.
    EXPECT_FALSE(stage->TryGetClosestEnemy(target, 1e9f, found)) << "every enemy is inactive before play";
    EXPECT_EQ(found, nullptr);

    stage->SetUpdate(true);
    ASSERT_TRUE(stage->TryGetClosestEnemy(target, 1e9f, found));
    EXPECT_EQ(found, e[1]) << "16 on both sides: the earlier row";
    ASSERT_TRUE(stage->TryGetClosestEnemy(target, 16.0f, found)) << "the range is inclusive";
    EXPECT_EQ(found, e[1]);
    EXPECT_FALSE(stage->TryGetClosestEnemy(target, 15.9f, found));

    e[1]->SetActive(false);
    ASSERT_TRUE(stage->TryGetClosestEnemy(target, 1e9f, found));
    EXPECT_EQ(found, e[2]);
    // The height counts as well: 3² + 16² = 265 equals the limit exactly and is accepted. The last
    // enemy, at z = 40, is far outside at 9 + 1600.
    target->SetPosition(Vector3(0, 3, 0));  // squared 3D distance: 9 + 256 to the first
    e[2]->SetActive(false);
    ASSERT_TRUE(stage->TryGetClosestEnemy(target, 265.0f, found));
    EXPECT_EQ(found, e[0]);
    EXPECT_FALSE(stage->TryGetClosestEnemy(nullptr, 1e9f, found));
}

// The two flags are raised by separate events, the goal's and the group's, and neither touches the
// other. Stopping the stage does not clear them, so they can still be read after the run has
// ended.
TEST_F(StageManagerTest, TheGoalAndTheGroupsDeathRaiseTheFlagsThatEndTheRun) {
    Build({MakeRow(Kind::Goal, 10)});
    EXPECT_FALSE(stage->IsPlayerGoal());
    EXPECT_FALSE(stage->IsPlayerDeath());
    goal->OnGoalBeginEvent.Invoke();
    EXPECT_TRUE(stage->IsPlayerGoal());
    EXPECT_FALSE(stage->IsPlayerDeath());

    stage->SetUpdate(true);
    ASSERT_EQ(group->Count(), 5);
    // Removing the five units at once empties the group, which raises its death event, and the
    // stage turns that into the flag.
    group->Remove(5);
    EXPECT_TRUE(stage->IsPlayerDeath()) << "the last unit left";
    stage->SetUpdate(false);
    EXPECT_TRUE(stage->IsPlayerGoal()) << "the flags never go back";
    EXPECT_TRUE(stage->IsPlayerDeath());
}

TEST_F(StageManagerTest, InitTwiceSubscribesOnceAndDestructionUnsubscribes) {
    // The counts are taken before Init, so handlers that were there already do not upset the
    // comparison.
    const size_t goalHandlers = goal->OnGoalBeginEvent.Count();
    const size_t deathHandlers = group->OnDeathEvent.Count();
    stage->Init();
    stage->Init();
    EXPECT_EQ(goal->OnGoalBeginEvent.Count(), goalHandlers + 1);
    EXPECT_EQ(group->OnDeathEvent.Count(), deathHandlers + 1);

    // After this line the stage pointer must not be used. The goal and the group live on, so a
    // handler left in their events would call into the destroyed stage; the two Invoke calls below
    // would run into it.
    eng::Object::DestroyImmediate(stage->gameObject());
    EXPECT_EQ(goal->OnGoalBeginEvent.Count(), goalHandlers);
    EXPECT_EQ(group->OnDeathEvent.Count(), deathHandlers);
    goal->OnGoalBeginEvent.Invoke();  // nothing left to call into
    group->OnDeathEvent.Invoke();
}

}  // namespace
