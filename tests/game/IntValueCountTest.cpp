// IntValueCount: the clamped counter behind experience, levels, hit points and growth steps.
#include "src/util/IntValueCount.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

class IntValueCountTest : public ::testing::Test {
protected:
    IntValueCountTest() {
        counter.ChangeValue.Add([this](int v) { reported.push_back(v); });
    }

    // Clamps to 0..10 and starts at `start` without keeping the start's report.
    void StartClamped(int start, bool overCall = false) {
        counter.IdoClamp(0, 10, overCall);
        counter.SetValue(start);
        reported.clear();
    }

    IntValueCount counter;
    std::vector<int> reported;
};

TEST_F(IntValueCountTest, StartsAtZeroWithoutClamping) {
    EXPECT_EQ(counter.Value(), 0);
    EXPECT_EQ(counter.BeforeValue(), 0);
    EXPECT_EQ(counter.Min(), 0);
    EXPECT_EQ(counter.Max(), 0);
    EXPECT_FALSE(counter.IsClamp());
}

TEST_F(IntValueCountTest, WithoutClampingEveryChangeReportsTheRequestedValue) {
    counter.InitValue(15);
    counter.AddValue(-20);
    counter.SetValue(-5);
    EXPECT_EQ(reported, (std::vector<int>{15, -5, -5}));
    EXPECT_EQ(counter.Value(), -5);
    EXPECT_EQ(counter.BeforeValue(), -5);
    EXPECT_TRUE(counter.IsChangeValueCalling());
}

struct ClampCase {
    const char* name;
    bool overCall;
    int start;
    bool add;  // AddValue(arg) instead of SetValue(arg)
    int arg;
    int value;                    // value afterwards
    std::optional<int> reported;  // the single report, if any
};

std::ostream& operator<<(std::ostream& os, const ClampCase& c) {
    return os << c.name;
}

class IntValueCountClampTest : public IntValueCountTest, public ::testing::WithParamInterface<ClampCase> {};

TEST_P(IntValueCountClampTest, ReportsAccordingToTheRange) {
    const ClampCase& c = GetParam();
    StartClamped(c.start, c.overCall);
    if (c.add)
        counter.AddValue(c.arg);
    else
        counter.SetValue(c.arg);

    EXPECT_EQ(counter.Value(), c.value);
    EXPECT_EQ(counter.BeforeValue(), c.start);
    if (c.reported) {
        EXPECT_EQ(reported, (std::vector<int>{*c.reported}));
    } else {
        EXPECT_TRUE(reported.empty());
    }
    EXPECT_EQ(counter.IsChangeValueCalling(), c.reported.has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Range0To10, IntValueCountClampTest,
    ::testing::Values(
        // Leaving the range from inside reports the bound once.
        ClampCase{"AboveFromInside", false, 5, false, 12, 10, 10},
        ClampCase{"BelowFromInside", false, 5, false, -3, 0, 0},
        // Pushing further against a bound already reached stays silent.
        ClampCase{"AboveFromTheUpperBound", false, 10, false, 15, 10, std::nullopt},
        ClampCase{"BelowFromTheLowerBound", false, 0, true, -1, 0, std::nullopt},
        // Only a value strictly inside counts as inside: a jump across from the other bound is silent.
        ClampCase{"AboveFromTheLowerBound", false, 0, false, 15, 10, std::nullopt},
        ClampCase{"BelowFromTheUpperBound", false, 10, true, -20, 0, std::nullopt},
        // Values inside the range, bounds included, are always reported.
        ClampCase{"BackInsideFromTheBound", false, 10, false, 7, 7, 7},
        ClampCase{"OntoTheBound", false, 5, true, 5, 10, 10},
        ClampCase{"SameValue", false, 3, false, 3, 3, 3},
        // With the over-call flag every change is reported, with the clamped value.
        ClampCase{"OverCallAboveFromTheBound", true, 10, false, 15, 10, 10},
        ClampCase{"OverCallBelowFromTheBound", true, 0, true, -1, 0, 0},
        ClampCase{"OverCallInside", true, 4, false, 6, 6, 6}),
    [](const ::testing::TestParamInfo<ClampCase>& info) { return std::string(info.param.name); });

TEST_F(IntValueCountTest, RepeatedPushesAgainstABoundReportOnce) {
    StartClamped(5);
    counter.SetValue(12);
    counter.SetValue(15);
    counter.AddValue(3);
    EXPECT_EQ(reported, (std::vector<int>{10}));
    EXPECT_EQ(counter.Value(), 10);
    EXPECT_EQ(counter.BeforeValue(), 10);
}

TEST_F(IntValueCountTest, OutOfRangeFlagFollowsTheRequestedValue) {
    StartClamped(5);
    counter.SetValue(12);
    EXPECT_TRUE(counter.IsOutOfRange());
    counter.SetValue(7);
    EXPECT_FALSE(counter.IsOutOfRange());
    counter.SetValue(-1);
    EXPECT_TRUE(counter.IsOutOfRange());

    counter.IdoClamp(0, 10, true);  // the over-call mode leaves the flag as it was
    counter.SetValue(5);
    EXPECT_TRUE(counter.IsOutOfRange());
}

TEST_F(IntValueCountTest, IdoClampClampsTheCurrentValueSilently) {
    counter.SetValue(50);
    reported.clear();
    counter.IdoClamp(1, 20);
    EXPECT_EQ(counter.Value(), 20);
    EXPECT_EQ(counter.BeforeValue(), 0);  // not a change
    EXPECT_TRUE(reported.empty());
    EXPECT_TRUE(counter.IsClamp());
    EXPECT_EQ(counter.Min(), 1);
    EXPECT_EQ(counter.Max(), 20);
}

TEST_F(IntValueCountTest, DontDoClampKeepsTheValueAndResetsTheRange) {
    StartClamped(5);
    counter.DontDoClamp();
    EXPECT_FALSE(counter.IsClamp());
    EXPECT_EQ(counter.Min(), 0);
    EXPECT_EQ(counter.Max(), 0);
    EXPECT_EQ(counter.Value(), 5);
    EXPECT_TRUE(reported.empty());

    counter.AddValue(20);
    EXPECT_EQ(reported, (std::vector<int>{25}));
}

TEST_F(IntValueCountTest, HandlerSeesTheStoredValue) {
    StartClamped(5);
    std::vector<int> seenInside;
    counter.ChangeValue.Add([&](int) { seenInside.push_back(counter.Value()); });
    counter.SetValue(30);
    EXPECT_EQ(seenInside, (std::vector<int>{10}));
}

TEST_F(IntValueCountTest, AddValueSaturatesInsteadOfWrapping) {
    counter.SetValue(INT_MAX - 1);
    counter.AddValue(5);
    EXPECT_EQ(counter.Value(), INT_MAX);
    counter.SetValue(INT_MIN + 1);
    counter.AddValue(-5);
    EXPECT_EQ(counter.Value(), INT_MIN);
}

}  // namespace
