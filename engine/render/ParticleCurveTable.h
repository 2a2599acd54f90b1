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
    float Size(float age01) const {
        size_t i = 0;
        float f = 0.0f;
        Place(age01, i, f);
        return Between(m_Size[i], m_Size[i + 1], f);
    }
    Color ColorAt(float age01) const {
        size_t i = 0;
        float f = 0.0f;
        Place(age01, i, f);
        return Between(m_Color[i], m_Color[i + 1], f);
    }
    // Both at once, from one place in the tables (the same values as Size and ColorAt).
    void Sample(float age01, float& size, Color& color) const {
        size_t i = 0;
        float f = 0.0f;
        Place(age01, i, f);
        size = Between(m_Size[i], m_Size[i + 1], f);
        color = Between(m_Color[i], m_Color[i + 1], f);
    }

    // Where a normalised age falls in the tables: the sample at or before it and the fraction towards
    // the next (at the end, the last sample and 0). Size and ColorAt are the samples i and i + 1 mixed
    // by that fraction; the tables repeat their last sample once past the end for it.
    static void Place(float age01, size_t& i, float& f) {
        const float x = (age01 > 0.0f ? (age01 < 1.0f ? age01 : 1.0f) : 0.0f) * (kSamples - 1);
        const int at = static_cast<int>(x);
        i = static_cast<size_t>(at);
        f = x - static_cast<float>(at);
    }
    float SizeSample(size_t i) const { return m_Size[i]; }
    // The largest size multiplier of the table, as a magnitude (a particle never draws larger than its
    // start size times this).
    float largestSize() const { return m_LargestSize; }
    const Color& ColorSample(size_t i) const { return m_Color[i]; }

    // Samples per table, over ages 0..1 inclusive.
    static constexpr int kSamples = 129;

private:
    static float Between(float a, float b, float f) { return a + (b - a) * f; }
    static Color Between(const Color& a, const Color& b, float f) {
        return {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f, a.a + (b.a - a.a) * f};
    }

    bool m_SizeOn = false;
    bool m_ColorOn = false;
    float m_LargestSize = 1.0f;
    AnimationCurve m_SizeCurve;  // what the tables were sampled from
    Gradient m_ColorGradient;
    // One more sample than kSamples: the last repeated, so that a lookup at the end needs no test.
    std::array<float, kSamples + 1> m_Size;
    std::array<Color, kSamples + 1> m_Color;  // one colour per sample: a lookup reads two neighbours
};

}  // namespace eng
