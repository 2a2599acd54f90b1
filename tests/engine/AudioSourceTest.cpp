// AudioSource on the headless (null) backend: what is recorded, how long sounds last, one-shots
// overlapping, stopping, temporary point sources and 3D attenuation.
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Time.h"
#include "tests/EngineFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

namespace {

// Drives audio sources frame by frame and checks them from two sides: the source's own view
// (isPlaying, time) and the audio system's log of plays and count of live voices. A play enters
// the log at once, while a sound runs out only as frames advance real time, so the tests read
// plays() right after a call but run Frames() before asking what has ended. The fixture boots the
// engine, makes a silent clip and hands out sources on new objects; three parameterised suites
// derive from it to run one body over a table of gains, ways to stop, or distances.
class AudioSourceTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Half a second is 30 frames at the 1/60 s step the frame counts rely on (27 frames are
        // 0.45 s), so a test can look shortly before and shortly after the end.
        half = eng::AudioClip::CreateSilent("Half", 0.5f);
    }
    // The source comes without a clip, so a test sets one or passes one to PlayOneShot. The
    // object's name matters: it is what a record's source field and the warnings show.
    eng::AudioSource* NewSource(const char* name = "Speaker", eng::Transform* parent = nullptr) {
        auto* go = eng::GameObject::Create(name, parent);
        return go->AddComponent<eng::AudioSource>();
    }
    eng::AudioSystem& audio() { return *engine->GetSubsystem<eng::AudioSystem>(); }
    double realtime() { return engine->time().realtime; }

    std::shared_ptr<eng::AudioClip> half;
};

TEST_F(AudioSourceTest, HeadlessRunsRecordWithoutADevice) {
    EXPECT_STREQ(audio().backendName(), "null");
    EXPECT_FALSE(audio().hasDevice());
    EXPECT_EQ(eng::AudioSystem::Current(), &audio());
}

TEST_F(AudioSourceTest, PlayIsRecordedAndLastsTheClipLengthInRealTime) {
    Frames(3);
    eng::AudioSource* source = NewSource();
    source->SetClip(half);
    source->SetVolume(0.8f);
    source->Play();

    // ASSERT rather than EXPECT, because the next line indexes the log and must not run when it is
    // empty.
    ASSERT_EQ(audio().plays().size(), 1u);
    const eng::AudioSystem::PlayRecord& r = audio().plays()[0];
    EXPECT_EQ(r.clip, "Half");
    EXPECT_FLOAT_EQ(r.volume, 0.8f);
    EXPECT_FLOAT_EQ(r.gain, 0.8f);
    EXPECT_FLOAT_EQ(r.length, 0.5f);
    // Compared exactly, since no frame has run between Play and this check and the clock has not
    // moved.
    EXPECT_DOUBLE_EQ(r.time, realtime());
    EXPECT_EQ(r.frame, 3);
    EXPECT_EQ(r.source, "Speaker");
    EXPECT_EQ(r.sourceId, source->GetInstanceID());
    EXPECT_FALSE(r.oneShot);
    EXPECT_FALSE(r.positional);
    EXPECT_TRUE(source->isPlaying());

    // Sound runs on real time: a stopped game clock does not hold it.
    eng::Time::SetTimeScale(0.0f);
    // The record reference above is not used from here on; what follows asks only the source and
    // the voice count. The two steps bracket the end of the clip: 27 frames leave 0.05 s to go, 33
    // frames are 0.05 s past it.
    Frames(27);  // 0.45 s
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.45f, 1e-3f);
    Frames(6);  // 0.55 s
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(audio().voiceCount(), 0u);
}

TEST_F(AudioSourceTest, PlayReplacesTheMainSoundWhileOneShotsOverlap) {
    eng::AudioSource* source = NewSource();
    source->SetClip(half);
    source->Play();
    // The second Play takes over the voice of the first, yet both are logged: one voice now, but
    // two of the four records counted below.
    source->Play();
    EXPECT_EQ(audio().voiceCount(), 1u);

    source->PlayOneShot(half);
    source->PlayOneShot(half, 0.5f);
    // One main sound plus two one-shots. A one-shot neither replaces the main sound nor another
    // one-shot, even with the same clip.
    EXPECT_EQ(audio().voiceCount(), 3u);
    ASSERT_EQ(audio().plays().size(), 4u);
    EXPECT_FALSE(audio().plays()[1].oneShot);
    EXPECT_TRUE(audio().plays()[2].oneShot);
    EXPECT_TRUE(audio().plays()[3].oneShot);

    // The 15 frames put the last one-shot 0.25 s behind the others. After 20 more, the first three
    // have had 35 frames (0.58 s) and are over, while the last has had 20 (0.33 s). Another 15
    // bring it to 0.58 s as well.
    Frames(15);
    source->PlayOneShot(half);  // starts later, ends later
    Frames(20);                 // the first three are over
    EXPECT_EQ(audio().voiceCount(), 1u);
    EXPECT_TRUE(source->isPlaying());  // one-shots count
    Frames(15);
    EXPECT_FALSE(source->isPlaying());
}

