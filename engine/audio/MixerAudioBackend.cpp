/*
 * Plays clips on SDL_mixer channels. Start gets a decoded chunk from ChunkFor, takes a channel
 * from FreeChannel, sets its volume and pan, and hands back a handle. m_Voices leads from handle
 * to channel and m_ChannelOwner leads back, and a voice counts as current only while the two
 * agree. Decoded chunks are cached in m_Chunks by clip and pitch step. Update has to run
 * regularly, since it drops finished voices and frees the chunks of clips that are gone.
 */
#include "engine/audio/MixerAudioBackend.h"

#include "engine/core/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace eng {

namespace {
constexpr int kFrequency = 44100;
constexpr int kChunkFrames = 1024;
constexpr int kPitchSteps = 100;  // pitch is quantised to 1/100

// A pitch of 1.234 becomes step 123. The clamp to 1..300 also turns zero and negative pitches into
// 0.01, so Resample never divides by zero.
int PitchStep(float pitch) {
    return std::clamp(static_cast<int>(std::lround(pitch * kPitchSteps)), 1, 3 * kPitchSteps);
}
// The step is at most 300 and so fits the low 16 bits, with the clip id above it: clip 5 at step
// 150 gives 5 * 65536 + 150 = 327830.
uint64_t ChunkKey(int clipId, int pitchStep) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(clipId)) << 16) | static_cast<uint64_t>(pitchStep);
}
}  // namespace

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::Open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    // A driver that lists no output device at all has nothing to open (and ALSA would print its failure to
    // the console); -1 means it cannot list them, so opening is still tried.
    if (SDL_GetNumAudioDevices(0) == 0) {
        const char* driver = SDL_GetCurrentAudioDriver();
        // Built before the subsystem is shut down, because afterwards there is no current driver
        // to name.
        error = std::string("no output device on the '") + (driver ? driver : "?") + "' audio driver";
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG);  // Ogg Vorbis clips; WAV needs nothing
    // No format changes allowed: SDL converts to the device, so every clip is decoded to this one layout.
    if (Mix_OpenAudioDevice(kFrequency, AUDIO_S16SYS, 2, kChunkFrames, nullptr, 0) != 0) {
        error = Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<MixerAudioBackend> b(new MixerAudioBackend());
    // The layout really in use: ChunkFor tests the format before it resamples, and Resample steps
    // through samples by the channel count.
    Mix_QuerySpec(&b->m_Frequency, &b->m_Format, &b->m_Channels);
    int n = Mix_AllocateChannels(INITIAL_CHANNELS);
    // One owner entry per mixer channel. channelCount() is the size of this table, so the two must
    // grow together.
    b->m_ChannelOwner.assign(static_cast<size_t>(std::max(n, 0)), -1);
    return b;
}

