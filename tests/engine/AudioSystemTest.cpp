// AudioSystem and its output backends: falling back to the recording backend when no device opens, and
// real playback through SDL2_mixer on SDL's "dummy" driver (a device that plays into nothing in real time).
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "tests/EngineFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

// Sets SDL_AUDIODRIVER for one test.
class ScopedAudioDriver {
public:
    // getenv returns a pointer into the environment, so the old value is copied into m_Old before
    // setenv can overwrite it.
    explicit ScopedAudioDriver(const char* driver) {
        if (const char* old = std::getenv("SDL_AUDIODRIVER")) m_Old = old;
        setenv("SDL_AUDIODRIVER", driver, 1);
    }
    ~ScopedAudioDriver() {
        // An empty m_Old means there was no value to put back, so the variable is removed.
        if (m_Old.empty())
            unsetenv("SDL_AUDIODRIVER");
        else
            setenv("SDL_AUDIODRIVER", m_Old.c_str(), 1);
    }
    // A copy would restore the variable a second time, at the end of its own scope.
    ScopedAudioDriver(const ScopedAudioDriver&) = delete;
    ScopedAudioDriver& operator=(const ScopedAudioDriver&) = delete;

private:
    std::string m_Old;
};

// Builds a sine wave: 0.1 radian per sample at 22050 samples a second is about 351 Hz, and the
// peak of 8000 stays well inside int16_t. 0.1 seconds gives 2205 samples; 0.05 seconds gives 1102,
// as the cast drops the half.
std::shared_ptr<eng::AudioClip> Tone(const char* name, float seconds) {
    const int rate = 22050;
    std::vector<int16_t> samples(static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(8000.0 * std::sin(static_cast<double>(i) * 0.1));
    return eng::AudioClip::Create(name, samples, 1, rate);
}

class AudioSystemTest : public test::EngineTest {
protected:
    // Looked up on each call, so it stays right after a test replaces `engine`.
    eng::AudioSystem& audio() { return *engine->GetSubsystem<eng::AudioSystem>(); }
    eng::AudioSource* NewSource() {
        return eng::GameObject::Create("Speaker")->AddComponent<eng::AudioSource>();
    }
};

TEST_F(AudioSystemTest, WithoutADeviceItWarnsOnceAndKeepsRecording) {
    ScopedAudioDriver driver("no-such-audio-driver");
    eng::Log::Capture log;
    EXPECT_FALSE(audio().OpenDevice());
    // The second attempt fails like the first but must not add a second warning.
    EXPECT_FALSE(audio().OpenDevice());
    EXPECT_EQ(log.Count(eng::LogLevel::Warning), 1) << log.Dump();
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "sounds are recorded but not heard"));
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 0);
    EXPECT_STREQ(audio().backendName(), "null");

    eng::AudioSource* source = NewSource();
    // Without a device the one-shot still enters plays() and the source still counts as playing,
    // so game code sees the same state as with sound.
    source->PlayOneShot(Tone("Beep", 0.1f));
    EXPECT_EQ(audio().plays().size(), 1u);
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioSystemTest, AWindowRunWithoutADeviceStillStarts) {
    ScopedAudioDriver driver("no-such-audio-driver");
    // Capturing starts before the new engine is built, because the warning comes while it starts
    // up.
    eng::Log::Capture log;
    eng::EngineConfig config = test::HeadlessConfig();
    config.headless = false;
    // The old engine is destroyed first; assigning straight from make_unique would build the new
    // one while the old still lived.
    engine.reset();
    engine = std::make_unique<eng::Engine>(config);
    EXPECT_STREQ(audio().backendName(), "null");
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "No audio output"));
    Frames(3);
}

class AudioDeviceTest : public AudioSystemTest {
protected:
    void SetUp() override {
        AudioSystemTest::SetUp();
        // The variable is needed just while OpenDevice runs, so it may be restored when SetUp
        // returns. Skipping here also skips the test body.
        ScopedAudioDriver driver("dummy");
        if (!audio().OpenDevice()) GTEST_SKIP() << "SDL has no dummy audio driver here";
    }
    // Steps frames in real time until `done` or two seconds pass.
    bool RunUntil(const std::function<bool()>& done) {
        // `done` is tested before the clock, so a condition that already holds returns true
        // without stepping a frame.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            // The device uses up samples in real time, so frames stepped without a pause would not
            // bring a sound's end any nearer.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            engine->Step();
        }
        return true;
    }
};

TEST_F(AudioDeviceTest, PlaysThroughTheMixerAndStops) {
    EXPECT_STREQ(audio().backendName(), "SDL_mixer");
    EXPECT_TRUE(audio().hasDevice());
    eng::AudioSource* source = NewSource();
    source->SetClip(Tone("Long", 1.5f));
    source->Play();
    source->PlayOneShot(Tone("Other", 1.5f), 0.5f);
    EXPECT_TRUE(source->isPlaying());
    // The clip and the one-shot of one source are separate voices, and Stop ends both. At 1.5
    // seconds each, neither runs out during the single step.
    EXPECT_EQ(audio().voiceCount(), 2u);
    EXPECT_EQ(audio().plays().size(), 2u);  // recorded with a device too
    engine->Step();
    EXPECT_TRUE(source->isPlaying());
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(audio().voiceCount(), 0u);
}

TEST_F(AudioDeviceTest, ASoundEndsWhenTheDeviceHasPlayedIt) {
    eng::AudioSource* source = NewSource();
    source->SetPitch(1.5f);  // plays a resampled copy
    source->PlayOneShot(Tone("Blip", 0.05f));
    // The pitch goes back to 1 so that the second sound plays unresampled; the source falls silent
    // when both have ended.
    source->SetPitch(1.0f);
    source->PlayOneShot(Tone("Blip2", 0.05f));
    EXPECT_TRUE(source->isPlaying());
    EXPECT_TRUE(RunUntil([&] { return !source->isPlaying(); }));
    EXPECT_EQ(audio().voiceCount(), 0u);
}

TEST_F(AudioDeviceTest, ManyOverlappingSoundsGrowTheChannels) {
    eng::AudioSource* source = NewSource();
    auto clip = Tone("Crowd", 1.0f);
    // Forty is far above the 8 channels SDL_mixer starts with, and one-second clips keep all of
    // them sounding together.
    for (int i = 0; i < 40; ++i)
        source->PlayOneShot(clip);
    EXPECT_EQ(audio().voiceCount(), 40u);
    eng::Ref<eng::GameObject> temp = eng::AudioSource::PlayClipAtPoint(clip, {0, 0, 5})->gameObject();
    EXPECT_TRUE(temp);
    // PlayClipAtPoint plays from an object of its own, so stopping `source` ends its 40 voices and
    // leaves that one.
    source->Stop();
    EXPECT_EQ(audio().voiceCount(), 1u);
}

}  // namespace
