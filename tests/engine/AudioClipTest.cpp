// AudioClip: reading the length and layout of WAV and Ogg Vorbis files without an audio device, and
// loading clips from the resource store.
#include "engine/audio/AudioClip.h"
#include "engine/resources/Resources.h"
#include "tests/EngineFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

namespace {

// Builds small WAV and Ogg files byte by byte in memory and checks what the clip reader makes of
// them. The Put helpers append little-endian numbers, Chunk and MakeWav stack them into a RIFF
// file, and OggPage wraps a packet in a page. The parameterized tests feed these strings to
// FromFileData and compare channels, rate and frame count, or look for a reason in the error text.
// The last fixture writes such files to a temporary store before the engine boots, then loads them
// through Resources.
void Put16(std::string& s, uint16_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>(v >> 8));
}
void Put32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void Put64(std::string& s, uint64_t v) {
    Put32(s, static_cast<uint32_t>(v));
    Put32(s, static_cast<uint32_t>(v >> 32));
}

// A WAV file with the given "fmt " fields and `dataBytes` bytes of samples; extra chunks go before "fmt ".
struct WavSpec {
    uint16_t tag = 1;
    uint16_t channels = 1;
    uint32_t rate = 8000;
    uint16_t bits = 16;
    // A nonzero value is written as it is, even where it contradicts channels and bits; the
    // refusal cases depend on that.
    uint16_t blockAlign = 0;  // 0: channels × bits / 8
    uint32_t dataBytes = 0;
    // Changes the size written in the data chunk's header but not the number of bytes that follow
    // it, so a file can claim more than it holds.
    uint32_t declaredDataBytes = 0;  // 0: dataBytes
    std::string leadingChunks;
    bool extensible = false;
};

// The id must have at least four characters, since exactly four are copied. The size field counts
// the body without its padding: "abc" is written with size 3 but takes four bytes after the
// header, and a reader that skips just three lands one byte short of the next chunk.
std::string Chunk(const char* id, const std::string& body) {
    std::string s(id, 4);
    Put32(s, static_cast<uint32_t>(body.size()));
    s += body;
    if (body.size() & 1) s.push_back('\0');
    return s;
}

std::string MakeWav(const WavSpec& w) {
    std::string fmt;
    Put16(fmt, w.extensible ? 0xFFFE : w.tag);
    Put16(fmt, w.channels);
    Put32(fmt, w.rate);
    // Bytes in one frame across the channels: 2 channels of 16 bits give 2 * 16 / 8 = 4. With zero
    // channels this comes to 0, so a case that wants a usable block size there must set blockAlign
    // itself.
    uint16_t align = w.blockAlign ? w.blockAlign : static_cast<uint16_t>(w.channels * w.bits / 8);
    Put32(fmt, w.rate * align);
    Put16(fmt, align);
    Put16(fmt, w.bits);
    if (w.extensible) {
        // Size of the extension that follows: 2 bytes of valid bits, 4 of channel mask, 2 of tag
        // and 14 of remaining GUID make 22. It must change together with those fields.
        Put16(fmt, 22);
        Put16(fmt, w.bits);
        Put32(fmt, 0);
        // The real format goes here because the tag at the front of the chunk is 0xFFFE for every
        // extensible file; a reader has to look this far to tell PCM from float.
        Put16(fmt, w.tag);  // first two bytes of the sub-format GUID
        fmt += std::string(14, '\0');
    }
    // Put together by hand rather than with Chunk, which would always write the true size and
    // could not make a file that declares too much.
    std::string data("data", 4);
    Put32(data, w.declaredDataBytes ? w.declaredDataBytes : w.dataBytes);
    data += std::string(w.dataBytes, '\0');
    std::string body = "WAVE" + w.leadingChunks + Chunk("fmt ", fmt) + data;
    std::string file("RIFF", 4);
    // The RIFF size covers what comes after this field, so it includes "WAVE" and the chunks but
    // not the first eight bytes. It follows the bytes present, not declaredDataBytes.
    Put32(file, static_cast<uint32_t>(body.size()));
    return file + body;
}

