// Lanes: widths by ratio, centres from the left edge, edges inclusive with borders going to the left
// lane, and the order in which the stage manager sets width and lanes.
#include "engine/core/Log.h"
#include "src/stage/LaneManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// The position of a ratio in the list becomes the lane index that the tests ask for later, since
// the entries are appended in order.
std::vector<LaneData> Lanes(std::initializer_list<float> ratios) {
    std::vector<LaneData> v;
    for (float r : ratios)
        v.emplace_back(r);
    return v;
}

// SetWidth has to come before SetLanes, because the centres are computed inside SetLanes from the
// width held at that moment. With the calls swapped the centres would all end at 0, as
// LanesBeforeWidthComputeCentresFromWidthZero shows.
LaneManager Make(float width, std::initializer_list<float> ratios) {
    LaneManager m;
    m.SetWidth(width);
    m.SetLanes(Lanes(ratios));
    return m;
}

// The ratios add up to 4, so one unit is 8 / 4 = 2 wide and the lanes get 2 and 6. Laid out from
// the left edge at -4, lane 0 covers -4 to -2 with its centre at -3, and lane 1 covers -2 to 4
// with its centre at 1.
TEST(LaneManager, RatiosOneAndThreeOnWidthEight) {
    LaneManager m = Make(8, {1, 3});
    ASSERT_EQ(m.NumOfLane(), 2);
    float w = 0;
    ASSERT_TRUE(m.TryGetLaneWidth(0, w));
    EXPECT_FLOAT_EQ(w, 2);
    ASSERT_TRUE(m.TryGetLaneWidth(1, w));
    EXPECT_FLOAT_EQ(w, 6);
    LaneInfo a, b;
    ASSERT_TRUE(m.TryGetLaneInfo(0, a));
    ASSERT_TRUE(m.TryGetLaneInfo(1, b));
    EXPECT_FLOAT_EQ(a.Center.x, -3);
    EXPECT_FLOAT_EQ(b.Center.x, 1);
    EXPECT_FLOAT_EQ(a.Center.y, 0);
    EXPECT_FLOAT_EQ(a.LeftEdge.x, -4);
    EXPECT_FLOAT_EQ(a.RightEdge.x, -2);
    EXPECT_FLOAT_EQ(b.LeftEdge.x, -2);
    EXPECT_FLOAT_EQ(b.RightEdge.x, 4);
    EXPECT_FLOAT_EQ(m.LeftEdge(), -4);
    EXPECT_FLOAT_EQ(m.RightEdge(), 4);
}

TEST(LaneManager, LaneIndexOfPointsWithInclusiveEdges) {
    LaneManager m = Make(8, {1, 3});
    struct Case {
        float x;
        bool found;
        int lane;
    };
    const Case cases[] = {
        {-4.0f, true, 0},                      // left edge of the road
        {-3.0f, true, 0},   {-2.0f, true, 0},  // the border between the lanes belongs to the left lane
        {-1.999f, true, 1}, {4.0f, true, 1},   // right edge of the road
        {4.001f, false, 0},                    // outside: false and lane 0
        {-4.5f, false, 0},
    };
    for (const Case& c : cases) {
        // Starting from 99 shows that a miss writes lane 0 instead of leaving the caller's value
        // alone.
        int lane = 99;
        EXPECT_EQ(m.TryGetLaneIndex({c.x, 0.0f}, lane), c.found) << "x = " << c.x;
        EXPECT_EQ(lane, c.lane) << "x = " << c.x;
    }
    int lane = 99;
    EXPECT_TRUE(m.TryGetLaneIndex({1.0f, 123.0f}, lane)) << "only x counts";
    EXPECT_EQ(lane, 1);
}

// With one lane the share is 2.5 / 2.5 = 1, so the size of the ratio drops out.
TEST(LaneManager, SingleLaneSpansTheWholeWidth) {
    LaneManager m = Make(6, {2.5f});
    LaneInfo info;
    ASSERT_TRUE(m.TryGetLaneInfo(0, info));
    EXPECT_FLOAT_EQ(info.Width, 6);
    EXPECT_FLOAT_EQ(info.Center.x, 0);
    EXPECT_FLOAT_EQ(info.LeftEdge.x, -3);
    EXPECT_FLOAT_EQ(info.RightEdge.x, 3);
}

// The edges are half the signed width, so -6 puts the left edge at 3 and the right edge at -3. The
// lanes use |-6| = 6: each is 3 wide, and lane 1 is centred at -3 + 3 + 1.5 = 1.5.
TEST(LaneManager, NegativeWidthKeepsTheSignOfTheEdgesOnly) {
    LaneManager m;
    m.SetWidth(-6);
    EXPECT_FLOAT_EQ(m.LeftEdge(), 3);
    EXPECT_FLOAT_EQ(m.RightEdge(), -3);
    m.SetLanes(Lanes({1, 1}));
    float w = 0;
    ASSERT_TRUE(m.TryGetLaneWidth(0, w));
    EXPECT_FLOAT_EQ(w, 3) << "the lane area is |width| wide";
    LaneInfo info;
    ASSERT_TRUE(m.TryGetLaneInfo(1, info));
    EXPECT_FLOAT_EQ(info.Center.x, 1.5f);
}