MixerAudioBackend::~MixerAudioBackend() {
    // Playback stops first, then the chunks are freed while the mixer is still open, and the
    // libraries close last.
    Mix_HaltChannel(-1);
    for (auto& [key, d] : m_Chunks)
        Release(d);
    m_Chunks.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerAudioBackend::Release(Decoded& d) {
    if (d.chunk) Mix_FreeChunk(d.chunk);  // halts any channel still playing it
    d.chunk = nullptr;
    // The chunk of a pitched copy only points into this vector, so the samples may go only after
    // the chunk has been freed.
    d.samples.clear();
}

// Walks the source in steps of `pitch` frames and blends the two nearest frames of each channel.
// 1000 frames at pitch 2 give 999 / 2 + 1 = 500 frames; at pitch 0.5 they give 1999.
Mix_Chunk* MixerAudioBackend::Resample(const Mix_Chunk& base, float pitch, std::vector<uint8_t>& out) const {
    const int channels = std::max(m_Channels, 1);
    const size_t frameBytes = sizeof(int16_t) * static_cast<size_t>(channels);
    const size_t frames = base.alen / frameBytes;
    // Interpolation needs two frames. On null, ChunkFor falls back to the unpitched chunk.
    if (frames < 2 || base.alen > static_cast<Uint32>(std::numeric_limits<int32_t>::max())) return nullptr;
    const size_t outFrames = static_cast<size_t>(static_cast<double>(frames - 1) / pitch) + 1;
    out.assign(outFrames * frameBytes, 0);
    const auto* src = reinterpret_cast<const int16_t*>(base.abuf);
    auto* dst = reinterpret_cast<int16_t*>(out.data());
    for (size_t i = 0; i < outFrames; ++i) {
        double pos = static_cast<double>(i) * pitch;
        // The clamps keep rounding in `pos` from reading past the end; at the last frame both
        // indices meet and its value is repeated.
        auto i0 = std::min(static_cast<size_t>(pos), frames - 1);
        size_t i1 = std::min(i0 + 1, frames - 1);
        double t = pos - static_cast<double>(i0);
        for (int c = 0; c < channels; ++c) {
            double a = src[i0 * static_cast<size_t>(channels) + static_cast<size_t>(c)];
            double b = src[i1 * static_cast<size_t>(channels) + static_cast<size_t>(c)];
            // With t between 0 and 1 the result lies between two 16-bit samples, so the cast
            // cannot overflow.
            dst[i * static_cast<size_t>(channels) + static_cast<size_t>(c)] =
                static_cast<int16_t>(std::lround(a + (b - a) * t));
        }
    }
    // The chunk borrows the buffer of `out`. Moving the vector keeps that buffer in place, but
    // resizing or copying it would leave the chunk pointing elsewhere.
    return Mix_QuickLoad_RAW(out.data(), static_cast<Uint32>(out.size()));
}

Mix_Chunk* MixerAudioBackend::ChunkFor(const AudioClip& clip, float pitch) {
    // Resample reads native 16-bit samples only, so with another device format every pitch shares
    // the normal-speed chunk.
    int step = (m_Format == AUDIO_S16SYS) ? PitchStep(pitch) : kPitchSteps;
    uint64_t key = ChunkKey(clip.GetInstanceID(), step);
    // A hit may hold null, which marks a clip already known not to decode.
    if (auto it = m_Chunks.find(key); it != m_Chunks.end()) return it->second.chunk;

    Decoded d;
    // The reference is there for Update, which frees the entry once it no longer yields a clip.
    d.clip = const_cast<AudioClip*>(&clip);
    if (step == kPitchSteps) {
        const std::string& data = clip.fileData();
        SDL_RWops* rw = data.size() <= static_cast<size_t>(std::numeric_limits<int>::max())
                            ? SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()))
                            : nullptr;
        // The 1 makes the loader close `rw`, also when decoding fails.
        d.chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
        if (!d.chunk)
            Log::Warning("Cannot decode the sound '{}' for playback: {}",
                         clip.path().empty() ? clip.name() : clip.path(),
                         rw ? Mix_GetError() : "the file is too large");
    } else {
        // Recurses once at most, as pitch 1 maps to step 100 and takes the other branch. This also
        // caches the normal-speed chunk, and a failed decode is remembered there rather than under
        // the pitched key.
        Mix_Chunk* base = ChunkFor(clip, 1.0f);
        if (!base) return nullptr;
        d.chunk = Resample(*base, static_cast<float>(step) / kPitchSteps, d.samples);
        if (!d.chunk) return base;  // too short to resample: plays as it is
    }
    Mix_Chunk* chunk = d.chunk;
    m_Chunks.emplace(key, std::move(d));  // a clip that cannot be decoded is kept as null: one warning
    return chunk;
}

// Takes an idle channel, or doubles the channel count when all are busy: 32, 64, 128, 256. Returns
// -1 once the maximum is in use.
int MixerAudioBackend::FreeChannel() {
    int ch = Mix_GroupAvailable(-1);
    if (ch >= 0) return ch;
    int n = channelCount();
    if (n >= MAX_CHANNELS) return -1;
    int got = Mix_AllocateChannels(std::min(std::max(n, 1) * 2, MAX_CHANNELS));
    if (got > n) m_ChannelOwner.resize(static_cast<size_t>(got), -1);
    return Mix_GroupAvailable(-1);
}

