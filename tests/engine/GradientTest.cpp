// eng::Gradient: colour and alpha keys, blended or fixed.
#include "engine/core/Gradient.h"

#include <gtest/gtest.h>

#include <vector>

namespace eng {
namespace {

// Compares channel by channel with a small tolerance, because blending leaves rounding errors that
// an exact comparison would reject.
void ExpectColor(const Color& actual, const Color& expected) {
    EXPECT_NEAR(actual.r, expected.r, 1e-5f);
    EXPECT_NEAR(actual.g, expected.g, 1e-5f);
    EXPECT_NEAR(actual.b, expected.b, 1e-5f);
    EXPECT_NEAR(actual.a, expected.a, 1e-5f);
}

struct Sample {
    float t;
    Color color;
};

void ExpectSamples(const Gradient& g, const std::vector<Sample>& samples) {
    for (const Sample& s : samples) {
        // Adds the time to a failure message, which would otherwise not tell which sample was
        // wrong.
        SCOPED_TRACE(testing::Message() << "at t = " << s.t);
        ExpectColor(g.Evaluate(s.t), s.color);
    }
}

TEST(GradientTest, NewGradientIsOpaqueWhite) {
    ExpectSamples(Gradient(), {{0.0f, Color::White()}, {0.5f, Color::White()}, {1.0f, Color::White()}});
    // Empty key lists are valid and give the same opaque white as the default.
    ExpectSamples(Gradient({}, {}), {{0.3f, Color::White()}});
}

TEST(GradientTest, BlendMixesColourAndAlphaKeysSeparately) {
    // The alpha of the colour keys is ignored; alpha has keys of its own at other times.
    Gradient g({{Color(1, 0, 0, 0.1f), 0.0f}, {Color(0, 0, 1, 0.1f), 1.0f}}, {{1.0f, 0.5f}, {0.0f, 1.0f}});
    // Alpha holds 1 until its first key at 0.5 and then falls to 0 at 1, so at 0.75 it is 0.5,
    // while the colour there is already three quarters blue.
    ExpectSamples(g, {{0.0f, Color(1, 0, 0, 1)},
                      {0.25f, Color(0.75f, 0, 0.25f, 1)},
                      {0.5f, Color(0.5f, 0, 0.5f, 1)},
                      {0.75f, Color(0.25f, 0, 0.75f, 0.5f)},
                      {1.0f, Color(0, 0, 1, 0)}});
}

TEST(GradientTest, OutsideTheKeysTheEndKeysHold) {
    Gradient g({{Color::Red(), 0.2f}, {Color::Green(), 0.8f}}, {{0.4f, 0.2f}, {0.8f, 0.8f}});
    // Times before the first key or past the last take that key's value, with no extrapolation. At
    // 0.5, halfway between 0.2 and 0.8, alpha is halfway from 0.4 to 0.8, so 0.6.
    ExpectSamples(g, {{0.0f, Color(1, 0, 0, 0.4f)},
                      {-3.0f, Color(1, 0, 0, 0.4f)},
                      {0.5f, Color(0.5f, 0.5f, 0, 0.6f)},
                      {0.9f, Color(0, 1, 0, 0.8f)},
                      {7.0f, Color(0, 1, 0, 0.8f)}});
}

TEST(GradientTest, FixedTakesTheFirstKeyAtOrAfterTheTime) {
    Gradient g({{Color::Red(), 0.3f}, {Color::Green(), 0.6f}, {Color::Blue(), 1.0f}},
               {{1.0f, 0.0f}, {0.5f, 0.5f}}, GradientMode::Fixed);
    // A key's own time still belongs to it: 0.3 is red and 0.31 already green. Alpha is 1 at time
    // 0 alone, since any later time takes the key at 0.5 or, past it, the last key.
    ExpectSamples(g, {{0.0f, Color(1, 0, 0, 1)},
                      {0.3f, Color(1, 0, 0, 0.5f)},
                      {0.31f, Color(0, 1, 0, 0.5f)},
                      {0.6f, Color(0, 1, 0, 0.5f)},
                      {0.61f, Color(0, 0, 1, 0.5f)},
                      {2.0f, Color(0, 0, 1, 0.5f)}});
}

TEST(GradientTest, KeysAreSortedByTime) {
    Gradient g;
    // Both lists are given in reverse order, and SetKeys has to sort each one by itself.
    g.SetKeys({{Color::Blue(), 1.0f}, {Color::Red(), 0.0f}}, {{0.0f, 1.0f}, {1.0f, 0.0f}});
    EXPECT_EQ(g.colorKeys[0].time, 0.0f);
    EXPECT_EQ(g.alphaKeys[0].time, 0.0f);
    ExpectColor(g.Evaluate(0.5f), Color(0.5f, 0, 0.5f, 0.5f));
}

}  // namespace
}  // namespace eng