// An Ogg page carrying one packet.
std::string OggPage(uint32_t serial, uint32_t sequence, int64_t granule, const std::string& packet) {
    std::string s("OggS", 4);
    s.push_back('\0');                           // version
    s.push_back(sequence == 0 ? '\x02' : '\0');  // beginning of stream
    Put64(s, static_cast<uint64_t>(granule));
    Put32(s, serial);
    Put32(s, sequence);
    Put32(s, 0);  // checksum (not read for the length)
    // A packet is cut into segments of 255 bytes, and a shorter one ends it: 300 bytes give two
    // segments, 255 and 45. A length that is a multiple of 255 needs a closing segment of 0, hence
    // the + 1 even without a remainder.
    size_t segments = packet.size() / 255 + 1;
    s.push_back(static_cast<char>(segments));
    for (size_t i = 0; i + 1 < segments; ++i)
        s.push_back('\xFF');
    s.push_back(static_cast<char>(packet.size() % 255));
    return s + packet;
}

// The first packet of a Vorbis stream, which carries the channel count and rate. The comment and
// setup packets that a decoder would also need are not built, so these files serve for reading the
// layout, not for decoding.
std::string VorbisIdHeader(uint8_t channels, uint32_t rate) {
    std::string p;
    p.push_back('\x01');
    p += "vorbis";
    Put32(p, 0);  // version
    p.push_back(static_cast<char>(channels));
    Put32(p, rate);
    Put32(p, 0);
    Put32(p, 128000);
    Put32(p, 0);
    p.push_back('\xB8');
    p.push_back('\x01');
    return p;
}

// The last three fields are the expected results, written out by hand rather than computed from
// the spec, so an error in MakeWav's arithmetic shows up as well.
struct InfoCase {
    const char* name;
    WavSpec spec;
    int channels;
    int frequency;
    int64_t frames;
};
// GoogleTest prints parameters through this operator; without it a failing case would be shown as
// a dump of raw bytes.
std::ostream& operator<<(std::ostream& os, const InfoCase& c) {
    return os << c.name;
}

class AudioClipWavInfo : public testing::TestWithParam<InfoCase> {};

TEST_P(AudioClipWavInfo, ReadsLayoutAndLength) {
    const InfoCase& c = GetParam();
    std::string error;
    auto clip = eng::AudioClip::FromFileData("clip", MakeWav(c.spec), error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->format(), eng::AudioClip::Format::Wav);
    EXPECT_EQ(clip->channels(), c.channels);
    EXPECT_EQ(clip->frequency(), c.frequency);
    EXPECT_EQ(clip->samples(), c.frames);
    // Length is frames over rate, not samples over rate: 44100 stereo frames at 44100 Hz last one
    // second although they hold 88200 samples.
    EXPECT_FLOAT_EQ(clip->length(), static_cast<float>(c.frames) / static_cast<float>(c.frequency));
}

// Frames are data bytes over block size. Pcm24 has 36000 / 3 = 12000, PartialFrame has 42 / 4 = 10
// with two bytes left over, and DeclaredPastEnd has 1600 / 2 = 800 whatever its header says. The
// names become part of the test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Formats, AudioClipWavInfo,
    testing::Values(
        InfoCase{"Pcm8Mono", {.bits = 8, .dataBytes = 4000}, 1, 8000, 4000},
        InfoCase{"Pcm16Stereo", {.channels = 2, .rate = 44100, .dataBytes = 44100 * 4}, 2, 44100, 44100},
        InfoCase{"Pcm24", {.rate = 48000, .bits = 24, .dataBytes = 3 * 12000}, 1, 48000, 12000},
        InfoCase{"Float32", {.tag = 3, .rate = 22050, .bits = 32, .dataBytes = 4 * 22050}, 1, 22050, 22050},
        InfoCase{"Extensible", {.channels = 2, .dataBytes = 4 * 800, .extensible = true}, 2, 8000, 800},
        // An odd-sized chunk before "fmt " is padded to an even size.
        InfoCase{"OddChunkFirst", {.dataBytes = 200, .leadingChunks = Chunk("LIST", "abc")}, 1, 8000, 100},
        // A partial last frame does not count.
        InfoCase{"PartialFrame", {.channels = 2, .dataBytes = 4 * 10 + 2}, 2, 8000, 10},
        // Streamed files declare more data than they hold: only what is there counts.
        InfoCase{"DeclaredPastEnd", {.dataBytes = 1600, .declaredDataBytes = 0xFFFFFFFFu}, 1, 8000, 800}),
    [](const testing::TestParamInfo<InfoCase>& i) { return std::string(i.param.name); });

