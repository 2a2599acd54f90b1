#pragma once
// MixerExtension: an audio mixer's exposed volume parameters as linear volumes (0 silent, 1 unchanged).
#include "engine/audio/AudioMixer.h"

#include <string_view>

class MixerExtension {
public:
    // The decibels written for silence (a linear volume of 0 or less).
    static constexpr float SILENT_DB = -96.0f;

    // Writes the exposed parameter `mixerGroupName` as 20 × log10(linearVolume) dB, SILENT_DB for a
    // volume of 0 or less. The mixer keeps the value within its range (silence at
    // AudioMixer::MIN_VOLUME_DB). An unknown parameter logs a warning and changes nothing.
    static void SetLinearVolumeToMixerGroup(eng::AudioMixer* mixer, std::string_view mixerGroupName,
                                            float linearVolume);
    // The exposed parameter read back as 10^(dB / 20). An unknown parameter logs a warning and reads as
    // 0 dB (a volume of 1), as does a null mixer.
    static float GetLinearVolumeFromMixerGroup(const eng::AudioMixer* mixer, std::string_view mixerGroupName);
    // The decibels SetLinearVolumeToMixerGroup writes for a linear volume.
    static float LinearToDecibel(float linearVolume);
};
