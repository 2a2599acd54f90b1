// AudioMixer: group volumes in dB, exposed parameters, the group tree, and sources playing into a group.
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/serialize/SceneFile.h"
#include "tests/EngineFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Checks how a mixer turns decibels into gain. The first test covers the conversion alone; the
// fixture then loads mixers from JSON and follows a volume down the group tree, where a group's
// gain is its own factor times those of its ancestors. Exposed parameters are names through which
// a group's volume is read, changed and put back at run time. The last test joins a mixer to an
// audio source and compares the volume asked for with the gain that results.
TEST(AudioMixerDecibels, ConvertBothWaysWithMinus80AsSilence) {
    // Gain is 10 to the power of dB / 20, so -20 dB gives 0.1 and -6.0206 dB gives one half. At
    // -80 dB and below the result is exactly 0 instead of a tiny number.
    const std::vector<std::pair<float, float>> cases = {{0.0f, 1.0f},   {-6.0206f, 0.5f}, {-20.0f, 0.1f},
                                                        {20.0f, 10.0f}, {-80.0f, 0.0f},   {-120.0f, 0.0f}};
    for (auto [db, gain] : cases) {
        EXPECT_NEAR(eng::AudioMixer::DbToLinear(db), gain, 1e-4f) << db;
        // Silence has no single way back, since -80 and -120 both give 0; the result for 0 is
        // checked on its own below.
        if (gain > 0.0f) {
            EXPECT_NEAR(eng::AudioMixer::LinearToDb(gain), db, 1e-3f) << gain;
        }
    }
    // Uncapped, 40 dB would be a factor of 100.
    EXPECT_FLOAT_EQ(eng::AudioMixer::DbToLinear(40.0f), 10.0f);  // capped at +20 dB
    EXPECT_FLOAT_EQ(eng::AudioMixer::LinearToDb(0.0f), eng::AudioMixer::MIN_VOLUME_DB);
}

class AudioMixerTest : public test::EngineTest {
protected:
    // Master -> Music, Master -> SE -> Voice; "SEVolume" names the SE group's volume.
    std::shared_ptr<eng::AudioMixer> Load(const std::string& text) {
        std::vector<std::string> errors;
        eng::Object* o =
            eng::SceneFile::BuildSettings(text, "Settings/Mixer.json", eng::AudioMixer::StaticType(), errors);
        // The streamed part is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(errors.empty()) << errors.front();
        // The shared pointer takes over the object that was built. If building gave null, the
        // pointer is empty, which is why callers test it first.
        return std::shared_ptr<eng::AudioMixer>(static_cast<eng::AudioMixer*>(o));
    }
    // As plain factors the tree is Master 0.5, Music 0.1, SE 0.5 and Voice 1, as Voice states no
    // volume. The expected gains in the tests below are products of these.
    std::shared_ptr<eng::AudioMixer> Standard() {
        return Load(R"({"type": "AudioMixer",
            "m_Groups": [{"m_Name": "Master", "m_Volume": -6.0206},
                         {"m_Name": "Music", "m_Parent": "Master", "m_Volume": -20},
                         {"m_Name": "SE", "m_Parent": "Master", "m_Volume": -6.0206},
                         {"m_Name": "Voice", "m_Parent": "SE"}],
            "m_ExposedParameters": [{"m_Name": "SEVolume", "m_Group": "SE"}]})");
    }
};

TEST_F(AudioMixerTest, AGroupsGainIncludesItsAncestors) {
    auto mixer = Standard();
    ASSERT_TRUE(mixer);
    EXPECT_EQ(mixer->groupNames(), (std::vector<std::string>{"Master", "Music", "SE", "Voice"}));
    EXPECT_NEAR(mixer->GroupGain("Master"), 0.5f, 1e-4f);
    // 0.5 * 0.1 for Music; SE is 0.5 * 0.5 = 0.25, and Voice inherits that unchanged.
    EXPECT_NEAR(mixer->GroupGain("Music"), 0.05f, 1e-4f);
    EXPECT_NEAR(mixer->GroupGain("SE"), 0.25f, 1e-4f);
    EXPECT_NEAR(mixer->GroupGain("Voice"), 0.25f, 1e-4f);
    EXPECT_NEAR(mixer->GroupGain(""), 0.5f, 1e-4f);   // empty: the root
    EXPECT_FLOAT_EQ(mixer->GroupGain("Nope"), 1.0f);  // unknown: untouched
}