// One row of the gain table. The rows fit volume = sourceVolume * volumeScale, not below 0, and
// gain = volume * master, not above 1, or 0 when muted.
struct GainCase {
    const char* name;
    float sourceVolume;
    float volumeScale;
    bool mute;
    float master;
    float volume;  // recorded as asked
    float gain;    // recorded as sent
};
// GoogleTest prints a parameter through this operator when a case fails; without it the message
// would show the struct as raw bytes.
std::ostream& operator<<(std::ostream& os, const GainCase& c) {
    return os << c.name;
}

class AudioSourceGain : public AudioSourceTest, public testing::WithParamInterface<GainCase> {};

TEST_P(AudioSourceGain, OneShotVolumeScalesTheSourceVolume) {
    const GainCase& c = GetParam();
    eng::AudioSource* source = NewSource();
    source->SetVolume(c.sourceVolume);
    source->SetMute(c.mute);
    // The master volume is set through the listener class, not through an object, so no listener
    // has to exist in the scene. It has to be set before the play, because the gain is read from
    // the record made at that moment.
    eng::AudioListener::SetVolume(c.master);
    source->PlayOneShot(half, c.volumeScale);
    ASSERT_EQ(audio().plays().size(), 1u);
    // The two values part ways here: mute and master volume change the gain but leave the volume
    // as it was asked for. MasterVolume records 0.5 * 0.6 = 0.3 and sends 0.3 * 0.5 = 0.15.
    EXPECT_FLOAT_EQ(audio().plays()[0].volume, c.volume);
    EXPECT_FLOAT_EQ(audio().plays()[0].gain, c.gain);
}

// LoudScaleIsCapped shows that only the gain has a ceiling: 0.5 * 4 is recorded as 2 and sent as
// 1. NegativeScale shows that the floor of 0 applies to both. The lambda turns the name into the
// test's suffix, so names must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, AudioSourceGain,
                         testing::Values(GainCase{"Plain", 1.0f, 1.0f, false, 1.0f, 1.0f, 1.0f},
                                         GainCase{"Scaled", 0.5f, 0.6f, false, 1.0f, 0.3f, 0.3f},
                                         GainCase{"MasterVolume", 0.5f, 0.6f, false, 0.5f, 0.3f, 0.15f},
                                         GainCase{"Muted", 0.5f, 0.6f, true, 1.0f, 0.3f, 0.0f},
                                         GainCase{"NegativeScale", 1.0f, -2.0f, false, 1.0f, 0.0f, 0.0f},
                                         GainCase{"LoudScaleIsCapped", 0.5f, 4.0f, false, 1.0f, 2.0f, 1.0f}),
                         [](const testing::TestParamInfo<GainCase>& i) { return std::string(i.param.name); });

// One way to silence a source, as a function so that calls on the source, its object and the
// engine fit one table.
struct StopCase {
    const char* name;
    std::function<void(eng::AudioSource*)> stop;
};
std::ostream& operator<<(std::ostream& os, const StopCase& c) {
    return os << c.name;
}

class AudioSourceStop : public AudioSourceTest, public testing::WithParamInterface<StopCase> {};

TEST_P(AudioSourceStop, EndsEverySoundOfTheSource) {
    eng::AudioSource* source = NewSource();
    eng::AudioSource* other = NewSource("Other");
    source->SetClip(half);
    // The looping main sound would not run out by itself, and the one-shots last 30 frames, so
    // after a single frame only the stop can explain a missing voice.
    source->SetLoop(true);
    source->Play();
    source->PlayOneShot(half);
    other->PlayOneShot(half);
    ASSERT_EQ(audio().voiceCount(), 3u);

    // Two of the ways destroy the source, after which the raw pointer must not be touched. The Ref
    // tests false once its object is gone, so the later check goes through it.
    eng::Ref<eng::AudioSource> ref = source;
    GetParam().stop(source);
    // One frame runs before the count, so it makes no difference to the test whether a way of
    // stopping acts at once or during that frame.
    Frames(1);
    EXPECT_EQ(audio().voiceCount(), 1u);  // the other source plays on
    if (ref) {
        EXPECT_FALSE(ref->isPlaying());
    }
    EXPECT_TRUE(other->isPlaying());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, AudioSourceStop,
    testing::Values(StopCase{"Stop", [](eng::AudioSource* s) { s->Stop(); }},
                    StopCase{"Disable", [](eng::AudioSource* s) { s->SetEnabled(false); }},
                    StopCase{"Deactivate", [](eng::AudioSource* s) { s->gameObject()->SetActive(false); }},
                    StopCase{"DestroySource", [](eng::AudioSource* s) { eng::Object::Destroy(s); }},
                    StopCase{"DestroyObject",
                             [](eng::AudioSource* s) { eng::Object::Destroy(s->gameObject()); }}),
    [](const testing::TestParamInfo<StopCase>& i) { return std::string(i.param.name); });

