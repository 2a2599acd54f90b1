// The Animator: states of a controller played on a model, cross-fades, normalised time across loops,
// speeds, layers, deactivation and the animation module's stepping.
#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "tests/EngineFixture.h"

#include <gmock/gmock.h>

namespace {

using eng::Animator;

// These tests spawn a monster from the fixture store, queue state changes on its Animator, and
// compare state info and part transforms with values worked out by hand. Play and
// CrossFadeInFixedTime only leave a request, which the next update carries out; Update(0) does so
// without moving time, while engine steps move time as well. Quarter-second steps are exact in
// binary, so many checks can compare floats directly. The last two tests build their clip,
// controller and objects in code instead of loading them.
class AnimationAnimatorTest : public test::EngineTest {
protected:
    void SetUp() override { Boot(test::HeadlessConfig({test::FixturesDir() + "/anim"})); }

    // A monster model (Body, Body/Head) playing the "Monster" controller.
    Animator* Spawn() {
        auto prefab = eng::Resources::Load<eng::Prefab>("Prefabs/Monster");
        // The non-fatal check is needed because gtest's ASSERT macros only compile in functions
        // that return void.
        EXPECT_TRUE(prefab);
        eng::GameObject* go = eng::Instantiate(prefab->root());
        return go->GetComponent<Animator>();
    }
    static eng::Transform* Part(Animator* a, const char* path) { return a->transform()->Find(path); }
    static float HeadRoll(Animator* a) {
        // Brings the angle into -180 to 180, so 350 reads as -10. Without this a tiny negative
        // roll would come out near 360 and fail a comparison with 0.
        float z = Part(a, "Body/Head")->localEulerAngles().z;
        return z > 180.0f ? z - 360.0f : z;
    }
    void Seconds(float s, float dt = 0.25f) {
        // Steps until s seconds have passed: 2.5 s at 0.25 s makes ten steps. The small margin
        // prevents an extra step when the summed t falls just short of s. A length that is no
        // multiple of dt is rounded up, so 0.3 s runs two steps.
        for (float t = 0; t < s - 1e-4f; t += dt)
            engine->Step(dt);
    }
};

TEST_F(AnimationAnimatorTest, NormalisedTimeKeepsGrowingWhileALoopingStateRepeats) {
    Animator* a = Spawn();
    auto info = a->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsName("Idle")) << "the default state is current before the first frame";
    EXPECT_FLOAT_EQ(info.normalizedTime, 0.0f);

    // Idle lasts 1 s, so ten steps give a normalised time of 2.5: two full passes plus half of the
    // third. The whole part counts passes and the fraction places the pose.
    Seconds(2.5f);
    info = a->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsName("Idle"));
    EXPECT_TRUE(info.IsName("Base Layer.Idle"));
    EXPECT_FALSE(info.IsName("Attack"));
    EXPECT_TRUE(info.loop);
    EXPECT_FLOAT_EQ(info.length, 1.0f);
    EXPECT_FLOAT_EQ(info.normalizedTime, 2.5f);
    EXPECT_FLOAT_EQ(Part(a, "Body")->localPosition().y, 1.0f) << "the third pass at its middle key";
    // Time 2.75 is phase 0.75, where the body is half way back down from its middle key.
    engine->Step(0.25f);
    EXPECT_FLOAT_EQ(Part(a, "Body")->localPosition().y, 0.5f);
}

TEST_F(AnimationAnimatorTest, AOneShotStateHoldsItsLastPoseWhileItsTimeRunsOn) {
    Animator* a = Spawn();
    a->Play("Attack");
    // Applies the queued Play without using up time, so the 1.5 s that follow count from the start
    // of Attack.
    a->Update(0);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Attack"));
    Seconds(1.5f);
    auto info = a->GetCurrentAnimatorStateInfo(0);
    EXPECT_FALSE(info.loop);
    EXPECT_FLOAT_EQ(info.normalizedTime, 1.5f);
    // Attack is 1 s long, so at 1.5 the pose is clamped to the end of the clip, with the head at
    // its full 90 degrees.
    EXPECT_NEAR(HeadRoll(a), 90.0f, 1e-3f);
    EXPECT_FLOAT_EQ(a->transform()->localPosition().z, 0.0f) << "root curves need root motion";
    EXPECT_FLOAT_EQ(Part(a, "Body")->localPosition().y, 0.5f) << "channels the clip does not key rest";

    // The held end pose also keys the root. Once root motion is on, the next step writes that key,
    // and z goes from 0 to 1 although the clip ended earlier.
    a->SetApplyRootMotion(true);
    engine->Step(0.25f);
    EXPECT_FLOAT_EQ(a->transform()->localPosition().z, 1.0f);
}