TEST_F(AudioMixerTest, ExposedParametersSetGroupVolumesInDecibels) {
    auto mixer = Standard();
    float db = 0;
    ASSERT_TRUE(mixer->GetFloat("SEVolume", db));
    EXPECT_NEAR(db, -6.0206f, 1e-4f);

    EXPECT_TRUE(mixer->SetFloat("SEVolume", 0.0f));
    // SE now counts as 1, so Voice is left with Master's 0.5: a change to a parent reaches its
    // children without touching them.
    EXPECT_NEAR(mixer->GroupGain("Voice"), 0.5f, 1e-4f);
    EXPECT_TRUE(mixer->SetFloat("SEVolume", -80.0f));
    EXPECT_FLOAT_EQ(mixer->GroupGain("Voice"), 0.0f);
    EXPECT_FLOAT_EQ(mixer->GroupGain("Music"), mixer->GroupGain("Master") * 0.1f);  // a sibling is untouched
    // The value is limited when it is set, so reading it back gives the maximum and not 99.
    EXPECT_TRUE(mixer->SetFloat("SEVolume", 99.0f));
    ASSERT_TRUE(mixer->GetFloat("SEVolume", db));
    EXPECT_FLOAT_EQ(db, eng::AudioMixer::MAX_VOLUME_DB);

    // Drops the value set at run time, and the volume from the loaded file applies again.
    EXPECT_TRUE(mixer->ClearFloat("SEVolume"));
    ASSERT_TRUE(mixer->GetFloat("SEVolume", db));
    EXPECT_NEAR(db, -6.0206f, 1e-4f);

    // The Music group exists, but no parameter of this name was exposed for it, so each of the
    // three calls reports false.
    EXPECT_FALSE(mixer->SetFloat("MusicVolume", 0.0f));
    EXPECT_FALSE(mixer->GetFloat("MusicVolume", db));
    EXPECT_FALSE(mixer->ClearFloat("MusicVolume"));
}

TEST_F(AudioMixerTest, AnEmptyMixerHasAMasterGroupAndLoopsInTheTreeEnd) {
    eng::AudioMixer empty;
    EXPECT_EQ(empty.groupNames(), std::vector<std::string>{"Master"});
    EXPECT_FLOAT_EQ(empty.GroupGain("Master"), 1.0f);

    auto loop = Load(R"({"type": "AudioMixer", "m_Groups": [
        {"m_Name": "A", "m_Parent": "B", "m_Volume": -6.0206},
        {"m_Name": "B", "m_Parent": "A", "m_Volume": -6.0206}]})");
    // Following parents from A leads to B and back to A. The walk must stop there, with 0.5 * 0.5
    // = 0.25, or it would never end.
    EXPECT_NEAR(loop->GroupGain("A"), 0.25f, 1e-4f);  // each group counts once

    eng::AudioMixer made;
    made.AddGroup("Master", "", -6.0206f);
    made.AddGroup("UI", "Master");
    EXPECT_TRUE(made.ExposeParameter("UIVolume", "UI"));
    // Exposing fails when the group is unknown, so a parameter cannot point at nothing.
    EXPECT_FALSE(made.ExposeParameter("Nothing", "Missing"));
    EXPECT_TRUE(made.SetFloat("UIVolume", -6.0206f));
    EXPECT_NEAR(made.GroupGain("UI"), 0.25f, 1e-4f);
}

TEST_F(AudioMixerTest, SourcesPlayIntoTheirGroup) {
    auto mixer = Standard();
    auto* source = eng::GameObject::Create("Speaker")->AddComponent<eng::AudioSource>();
    source->SetOutput(mixer, "Voice");
    source->SetVolume(0.8f);
    source->PlayOneShot(eng::AudioClip::CreateSilent("Beep", 0.1f));
    const auto& plays = engine->GetSubsystem<eng::AudioSystem>()->plays();
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].mixerGroup, "Voice");
    EXPECT_FLOAT_EQ(plays[0].volume, 0.8f);
    // The source's volume times the gain of Voice: 0.8 * 0.25 = 0.2. The volume field above stays
    // at what was asked.
    EXPECT_NEAR(plays[0].gain, 0.8f * 0.25f, 1e-4f);
    EXPECT_NEAR(source->SourceGain(), 0.2f, 1e-4f);
    // Changes SE, the parent of the group that the source plays into, after the sound has started.
    mixer->SetFloat("SEVolume", -80.0f);
    EXPECT_FLOAT_EQ(source->SourceGain(), 0.0f);  // playing sounds follow the group
}

}  // namespace
