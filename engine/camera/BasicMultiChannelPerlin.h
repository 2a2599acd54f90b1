#pragma once
// eng::BasicMultiChannelPerlin: the noise stage of a virtual camera (a component on the camera's
// object): shakes the camera with the layers of a noise profile, scaled by an amplitude gain (0: still)
// and sped up by a frequency gain. The noise moves the camera in its own space and turns it about a
// pivot (the camera itself when the pivot offset is zero).
//
//   auto* noise = vcam->AddNoise();            // found or added
//   noise->SetNoiseProfile(Resources::Load<NoiseSettings>("Settings/Shake"));
//   noise->SetAmplitudeGain(1.0f);
#include "engine/camera/NoiseSettings.h"
#include "engine/core/Component.h"

#include <memory>
#include <vector>

namespace eng {

struct CameraState;

class BasicMultiChannelPerlin : public Component {
    MR_TYPE(BasicMultiChannelPerlin, Component)

    // The noise layers (null: no noise).
    const std::shared_ptr<NoiseSettings>& noiseProfile() const { return m_NoiseProfile; }
    void SetNoiseProfile(std::shared_ptr<NoiseSettings> profile) { m_NoiseProfile = std::move(profile); }
    // The point the noise turns the camera about, in camera space, relative to the camera.
    const Vector3& pivotOffset() const { return m_PivotOffset; }
    void SetPivotOffset(const Vector3& offset) { m_PivotOffset = offset; }
    // Multiplies the profile's amplitudes (0 silences the noise).
    float amplitudeGain() const { return m_AmplitudeGain; }
    void SetAmplitudeGain(float gain) { m_AmplitudeGain = gain; }
    // Multiplies the profile's frequencies.
    float frequencyGain() const { return m_FrequencyGain; }
    void SetFrequencyGain(float gain) { m_FrequencyGain = gain; }

    // Picks new noise offsets (cameras start from different points of the noise).
    void ReSeed();
    // The noise stage: advances the noise by `deltaTime` and adds it to the state's corrections.
    void MutateCameraState(CameraState& state, float deltaTime);

private:
    void EnsureOffsets();

    std::shared_ptr<NoiseSettings> m_NoiseProfile;
    Vector3 m_PivotOffset{0.0f};
    float m_AmplitudeGain = 1.0f;
    float m_FrequencyGain = 1.0f;

    float m_NoiseTime = 0.0f;
    uint32_t m_Seed = 0;
    bool m_Seeded = false;
    std::vector<Vector3> m_PositionOffsets;
    std::vector<Vector3> m_OrientationOffsets;
};

}  // namespace eng