TEST_F(AnimationAnimatorTest, ACrossFadeKeepsTheSourceCurrentUntilItEnds) {
    Animator* a = Spawn();
    // Otherwise the second layer would mix its own head roll into the angles checked below.
    a->SetLayerWeight(1, 0.0f);  // the head alone on the base layer
    Seconds(0.5f);
    a->CrossFadeInFixedTime(Animator::StringToHash("Attack"), 0.5f, 0);
    EXPECT_FALSE(a->IsInTransition(0)) << "requests wait for the animator's update";
    // Starts the fade with zero time elapsed, so source and target are both readable before either
    // has advanced.
    a->Update(0);
    EXPECT_TRUE(a->IsInTransition(0));
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    EXPECT_TRUE(a->GetNextAnimatorStateInfo(0).IsName("Attack"));
    EXPECT_FLOAT_EQ(a->GetNextAnimatorStateInfo(0).normalizedTime, 0.0f);

    // Half of the 0.5 s fade has passed. Idle went from 0.5 to 0.75 and Attack from 0 to 0.25,
    // where the head rolls 22.5 degrees. Idle does not key the head, so it adds the rest angle 0,
    // and equal weights give 11.25.
    engine->Step(0.25f);
    EXPECT_TRUE(a->IsInTransition(0));
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.75f) << "the source plays on";
    EXPECT_NEAR(HeadRoll(a), 11.25f, 0.05f) << "half way from the rest pose to 22.5 degrees";

    // The fade is complete, so Attack becomes the current state and keeps the 0.5 s it gathered
    // while fading in. The next-state slot then reads as empty, with hash 0.
    engine->Step(0.25f);
    EXPECT_FALSE(a->IsInTransition(0));
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Attack"));
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
    EXPECT_EQ(a->GetNextAnimatorStateInfo(0).shortNameHash, 0);
    EXPECT_NEAR(HeadRoll(a), 45.0f, 1e-3f);
}

TEST_F(AnimationAnimatorTest, ZeroTimeFadesSwitchAtOnceAndFadingToTheCurrentStateRestartsIt) {
    Animator* a = Spawn();
    Seconds(0.5f);
    a->CrossFadeInFixedTime("Attack", 0.0f);
    a->Update(0);
    EXPECT_FALSE(a->IsInTransition(0));
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Attack"));
    Seconds(0.5f);

    a->Play("Attack");  // no time given: carries on
    a->Update(0);
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
    // Unlike Play without a time, a cross-fade to the state already playing starts it again from
    // 0.
    a->CrossFadeInFixedTime("Attack", 0.0f);
    a->Update(0);
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
    // The last argument is a start offset in seconds. Attack is 1 s long, so 0.25 s is also a
    // normalised time of 0.25.
    a->CrossFadeInFixedTime("Attack", 0.0f, 0, 0.25f);
    a->Update(0);
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f) << "offset in seconds";
    // For Play the third argument is a normalised time, not seconds.
    a->Play("Idle", 0, 0.75f);
    a->Update(0);
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.75f);
}

