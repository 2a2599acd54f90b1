// The built-in player's policy on plain data, without an engine: level curves, the way it chooses
// through rows of objects (numbers, experience, gates, enemies, side-by-side objects) and the worth it
// gives one object.
#include "src/boot/AutoplayPolicy.h"
#include "src/stage/NumberOperator.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Policy = AutoplayPolicy;
using MonsterType = GameDefine::PlayerMonsterType;
using Attribute = GameDefine::MonsterAttribute;
using Kind = Policy::Effect::Kind;

// The shipped kind of curves: eggs hatch at 10; dragons and crabs start steps at 0, 20 and 50.
Policy::Rules MakeRules(bool boss) {
    // The boss flag is the only rule a test varies. The attribute pairs turn Fire into dragons and
    // Water into hermit crabs, which is what lets an attribute effect count as a hatch.
    Policy::Rules rules;
    rules.bossStage = boss;
    rules.attributes = {{Attribute::Fire, MonsterType::Dragon}, {Attribute::Water, MonsterType::HermitCrab}};
    rules.curves = {{MonsterType::Egg, 1, 10, {0, 10}},
                    {MonsterType::Dragon, 1, 50, {0, 20, 50}},
                    {MonsterType::HermitCrab, 1, 50, {0, 20, 50}}};
    return rules;
}

// The defaults describe eggs at experience 0 in step 1. x is not set here, so a test that cares
// about the starting place sets it afterwards. low and high are the bounds the chosen x must keep.
Policy::Group MakeGroup(int count, MonsterType type = MonsterType::Egg, int exp = 0, int step = 1) {
    Policy::Group g;
    g.count = count;
    g.type = type;
    g.exp = exp;
    g.step = step;
    g.half = 0.5f;
    g.low = -3.0f;
    g.high = 3.0f;
    return g;
}

Policy::Object Panel(float z, float minX, float maxX, Kind kind, int op, int value) {
    Policy::Object o;
    o.z = z;
    o.minX = minX;
    o.maxX = maxX;
    // The centre is derived, so it cannot disagree with the edges: a panel from -4 to 0 gets -2,
    // one from 0 to 4 gets 2.
    o.centerX = 0.5f * (minX + maxX);
    o.effect.kind = kind;
    o.effect.op = op;
    o.effect.value = value;
    return o;
}
// A panel filling one half of the road: side -1 left, 1 right.
Policy::Object Half(float z, int side, Kind kind, int op, int value) {
    return side < 0 ? Panel(z, -4, 0, kind, op, value) : Panel(z, 0, 4, kind, op, value);
}
// One unit wide around x: Enemy(3, -1) covers -1.5 to -0.5. The effect stays at its default
// because isEnemy alone marks it.
Policy::Object Enemy(float z, float x) {
    Policy::Object o;
    o.z = z;
    o.minX = x - 0.5f;
    o.maxX = x + 0.5f;
    o.centerX = x;
    o.isEnemy = true;
    return o;
}

constexpr int PLUS = NumberOperator::PLUS, MINUS = NumberOperator::MINUS, TIMES = NumberOperator::MULTIPLY;

TEST(AutoplayPolicyDataTest, CurvesGiveTheStepOfAnExperienceAndTheStartOfAStep) {
    const Policy::Curve dragon{MonsterType::Dragon, 1, 50, {0, 20, 50}};
    EXPECT_EQ(dragon.MaxStep(), 3);
    struct Case {
        int exp, step;
    };
    // Both sides of each threshold are tried: 19 is still step 1, while 20 already is step 2. 500
    // stays at the last step and -5 at the first, so a step is never outside 1 to 3.
    for (const Case c : {Case{0, 1}, Case{19, 1}, Case{20, 2}, Case{49, 2}, Case{50, 3}, Case{500, 3}, Case{-5, 1}})
        EXPECT_EQ(dragon.GetStep(c.exp), c.step) << c.exp;
    EXPECT_EQ(dragon.GetExp(0), 0);
    EXPECT_EQ(dragon.GetExp(2), 20);
    EXPECT_EQ(dragon.GetExp(3), 50);
    EXPECT_EQ(dragon.GetExp(9), 50) << "beyond the last step: the most";
    // A curve without thresholds still reports one step, so callers never get step 0, whatever the
    // experience.
    const Policy::Curve empty{MonsterType::Egg, 1, 0, {}};
    EXPECT_EQ(empty.MaxStep(), 1);
    EXPECT_EQ(empty.GetStep(30), 1);
}

struct WayCase {
    const char* what;
    bool boss;
    Policy::Group group;
    std::vector<Policy::Object> objects;
    int side;  // where the good way lies: -1 left, 1 right
};

class AutoplayPolicyWayTest : public testing::TestWithParam<WayCase> {};

