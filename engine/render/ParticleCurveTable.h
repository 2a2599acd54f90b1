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
        // One place in the tables for the four channels (the same sums as four lookups).
        size_t i = 0;
        float f = 0.0f;
        if (!Place(age01, i, f))
            return Color(m_R[kSamples - 1], m_G[kSamples - 1], m_B[kSamples - 1], m_A[kSamples - 1]);
        return Color(Between(m_R, i, f), Between(m_G, i, f), Between(m_B, i, f), Between(m_A, i, f));
    }

    // Samples per table, over ages 0..1 inclusive.
    static constexpr int kSamples = 129;

private:
    using Table = std::array<float, kSamples>;
    // The sample before a normalised age and the fraction towards the next; false at the last sample.
    static bool Place(float age01, size_t& i, float& f) {
        const float x = (age01 > 0.0f ? (age01 < 1.0f ? age01 : 1.0f) : 0.0f) * (kSamples - 1);
        const int at = static_cast<int>(x);
        if (at >= kSamples - 1) return false;
        i = static_cast<size_t>(at);
        f = x - static_cast<float>(at);
        return true;
    }
    static float Between(const Table& t, size_t i, float f) { return t[i] + (t[i + 1] - t[i]) * f; }
    static float Lookup(const Table& t, float age01) {
        size_t i = 0;
        float f = 0.0f;
        return Place(age01, i, f) ? Between(t, i, f) : t[kSamples - 1];
    }

    bool m_SizeOn = false;
    bool m_ColorOn = false;
    AnimationCurve m_SizeCurve;  // what the tables were sampled from
    Gradient m_ColorGradient;
    Table m_Size;
    Table m_R, m_G, m_B, m_A;
};

}  // namespace eng
