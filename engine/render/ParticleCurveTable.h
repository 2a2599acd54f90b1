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
        return Place(age01, i, f) ? Between(m_Size[i], m_Size[i + 1], f) : m_Size[kSamples - 1];
    }
    Color ColorAt(float age01) const {
        size_t i = 0;
        float f = 0.0f;
        return Place(age01, i, f) ? Between(m_Color[i], m_Color[i + 1], f) : m_Color[kSamples - 1];
    }
    // Both at once, from one place in the tables (the same values as Size and ColorAt).
    void Sample(float age01, float& size, Color& color) const {
        size_t i = 0;
        float f = 0.0f;
        if (!Place(age01, i, f)) {
            size = m_Size[kSamples - 1];
            color = m_Color[kSamples - 1];
            return;
        }
        size = Between(m_Size[i], m_Size[i + 1], f);
        color = Between(m_Color[i], m_Color[i + 1], f);
    }

    // Samples per table, over ages 0..1 inclusive.
    static constexpr int kSamples = 129;

private:
    // The sample before a normalised age and the fraction towards the next; false at the last sample.
    static bool Place(float age01, size_t& i, float& f) {
        const float x = (age01 > 0.0f ? (age01 < 1.0f ? age01 : 1.0f) : 0.0f) * (kSamples - 1);
        const int at = static_cast<int>(x);
        if (at >= kSamples - 1) return false;
        i = static_cast<size_t>(at);
        f = x - static_cast<float>(at);
        return true;
    }
    static float Between(float a, float b, float f) { return a + (b - a) * f; }
    static Color Between(const Color& a, const Color& b, float f) {
        return {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f, a.a + (b.a - a.a) * f};
    }

    bool m_SizeOn = false;
    bool m_ColorOn = false;
    AnimationCurve m_SizeCurve;  // what the tables were sampled from
    Gradient m_ColorGradient;
    std::array<float, kSamples> m_Size;
    std::array<Color, kSamples> m_Color;  // one colour per sample: a lookup reads two neighbours
};

}  // namespace eng
