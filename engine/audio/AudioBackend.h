#pragma once
// eng::AudioBackend: the platform's sound output behind the AudioSystem. A voice is one playing clip; the
// system decides what plays and how loud, the backend makes it heard. Backends: SDL2_mixer
// (MixerAudioBackend) in window runs, and the silent NullAudioBackend in headless runs and wherever no
// device opens. A browser or phone build adds its own backend here.
#include <optional>

namespace eng {

class AudioClip;

class AudioBackend {
public:
    // How a voice is mixed: linear gain (0..1) and stereo pan (-1 left .. 1 right).
    struct Mix {
        float gain = 1.0f;
        float pan = 0.0f;
        bool operator==(const Mix&) const = default;
    };

    virtual ~AudioBackend() = default;

    // A short name for logs and tests ("null", "SDL_mixer").
    virtual const char* name() const = 0;
    // Whether sounds are really heard.
    virtual bool hasDevice() const = 0;
    // Starts a voice of the clip; returns its handle (>= 0), or -1 when it cannot play (the backend logs
    // why, once per clip).
    virtual int Start(const AudioClip& clip, bool loop, float pitch, const Mix& mix) = 0;
    // Stops a voice at once. Unknown or finished handles are ignored.
    virtual void Stop(int handle) = 0;
    // Changes the mix of a playing voice.
    virtual void SetMix(int handle, const Mix& mix) = 0;
    // Whether the voice is still sounding; empty when the backend cannot tell (the system then times the
    // voice by the clip's length).
    virtual std::optional<bool> IsPlaying(int handle) const = 0;
    // Once per frame, after the system's bookkeeping.
    virtual void Update() {}
};

}  // namespace eng
