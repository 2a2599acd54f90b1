#pragma once
// eng::WebAudioBackend: the browser's sound output (Web Audio) for the web build. Each clip's file bytes
// (WAV or Ogg Vorbis) are decoded once by the browser (decodeAudioData) into a buffer kept for the page's
// life; each voice is a buffer source through a gain and a stereo panner. A voice started while its clip is
// still being decoded starts when the decoding ends (unless stopped first).
//
// Browsers keep a page silent until the player first touches it: until then one-shot sounds are skipped
// (the system still times them by their clip's length) and looping ones wait for the first touch.
#include "engine/audio/AudioBackend.h"

#include <memory>
#include <string>

namespace eng {

class WebAudioBackend final : public AudioBackend {
public:
    // Makes the page's audio context; null with `error` set when the browser has no Web Audio.
    static std::unique_ptr<WebAudioBackend> Open(std::string& error);
    ~WebAudioBackend() override;

    const char* name() const override { return "WebAudio"; }
    bool hasDevice() const override { return true; }
    int Start(const AudioClip& clip, bool loop, float pitch, const Mix& mix) override;
    void Stop(int handle) override;
    void SetMix(int handle, const Mix& mix) override;
    std::optional<bool> IsPlaying(int handle) const override;

private:
    WebAudioBackend() = default;
};

}  // namespace eng
