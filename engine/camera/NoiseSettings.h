#pragma once
// eng::NoiseSettings: a noise profile for BasicMultiChannelPerlin: layers of Perlin noise (or smooth
// sine waves) on the camera's position (world units, camera space) and orientation (degrees of pitch,
// yaw and roll). Each layer of each axis has a frequency in Hz and an amplitude.
//
// Settings file (assets/Settings/<Name>.json):
//   {"type": "NoiseSettings",
//    "m_PositionNoise": [{"X": {"Frequency": 1.5, "Amplitude": 0.2}, "Y": {...}, "Z": {...}}],
//    "m_OrientationNoise": [{"X": {"Frequency": 2, "Amplitude": 1.5, "Constant": false}}]}
#include "engine/core/Math.h"
#include "engine/resources/Asset.h"

#include <cstdint>
#include <vector>

namespace eng {

class NoiseSettings : public ScriptableObject {
    MR_TYPE(NoiseSettings, ScriptableObject)

    // One noise layer on one axis.
    struct NoiseParams {
        MR_RECORD(NoiseParams)
        float Frequency = 0.0f;  // Hz
        float Amplitude = 0.0f;
        bool Constant = false;  // a smooth sine wave instead of Perlin noise
    };
    // One noise layer on the three axes.
    struct TransformNoiseParams {
        MR_RECORD(TransformNoiseParams)
        NoiseParams X;
        NoiseParams Y;
        NoiseParams Z;
    };

    std::vector<TransformNoiseParams> m_PositionNoise;     // layers of position noise (world units)
    std::vector<TransformNoiseParams> m_OrientationNoise;  // layers of rotation noise (degrees)

    // The summed noise of `layers` at `time` seconds; `offsets` shifts each axis of each layer so
    // cameras do not shake in step (at least one entry per layer, else 0 is used).
    static Vector3 Sample(const std::vector<TransformNoiseParams>& layers, float time,
                          const std::vector<Vector3>& offsets);
};

}  // namespace eng
