#pragma once
// eng::AudioClip: a sound loaded from the resource store ("Sounds/Win" -> Sounds/Win.wav or .ogg) or made
// in code. The clip keeps the file's bytes; the output backend decodes them when it first plays the clip,
// so clips load (and report their length) the same way with or without an audio device.
//
//   auto clip = eng::Resources::Load<eng::AudioClip>("Sounds/Win");
//   float seconds = clip->length();
#include "engine/resources/Asset.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class AudioClip : public Asset {
    MR_TYPE(AudioClip, Asset)

    // The container of the clip's bytes.
    enum class Format { Wav, OggVorbis };

    // What a file's header says about the sound inside it.
    struct Info {
        Format format = Format::Wav;
        int channels = 0;
        int frequency = 0;   // sample frames per second
        int64_t frames = 0;  // sample frames per channel
    };

    AudioClip() = default;

    // A clip from the bytes of a WAV or Ogg Vorbis file; null with `error` set when the header cannot be
    // read.
    static std::shared_ptr<AudioClip> FromFileData(std::string name, std::string data, std::string& error);
    // A clip of 16-bit PCM samples made in code (channels interleaved), kept as a WAV image.
    static std::shared_ptr<AudioClip> Create(std::string name, const std::vector<int16_t>& samples,
                                             int channels, int frequency);
    // A silent clip of the given length (tests, placeholders).
    static std::shared_ptr<AudioClip> CreateSilent(std::string name, float seconds, int frequency = 8000);

    // Reads the header of a WAV or Ogg Vorbis file. False with `error` saying why not.
    static bool ReadInfo(const void* data, size_t size, Info& info, std::string& error);

    // Length in seconds.
    float length() const {
        return m_Info.frequency > 0
                   ? static_cast<float>(static_cast<double>(m_Info.frames) / m_Info.frequency)
                   : 0.0f;
    }
    // Sample frames per channel.
    int64_t samples() const { return m_Info.frames; }
    int channels() const { return m_Info.channels; }
    int frequency() const { return m_Info.frequency; }
    Format format() const { return m_Info.format; }
    // The file's bytes, as read from the store (what the output backend decodes).
    const std::string& fileData() const { return m_Data; }

private:
    Info m_Info;
    std::string m_Data;
};

}  // namespace eng