TEST_F(AudioSourceTest, LoopingSoundPlaysUntilStopped) {
    eng::AudioSource* source = NewSource();
    source->SetClip(half);
    source->SetLoop(true);
    source->Play();
    EXPECT_TRUE(audio().plays()[0].loop);
    Frames(45);  // 0.75 s: one and a half times round
    EXPECT_TRUE(source->isPlaying());
    // The position wraps at the clip's end: 0.75 s played less one round of 0.5 s leaves 0.25 s.
    EXPECT_NEAR(source->time(), 0.25f, 1e-3f);
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    // Stop also rewinds; no frame is needed before either check.
    EXPECT_FLOAT_EQ(source->time(), 0.0f);

    // The source still has its loop flag set, so the record shows that the flag governs Play
    // alone.
    source->PlayOneShot(half);  // one-shots never loop
    EXPECT_FALSE(audio().plays()[1].loop);
}

TEST_F(AudioSourceTest, PitchSpeedsTheSoundUp) {
    eng::AudioSource* source = NewSource();
    source->SetClip(half);
    source->SetPitch(2.0f);
    source->Play();
    EXPECT_FLOAT_EQ(audio().plays()[0].pitch, 2.0f);
    // At pitch 2 the clip takes 0.5 / 2 = 0.25 s, or 15 frames, so the checks at 12 and 18 frames
    // lie on either side of the end.
    Frames(12);  // 0.2 s
    EXPECT_TRUE(source->isPlaying());
    Frames(6);  // 0.3 s: the half second clip took 0.25 s
    EXPECT_FALSE(source->isPlaying());

    source->SetPitch(0.0f);  // clamped, never stuck
    EXPECT_GT(source->pitch(), 0.0f);
}

TEST_F(AudioSourceTest, MissingClipsPlayNothing) {
    eng::Log::Capture log;
    eng::AudioSource* source = NewSource();
    // A source without a clip is a normal state and stays quiet, whereas handing a null clip to
    // PlayOneShot or PlayClipAtPoint is a caller's mistake and is logged.
    source->Play();  // no clip of its own: silently nothing
    EXPECT_EQ(log.Count(eng::LogLevel::Warning), 0) << log.Dump();
    source->PlayOneShot(nullptr);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning,
                             "PlayOneShot on the audio source of 'Speaker' was given no clip"));
    EXPECT_EQ(eng::AudioSource::PlayClipAtPoint(nullptr, {0, 0, 0}), nullptr);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "PlayClipAtPoint was given no clip"));
    EXPECT_TRUE(audio().plays().empty());
    EXPECT_EQ(audio().voiceCount(), 0u);
}

TEST_F(AudioSourceTest, AnInactiveSourceWarnsAndPlaysNothing) {
    eng::Log::Capture log;
    eng::AudioSource* source = NewSource();
    source->SetClip(half);
    source->gameObject()->SetActive(false);
    source->Play();
    source->PlayOneShot(half);
    // One warning for each of the two calls, and neither leaves a record.
    EXPECT_EQ(log.Count(eng::LogLevel::Warning), 2) << log.Dump();
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "'Speaker': it is not active and enabled"));
    EXPECT_TRUE(audio().plays().empty());
}

TEST_F(AudioSourceTest, PlayOnAwakePlaysWhenTheSourceComesToLife) {
    for (bool playOnAwake : {true, false}) {
        audio().ClearPlays();
        auto* go = eng::GameObject::Create("Jingle");
        // The object is switched off before the component is added, so the source cannot come to
        // life until its clip and flag are set; SetActive(true) is then the moment under test.
        go->SetActive(false);
        auto* source = go->AddComponent<eng::AudioSource>();
        source->SetClip(half);
        source->SetPlayOnAwake(playOnAwake);
        go->SetActive(true);
        EXPECT_EQ(audio().plays().size(), playOnAwake ? 1u : 0u) << playOnAwake;
        EXPECT_EQ(source->isPlaying(), playOnAwake);
    }
}

