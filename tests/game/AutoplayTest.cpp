// The built-in player's policy: which way it steers through rows of panels, gates and enemies on the
// fixture course (one lane from x -4 to 4, the game's templates and level table), and what it thinks an
// object is worth. Each case is a row or two that a careless player gets wrong.
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "src/boot/Autoplay.h"
#include "src/common/GameDefine.h"
#include "src/stage/StageManager.h"
#include "src/stage/StageObjectBase.h"
#include "src/tables/StageDataTable.h"
#include "src/tables/StageSettingsDataTable.h"
#include "src/units/Player.h"
#include "src/units/PlayerGroup.h"
#include "tests/EngineFixture.h"
#include "tests/game/CourseStageConfig.h"
#include "tests/game/GameTestHelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using test::MakeRow;

using Kind = GameDefine::ObjectType;
using MonsterType = GameDefine::PlayerMonsterType;
using Row = StageDataTable::Data;

// The values go into a row's second value as plain floats, so the enum is unscoped to convert
// without a cast. They must match the operator numbers 1 to 4 that the stage table uses.
enum Op { Plus = 1, Minus = 2, Multiply = 3, Divide = 4 };

// A panel filling the left (side -1) or right (side 1) half of the lane.
Row Half(Kind kind, float timing, int side, float v2, float v3 = 0) {
    // Positions and widths are fractions of the lane: 0.25 on a lane from -4 to 4 is x -2, 0.75 is
    // x 2, and a width of 0.5 covers four units.
    return MakeRow(kind, timing, side < 0 ? 0.25f : 0.75f, 0.5f, v2, v3);
}
Row Rise(float t, int side, Op op, int v) {
    return Half(Kind::RiseAndFallPanel, t, side, op, static_cast<float>(v));
}
Row Exp(float t, int side, Op op, int v) {
    return Half(Kind::ExperiencePointPanel, t, side, op, static_cast<float>(v));
}
Row Fire(float t, int side) {
    // In an attribute panel's second value, 1 stands for Fire.
    return Half(Kind::AttributePanel, t, side, 1);
}
// Monster gate choices of the shipped template: 1 "DRAGON" (step 1), 3 "DRAGON MAX".
Row Gate(float t, int choice) {
    // A gate carries its choice in the first value, where panels carry their width. It sits at the
    // middle of the lane, so both ways lead through it.
    return MakeRow(Kind::MonsterGate, t, 0.5f, static_cast<float>(choice));
}
Row Enemy(float t, float posX) {
    return MakeRow(Kind::Enemy, t, posX);
}
Row Goal(bool boss) {
    // Timing 20 puts the goal behind every row used here. Its first value decides whether the
    // stage has a boss, which Build checks through GetBoss.
    return MakeRow(Kind::Goal, 20, 0.5f, boss ? 1.0f : 0.0f);
}

class AutoplayPolicyTest : public test::CourseTest {
protected:

    // Builds the course, puts the group (five eggs at x 0) into the given monster type and experience, and
    // starts the stage.
    void Build(std::vector<Row> rows, bool boss, MonsterType type = MonsterType::Egg, int exp = 0) {
        // The goal is added here so that cases list only the rows that matter. Init comes before
        // Create, and the group is looked at only once the course exists.
        rows.push_back(Goal(boss));
        stage->Init();
        StageSettingsDataTable::Data settings;
        settings.StageId = 1;
        stage->Create(rows, settings);
        ASSERT_EQ(group->Count(), 5);
        ASSERT_EQ(stage->GetBoss() != nullptr, boss);
        // The type is set before the experience, and the two checks below confirm that both hold
        // together before any steering is judged.
        if (type != MonsterType::Egg) group->SetUseMonster(type, 1);
        if (exp > 0) group->SetExp(exp);
        ASSERT_EQ(group->CurrentStatusData()->MonsterType(), type);
        ASSERT_EQ(group->CurrentStatusData()->Exp(), exp);
        stage->SetUpdate(true);  // as in play: enemies count only while the stage runs
    }

