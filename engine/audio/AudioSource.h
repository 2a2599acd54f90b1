#pragma once
// eng::AudioSource: a component that plays clips from its object's position.
//
// - Play() plays the source's own clip from the start (looping if asked), replacing what Play() started
//   before; PlayOneShot(clip, volumeScale) plays a clip once on top of whatever the source is playing, any
//   number at a time.
// - Volume, mute, mixer group and position apply to every sound of the source while it plays; the clip,
//   pitch and loop flag are taken when a sound starts.
// - Stop(), disabling the source, deactivating or destroying its object stop all its sounds.
// - isPlaying is true while any sound of the source is playing (one-shots included).
// - spatialBlend 0 is a plain 2D sound; towards 1 the sound fades with distance from the AudioListener
//   (logarithmic roll-off between minDistance and maxDistance) and pans to its side. With no listener in
//   the scene, sounds are not attenuated.
//
//   auto* source = go->AddComponent<eng::AudioSource>();
//   source->PlayOneShot(clip, 0.8f);
//   eng::AudioSource::PlayClipAtPoint(clip, {0, 0, 10});   // a temporary source, gone when done
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <memory>
#include <string>

namespace eng {

class AudioSource : public Component {
    MR_TYPE(AudioSource, Component)

    // Name of the object PlayClipAtPoint creates.
    static constexpr const char* ONE_SHOT_OBJECT_NAME = "One shot audio";

    // ---- Steps ----
    void OnEnable() override;   // plays the clip when playOnAwake is set
    void OnDisable() override;  // stops every sound of the source

    // ---- Playback ----
    // Plays the source's clip from the start; what an earlier Play() started stops. Nothing without a
    // clip; a warning when the source is not active and enabled.
    void Play();
    // Stops every sound of the source, one-shots included.
    void Stop();
    // Plays a clip once at volume × volumeScale, overlapping the source's other sounds. A null clip logs a
    // warning and plays nothing.
    void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1.0f);
    // Plays a clip once at a world position on a new 3D source (object "One shot audio") that is destroyed
    // once the clip has finished. Returns that source, or null when nothing plays (null clip, no audio).
    static AudioSource* PlayClipAtPoint(const std::shared_ptr<AudioClip>& clip, const Vector3& position,
                                        float volume = 1.0f);

    // Whether any sound of the source is playing.
    bool isPlaying() const;
    // Seconds into the clip of the sound Play() started (0 when none is playing).
    float time() const;

    // ---- Settings ----
    const std::shared_ptr<AudioClip>& clip() const { return m_Clip; }
    void SetClip(std::shared_ptr<AudioClip> clip) { m_Clip = std::move(clip); }
    // 0..1; applies to sounds already playing.
    float volume() const { return m_Volume; }
    void SetVolume(float v);
    // Playback speed and pitch, 0.01..3 (approximate on some backends); taken when a sound starts.
    float pitch() const { return m_Pitch; }
    void SetPitch(float p);
    bool loop() const { return m_Loop; }
    void SetLoop(bool loop) { m_Loop = loop; }
    bool mute() const { return m_Mute; }
    void SetMute(bool mute) { m_Mute = mute; }
    bool playOnAwake() const { return m_PlayOnAwake; }
    void SetPlayOnAwake(bool play) { m_PlayOnAwake = play; }
    // 0: 2D; 1: fully 3D.
    float spatialBlend() const { return m_SpatialBlend; }
    void SetSpatialBlend(float blend);
    float minDistance() const { return m_MinDistance; }
    void SetMinDistance(float d);
    float maxDistance() const { return m_MaxDistance; }
    void SetMaxDistance(float d);

    // The mixer and group the source plays into (no mixer: straight to the output).
    const std::shared_ptr<AudioMixer>& outputAudioMixer() const { return m_OutputAudioMixer; }
    const std::string& outputAudioMixerGroup() const { return m_OutputAudioMixerGroup; }
    void SetOutput(std::shared_ptr<AudioMixer> mixer, std::string group = {});

    // Gain from the source's settings alone: volume (0 when muted) × mixer group gain.
    float SourceGain() const;

private:
    bool CanPlay(const char* what) const;

    std::shared_ptr<AudioClip> m_Clip;
    std::shared_ptr<AudioMixer> m_OutputAudioMixer;
    std::string m_OutputAudioMixerGroup;
    bool m_Mute = false;
    bool m_PlayOnAwake = true;
    bool m_Loop = false;
    float m_Volume = 1.0f;
    float m_Pitch = 1.0f;
    float m_SpatialBlend = 0.0f;
    float m_MinDistance = 1.0f;
    float m_MaxDistance = 500.0f;
};

}  // namespace eng