TEST_F(AudioSourceTest, ClipAtPointPlaysOnATemporarySourceThatGoesWhenDone) {
    // The second sound starts 6 frames (0.1 s) after the first, which lets the test see the two
    // sources go at different times.
    eng::AudioSource* a = eng::AudioSource::PlayClipAtPoint(half, {1, 2, 3}, 0.7f);
    Frames(6);
    eng::AudioSource* b = eng::AudioSource::PlayClipAtPoint(half, {-4, 0, 0});
    ASSERT_TRUE(a && b);
    EXPECT_NE(a->gameObject(), b->gameObject());  // each play its own source: they overlap
    EXPECT_EQ(a->gameObject()->name(), eng::AudioSource::ONE_SHOT_OBJECT_NAME);
    EXPECT_FLOAT_EQ(a->spatialBlend(), 1.0f);
    EXPECT_EQ(audio().temporaryCount(), 2u);

    ASSERT_EQ(audio().plays().size(), 2u);
    const eng::AudioSystem::PlayRecord& r = audio().plays()[0];
    EXPECT_EQ(r.source, "One shot audio");
    EXPECT_TRUE(r.oneShot);
    EXPECT_TRUE(r.positional);
    EXPECT_EQ(r.position, eng::Vector3(1, 2, 3));
    EXPECT_FLOAT_EQ(r.volume, 0.7f);

    // Taken while both objects live, because a and b may not be followed once their objects are
    // gone.
    eng::Ref<eng::GameObject> first = a->gameObject(), second = b->gameObject();
    // Counted from the first sound, the checks fall at 28, 31 and 37 frames. The second is 6
    // frames behind, so it is at 25 frames (0.42 s) when the first has gone and at 31 (0.52 s) at
    // the last check.
    Frames(22);  // 0.47 s after the first
    EXPECT_TRUE(first && second);
    Frames(3);  // 0.52 s
    EXPECT_FALSE(first);
    EXPECT_TRUE(second);
    Frames(6);
    EXPECT_FALSE(second);
    EXPECT_EQ(audio().temporaryCount(), 0u);
    EXPECT_TRUE(eng::FindObjectsOfType<eng::AudioSource>().empty());
}

TEST_F(AudioSourceTest, TemporarySourcesGoWithTheirScene) {
    eng::Ref<eng::GameObject> temp = eng::AudioSource::PlayClipAtPoint(half, {0, 0, 0})->gameObject();
    // The clip has run for no frame yet, so its end cannot be what removes the source one frame
    // later; the scene change is.
    world().ResetActiveScene("Next");
    Frames(1);
    EXPECT_FALSE(temp);
    EXPECT_EQ(audio().temporaryCount(), 0u);
    EXPECT_EQ(audio().voiceCount(), 0u);
}

// One row of the distance table; position is measured from the listener, not from the world's
// origin. The rows fit gain = (1 - blend) + blend * minDistance / d, with d held between
// minDistance and maxDistance.
struct DistanceCase {
    const char* name;
    eng::Vector3 position;
    float blend;
    float minDistance;
    float maxDistance;
    bool listener;
    float gain;
};
std::ostream& operator<<(std::ostream& os, const DistanceCase& c) {
    return os << c.name;
}

class AudioSourceDistance : public AudioSourceTest, public testing::WithParamInterface<DistanceCase> {};

TEST_P(AudioSourceDistance, ThreeDSoundsFadeWithDistanceFromTheListener) {
    const DistanceCase& c = GetParam();
    if (c.listener) {
        auto* ears = eng::GameObject::Create("Camera");
        // The listener sits off the origin and the source gets the same offset below, so a gain
        // worked out from the source's world position alone would come out wrong.
        ears->transform()->SetPosition({0, 0, -2});
        ears->AddComponent<eng::AudioListener>();
    }
    eng::AudioSource* source = NewSource();
    source->transform()->SetPosition(c.position + eng::Vector3(0, 0, -2));
    source->SetSpatialBlend(c.blend);
    source->SetMinDistance(c.minDistance);
    source->SetMaxDistance(c.maxDistance);
    source->PlayOneShot(half);
    ASSERT_EQ(audio().plays().size(), 1u);
    EXPECT_NEAR(audio().plays()[0].gain, c.gain, 1e-5f);
}

