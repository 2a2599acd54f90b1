// eng::AnimationCurve: Hermite interpolation between keys, clamping outside them, the helper curves.
#include "engine/core/AnimationCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace eng {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kEps = 1e-5f;

struct Sample {
    float t;
    float value;
};

void ExpectSamples(const AnimationCurve& curve, const std::vector<Sample>& samples) {
    for (const Sample& s : samples)
        EXPECT_NEAR(curve.Evaluate(s.t), s.value, kEps) << "at t = " << s.t;
}

TEST(AnimationCurveTest, EmptyCurveIsZero) {
    AnimationCurve curve;
    EXPECT_EQ(curve.length(), 0);
    EXPECT_EQ(curve.LastKeyTime(), 0.0f);
    ExpectSamples(curve, {{-1.0f, 0.0f}, {0.0f, 0.0f}, {3.0f, 0.0f}});
}

TEST(AnimationCurveTest, SingleKeyGivesItsValueEverywhere) {
    AnimationCurve curve{{0.5f, 2.0f, 4.0f, 4.0f}};  // tangents play no part without a segment
    ExpectSamples(curve, {{-10.0f, 2.0f}, {0.5f, 2.0f}, {0.75f, 2.0f}, {10.0f, 2.0f}});
}

TEST(AnimationCurveTest, OutsideTheKeysTheEndValuesHold) {
    // Steep end tangents must not be extended past the keys: a finished tween reads the last value.
    AnimationCurve curve{{0.0f, 1.0f, 5.0f, 5.0f}, {0.5f, 3.0f, 5.0f, 5.0f}};
    ExpectSamples(curve, {{-0.1f, 1.0f}, {-100.0f, 1.0f}, {0.5f, 3.0f}, {1.25f, 3.0f}, {1e6f, 3.0f}});
    EXPECT_EQ(curve.Evaluate(-kInf), 1.0f);
    EXPECT_EQ(curve.Evaluate(kInf), 3.0f);
    EXPECT_EQ(curve.Evaluate(std::nanf("")), 1.0f);
}

TEST(AnimationCurveTest, LinearIsAStraightLineBetweenItsEnds) {
    ExpectSamples(AnimationCurve::Linear(0.0f, 2.0f, 1.0f, 4.0f),
                  {{0.0f, 2.0f}, {0.25f, 2.5f}, {0.5f, 3.0f}, {0.9f, 3.8f}, {1.0f, 4.0f}, {2.0f, 4.0f}});
    // Ends given in reverse order describe the same line.
    ExpectSamples(AnimationCurve::Linear(3.0f, -1.0f, 1.0f, 3.0f),
                  {{0.0f, 3.0f}, {1.0f, 3.0f}, {2.0f, 1.0f}, {2.5f, 0.0f}, {3.0f, -1.0f}, {4.0f, -1.0f}});
}

TEST(AnimationCurveTest, EaseInOutHasFlatEnds) {
    // Hermite basis with zero tangents: 3s^2 - 2s^3.
    ExpectSamples(AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f),
                  {{0.25f, 0.15625f}, {0.5f, 0.5f}, {0.75f, 0.84375f}});
    ExpectSamples(AnimationCurve::EaseInOut(1.0f, 10.0f, 3.0f, 20.0f),
                  {{0.0f, 10.0f}, {1.5f, 11.5625f}, {2.0f, 15.0f}, {3.0f, 20.0f}});
}

TEST(AnimationCurveTest, HelpersWithEqualTimesMakeOneKey) {
    // The default curve of tween curve data: constant 0 from time 0 to time 0.
    AnimationCurve zero = AnimationCurve::Constant(0.0f, 0.0f, 0.0f);
    EXPECT_EQ(zero.length(), 1);
    ExpectSamples(zero, {{0.0f, 0.0f}, {0.5f, 0.0f}, {1.5f, 0.0f}});

    EXPECT_EQ(AnimationCurve::Linear(2.0f, 5.0f, 2.0f, 9.0f).length(), 1);
    EXPECT_EQ(AnimationCurve::Linear(2.0f, 5.0f, 2.0f, 9.0f).Evaluate(3.0f), 5.0f);
    EXPECT_EQ(AnimationCurve::EaseInOut(1.0f, 4.0f, 1.0f, 6.0f).length(), 1);
}

