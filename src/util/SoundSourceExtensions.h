#pragma once
// SoundSourceExtensions: conveniences over audio sources.
#include "engine/audio/AudioSource.h"

class SoundSourceExtensions {
public:
    // Sets the source's volume (as the source clamps it); nothing for a null source.
    static void SetVolume(eng::AudioSource* source, float volume) {
        if (source) source->SetVolume(volume);
    }
};
