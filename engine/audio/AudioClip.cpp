/*
 * Recognizes a sound by its leading bytes, reads its layout and length from the container, and
 * keeps the bytes themselves as the clip. Loaded files and samples made in code both end in
 * FromFileData, so each clip built here has passed the same header check. WAV headers are parsed
 * by hand, with SDL decoding as the fallback when a compressed file gives no frame count. Parse
 * failures travel upward as an error text and a null clip.
 */
#include "engine/audio/AudioClip.h"

#include "engine/resources/Resources.h"
#include "engine/serialize/Reflect.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace eng {

MR_DEFINE_TYPE(AudioClip)

namespace {

// Values are assembled byte by byte, so reading depends on neither the host's byte order nor the
// alignment of the pointer: the bytes 44 AC (hex) give 0xAC44, or 44100. Callers check that enough
// bytes are left.
uint16_t U16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t U32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint64_t U64(const uint8_t* p) {
    return static_cast<uint64_t>(U32(p)) | (static_cast<uint64_t>(U32(p + 4)) << 32);
}

void Put16(std::string& out, uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}
void Put32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

constexpr int kMaxChannels = 32;
constexpr int kMaxFrequency = 1'000'000;

enum class WavResult { Ok, Failed, NeedsDecoder };

// The RIFF chunks of a WAV file: "fmt " for the sample layout, "data" for the samples, "fact" for the frame
// count of compressed formats.
WavResult ReadWav(const uint8_t* d, size_t n, AudioClip::Info& info, std::string& error) {
    if (n < 12 || std::memcmp(d, "RIFF", 4) != 0 || std::memcmp(d + 8, "WAVE", 4) != 0) {
        error = "not a RIFF/WAVE file";
        return WavResult::Failed;
    }
    bool haveFmt = false, haveData = false;
    uint16_t tag = 0, channels = 0, blockAlign = 0, bits = 0;
    uint32_t rate = 0;
    int64_t factFrames = -1;
    uint64_t dataSize = 0;
    size_t pos = 12;
    // Each pass needs a full 8-byte chunk header, which also guarantees that the subtraction for
    // avail cannot wrap below zero.
    while (pos + 8 <= n) {
        const uint8_t* id = d + pos;
        uint64_t size = U32(d + pos + 4);
        size_t body = pos + 8;
        size_t avail = n - body;
        if (std::memcmp(id, "fmt ", 4) == 0) {
            if (size < 16 || avail < 16) {
                error = "the fmt chunk is too short";
                return WavResult::Failed;
            }
            tag = U16(d + body);
            channels = U16(d + body + 2);
            rate = U32(d + body + 4);
            blockAlign = U16(d + body + 12);
            bits = U16(d + body + 14);
            if (tag == 0xFFFE && size >= 26 && avail >= 26)
                tag = U16(d + body + 24);  // extensible: sub-format
            haveFmt = true;
        } else if (std::memcmp(id, "fact", 4) == 0) {
            if (size >= 4 && avail >= 4) factFrames = U32(d + body);
        } else if (std::memcmp(id, "data", 4) == 0) {
            dataSize = std::min<uint64_t>(size, avail);  // streamed files may give a size past the end
            haveData = true;
            // Nothing more is needed once the layout is known. If the data chunk comes first, the
            // walk goes on to look for the fmt chunk.
            if (haveFmt) break;
        }
        // RIFF chunks are padded to an even length: a chunk at 12 with size 5 has its body at 20
        // and the next header at 26, not 25. A declared size that runs past the end stops the
        // walk.
        uint64_t next = body + size + (size & 1);
        if (next <= pos || next > n) break;
        pos = static_cast<size_t>(next);
    }
    if (!haveFmt) {
        error = "no fmt chunk";
        return WavResult::Failed;
    }
    if (!haveData) {
        error = "no data chunk";
        return WavResult::Failed;
    }
    if (channels < 1 || channels > kMaxChannels) {
        error = "unsupported channel count " + std::to_string(channels);
        return WavResult::Failed;
    }
    if (rate < 1 || rate > static_cast<uint32_t>(kMaxFrequency)) {
        error = "unsupported sample rate " + std::to_string(rate);
        return WavResult::Failed;
    }
    info.format = AudioClip::Format::Wav;
    info.channels = channels;
    info.frequency = static_cast<int>(rate);
    bool pcm = tag == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    bool ieee = tag == 3 && (bits == 32 || bits == 64);
    if (pcm || ieee) {
        uint32_t frameBytes = static_cast<uint32_t>(channels) * (bits / 8u);
        // The block size has to equal one frame, for example 4 bytes for 16-bit stereo, so that
        // 4000 data bytes count as 1000 frames. As channels and bits are nonzero here, the check
        // also rules out division by zero below.
        if (blockAlign != frameBytes) {
            error = "block size " + std::to_string(blockAlign) + " does not match the sample layout";
            return WavResult::Failed;
        }
        info.frames = static_cast<int64_t>(dataSize / blockAlign);
        return WavResult::Ok;
    }
    // For other encodings the byte count does not give the length directly, so the fact chunk's
    // count is used, and without one the caller has to decode.
    if (factFrames >= 0) {
        info.frames = factFrames;
        return WavResult::Ok;
    }
    return WavResult::NeedsDecoder;
}

// Compressed WAV (ADPCM, A-law, mu-law) without a frame count: SDL decodes it to count the frames.
bool ReadWavWithSdl(const uint8_t* d, size_t n, AudioClip::Info& info, std::string& error) {
    // SDL takes the memory size as an int, so a larger file is refused before the cast could
    // change its value.
    if (n > static_cast<size_t>(std::numeric_limits<int>::max())) {
        error = "the file is too large";
        return false;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(d, static_cast<int>(n));
    SDL_AudioSpec spec;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    // The argument 1 makes SDL close the stream itself, on failure as well, so rw must not be
    // closed here.
    if (!rw || !SDL_LoadWAV_RW(rw, 1, &spec, &buffer, &length)) {
        error = std::string("cannot decode the WAV data: ") + SDL_GetError();
        return false;
    }
    int frameBytes = SDL_AUDIO_BITSIZE(spec.format) / 8 * spec.channels;
    info.format = AudioClip::Format::Wav;
    info.channels = spec.channels;
    info.frequency = spec.freq;
    // The length is that of the decoded samples, so dividing by the decoded frame size gives the
    // count that the header lacked.
    info.frames = frameBytes > 0 ? length / static_cast<Uint32>(frameBytes) : 0;
    SDL_FreeWAV(buffer);
    return true;
}

// An Ogg Vorbis stream: the first page carries the identification header (channels, rate); the granule
// position of the stream's last page is its length in sample frames.
bool ReadOgg(const uint8_t* d, size_t n, AudioClip::Info& info, std::string& error) {
    if (n < 27 || std::memcmp(d, "OggS", 4) != 0) {
        error = "not an Ogg file";
        return false;
    }
    size_t segments = d[26];
    size_t header = 27 + segments;
    if (n < header) {
        error = "the first Ogg page is cut short";
        return false;
    }
    size_t bodyLength = 0;
    // The segment table after the 27 fixed header bytes holds one length per segment, and their
    // sum is the size of the page body.
    for (size_t i = 0; i < segments; ++i)
        bodyLength += d[27 + i];
    const uint8_t* body = d + header;
    if (bodyLength < 16 || n < header + 16) {
        error = "the first Ogg page is cut short";
        return false;
    }
    if (body[0] != 1 || std::memcmp(body + 1, "vorbis", 6) != 0) {
        error = "the Ogg stream is not Vorbis";
        return false;
    }
    int channels = body[11];
    uint32_t rate = U32(body + 12);
    if (channels < 1 || channels > kMaxChannels || rate < 1 || rate > static_cast<uint32_t>(kMaxFrequency)) {
        error = "the Vorbis header has an unsupported layout";
        return false;
    }
    // The serial number identifies the logical stream, so pages of another stream multiplexed into
    // the file do not supply the length.
    uint32_t serial = U32(d + 14);
    int64_t granule = -1;
    // The search runs backwards from the last offset where a 27-byte page header still fits, so
    // the first match is the final usable page. With n = 100 it starts at 73, and the reads at i +
    // 14 stay inside the buffer.
    for (size_t i = n - 27 + 1; i-- > 0;) {
        if (d[i] != 'O' || std::memcmp(d + i, "OggS", 4) != 0 || d[i + 4] != 0) continue;
        if (U32(d + i + 14) != serial) continue;
        auto g = static_cast<int64_t>(U64(d + i + 6));
        if (g < 0) continue;  // -1: no packet ends on this page
        granule = g;
        break;
    }
    if (granule < 0) {
        error = "the Ogg stream has no page with a sample position";
        return false;
    }
    info.format = AudioClip::Format::OggVorbis;
    info.channels = channels;
    info.frequency = static_cast<int>(rate);
    info.frames = granule;
    return true;
}

std::shared_ptr<Asset> LoadClip(const std::string& path, const std::string& file, const TypeInfo&,
                                std::string& error) {
    std::string data;
    if (!Resources::store().ReadFile(file, data, &error)) return nullptr;
    std::string why;
    // The clip is named after the last path segment: "Sounds/Win" becomes "Win". Without a slash,
    // rfind returns npos, adding 1 wraps to 0, and the whole path is used.
    auto clip = AudioClip::FromFileData(path.substr(path.rfind('/') + 1), std::move(data), why);
    if (!clip) error = "'" + file + "' is not a sound the game can play: " + why;
    return clip;
}

// Initializing this constant is what registers the loader; its value carries no information.
const bool s_ClipLoader = [] {
    ResourceStore::RegisterLoader(AudioClip::StaticType(), {".wav", ".ogg"}, LoadClip);
    return true;
}();

}  // namespace

bool AudioClip::ReadInfo(const void* data, size_t size, Info& info, std::string& error) {
    const auto* d = static_cast<const uint8_t*>(data);
    // The size test keeps memcmp inside the buffer. Everything without the Ogg signature goes to
    // the WAV reader, which reports the error for unknown formats.
    if (size >= 4 && std::memcmp(d, "OggS", 4) == 0) return ReadOgg(d, size, info, error);
    switch (ReadWav(d, size, info, error)) {
        case WavResult::Ok:
            return true;
        case WavResult::Failed:
            return false;
        case WavResult::NeedsDecoder:
            return ReadWavWithSdl(d, size, info, error);
    }
    return false;
}

std::shared_ptr<AudioClip> AudioClip::FromFileData(std::string name, std::string data, std::string& error) {
    Info info;
    // The header is read before the bytes are moved into the clip, and a failure returns before a
    // clip is made.
    if (!ReadInfo(data.data(), data.size(), info, error)) return nullptr;
    auto clip = std::make_shared<AudioClip>();
    clip->SetName(std::move(name));
    clip->m_Info = info;
    clip->m_Data = std::move(data);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, const std::vector<int16_t>& samples,
                                             int channels, int frequency) {
    // Clamping to at least 1 keeps the division below valid. Samples that do not fill a whole
    // frame are dropped: 5 samples in 2 channels give 2 frames and 8 data bytes.
    channels = std::clamp(channels, 1, kMaxChannels);
    frequency = std::clamp(frequency, 1, kMaxFrequency);
    size_t frames = samples.size() / static_cast<size_t>(channels);
    auto dataBytes = static_cast<uint32_t>(frames * static_cast<size_t>(channels) * 2);
    std::string wav;
    wav.reserve(44 + dataBytes);
    wav += "RIFF";
    // The RIFF size leaves out its own 8-byte header, so the 44 header bytes count as 36. The
    // fields that follow must be written in exactly this order, since ReadWav finds them by
    // offset.
    Put32(wav, 36 + dataBytes);
    wav += "WAVEfmt ";
    Put32(wav, 16);
    Put16(wav, 1);
    Put16(wav, static_cast<uint16_t>(channels));
    Put32(wav, static_cast<uint32_t>(frequency));
    Put32(wav, static_cast<uint32_t>(frequency * channels * 2));
    Put16(wav, static_cast<uint16_t>(channels * 2));
    Put16(wav, 16);
    wav += "data";
    Put32(wav, dataBytes);
    for (size_t i = 0; i < frames * static_cast<size_t>(channels); ++i)
        Put16(wav, static_cast<uint16_t>(samples[i]));
    std::string error;
    // Passing the built image through the file reader fills in the clip's info the same way as for
    // a loaded file.
    auto clip = FromFileData(std::move(name), std::move(wav), error);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::CreateSilent(std::string name, float seconds, int frequency) {
    frequency = std::clamp(frequency, 1, kMaxFrequency);
    // A negative length counts as zero and gives a clip without frames; 0.5 seconds at 8000 gives
    // 4000 mono frames.
    auto frames = static_cast<size_t>(std::lround(std::max(seconds, 0.0f) * static_cast<float>(frequency)));
    return Create(std::move(name), std::vector<int16_t>(frames, 0), 1, frequency);
}

}  // namespace eng