TEST(AnimationCurveTest, ConstantHoldsItsValueEverywhere) {
    AnimationCurve half = AnimationCurve::Constant(0.0f, 1.0f, 0.5f);
    EXPECT_EQ(half.length(), 2);
    ExpectSamples(half, {{-1.0f, 0.5f}, {0.0f, 0.5f}, {0.3f, 0.5f}, {1.0f, 0.5f}, {1.2f, 0.5f}});
}

TEST(AnimationCurveTest, TangentsAreSlopesPerUnitOfTime) {
    // Hermite interpolation reproduces a cubic from its values and slopes: y = x^3 on [0, 2], with a
    // middle key so that segments of different lengths are covered.
    AnimationCurve cubic{{0.0f, 0.0f, 0.0f, 0.0f}, {0.5f, 0.125f, 0.75f, 0.75f}, {2.0f, 8.0f, 12.0f, 0.0f}};
    std::vector<Sample> samples;
    for (float x : {0.1f, 0.25f, 0.4f, 0.5f, 0.8f, 1.0f, 1.5f, 1.9f})
        samples.push_back({x, x * x * x});
    ExpectSamples(cubic, samples);
}

TEST(AnimationCurveTest, InfiniteTangentMakesAStep) {
    struct Case {
        const char* name;
        float leftOut;
        float rightIn;
    };
    for (const Case& c : {Case{"left out tangent", kInf, 0.0f}, Case{"right in tangent", 0.0f, kInf},
                          Case{"negative infinity", -kInf, 0.0f}}) {
        SCOPED_TRACE(c.name);
        AnimationCurve curve{{0.0f, 1.0f, 0.0f, c.leftOut}, {1.0f, 5.0f, c.rightIn, 0.0f}, {2.0f, 7.0f}};
        ExpectSamples(curve, {{0.0f, 1.0f}, {0.5f, 1.0f}, {0.999f, 1.0f}, {1.0f, 5.0f}, {1.5f, 6.0f}});
    }
}

TEST(AnimationCurveTest, KeysAreKeptInTimeOrder) {
    AnimationCurve curve{{1.0f, 10.0f}, {0.0f, 0.0f}};
    ASSERT_EQ(curve.length(), 2);
    EXPECT_EQ(curve.keys[0].time, 0.0f);
    EXPECT_EQ(curve.LastKeyTime(), 1.0f);

    EXPECT_EQ(curve.AddKey(0.5f, 20.0f), 1);
    EXPECT_EQ(curve.AddKey(Keyframe{3.0f, 30.0f, 0.0f, 0.0f}), 3);
    EXPECT_EQ(curve.AddKey(-1.0f, 40.0f), 0);
    EXPECT_EQ(curve.AddKey(0.5f, 99.0f), -1);  // a key at that time exists
    std::vector<float> times;
    for (const Keyframe& k : curve.keys)
        times.push_back(k.time);
    EXPECT_EQ(times, (std::vector<float>{-1.0f, 0.0f, 0.5f, 1.0f, 3.0f}));
    EXPECT_EQ(curve.Evaluate(0.5f), 20.0f);
    EXPECT_EQ(curve.LastKeyTime(), 3.0f);

    curve.RemoveKey(4);
    curve.RemoveKey(7);  // out of range: ignored
    curve.RemoveKey(-1);
    EXPECT_EQ(curve.length(), 4);
    EXPECT_EQ(curve.LastKeyTime(), 1.0f);

    curve.keys.push_back({0.25f, 1.0f});
    curve.SortKeys();
    EXPECT_EQ(curve.keys[2].time, 0.25f);
}

}  // namespace
}  // namespace eng