TEST_F(AnimationAnimatorTest, EmptyAndUnknownStateNamesChangeNothing) {
    Animator* a = Spawn();
    Seconds(0.5f);
    // The capture begins after spawning and stepping, so the counts below cover only these
    // requests.
    eng::Log::Capture cap;
    a->CrossFadeInFixedTime(Animator::StringToHash(""), 0.0f, 0);
    a->Update(0);
    EXPECT_EQ(cap.Entries().size(), 0u) << "the empty name is silent";
    a->CrossFadeInFixedTime("Fly", 0.2f, 0);
    a->Play("Wave", 0);  // exists only on layer 1
    // Both failed requests are handled in this one update. Each logs one warning naming the
    // object, and Idle keeps playing at 0.5.
    a->Update(0);
    EXPECT_TRUE(cap.Contains(eng::LogLevel::Warning, "Monster(Clone)")) << cap.Dump();
    EXPECT_EQ(cap.Count(eng::LogLevel::Warning), 2);
    EXPECT_FALSE(a->IsInTransition(0));
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
    EXPECT_FALSE(a->GetCurrentAnimatorStateInfo(3).IsName("Idle")) << "a layer out of range reads as nothing";
}

TEST_F(AnimationAnimatorTest, StateAndAnimatorSpeedsMultiply) {
    Animator* a = Spawn();
    a->Play("Run");
    a->SetSpeed(0.5f);
    // The state's speed 2 times the animator's 0.5 gives 1, so one second of steps adds exactly 1
    // to the normalised time. The info reports the two factors separately.
    Seconds(1.0f);
    auto info = a->GetCurrentAnimatorStateInfo(0);
    EXPECT_FLOAT_EQ(info.speed, 2.0f);
    EXPECT_FLOAT_EQ(info.speedMultiplier, 0.5f);
    EXPECT_FLOAT_EQ(info.normalizedTime, 1.0f);
}

