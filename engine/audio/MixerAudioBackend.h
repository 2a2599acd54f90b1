#pragma once
// eng::MixerAudioBackend: sound output through SDL2_mixer. Each voice plays on a mixer channel (the channel
// count grows when all are busy, up to MAX_CHANNELS); clips are decoded on first use into the device's
// format and kept while the clip lives. Pitch other than 1 plays a resampled copy of the clip (linear
// interpolation, in 1/100 steps), so it changes speed and pitch together.
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct Mix_Chunk;

namespace eng {

class MixerAudioBackend final : public AudioBackend {
public:
    // Mixer channels at start and at most.
    static constexpr int INITIAL_CHANNELS = 32;
    static constexpr int MAX_CHANNELS = 256;

    // Opens the default output device; null with `error` set when none opens.
    static std::unique_ptr<MixerAudioBackend> Open(std::string& error);
    ~MixerAudioBackend() override;
    MixerAudioBackend(const MixerAudioBackend&) = delete;
    MixerAudioBackend& operator=(const MixerAudioBackend&) = delete;

    const char* name() const override { return "SDL_mixer"; }
    bool hasDevice() const override { return true; }
    int Start(const AudioClip& clip, bool loop, float pitch, const Mix& mix) override;
    void Stop(int handle) override;
    void SetMix(int handle, const Mix& mix) override;
    std::optional<bool> IsPlaying(int handle) const override;
    void Update() override;

    // Mixer channels allocated now.
    int channelCount() const { return static_cast<int>(m_ChannelOwner.size()); }
    // Decoded clips (and pitched copies) held now.
    size_t decodedClipCount() const { return m_Chunks.size(); }

private:
    MixerAudioBackend() = default;

    struct Decoded {
        Ref<AudioClip> clip;           // the chunk goes when the clip does
        Mix_Chunk* chunk = nullptr;    // null: the clip could not be decoded
        std::vector<uint8_t> samples;  // owned samples of a pitched copy
    };
    struct Voice {
        int channel = -1;
        Mix mix;
    };

    Mix_Chunk* ChunkFor(const AudioClip& clip, float pitch);
    Mix_Chunk* Resample(const Mix_Chunk& base, float pitch, std::vector<uint8_t>& out) const;
    int FreeChannel();
    static void ApplyMix(int channel, const Mix& mix);
    void Release(Decoded& d);

    int m_Frequency = 0;
    uint16_t m_Format = 0;
    int m_Channels = 0;
    int m_NextHandle = 0;
    bool m_WarnedFull = false;
    std::vector<int> m_ChannelOwner;  // handle of the voice on each channel, or -1
    std::unordered_map<int, Voice> m_Voices;
    std::unordered_map<uint64_t, Decoded> m_Chunks;  // by clip id and pitch step
};

}  // namespace eng