struct BadCase {
    const char* name;
    std::string bytes;
    // A part of the expected message rather than the whole, so the wording around it can change
    // without breaking the case.
    const char* why;
};
std::ostream& operator<<(std::ostream& os, const BadCase& c) {
    return os << c.name;
}

class AudioClipBadFile : public testing::TestWithParam<BadCase> {};

TEST_P(AudioClipBadFile, IsRefusedWithAReason) {
    const BadCase& c = GetParam();
    std::string error;
    EXPECT_FALSE(eng::AudioClip::FromFileData("bad", c.bytes, error));
    EXPECT_NE(error.find(c.why), std::string::npos) << error;
}

std::string WithoutFmt() {
    std::string file("RIFF", 4);
    // 12 is the 4 bytes of "WAVE" plus the 8-byte header of an empty data chunk.
    Put32(file, 12);
    return file + "WAVE" + Chunk("data", "");
}

std::string WithoutData() {
    std::string wav = MakeWav({.dataBytes = 16});
    // Cuts just before the data chunk's id. The RIFF size in front still counts the removed bytes,
    // so the reader must notice the end of the bytes rather than rely on that number.
    return wav.substr(0, wav.find("data"));
}

// Each file is meant to fail for one reason. NoChannels sets a block size of 2, as the derived one
// would be 0 and wrong too. BadBlockAlign declares 3 where 16-bit mono needs 2, with 9 data bytes
// so that the blocks still come out whole. OggWithoutPosition has a good Vorbis header, but its
// sole page carries position -1.
INSTANTIATE_TEST_SUITE_P(
    Files, AudioClipBadFile,
    testing::Values(BadCase{"Empty", "", "not a RIFF/WAVE file"},
                    BadCase{"Text", "hello, this is not a sound at all", "not a RIFF/WAVE file"},
                    BadCase{"NoFmt", WithoutFmt(), "no fmt chunk"},
                    BadCase{"NoData", WithoutData(), "no data chunk"},
                    BadCase{"NoChannels", MakeWav({.channels = 0, .blockAlign = 2, .dataBytes = 8}),
                            "channel count"},
                    BadCase{"NoRate", MakeWav({.rate = 0, .dataBytes = 8}), "sample rate"},
                    BadCase{"BadBlockAlign", MakeWav({.blockAlign = 3, .dataBytes = 9}), "block size"},
                    BadCase{"NotVorbis", OggPage(1, 0, 0, "OpusHead" + std::string(11, '\1')), "not Vorbis"},
                    BadCase{"OggWithoutPosition", OggPage(1, 0, -1, VorbisIdHeader(2, 44100)), "no page"}),
    [](const testing::TestParamInfo<BadCase>& i) { return std::string(i.param.name); });

// Each page guards against a shortcut: stopping at the first position gives 1.0 s, taking -1 as a
// position gives nonsense, and ignoring the serial gives 999999 frames. The right answer is 66150
// / 44100 = 1.5 s.
TEST(AudioClipOgg, LengthComesFromTheLastPageOfTheStream) {
    const uint32_t serial = 77;
    std::string file = OggPage(serial, 0, 0, VorbisIdHeader(2, 44100));
    file += OggPage(serial, 1, -1, std::string(300, 'x'));  // no packet ends here
    file += OggPage(serial, 2, 44100, std::string(100, 'y'));
    file += OggPage(serial, 3, 66150, std::string(50, 'z'));       // the last page: 1.5 s
    file += OggPage(serial + 1, 0, 999999, std::string(10, 'q'));  // another stream's page is skipped
    std::string error;
    auto clip = eng::AudioClip::FromFileData("music", file, error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->format(), eng::AudioClip::Format::OggVorbis);
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->frequency(), 44100);
    EXPECT_EQ(clip->samples(), 66150);
    EXPECT_FLOAT_EQ(clip->length(), 1.5f);
}

