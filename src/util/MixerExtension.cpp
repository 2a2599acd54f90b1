/*
 * Converts between linear volumes and decibels around a mixer's exposed parameters, so that
 * callers work with linear values while the mixer stores decibels.
 */
#include "src/util/MixerExtension.h"

#include "engine/core/Log.h"

#include <cmath>

float MixerExtension::LinearToDecibel(float linearVolume) {
    // Written as a negation so that NaN also counts as silence and never reaches log10.
    if (!(linearVolume > 0.0f)) return SILENT_DB;
    // 1 gives 0 dB, 0.1 gives -20 dB, and volumes above 1 give positive decibels.
    return 20.0f * std::log10(linearVolume);
}

void MixerExtension::SetLinearVolumeToMixerGroup(eng::AudioMixer* mixer, std::string_view mixerGroupName,
                                                 float linearVolume) {
    if (!mixer) return;
    if (!mixer->SetFloat(mixerGroupName, LinearToDecibel(linearVolume)))
        eng::Log::Warning("SetLinearVolumeToMixerGroup: the mixer '{}' exposes no parameter '{}'",
                          mixer->name(), mixerGroupName);
}

float MixerExtension::GetLinearVolumeFromMixerGroup(const eng::AudioMixer* mixer,
                                                    std::string_view mixerGroupName) {
    if (!mixer) return 1.0f;
    float db = 0.0f;
    if (!mixer->GetFloat(mixerGroupName, db)) {
        eng::Log::Warning("GetLinearVolumeFromMixerGroup: the mixer '{}' exposes no parameter '{}'",
                          mixer->name(), mixerGroupName);
        // Makes the result 1 whatever the failed read left in `db`.
        db = 0.0f;
    }
    // -20 dB reads back as 0.1; the result is never negative.
    return std::pow(10.0f, db / 20.0f);
}
