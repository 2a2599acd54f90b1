// GameDefine: the values tables and saves rely on, and the level split.
#include "src/common/GameDefine.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

// Pins enumerator numbers as plain integers, so that renumbering one fails here, and checks
// GetLevelSplit, which shares a level over a list whose size sets the number of shares. The shares
// add up to the level and differ by at most one.
TEST(GameDefineTest, EnumerationValuesMatchTheTables) {
    using GD = GameDefine;
    EXPECT_EQ(GD::ToInt(GD::ObjectType::Start), 1);
    EXPECT_EQ(GD::ToInt(GD::ObjectType::SprayGate), 7);
    EXPECT_EQ(GD::ToInt(GD::ObjectType::Enemy), 8);
    EXPECT_EQ(GD::ToInt(GD::MonsterAttribute::None), 0);
    EXPECT_EQ(GD::ToInt(GD::MonsterAttribute::Water), 2);
    EXPECT_EQ(GD::ToInt(GD::PlayerMonsterType::Egg), 1);
    EXPECT_EQ(GD::ToInt(GD::PlayerMonsterType::HermitCrab), 3);
    EXPECT_EQ(GD::ToInt(GD::PlayerMonsterType::Max), 4);
    EXPECT_EQ(GD::MIN_LEVEL, 1);
}

TEST(GameDefineTest, GetLevelSplitDistributesTheRemainderFromTheBack) {
    struct Case {
        int level;
        size_t n;
        std::vector<int> expected;
    };
    // 10 over 3 is 3 with remainder 1, so only the last share grows. 2 over 4 is 0 with remainder
    // 2, so the last two get 1. Division truncates toward zero, so -10 gives -3 with remainder -1.
    const Case cases[] = {
        {10, 3, {3, 3, 4}},
        {2, 4, {0, 0, 1, 1}},
        {9, 3, {3, 3, 3}},
        {0, 2, {0, 0}},
        {7, 1, {7}},
        {-10, 3, {-3, -3, -4}},
        {-2, 4, {0, 0, -1, -1}},
        {INT_MAX, 2, {INT_MAX / 2, INT_MAX / 2 + 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.level << " over " << c.n);
        std::vector<int> split(c.n, 123);  // old contents are overwritten
        GameDefine::GetLevelSplit(c.level, split);
        EXPECT_EQ(split, c.expected);
    }
}

TEST(GameDefineTest, GetLevelSplitLeavesAnEmptyListAlone) {
    std::vector<int> none;
    GameDefine::GetLevelSplit(5, none);
    EXPECT_TRUE(none.empty());
}

}  // namespace
