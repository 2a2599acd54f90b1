/*
 * Turns noise layers into one offset vector per moment. Sample adds up the layers axis by axis,
 * and Channel computes each term from time, frequency and offset alone, so equal inputs give equal
 * shake.
 */
#include "engine/camera/NoiseSettings.h"

#include "engine/serialize/Reflect.h"

#include <glm/gtc/noise.hpp>

#include <cmath>

namespace eng {

MR_DEFINE_RECORD(NoiseSettings::NoiseParams, Frequency, Amplitude, Constant)
MR_DEFINE_RECORD(NoiseSettings::TransformNoiseParams, X, Y, Z)
MR_DEFINE_TYPE(NoiseSettings, m_PositionNoise, m_OrientationNoise)

namespace {
float Channel(const NoiseSettings::NoiseParams& p, float time, float offset) {
    if (p.Amplitude == 0.0f) return 0.0f;
    const float x = time * p.Frequency + offset;
    // With frequency 2, time 0.25 and offset 0, x is 0.5 and the wave is at -Amplitude.
    if (p.Constant) return p.Amplitude * std::cos(x * 2.0f * Mathf::PI);
    // glm's Perlin noise is about -1..1 and 0 on whole lattice points; the second coordinate keeps the
    // sample off them.
    return p.Amplitude * glm::perlin(glm::vec2(x, offset * 0.37f + 0.5f));
}
}  // namespace

Vector3 NoiseSettings::Sample(const std::vector<TransformNoiseParams>& layers, float time,
                              const std::vector<Vector3>& offsets) {
    Vector3 sum(0.0f);
    for (size_t i = 0; i < layers.size(); ++i) {
        // A short offsets list is allowed: layers beyond its end run unshifted.
        const Vector3 o = i < offsets.size() ? offsets[i] : Vector3(0.0f);
        sum.x += Channel(layers[i].X, time, o.x);
        sum.y += Channel(layers[i].Y, time, o.y);
        sum.z += Channel(layers[i].Z, time, o.z);
    }
    return sum;
}

}  // namespace eng