    // Gives null past the end, so a test can assert on it instead of reading outside the list. The
    // index is the place of the row passed to Build, with the goal last.
    StageObjectBase* Object(size_t i) const {
        const auto& list = stage->CreateStageObjectList();
        return i < list.size() ? list[i].get() : nullptr;
    }

};

// name becomes part of the test's name, so it must be unique and hold only letters and digits.
// what is the readable reason shown when the case fails.
struct SteerCase {
    const char* name;
    const char* what;
    std::vector<Row> rows;
    bool boss;
    MonsterType type;
    int exp;
    int side;  // where the good way lies: -1 left, 1 right
};

// The list is a function-local static, built on first use, so it is ready whenever the suite asks
// for its size or names. The returned reference stays valid for the whole run.
const std::vector<SteerCase>& SteerCases() {
    // Some cases come in pairs that differ in one thing. LastStepBeatsNumbers and
    // NumbersWithoutBoss share their rows and flip only the boss; GateResetsExperience and
    // ExperienceWithoutGate differ only by the gate. Change both of a pair together. In numbers:
    // five eggs plus 8 make 13 against 10 for doubling, dragons at 80 plus 10 reach 90, and 10 -
    // 20 would be -10.
    static const std::vector<SteerCase> cases = {
        {"MoreMonsters",
         "more monsters rather than fewer",
         {Rise(3, -1, Plus, 5), Rise(3, 1, Minus, 2)},
         false,
         MonsterType::Egg,
         0,
         -1},
        {"HalveRatherThanLoseAll",
         "halving rather than losing all five",
         {Rise(3, -1, Minus, 10), Rise(3, 1, Divide, 2)},
         false,
         MonsterType::Egg,
         0,
         1},
        {"AddBeatsDouble",
         "adding 8 beats doubling five",
         {Rise(3, -1, Multiply, 2), Rise(3, 1, Plus, 8)},
         false,
         MonsterType::Egg,
         0,
         1},
        {"HatchBeforeTraining",
         "on a boss stage, hatching beats experience an egg cannot keep beyond its last step",
         {Exp(3, -1, Plus, 50), Fire(3, 1)},
         true,
         MonsterType::Egg,
         0,
         1},
        {"LastStepBeatsNumbers",
         "on a boss stage, the last 10 experience beats doubling",
         {Rise(3, -1, Multiply, 2), Exp(3, 1, Plus, 10)},
         true,
         MonsterType::Dragon,
         80,
         1},
        {"JoinersKeepProgress",
         "monsters that join keep the group's experience: gain two rather than lose one before the last 10",
         {Rise(3, -1, Plus, 2), Rise(3, 1, Minus, 1),
          MakeRow(Kind::ExperiencePointPanel, 6, 0.5f, 1, Plus, 10)},
         true,
         MonsterType::Dragon,
         80,
         -1},
        {"NumbersWithoutBoss",
         "without a boss, doubling beats the last 10 experience",
         {Rise(3, -1, Multiply, 2), Exp(3, 1, Plus, 10)},
         false,
         MonsterType::Dragon,
         80,
         -1},
        {"NotBelowZero",
         "a lost monster rather than experience below zero (back to eggs)",
         {Exp(3, -1, Minus, 20), Rise(3, 1, Minus, 1)},
         true,
         MonsterType::Dragon,
         10,
         1},
        {"GateResetsExperience",
         "experience ahead of a monster gate is lost at the gate: take the monster",
         {Exp(3, -1, Plus, 30), Rise(3, 1, Plus, 1), Gate(6, 1)},
         true,
         MonsterType::Egg,
         0,
         1},
        {"ExperienceWithoutGate",
         "without the gate the experience is worth more than one monster",
         {Exp(3, -1, Plus, 30), Rise(3, 1, Plus, 1)},
         true,
         MonsterType::Egg,
         0,
         -1},
        {"AwayFromEnemy", "away from an enemy", {Enemy(3, 0.25f)}, false, MonsterType::Egg, 0, 1},
    };
    return cases;
}