TEST_F(AnimationAnimatorTest, DeactivationResetsTheStateUnlessItIsKept) {
    Animator* kept = Spawn();
    Animator* reset = Spawn();
    kept->SetKeepAnimatorStateOnDisable(true);
    for (Animator* a : {kept, reset})
        a->Play("Attack");
    // Both copies are now half way through Attack, with the head at 45 degrees, so any later
    // difference comes from the keep flag alone.
    Seconds(0.5f);
    for (Animator* a : {kept, reset})
        a->gameObject()->SetActive(false);
    // This second must not count for inactive animators: the kept one still reads 0.5 afterwards,
    // not 1.5.
    Seconds(1.0f);
    EXPECT_EQ(engine->GetSubsystem<eng::AnimationSystem>()->animatorCount(), 0u)
        << "inactive ones are not stepped";
    for (Animator* a : {kept, reset})
        a->gameObject()->SetActive(true);

    // No step runs after reactivation, so these checks read the state and pose that switching off
    // and on left behind.
    EXPECT_TRUE(kept->GetCurrentAnimatorStateInfo(0).IsName("Attack"));
    EXPECT_FLOAT_EQ(kept->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
    EXPECT_NEAR(HeadRoll(kept), 45.0f, 1e-3f);
    EXPECT_TRUE(reset->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    EXPECT_FLOAT_EQ(reset->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
    EXPECT_NEAR(HeadRoll(reset), 0.0f, 1e-3f) << "the rest pose is back";
    // The head's resting height is 1, not 0, so this tells a restored rest pose from a zeroed
    // transform.
    EXPECT_FLOAT_EQ(Part(reset, "Body/Head")->localPosition().y, 1.0f);
}

TEST_F(AnimationAnimatorTest, LaterLayersLayTheirChannelsOverTheBaseByWeight) {
    Animator* a = Spawn();
    EXPECT_EQ(a->layerCount(), 2);
    const int upper = a->GetLayerIndex("Upper");
    ASSERT_EQ(upper, 1);
    EXPECT_FLOAT_EQ(a->GetLayerWeight(upper), 0.25f);
    Seconds(0.5f);
    // Idle leaves the head at rest, so the base gives 0 and the blend is 0.25 x 45 = 11.25.
    EXPECT_NEAR(HeadRoll(a), 11.25f, 0.05f) << "a quarter of the upper layer's 45 degrees";
    EXPECT_FLOAT_EQ(Part(a, "Body")->localPosition().y, 1.0f) << "the base layer's channels stay";

    a->SetLayerWeight(upper, 1.0f);
    // Poses the model again at the same clip time, so only the weight change can alter the result.
    a->Update(0);
    EXPECT_NEAR(HeadRoll(a), 45.0f, 1e-3f);
    a->SetLayerWeight(upper, 0.0f);
    // The value is stored and can be read back, but the mix ignores it for layer 0. The head
    // returns to rest only because the upper layer is at 0 too.
    a->SetLayerWeight(0, 0.0f);
    a->Update(0);
    EXPECT_NEAR(HeadRoll(a), 0.0f, 1e-3f);
    EXPECT_FLOAT_EQ(Part(a, "Body")->localPosition().y, 1.0f) << "the base layer always plays in full";
    EXPECT_FLOAT_EQ(a->GetLayerWeight(0), 0.0f);
}

TEST_F(AnimationAnimatorTest, PartsTheModelLacksAreReportedOnceAndSkipped) {
    auto clip = std::make_shared<eng::AnimationClip>();
    clip->SetName("Tail");
    clip->SetLooping(true);
    // The model built below has no part called Tail. The Body curve in the same clip must still
    // play.
    clip->SetCurve("Tail", eng::AnimationClip::PositionX, eng::AnimationCurve::Linear(0, 0, 1, 1));
    clip->SetCurve("Body", eng::AnimationClip::ScaleY, eng::AnimationCurve::Linear(0, 1, 1, 3));
    auto controller = std::make_shared<eng::AnimatorController>();
    controller->AddLayer("Base Layer");
    // AddState returns the index of the new state, or -1 when the name is empty or already taken
    // in that layer.
    EXPECT_EQ(controller->AddState(0, "Wag", clip), 0);
    EXPECT_EQ(controller->AddState(0, "Wag", clip), -1) << "names are unique per layer";
    EXPECT_EQ(controller->AddState(0, "", clip), -1);

    auto* root = eng::GameObject::Create("Cat");
    eng::GameObject::Create("Body", root->transform());
    auto* a = root->AddComponent<Animator>();
    // Capturing starts before the controller is set, so a warning is counted whether it comes from
    // setting it or from a step.
    eng::Log::Capture cap;
    a->SetController(controller);
    // Two steps with a single warning show that the missing part is not reported every frame.
    // Body's y scale runs from 1 to 3 over a second, so it reads 2 at 0.5 s.
    Seconds(0.5f);
    EXPECT_EQ(cap.Count(eng::LogLevel::Warning), 1) << cap.Dump();
    EXPECT_TRUE(cap.Contains(eng::LogLevel::Warning, "clip 'Tail' animates 'Tail'"));
    EXPECT_FLOAT_EQ(root->transform()->Find("Body")->localScale().y, 2.0f);
}

TEST_F(AnimationAnimatorTest, QuaternionCurvesAreNormalisedAndUnkeyedComponentsRest) {
    auto clip = std::make_shared<eng::AnimationClip>();
    // Keys only y and w, both 1, which makes a quaternion of length 1.414. Scaled to unit length
    // it is (0, 0.707, 0, 0.707), a turn of 90 degrees about y; x and z stay at their rest value
    // 0.
    clip->SetCurve("", eng::AnimationClip::RotationY, eng::AnimationCurve::Constant(0, 1, 1.0f));
    clip->SetCurve("", eng::AnimationClip::RotationW, eng::AnimationCurve::Constant(0, 1, 1.0f));
    auto controller = std::make_shared<eng::AnimatorController>();
    controller->AddLayer("Base Layer");
    controller->AddState(0, "Turn", clip);
    auto* root = eng::GameObject::Create("Top");
    auto* a = root->AddComponent<Animator>();
    // The empty path addresses the animator's own object, and curves on it are applied only with
    // root motion on.
    a->SetApplyRootMotion(true);
    a->SetController(controller);
    a->Update(0.1f);
    EXPECT_NEAR(root->transform()->localEulerAngles().y, 90.0f, 1e-3f);
    EXPECT_NEAR(
        glm::length(glm::vec4(root->transform()->localRotation().x, root->transform()->localRotation().y,
                              root->transform()->localRotation().z, root->transform()->localRotation().w)),
        1.0f, 1e-5f);
}

}  // namespace