TEST(AudioClipCreate, MakesAPlayableWavImageOfTheSamples) {
    // 2200 interleaved values in two channels are 1100 frames, and at 11000 Hz they last 0.1 s.
    auto clip = eng::AudioClip::Create("beep", std::vector<int16_t>(2 * 1100, 1000), 2, 11000);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name(), "beep");
    EXPECT_EQ(clip->samples(), 1100);
    EXPECT_FLOAT_EQ(clip->length(), 0.1f);
    eng::AudioClip::Info info;
    std::string error;
    // Reads the clip's own bytes back through the parser, so the header that Create writes is held
    // to the same rules as a file from disk.
    ASSERT_TRUE(eng::AudioClip::ReadInfo(clip->fileData().data(), clip->fileData().size(), info, error))
        << error;
    EXPECT_EQ(info.channels, 2);

    auto silent = eng::AudioClip::CreateSilent("gap", 0.25f);
    EXPECT_FLOAT_EQ(silent->length(), 0.25f);
}

class AudioClipLoading : public test::EngineTest {
protected:
    // The files are written before Boot, which is given the directory holding them. The base SetUp
    // is not called, as this fixture boots with a configuration of its own.
    void SetUp() override {
        dir = test::TempDir("-store");
        // Write opens files but makes no directories, so the folder has to exist first.
        std::filesystem::create_directories(dir + "/Sounds");
        Write("Sounds/Beep.wav", eng::AudioClip::CreateSilent("Beep", 0.5f)->fileData());
        // The second page ends at frame 22050 at a rate of 22050 Hz, which makes the clip one
        // second long.
        std::string ogg = OggPage(5, 0, 0, VorbisIdHeader(1, 22050)) + OggPage(5, 1, 22050, "x");
        Write("Sounds/Theme.ogg", ogg);
        // Starts with the right four letters but lacks "WAVE" at byte 8, so a check of the first
        // id alone would let it through.
        Write("Sounds/Broken.wav", "RIFF but not really");
        Boot(test::HeadlessConfig({dir}));
    }
    void Write(const std::string& file, const std::string& bytes) {
        // Binary mode keeps line-end translation from changing sample bytes. The temporary stream
        // closes at the end of the statement, so the file is complete before the next step.
        std::ofstream(dir + "/" + file, std::ios::binary) << bytes;
    }
    std::string dir;
};

TEST_F(AudioClipLoading, LoadsWavAndOggByPathWithoutExtension) {
    auto beep = eng::Resources::Load<eng::AudioClip>("Sounds/Beep");
    ASSERT_TRUE(beep);
    EXPECT_EQ(beep->path(), "Sounds/Beep");
    EXPECT_EQ(beep->name(), "Beep");
    EXPECT_FLOAT_EQ(beep->length(), 0.5f);
    EXPECT_EQ(eng::Resources::Load<eng::AudioClip>("Sounds/Beep"), beep);  // cached

    auto theme = eng::Resources::Load<eng::AudioClip>("Sounds/Theme");
    ASSERT_TRUE(theme);
    EXPECT_FLOAT_EQ(theme->length(), 1.0f);
}

TEST_F(AudioClipLoading, ABrokenFileIsAnErrorNamingTheFile) {
    std::string error;
    EXPECT_FALSE(eng::Resources::LoadAsset("Sounds/Broken", eng::AudioClip::StaticType(), &error));
    // The request had no extension, so the message must name the file that was found, not merely
    // repeat the path asked for.
    EXPECT_NE(error.find("Sounds/Broken.wav"), std::string::npos) << error;
    EXPECT_NE(error.find("not a RIFF/WAVE file"), std::string::npos) << error;
}

}  // namespace