// SetWidth rescales the widths to 4 and 12, and the edges follow from the old centres: -3 - 2 = -5
// and 1 + 6 = 7. The lanes overlap until SetLanes runs again.
TEST(LaneManager, WidthAfterLanesChangesWidthsButKeepsCentres) {
    LaneManager m = Make(8, {1, 3});
    m.SetWidth(16);
    LaneInfo a, b;
    ASSERT_TRUE(m.TryGetLaneInfo(0, a));
    ASSERT_TRUE(m.TryGetLaneInfo(1, b));
    EXPECT_FLOAT_EQ(a.Width, 4);
    EXPECT_FLOAT_EQ(b.Width, 12);
    EXPECT_FLOAT_EQ(a.Center.x, -3) << "centres are only computed by SetLanes";
    EXPECT_FLOAT_EQ(b.Center.x, 1);
    EXPECT_FLOAT_EQ(a.LeftEdge.x, -5);
    EXPECT_FLOAT_EQ(b.RightEdge.x, 7);
}

// A width alone creates no lane records, so the lookups fail just as they do on a new manager.
TEST(LaneManager, WidthBeforeAnyLanesLeavesNoLaneInformation) {
    LaneManager m;
    LaneInfo info;
    EXPECT_FALSE(m.TryGetLaneInfo(0, info)) << "nothing set yet";
    m.SetWidth(8);
    EXPECT_EQ(m.NumOfLane(), 0);
    EXPECT_TRUE(m.LaneInfos().empty());
    int lane = 5;
    EXPECT_FALSE(m.TryGetLaneIndex({0, 0}, lane));
    EXPECT_EQ(lane, 0);
}

// At width 0 both centres fall on 0. The later SetWidth fills in the widths, 8 / 2 = 4, but does
// not move the centres apart.
TEST(LaneManager, LanesBeforeWidthComputeCentresFromWidthZero) {
    LaneManager m;
    m.SetLanes(Lanes({1, 1}));
    m.SetWidth(8);
    LaneInfo a;
    ASSERT_TRUE(m.TryGetLaneInfo(0, a));
    EXPECT_FLOAT_EQ(a.Width, 4);
    EXPECT_FLOAT_EQ(a.Center.x, 0) << "centres were computed while the width was 0";
}

// Two lanes make 0 and 1 valid, so 2 is the first index past the end. The outputs are preloaded
// with 7 to prove that a refused call resets them to their defaults.
TEST(LaneManager, TryGettersRefuseIndicesOutsideTheLanes) {
    LaneManager m = Make(8, {1, 3});
    for (int i : {-1, 2, 100}) {
        float w = 7;
        eng::Vector2 c(7, 7);
        LaneInfo info;
        info.Width = 7;
        EXPECT_FALSE(m.TryGetLaneWidth(i, w)) << i;
        EXPECT_EQ(w, 0) << i;
        EXPECT_FALSE(m.TryGetLaneCenter(i, c)) << i;
        EXPECT_EQ(c, eng::Vector2(0.0f)) << i;
        EXPECT_FALSE(m.TryGetLaneInfo(i, info)) << i;
        EXPECT_EQ(info, LaneInfo{}) << i;
    }
}

// After SetLanes(nullptr) the getters disagree: width, centre and index lookups go by the lanes,
// now empty, while TryGetLaneInfo still answers from the old records. A true result from it
// therefore does not prove that lanes exist.
TEST(LaneManager, AbsentLanesClearTheLanesButKeepTheLaneInformation) {
    LaneManager m = Make(8, {1, 3});
    m.SetLanes(nullptr);
    EXPECT_EQ(m.NumOfLane(), 0);
    float w = 1;
    EXPECT_FALSE(m.TryGetLaneWidth(0, w));
    eng::Vector2 c;
    EXPECT_FALSE(m.TryGetLaneCenter(0, c));
    LaneInfo info;
    EXPECT_TRUE(m.TryGetLaneInfo(1, info)) << "the records of the last lanes stay";
    EXPECT_FLOAT_EQ(info.Width, 6);
    int lane = 3;
    EXPECT_FALSE(m.TryGetLaneIndex({1, 0}, lane)) << "no lanes to search";
    EXPECT_EQ(lane, 0);
}

TEST(LaneManager, RatiosAddingUpToZeroGiveNoWidthsInsteadOfNaN) {
    // The capture must exist before Make, as the error is logged while the lanes are being set up.
    eng::Log::Capture cap;
    // Dividing a ratio by the sum would be 0 / 0, which is NaN for floats and would spread into
    // widths and centres.
    LaneManager m = Make(8, {0, 0});
    EXPECT_TRUE(cap.Contains(eng::LogLevel::Error, "lane width ratios")) << cap.Dump();
    float w = 1;
    EXPECT_FALSE(m.TryGetLaneWidth(0, w));
    EXPECT_EQ(w, 0);
    LaneInfo info;
    // The record exists, one per lane, but holds default values, so success here does not promise
    // a usable width.
    ASSERT_TRUE(m.TryGetLaneInfo(0, info));
    EXPECT_FALSE(std::isnan(info.Center.x));
    EXPECT_EQ(info, LaneInfo{});
    int lane = 1;
    EXPECT_FALSE(m.TryGetLaneIndex({0.5f, 0}, lane));
}

}  // namespace