// HalfBlend is 0.5 + 0.5 * 1/10 = 0.55. BeyondMaxDistanceStopsFading is 40 away but counts as 10,
// so 2/10 = 0.2 and not 2/40. Without a listener there is no distance to fade by, and the gain
// stays 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, AudioSourceDistance,
    testing::Values(DistanceCase{"TenMetres", {10, 0, 0}, 1.0f, 1.0f, 500.0f, true, 0.1f},
                    DistanceCase{"HalfBlend", {10, 0, 0}, 0.5f, 1.0f, 500.0f, true, 0.55f},
                    DistanceCase{"TwoDIgnoresDistance", {10, 0, 0}, 0.0f, 1.0f, 500.0f, true, 1.0f},
                    DistanceCase{"InsideMinDistance", {0, 0.5f, 0}, 1.0f, 1.0f, 500.0f, true, 1.0f},
                    DistanceCase{"BeyondMaxDistanceStopsFading", {0, 0, 40}, 1.0f, 2.0f, 10.0f, true, 0.2f},
                    DistanceCase{"NoListener", {10, 0, 0}, 1.0f, 1.0f, 500.0f, false, 1.0f}),
    [](const testing::TestParamInfo<DistanceCase>& i) { return std::string(i.param.name); });

// A record tells the names as they were when the sound started, short or long, even once the clip, the
// source's object and its name are gone and many other names have been recorded since.
TEST_F(AudioSourceTest, RecordsKeepTheNamesTheyStartedWith) {
    struct Names {
        std::string clip, source;
    };
    // One pair short enough for a typical std::string to hold in place and one that needs the
    // heap, since text kept by pointer or view could fail differently in the two.
    const Names firsts[] = {{"Hi", "Spk"}, {"Sounds/A clip with a name beyond the short form", "A speaker whose name is long"}};
    for (const Names& n : firsts) {
        audio().ClearPlays();
        auto clip = eng::AudioClip::CreateSilent(n.clip, 0.1f);
        eng::AudioSource* source = NewSource(n.source.c_str());
        source->PlayOneShot(clip);
        source->gameObject()->SetName("Renamed after the sound started");
        eng::Object::Destroy(source->gameObject());
        // Drops the test's own hold on the clip; together with the rename and the destroyed
        // object, the names have to come from the record itself.
        clip.reset();
        Frames(2);
        auto other = eng::AudioClip::CreateSilent("Other", 0.1f);
        // These 200 records follow the first, which gives names stored earlier a chance to be
        // overwritten or moved. With none dropped the log holds 201, and the last, index 200,
        // belongs to speaker 199.
        for (int i = 0; i < 200; ++i) NewSource(("Speaker number " + std::to_string(i)).c_str())->PlayOneShot(other);

        ASSERT_EQ(audio().plays().size(), 201u) << n.clip;
        EXPECT_EQ(audio().plays()[0].clip, n.clip);
        EXPECT_EQ(audio().plays()[0].source, n.source);
        EXPECT_EQ(audio().plays()[0].mixerGroup, "");
        EXPECT_EQ(audio().plays()[200].source, "Speaker number 199");
    }
}

TEST_F(AudioSourceTest, ThePlayLogKeepsTheNewestRecords) {
    auto blip = eng::AudioClip::CreateSilent("Blip", 0.0f);
    eng::AudioSource* source = NewSource();
    // Ten more than the log may hold, so old records have to be dropped on the way.
    const size_t total = eng::AudioSystem::MAX_PLAY_RECORDS + 10;
    for (size_t i = 0; i < total; ++i) {
        // Volumes alternate 0, 1, 0, 1, so the newest record can be told from the one before it.
        source->SetVolume(static_cast<float>(i % 2));
        source->PlayOneShot(blip);
    }
    EXPECT_LE(audio().plays().size(), eng::AudioSystem::MAX_PLAY_RECORDS);
    // The lower bound leaves the log free to drop old records in blocks, as long as at least half
    // the limit remains.
    EXPECT_GE(audio().plays().size(), eng::AudioSystem::MAX_PLAY_RECORDS / 2);
    EXPECT_FLOAT_EQ(audio().plays().back().volume, static_cast<float>((total - 1) % 2));
    Frames(1);
    EXPECT_EQ(audio().voiceCount(), 0u);  // zero-length sounds end at once

    audio().SetRecordPlays(false);
    // Cleared after recording is switched off, so an empty log afterwards shows that the new play
    // was not written.
    audio().ClearPlays();
    source->PlayOneShot(blip);
    EXPECT_TRUE(audio().plays().empty());
}

}  // namespace
