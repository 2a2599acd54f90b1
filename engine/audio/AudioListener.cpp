/*
 * Static access to the current listener and the master volume; both volume calls forward to the
 * running AudioSystem, so without one reads give 1 and writes are dropped.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/serialize/Reflect.h"

namespace eng {

MR_DEFINE_TYPE(AudioListener)

AudioListener* AudioListener::Current() {
    return FindObjectOfType<AudioListener>();
}

float AudioListener::volume() {
    AudioSystem* audio = AudioSystem::Current();
    return audio ? audio->masterVolume() : 1.0f;
}

void AudioListener::SetVolume(float volume) {
    if (AudioSystem* audio = AudioSystem::Current()) audio->SetMasterVolume(volume);
}

}  // namespace eng