// Panning leaves the nearer side at full level and lowers the other: pan 0.5 gives left 128 and
// right 255. A gain of 0.5 gives volume 64 of 128, and gains above 1 are cut to full volume.
void MixerAudioBackend::ApplyMix(int channel, const Mix& mix) {
    int volume = std::clamp(static_cast<int>(std::lround(mix.gain * MIX_MAX_VOLUME)), 0, MIX_MAX_VOLUME);
    Mix_Volume(channel, volume);
    float pan = std::clamp(mix.pan, -1.0f, 1.0f);
    auto left = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f - pan)));
    auto right = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f + pan)));
    Mix_SetPanning(channel, left, right);  // 255/255 removes the effect
}

int MixerAudioBackend::Start(const AudioClip& clip, bool loop, float pitch, const Mix& mix) {
    Mix_Chunk* chunk = ChunkFor(clip, pitch);
    if (!chunk) return -1;
    int ch = FreeChannel();
    if (ch < 0 || ch >= channelCount()) {
        if (!m_WarnedFull)
            Log::Warning("All {} sound channels are busy; a sound was dropped", channelCount());
        // Set once and not reset here, so a crowded scene logs one warning instead of one per
        // dropped sound.
        m_WarnedFull = true;
        return -1;
    }
    // Applied before playback starts, so nothing is heard at the levels the channel's previous
    // voice left behind.
    ApplyMix(ch, mix);
    if (Mix_PlayChannel(ch, chunk, loop ? -1 : 0) < 0) {
        Log::Warning("Cannot play the sound '{}': {}", clip.path().empty() ? clip.name() : clip.path(),
                     Mix_GetError());
        return -1;
    }
    // Wrapping to 0 keeps handles non-negative; -1 is reserved for a failed start and for a
    // channel without an owner.
    if (m_NextHandle == std::numeric_limits<int>::max()) m_NextHandle = 0;
    int handle = m_NextHandle++;
    int& owner = m_ChannelOwner[static_cast<size_t>(ch)];
    if (owner >= 0) m_Voices.erase(owner);  // the channel's previous voice had finished
    owner = handle;
    m_Voices[handle] = Voice{ch, mix};
    return handle;
}

void MixerAudioBackend::Stop(int handle) {
    auto it = m_Voices.find(handle);
    if (it == m_Voices.end()) return;
    int ch = it->second.channel;
    // Halts the channel only while this handle owns it, so a stale handle cannot silence a newer
    // voice.
    if (m_ChannelOwner[static_cast<size_t>(ch)] == handle) {
        Mix_HaltChannel(ch);
        m_ChannelOwner[static_cast<size_t>(ch)] = -1;
    }
    m_Voices.erase(it);
}

void MixerAudioBackend::SetMix(int handle, const Mix& mix) {
    auto it = m_Voices.find(handle);
    // An unchanged mix returns early and costs no mixer calls.
    if (it == m_Voices.end() || it->second.mix == mix) return;
    if (m_ChannelOwner[static_cast<size_t>(it->second.channel)] != handle) return;
    it->second.mix = mix;
    ApplyMix(it->second.channel, mix);
}

// Always gives a definite answer: an unknown, stopped or already dropped handle is simply not
// playing.
std::optional<bool> MixerAudioBackend::IsPlaying(int handle) const {
    auto it = m_Voices.find(handle);
    if (it == m_Voices.end()) return false;
    int ch = it->second.channel;
    return m_ChannelOwner[static_cast<size_t>(ch)] == handle && Mix_Playing(ch) != 0;
}

void MixerAudioBackend::Update() {
    for (auto it = m_Voices.begin(); it != m_Voices.end();) {
        int ch = it->second.channel;
        if (m_ChannelOwner[static_cast<size_t>(ch)] != it->first || Mix_Playing(ch) == 0) {
            // Frees the owner entry only if it still names this voice; a newer owner stays.
            if (m_ChannelOwner[static_cast<size_t>(ch)] == it->first)
                m_ChannelOwner[static_cast<size_t>(ch)] = -1;
            it = m_Voices.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = m_Chunks.begin(); it != m_Chunks.end();) {
        if (!it->second.clip) {
            // Freeing the chunk halts channels still playing it. Their voices were checked above,
            // so they are dropped by the next Update.
            Release(it->second);
            it = m_Chunks.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace eng
