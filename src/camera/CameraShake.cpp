/*
 * Shakes by changing only the amplitude gain of a noise stage that stays on the camera. StartShake
 * raises the gain, and either Update or StopShake returns it to zero. These methods share the
 * stage reference set in Awake and do nothing while it is null.
 */
#include "src/camera/CameraShake.h"

#include "engine/camera/VirtualCamera.h"
#include "engine/core/Time.h"
#include "engine/serialize/Reflect.h"

namespace CameraExt {

MR_DEFINE_TYPE(CameraShake, m_NoiseProfile, m_Time, m_PivotOffset, m_AmplitudeGain, m_FrequencyGain)

void CameraShake::Awake() {
    // Only a standard virtual camera has a noise stage; elsewhere the shake does nothing.
    eng::VirtualCamera* vcam = virtualCamera();
    if (!vcam) return;
    eng::BasicMultiChannelPerlin* noise = vcam->AddNoise();
    m_NoiseStage = noise;
    noise->SetNoiseProfile(m_NoiseProfile);
    noise->SetPivotOffset(m_PivotOffset);
    noise->SetAmplitudeGain(0.0f);
    noise->SetFrequencyGain(m_FrequencyGain);
}

void CameraShake::Update() {
    eng::BasicMultiChannelPerlin* noise = m_NoiseStage.get();
    if (!noise || !m_IsShake) return;
    // The time is tested before it is advanced, so silence comes one Update after the count
    // reaches m_Time: with 0.5 and frames of 0.25 seconds, the third Update ends the shake.
    if (m_TimeCount < m_Time) {
        m_TimeCount += eng::Time::deltaTime();
    } else {
        noise->SetAmplitudeGain(0.0f);
        m_IsShake = false;
    }
}

void CameraShake::PostPipelineStageCallback(eng::VirtualCamera&, eng::CameraStage, eng::CameraState&, float) {
}

void CameraShake::StartShake() {
    eng::BasicMultiChannelPerlin* noise = m_NoiseStage.get();
    if (!noise) return;
    // Starting again during a shake therefore gives it the full m_Time once more.
    m_TimeCount = 0.0f;
    noise->SetAmplitudeGain(m_AmplitudeGain);
    m_IsShake = true;
}

void CameraShake::StopShake() {
    eng::BasicMultiChannelPerlin* noise = m_NoiseStage.get();
    if (!noise) return;
    noise->SetAmplitudeGain(0.0f);
    m_IsShake = false;
}

}  // namespace CameraExt
