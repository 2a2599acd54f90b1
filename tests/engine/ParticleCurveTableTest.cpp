// Size and colour over a particle's age from tables: within a hair of the curves at every age, clamped
// outside 0..1, and sampled again when the curve or gradient is edited or a module is switched.
#include "engine/render/ParticleCurveTable.h"

#include <gtest/gtest.h>

namespace {

eng::Gradient FireGradient() {
    return eng::Gradient({{eng::Color(1, 1, 0.2f, 1), 0.0f}, {eng::Color(1, 0.3f, 0, 1), 0.4f},
                          {eng::Color(0.2f, 0, 0, 1), 1.0f}},
                         {{1.0f, 0.0f}, {0.8f, 0.6f}, {0.0f, 1.0f}});
}

TEST(ParticleCurveTableTest, TablesFollowTheCurvesWithinAHair) {
    eng::ParticleCurveTable table;
    const eng::AnimationCurve size = eng::AnimationCurve::EaseInOut(0.0f, 0.2f, 1.0f, 1.6f);
    const eng::Gradient color = FireGradient();
    table.Update(true, size, true, color);
    for (int i = 0; i <= 1000; ++i) {
        const float t = static_cast<float>(i) / 1000.0f;
        EXPECT_NEAR(table.Size(t), size.Evaluate(t), 2e-3f) << t;
        const eng::Color want = color.Evaluate(t), got = table.ColorAt(t);
        // Within one step of a colour byte, also at the gradient's kinks.
        EXPECT_NEAR(got.r, want.r, 1.0f / 255.0f) << t;
        EXPECT_NEAR(got.g, want.g, 1.0f / 255.0f) << t;
        EXPECT_NEAR(got.b, want.b, 1.0f / 255.0f) << t;
        EXPECT_NEAR(got.a, want.a, 1.0f / 255.0f) << t;
    }
    EXPECT_FLOAT_EQ(table.Size(-0.5f), size.Evaluate(0.0f));
    EXPECT_FLOAT_EQ(table.Size(7.0f), size.Evaluate(1.0f));
}

TEST(ParticleCurveTableTest, EditsAndSwitchesAreSeenAtTheNextUpdate) {
    eng::ParticleCurveTable table;
    EXPECT_FLOAT_EQ(table.Size(0.5f), 1.0f) << "before any update: constant 1";
    eng::AnimationCurve size = eng::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 2.0f);
    eng::Gradient color = FireGradient();
    table.Update(true, size, true, color);
    EXPECT_NEAR(table.Size(0.5f), 1.0f, 1e-4f);

    size.keys.back().value = 4.0f;  // edited in place
    color.alphaKeys[1].alpha = 0.2f;
    table.Update(true, size, true, color);
    EXPECT_NEAR(table.Size(0.5f), 2.0f, 1e-4f);
    EXPECT_NEAR(table.ColorAt(0.6f).a, 0.2f, 1.0f / 255.0f);

    table.Update(false, size, false, color);
    EXPECT_FLOAT_EQ(table.Size(0.5f), 1.0f);
    EXPECT_FLOAT_EQ(table.ColorAt(0.6f).a, 1.0f);
    table.Update(true, size, true, color);
    EXPECT_NEAR(table.Size(0.5f), 2.0f, 1e-4f) << "switched on again with the same curve";
}

}  // namespace
