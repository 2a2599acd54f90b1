// Animation assets: clips and controllers read from the resource store, and the errors of bad files.
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/serialize/ContentCheck.h"
#include "tests/EngineFixture.h"

#include <gmock/gmock.h>

namespace {

using eng::AnimationClip;
using eng::AnimatorController;

// These tests read clips and controllers from the fixture folder and check the parsed tracks,
// layers and defaults, then load broken files and check the error text. Fixtures and the built-in
// store share asset paths, so the folder an engine was booted with decides which file a path
// means; two tests boot again without the fixture folder to reach the built-in one. Clip editing
// and name hashing are tested without any file.
class AnimationClipTest : public test::EngineTest {
protected:
    void SetUp() override { Boot(test::HeadlessConfig({test::FixturesDir() + "/anim"})); }
};

TEST_F(AnimationClipTest, AClipLoadsItsTracksLengthAndLoopFlag) {
    auto bob = eng::Resources::Load<AnimationClip>("Animations/Bob");
    ASSERT_TRUE(bob);
    EXPECT_TRUE(bob->isLooping());
    EXPECT_FLOAT_EQ(bob->length(), 1.0f) << "the length defaults to the latest key";
    ASSERT_EQ(bob->tracks().size(), 1u);
    const AnimationClip::Track& body = bob->tracks()[0];
    EXPECT_EQ(body.path, "Body");
    // channels is a bit mask with one bit per property, so equality also proves that nothing else
    // is keyed on this track.
    EXPECT_EQ(body.channels, 1u << AnimationClip::PositionY);
    EXPECT_FLOAT_EQ(body.curves[AnimationClip::PositionY].Evaluate(0.25f), 0.5f);

    auto nod = eng::Resources::Load<AnimationClip>("Animations/Nod");
    ASSERT_TRUE(nod);
    EXPECT_FALSE(nod->isLooping());
    // FindTrack returns an index into tracks(), or -1 when the clip has no track for that path.
    // The empty path stands for the animated object itself.
    EXPECT_EQ(nod->FindTrack(""), 1) << "the root's own track";
    EXPECT_EQ(nod->FindTrack("Body/Head"), 0);
    EXPECT_EQ(nod->FindTrack("Body/Tail"), -1);
}

TEST_F(AnimationClipTest, BadClipFilesAreRefusedWithFileAndPointer) {
    struct Case {
        const char* path;
        const char* message;
    };
    // Each message begins with a JSON pointer to the offending value. BadKeys appears twice
    // because a single load must report both of its problems.
    const Case cases[] = {
        {"Animations/BadProperty", "/curves/0/property: unknown property \"localPosition.q\""},
        {"Animations/BothRotations",
         "/curves/1: the rotation of \"Body\" is keyed by Euler angles or by a quaternion"},
        {"Animations/NoLength", "/length: the clip's length must be above 0"},
        {"Animations/BadKeys", "/curves/0/keys/0/value: expected a number"},
        {"Animations/BadKeys", "/speed: unknown field of an animation clip"},
    };
    for (const Case& c : cases) {
        std::string error;
        // This call takes the asset type as a value and hands back the error text, which is what
        // the checks need.
        auto a = eng::Resources::LoadAsset(c.path, AnimationClip::StaticType(), &error);
        EXPECT_FALSE(a) << c.path;
        EXPECT_THAT(error, testing::HasSubstr(std::string(c.path) + ".json")) << c.path;
        EXPECT_THAT(error, testing::HasSubstr(c.message)) << c.path;
    }
}

TEST_F(AnimationClipTest, KeyingEulerAnglesReplacesAQuaternionAndTheOtherWayRound) {
    AnimationClip clip;
    clip.SetCurve("Body", AnimationClip::RotationW, eng::AnimationCurve::Constant(0, 1, 1));
    // Euler and quaternion channels exclude each other within a track, so this drops the W curve
    // and clears its bit.
    clip.SetCurve("Body", AnimationClip::EulerY, eng::AnimationCurve::Linear(0, 0, 1, 90));
    EXPECT_EQ(clip.tracks()[0].channels, 1u << AnimationClip::EulerY);
    // Switching back keeps only the curve just set: the Euler keys are removed, and the earlier W
    // curve does not return.
    clip.SetCurve("Body", AnimationClip::RotationX, eng::AnimationCurve::Constant(0, 1, 0));
    EXPECT_EQ(clip.tracks()[0].channels, 1u << AnimationClip::RotationX);
    EXPECT_TRUE(clip.tracks()[0].curves[AnimationClip::EulerY].keys.empty());
}

TEST_F(AnimationClipTest, AControllerLoadsLayersStatesAndDefaults) {
    auto c = eng::Resources::Load<AnimatorController>("Animations/Monster");
    ASSERT_TRUE(c);
    ASSERT_EQ(c->layers().size(), 2u);
    const auto& base = c->layers()[0];
    EXPECT_EQ(base.name, "Base Layer");
    ASSERT_EQ(base.states.size(), 5u);
    // defaultState is an index into states, resolved from the name in the file.
    EXPECT_EQ(base.states[static_cast<size_t>(base.defaultState)].name, "Idle") << "named default state";
    EXPECT_FLOAT_EQ(base.states[0].speed, 2.0f);
    EXPECT_TRUE(base.states[1].loop) << "loop comes from the clip by default";
    EXPECT_FALSE(base.states[2].loop);
    EXPECT_TRUE(base.states[3].loop) << "a state may loop a one-shot clip";
    EXPECT_EQ(base.states[4].clip, nullptr);
    // With a length of 1 rather than 0, a state without a clip still has a usable normalised time.
    EXPECT_FLOAT_EQ(base.states[4].length(), 1.0f) << "an empty state lasts a second";
    // A state is found by the hash of its short name or of its name with the layer in front; both
    // lead to the same index.
    EXPECT_EQ(base.FindState(eng::Animator::StringToHash("Attack")), 2);
    EXPECT_EQ(base.FindState(eng::Animator::StringToHash("Base Layer.Attack")), 2);
    const auto& upper = c->layers()[1];
    EXPECT_FLOAT_EQ(upper.weight, 0.25f);
    EXPECT_EQ(upper.defaultState, 0) << "the first state is the default";
    // Compares pointers, not contents: loading the path again must give the same object, so a
    // change to a loaded clip reaches every state that uses it.
    EXPECT_EQ(base.states[1].clip, eng::Resources::Load<AnimationClip>("Animations/Bob"))
        << "clips are shared";
}

TEST_F(AnimationClipTest, ABadControllerReportsEveryProblem) {
    std::string error;
    // One load has to collect all the faults: the duplicate state name, the missing clip and the
    // unknown default state. Stopping at the first would fail the later checks.
    auto a = eng::Resources::LoadAsset("Animations/BadController", AnimatorController::StaticType(), &error);
    EXPECT_FALSE(a);
    EXPECT_THAT(error,
                testing::HasSubstr("/layers/0/states/1/name: the layer already has a state named \"Idle\""));
    EXPECT_THAT(error, testing::HasSubstr("/layers/0/states/2/clip"));
    EXPECT_THAT(error, testing::HasSubstr("NoSuchClip"));
    EXPECT_THAT(error,
                testing::HasSubstr("/layers/0/defaultState: the layer has no state named \"Missing\""));
}

TEST_F(AnimationClipTest, TheGamesMonsterControllerHasEveryMotionState) {
    // Replaces the engine started in SetUp. Without the fixture folder the same path gives the
    // game's controller, which has one layer where the fixture has two.
    Boot(test::HeadlessConfig());  // the built-in store
    auto c = eng::Resources::Load<AnimatorController>("Animations/Monster");
    ASSERT_TRUE(c);
    ASSERT_EQ(c->layers().size(), 1u);
    const auto& base = c->layers()[0];
    struct Case {
        const char* name;
        bool loop;
    };
    const Case cases[] = {{"Idle", true},    {"Run", true},    {"Attack", false},
                          {"Damage", false}, {"Death", false}, {"Happy", false}};
    for (const Case& k : cases) {
        const int i = base.FindState(eng::Animator::StringToHash(k.name));
        // Must be fatal, because i is used as an index next, and -1 cast to size_t would be far
        // out of range.
        ASSERT_GE(i, 0) << k.name;
        EXPECT_EQ(base.states[static_cast<size_t>(i)].loop, k.loop) << k.name;
        EXPECT_TRUE(base.states[static_cast<size_t>(i)].clip) << k.name;
    }
    EXPECT_EQ(base.states[static_cast<size_t>(base.defaultState)].name, "Idle");
}

TEST_F(AnimationClipTest, TheContentCheckerLoadsClipsAndControllersAsWhatTheyAre) {
    eng::ContentReport report = eng::ContentCheck::Run();
    // Captures report by reference, so after the second run below the same lambda searches the new
    // results.
    auto has = [&](const std::string& text) {
        for (const std::string& p : report.problems)
            if (p.find(text) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has("Animations/BadProperty.json: /curves/0/property"));
    EXPECT_TRUE(has("Animations/BadController.json: /layers/0/defaultState"));
    EXPECT_FALSE(has("Animations/Monster.json")) << "a good controller";
    EXPECT_FALSE(has("Animations/Bob.json")) << "a good clip";

    Boot(test::HeadlessConfig());  // the built-in store
    report = eng::ContentCheck::Run();
    // Searches for the folder name alone, so a problem that mentions any animation asset fails the
    // test.
    EXPECT_FALSE(has("Animations/")) << "the game's clips and controllers are sound";
}

TEST_F(AnimationClipTest, StateNameHashesAreCrc32AndEmptyIsZero) {
    EXPECT_EQ(eng::Animator::StringToHash(""), 0);
    // 0xCBF43926 is the standard CRC-32 check value for the digits 1 to 9. The hash is a signed
    // int and this value has its top bit set, so it is cast before comparing.
    EXPECT_EQ(static_cast<uint32_t>(eng::Animator::StringToHash("123456789")), 0xCBF43926u);
    // Hashing is case-sensitive, so state names must match exactly.
    EXPECT_NE(eng::Animator::StringToHash("Idle"), eng::Animator::StringToHash("idle"));
}

}  // namespace