TEST_P(AutoplayPolicyWayTest, ChoosesTheWayThatLeavesTheGroupBestOff) {
    const WayCase& c = GetParam();
    const float x = Policy(MakeRules(c.boss)).ChooseTargetX(c.group, c.objects);
    EXPECT_GE(x, c.group.low);
    EXPECT_LE(x, c.group.high);
    // The halves meet at x 0, so passing 0.5 shows a clear choice of side and not a rounding
    // difference.
    if (c.side < 0)
        EXPECT_LT(x, -0.5f) << c.what;
    else
        EXPECT_GT(x, 0.5f) << c.what;
}

// The arithmetic behind the sides: 5 + 5 = 10 beats 5 - 2 = 3, and 5 - 10 leaves nobody. Dragons
// at 40 reach 50, the last step, through the full-width panel either way, so seven of them beat
// four. With a boss, 12 dragons at 30 + 20 = 50 beat 24 still at 30.
INSTANTIATE_TEST_SUITE_P(
    Rows, AutoplayPolicyWayTest,
    testing::Values(
        WayCase{"more monsters rather than fewer", false, MakeGroup(5),
                {Half(3, -1, Kind::Count, PLUS, 5), Half(3, 1, Kind::Count, MINUS, 2)}, -1},
        WayCase{"halving rather than losing all", false, MakeGroup(5),
                {Half(3, -1, Kind::Count, MINUS, 10), Half(3, 1, Kind::Count, NumberOperator::DIVIDE, 2)}, 1},
        WayCase{"joiners keep the experience: gain two, then the last 10 still evolves", true,
                MakeGroup(5, MonsterType::Dragon, 40, 2),
                {Half(3, -1, Kind::Count, PLUS, 2), Half(3, 1, Kind::Count, MINUS, 1),
                 Panel(6, -4, 4, Kind::Exp, PLUS, 10)},
                -1},
        WayCase{"on a boss stage, experience rather than numbers", true, MakeGroup(12, MonsterType::Dragon, 30, 2),
                {Half(3, -1, Kind::Count, TIMES, 2), Half(3, 1, Kind::Exp, PLUS, 20)}, 1},
        WayCase{"away from an enemy", false, MakeGroup(5), {Enemy(3, -1.0f)}, 1}));

TEST(AutoplayPolicyDataTest, WithoutObjectsTheGroupStaysWithinItsRoom) {
    const Policy policy(MakeRules(false));
    Policy::Group g = MakeGroup(5);
    g.x = 1.0f;
    EXPECT_FLOAT_EQ(policy.ChooseTargetX(g, {}), 1.0f);
    // 7 lies outside -3 to 3, so the answer is the nearest bound, 3.
    g.x = 7.0f;
    EXPECT_FLOAT_EQ(policy.ChooseTargetX(g, {}), 3.0f);
    g.low = g.high = 0.0f;  // no room: the lane's centre
    EXPECT_FLOAT_EQ(policy.ChooseTargetX(g, {Half(3, -1, Kind::Count, PLUS, 5)}), 0.0f);
}

TEST(AutoplayPolicyDataTest, ScoresFollowTheGroupsWorth) {
    const Policy boss(MakeRules(true));
    const Policy::Group eggs = MakeGroup(10);
    Policy::Effect hatch;
    hatch.kind = Kind::Monster;
    hatch.type = MonsterType::Dragon;
    hatch.isMax = true;
    // Ten eggs minus 10 leaves none. The check below uses half of LOST_VALUE as a loose bound, so
    // the exact score may change.
    Policy::Effect wipe;
    wipe.kind = Kind::Count;
    wipe.op = MINUS;
    wipe.value = 10;
    Policy::Effect fire;
    fire.kind = Kind::Attribute;
    fire.attribute = Attribute::Fire;
    // 50 - 100 falls below zero, which costs the dragons their type and not just a step.
    Policy::Effect below;
    below.kind = Kind::Exp;
    below.op = MINUS;
    below.value = 100;
    EXPECT_GT(boss.ScoreEffect(eggs, hatch), boss.ScoreEffect(eggs, fire)) << "the last step beats a hatch";
    EXPECT_GT(boss.ScoreEffect(eggs, fire), 0.0f);
    EXPECT_LT(boss.ScoreEffect(eggs, wipe), Policy::LOST_VALUE / 2) << "losing every monster";
    EXPECT_LT(boss.ScoreEffect(MakeGroup(10, MonsterType::Dragon, 50, 3), below), -100.0f)
        << "below zero: back to eggs";
    EXPECT_LT(boss.ScoreEnemy(eggs), 0.0f);
    EXPECT_FLOAT_EQ(boss.ScoreEffect(eggs, Policy::Effect{}), 0.0f) << "an object that does nothing";
}

}  // namespace
