#pragma once
// eng::NullAudioBackend: the silent output of headless runs and of runs without an audio device. Every
// voice starts and is timed by the AudioSystem from its clip's length; nothing is heard. What was played is
// recorded by the AudioSystem (AudioSystem::plays()).
#include "engine/audio/AudioBackend.h"

namespace eng {

class NullAudioBackend final : public AudioBackend {
public:
    const char* name() const override { return "null"; }
    bool hasDevice() const override { return false; }
    int Start(const AudioClip& clip, bool loop, float pitch, const Mix& mix) override;
    void Stop(int) override {}
    void SetMix(int, const Mix&) override {}
    std::optional<bool> IsPlaying(int) const override { return std::nullopt; }

private:
    int m_NextHandle = 0;
};

}  // namespace eng
