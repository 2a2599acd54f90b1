/*
 * Holds a source's settings and passes playback requests to the AudioSystem, which owns the
 * sounds. The source keeps no play state of its own, so isPlaying and time ask the system. The
 * system in turn reads the settings back, through SourceGain among others, when it mixes. Without
 * a running system, starts and stops do nothing.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/serialize/Reflect.h"

#include <algorithm>
#include <cmath>

namespace eng {

MR_DEFINE_TYPE(AudioSource, m_Clip, m_OutputAudioMixer, m_OutputAudioMixerGroup, m_Mute, m_PlayOnAwake,
               m_Loop, m_Volume, m_Pitch, m_SpatialBlend, m_MinDistance, m_MaxDistance)

namespace {
// std::clamp would let NaN through, so non-finite values are replaced first.
float Clamp(float v, float lo, float hi, float fallback) {
    return std::isfinite(v) ? std::clamp(v, lo, hi) : fallback;
}
}  // namespace

void AudioSource::OnEnable() {
    if (m_PlayOnAwake && m_Clip) Play();
}

void AudioSource::OnDisable() {
    if (AudioSystem* audio = AudioSystem::Current()) audio->Stop(*this);
}

bool AudioSource::CanPlay(const char* what) const {
    if (isActiveAndEnabled()) return true;
    Log::Warning("Cannot {} on the audio source of '{}': it is not active and enabled", what,
                 gameObject()->name());
    return false;
}

void AudioSource::Play() {
    // The clip is tested first, so a source without one returns quietly, with no warning about
    // being inactive.
    if (!m_Clip || !CanPlay("play")) return;
    if (AudioSystem* audio = AudioSystem::Current()) audio->Play(*this, m_Clip, 1.0f, false);
}

void AudioSource::Stop() {
    if (AudioSystem* audio = AudioSystem::Current()) audio->Stop(*this);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale) {
    if (!clip) {
        Log::Warning("PlayOneShot on the audio source of '{}' was given no clip", gameObject()->name());
        return;
    }
    if (!CanPlay("play a one-shot")) return;
    if (AudioSystem* audio = AudioSystem::Current()) audio->Play(*this, clip, volumeScale, true);
}

AudioSource* AudioSource::PlayClipAtPoint(const std::shared_ptr<AudioClip>& clip, const Vector3& position,
                                          float volume) {
    if (!clip) {
        Log::Warning("PlayClipAtPoint was given no clip");
        return nullptr;
    }
    AudioSystem* audio = AudioSystem::Current();
    if (!audio) return nullptr;
    GameObject* go = GameObject::Create(ONE_SHOT_OBJECT_NAME);
    go->transform()->SetPosition(position);
    // Should OnEnable run during this call, m_Clip is still null, so the default m_PlayOnAwake
    // starts no second sound.
    auto* source = go->AddComponent<AudioSource>();
    source->SetClip(clip);
    source->SetSpatialBlend(1.0f);
    source->SetVolume(volume);
    // Position, blend and volume are set before this because the starting mix is worked out from
    // them.
    audio->Play(*source, clip, 1.0f, true);
    // From here the system decides when the object goes: an AudioStep that finds no voice on it
    // destroys it, so callers should not hold on to the returned pointer.
    audio->AdoptTemporary(*source);
    return source;
}

bool AudioSource::isPlaying() const {
    AudioSystem* audio = AudioSystem::Current();
    return audio && audio->IsPlaying(*this);
}

float AudioSource::time() const {
    AudioSystem* audio = AudioSystem::Current();
    return audio ? audio->PlaybackTime(*this) : 0.0f;
}

void AudioSource::SetVolume(float v) {
    m_Volume = Clamp(v, 0.0f, 1.0f, 0.0f);
}
void AudioSource::SetPitch(float p) {
    m_Pitch = Clamp(p, 0.01f, 3.0f, 1.0f);
}
void AudioSource::SetSpatialBlend(float blend) {
    m_SpatialBlend = Clamp(blend, 0.0f, 1.0f, 0.0f);
}
void AudioSource::SetMinDistance(float d) {
    m_MinDistance = Clamp(d, 0.0f, 1e9f, 1.0f);
}
void AudioSource::SetMaxDistance(float d) {
    m_MaxDistance = Clamp(d, 0.0f, 1e9f, 500.0f);
}

void AudioSource::SetOutput(std::shared_ptr<AudioMixer> mixer, std::string group) {
    m_OutputAudioMixer = std::move(mixer);
    m_OutputAudioMixerGroup = std::move(group);
}

float AudioSource::SourceGain() const {
    if (m_Mute) return 0.0f;
    // Clamped again because reflection lists m_Volume directly, apart from SetVolume. Volume 0.5
    // into a group at -6 dB gives about 0.25.
    float gain = Clamp(m_Volume, 0.0f, 1.0f, 0.0f);
    if (m_OutputAudioMixer) gain *= m_OutputAudioMixer->GroupGain(m_OutputAudioMixerGroup);
    return gain;
}

}  // namespace eng
