#pragma once
// CameraExt::CameraShake: timed shaking of a virtual camera through its noise stage. On creation it
// finds (or adds) the camera's Perlin noise stage and configures it silent; StartShake turns the
// amplitude up for m_Time seconds. Meant for events wired in the scene.
#include "engine/camera/BasicMultiChannelPerlin.h"
#include "engine/camera/NoiseSettings.h"
#include "engine/camera/VirtualCameraExtension.h"

#include <memory>

namespace CameraExt {

class CameraShake : public eng::VirtualCameraExtension {
    MR_TYPE(CameraShake, eng::VirtualCameraExtension)

    // On creation: finds or adds the noise stage and configures it silent.
    void Awake() override;
    // Counts the shake's time and silences the noise once it has run out.
    void Update() override;
    // Does nothing: the noise stage does the shaking.
    void PostPipelineStageCallback(eng::VirtualCamera& vcam, eng::CameraStage stage, eng::CameraState& state,
                                   float deltaTime) override;

    // Starts (or restarts) a shake of m_Time seconds.
    void StartShake();
    // Ends a shake at once.
    void StopShake();
    // A shake is running.
    bool IsShake() const { return m_IsShake; }

private:
    std::shared_ptr<eng::NoiseSettings> m_NoiseProfile;
    float m_Time = 0.5f;
    eng::Vector3 m_PivotOffset{0.0f};
    float m_AmplitudeGain = 1.0f;
    float m_FrequencyGain = 1.0f;
    float m_TimeCount = 0.0f;
    eng::Ref<eng::BasicMultiChannelPerlin> m_NoiseStage;
    bool m_IsShake = false;
};

}  // namespace CameraExt
