#pragma once
// eng::ParticleCurveTable: a particle system's size and colour over the normalised age as tables,
// looked up with linear interpolation between evenly spaced samples instead of searching the curve's
// keys for every particle of every frame. The tables are sampled again whenever the curve or the
// gradient they were made from changed (compared at each Update; they are a few keys long).
#include "engine/core/AnimationCurve.h"
#include "engine/core/Gradient.h"

#include <array>

namespace eng {

class ParticleCurveTable {
public:
    // Samples before the first update: size 1 and white.
    ParticleCurveTable();

    // Brings the tables up to date with the curves (a module switched off is a constant 1 / white).
    void Update(bool sizeOn, const AnimationCurve& size, bool colorOn, const Gradient& color);
    // The size multiplier and the colour at a normalised age (clamped to 0..1).
    float Size(float age01) const { return Lookup(m_Size, age01); }
    Color ColorAt(float age01) const {
        return Color(Lookup(m_R, age01), Lookup(m_G, age01), Lookup(m_B, age01), Lookup(m_A, age01));
    }

    // Samples per table, over ages 0..1 inclusive.
    static constexpr int kSamples = 129;

private:
    using Table = std::array<float, kSamples>;
    static float Lookup(const Table& t, float age01) {
        const float x = (age01 > 0.0f ? (age01 < 1.0f ? age01 : 1.0f) : 0.0f) * (kSamples - 1);
        const int i = static_cast<int>(x);
        if (i >= kSamples - 1) return t[kSamples - 1];
        const float f = x - static_cast<float>(i);
        return t[static_cast<size_t>(i)] + (t[static_cast<size_t>(i) + 1] - t[static_cast<size_t>(i)]) * f;
    }

    bool m_SizeOn = false;
    bool m_ColorOn = false;
    AnimationCurve m_SizeCurve;  // what the tables were sampled from
    Gradient m_ColorGradient;
    Table m_Size;
    Table m_R, m_G, m_B, m_A;
};

}  // namespace eng