// The parameter is an index into SteerCases. WithParamInterface is used instead of TestWithParam
// because the course fixture already is a test class, and a second one would clash.
class AutoplaySteerTest : public AutoplayPolicyTest, public testing::WithParamInterface<size_t> {};

TEST_P(AutoplaySteerTest, SteersForTheWayThatLeavesTheGroupBestOff) {
    const SteerCase& c = SteerCases()[GetParam()];
    SCOPED_TRACE(c.what);
    Build(c.rows, c.boss, c.type, c.exp);
    // The group starts at x 0, so the 0.5 margin below can be met only by really steering to one
    // side.
    const float x = Autoplay::ChooseTargetX(*stage, *group);
    if (c.side < 0)
        EXPECT_LT(x, -0.5f);
    else
        EXPECT_GT(x, 0.5f);
}

// The end of Range is exclusive, so the indices run exactly over the list, and a new case joins
// without a change here.
INSTANTIATE_TEST_SUITE_P(Rows, AutoplaySteerTest, testing::Range<size_t>(0, SteerCases().size()),
                         [](const testing::TestParamInfo<size_t>& info) {
                             return std::string(SteerCases()[info.param].name);
                         });

TEST_F(AutoplayPolicyTest, AimsAtTheMiddleOfTheChosenPanel) {
    // Three panels; the middle one is best. Aiming at its middle keeps the neighbours untouched.
    Build({MakeRow(Kind::RiseAndFallPanel, 3, 1.0f / 6, 1.0f / 3, Minus, 3),
           MakeRow(Kind::RiseAndFallPanel, 3, 0.5f, 1.0f / 3, Plus, 4),
           MakeRow(Kind::RiseAndFallPanel, 3, 5.0f / 6, 1.0f / 3, Minus, 1)},
          false);
    // Each panel is a third of eight units, so the middle one reaches from about -1.33 to 1.33.
    // The tolerance of 0.35 asks for its middle, not just for any point on it. The counts would be
    // 2, 9 and 4.
    EXPECT_NEAR(Autoplay::ChooseTargetX(*stage, *group), 0.0f, 0.35f);
}

TEST_F(AutoplayPolicyTest, ScoresObjectsByWhatTheyDoToTheGroup) {
    // Five eggs on a boss stage.
    Build({Rise(3, -1, Plus, 5), Rise(4, -1, Minus, 10), Fire(5, -1), Gate(6, 1), Gate(7, 3), Enemy(8, 0.5f),
           Exp(9, -1, Plus, 20), Exp(10, -1, Minus, 20)},
          true);
    std::vector<float> score;
    // Eight rows, each at its own timing, so score[i] belongs to the i-th row passed to Build. The
    // goal behind them is not scored.
    for (size_t i = 0; i < 8; ++i) {
        ASSERT_TRUE(Object(i));
        score.push_back(Autoplay::ScoreObject(*Object(i), *group, true));
    }
    EXPECT_GT(score[0], 0.0f) << "five more monsters";
    // Five minus 10 leaves nobody, so the score must be far below that of an ordinary bad panel.
    EXPECT_LT(score[1], -500.0f) << "minus 10 loses the whole group";
    EXPECT_GT(score[2], 0.0f) << "hatching";
    EXPECT_GT(score[4], score[3]) << "DRAGON MAX (the last step) is worth more than DRAGON (step 1)";
    EXPECT_GT(score[3], 0.0f) << "any hatching gate helps an egg on a boss stage";
    EXPECT_LT(score[5], 0.0f) << "an enemy passed close";
    EXPECT_GT(score[6], 0.0f) << "experience";
    // Exactly zero is expected: taking 20 from an egg at 0 changes nothing, so the panel must
    // neither attract nor repel.
    EXPECT_EQ(score[7], 0.0f) << "an egg at 0 experience has nothing to lose (it stays an egg)";
    // The object and the group are the same as for score[2]; only the boss argument differs, so
    // the gap comes from that flag alone.
    EXPECT_GT(score[2], Autoplay::ScoreObject(*Object(2), *group, false))
        << "hatching matters more when a boss waits";
}

}  // namespace
