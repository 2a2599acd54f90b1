// Clip-mixing graphs: mixer weights, per-input time and speed, play/stop, outputs to an Animator and
// the end of a graph.
#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/Playable.h"
#include "engine/anim/PlayableGraph.h"
#include "engine/anim/PlayableOutput.h"
#include "tests/EngineFixture.h"

#include <gmock/gmock.h>

namespace {

using eng::AnimationClip;
using eng::Playable;
using eng::PlayableGraph;

// A clip moving "Body" along x from `from` to `to` over one second.
std::shared_ptr<AnimationClip> Slide(float from, float to, bool loop) {
    auto clip = std::make_shared<AnimationClip>();
    clip->SetLooping(loop);
    // No length is set, so it follows from the last key at 1 s. Slide(10, 20, false) gives x = 15
    // at 0.5 s.
    clip->SetCurve("Body", AnimationClip::PositionX, eng::AnimationCurve::Linear(0, from, 1, to));
    return clip;
}

// Gives each test an object with a Body child and a graph in which two clips feed a mixer that
// drives the Animator. One clip loops x from 0 to 1, the other runs once from 10 to 20. The ranges
// do not overlap, so the x of Body shows which clip is heard and how strongly.
class AnimationGraphTest : public test::EngineTest {
protected:
    void SetUp() override {
        // The default engine is enough, as the clips are built in code.
        EngineTest::SetUp();
        root = eng::GameObject::Create("Flag");
        body = eng::GameObject::Create("Body", root->transform())->transform();
        animator = root->AddComponent<eng::Animator>();
        graph = PlayableGraph::Create("Flag");
        mixer = graph.CreateMixerPlayable(2);
        a = graph.CreateClipPlayable(Slide(0, 1, true));
        b = graph.CreateClipPlayable(Slide(10, 20, false));
        EXPECT_TRUE(graph.Connect(a, mixer, 0));
        EXPECT_TRUE(graph.Connect(b, mixer, 1));
        output = graph.CreateAnimationOutput("output", animator);
        // The output poses the animator from whichever playable is its source; one test swaps in
        // another mixer here.
        output.SetSourcePlayable(mixer);
    }
    void TearDown() override {
        // Runs before the base class destroys the engine, while the animation system still exists.
        // Tests that already destroyed the graph depend on Destroy being repeatable.
        graph.Destroy();
        EngineTest::TearDown();
    }
    float X() const { return body->localPosition().x; }

    eng::GameObject* root = nullptr;
    eng::Transform* body = nullptr;
    eng::Animator* animator = nullptr;
    PlayableGraph graph;
    Playable mixer, a, b;
    eng::PlayableOutput output;
};

TEST_F(AnimationGraphTest, TheMixerBlendsItsInputsByWeight) {
    EXPECT_EQ(output.name(), "output");
    EXPECT_EQ(output.target(), animator);
    EXPECT_EQ(mixer.GetInputCount(), 2);
    EXPECT_EQ(mixer.GetInput(1), b);
    // The graph is not playing, so both clips stay at 0.5 s for every case, where they give x =
    // 0.5 and x = 15.
    a.SetTime(0.5);
    b.SetTime(0.5);
    struct Case {
        float wa, wb, x;
    };
    // This mixer does not rescale its weights; whatever is missing from 1 goes to the rest pose.
    // Half each gives 0.25 + 7.5 = 7.75, while 0.5 of the first clip alone gives 0.25.
    const Case cases[] = {
        {1.0f, 0.0f, 0.5f},   // A alone
        {0.0f, 1.0f, 15.0f},  // B alone
        {0.5f, 0.5f, 7.75f},  // half each
        {0.5f, 0.0f, 0.25f},  // weights below 1 blend towards the rest pose (x = 0)
        {0.0f, 0.0f, 0.0f},   // nothing: the rest pose
    };
    for (const Case& c : cases) {
        mixer.SetInputWeight(0, c.wa);
        mixer.SetInputWeight(1, c.wb);
        // Poses the model at once without advancing any clip.
        graph.Evaluate(0);
        EXPECT_NEAR(X(), c.x, 1e-4f) << c.wa << " / " << c.wb;
    }
}

TEST_F(AnimationGraphTest, NormalisedMixersDivideByTheWeightSum) {
    Playable norm = graph.CreateMixerPlayable(2, true);
    graph.Connect(a, norm, 0);
    graph.Connect(b, norm, 1);
    output.SetSourcePlayable(norm);
    // The second weight is still 0, so the sum is 0.5 and the first input counts as 0.5 / 0.5 = 1.
    norm.SetInputWeight(0, 0.5f);
    // Evaluate moves time by its argument even though the graph was never played, which takes the
    // first clip to 0.25 s.
    graph.Evaluate(0.25f);
    EXPECT_NEAR(X(), 0.25f, 1e-4f) << "A alone at full weight";
    EXPECT_FALSE(graph.Connect(norm, a, 0)) << "clips have no inputs";
    EXPECT_TRUE(graph.Connect(mixer, norm, 0));
    // The line above made mixer an input of norm, so this link would close a loop.
    EXPECT_FALSE(graph.Connect(norm, mixer, 0)) << "no cycles";
    EXPECT_FALSE(graph.Connect(a, a, 0));
}

TEST_F(AnimationGraphTest, PlayingGraphsAdvanceEachInputByItsSpeed) {
    // Input weights start at 0, so the second clip is silent here although its time runs.
    mixer.SetInputWeight(0, 1.0f);
    b.SetSpeed(2.0f);
    engine->Step(0.25f);
    EXPECT_DOUBLE_EQ(a.GetTime(), 0.0) << "a stopped graph does not advance";
    graph.Play();
    EXPECT_TRUE(graph.IsPlaying());
    for (int i = 0; i < 3; ++i)
        engine->Step(0.25f);
    EXPECT_DOUBLE_EQ(a.GetTime(), 0.75);
    EXPECT_DOUBLE_EQ(b.GetTime(), 1.5) << "inputs advance whatever their weight";
    EXPECT_NEAR(X(), 0.75f, 1e-4f);
    // Time reaches 1.25, which the looping clip reads as 0.25.
    engine->Step(0.25f);
    engine->Step(0.25f);
    EXPECT_NEAR(X(), 0.25f, 1e-4f) << "a looping clip wraps";

    mixer.SetInputWeight(0, 0.0f);
    mixer.SetInputWeight(1, 1.0f);
    // The second clip is at 3.0 s by now, six steps at double speed, well past its 1 s length.
    engine->Step(0.25f);
    EXPECT_NEAR(X(), 20.0f, 1e-4f) << "a one-shot clip holds its last pose";
    graph.Stop();
    // The sixth playing step left the first clip at 1.5 s, and after Stop a further step adds
    // nothing.
    engine->Step(0.25f);
    EXPECT_DOUBLE_EQ(a.GetTime(), 1.5);
}

TEST_F(AnimationGraphTest, AGraphOverridesTheAnimatorsStatesUntilItIsDestroyed) {
    auto controller = std::make_shared<eng::AnimatorController>();
    controller->AddLayer("Base Layer");
    // Both ends are 100, so x reads 100 whenever the animator's own state drives the body,
    // whatever its time.
    controller->AddState(0, "Far", Slide(100, 100, true));
    animator->SetController(controller);
    mixer.SetInputWeight(0, 1.0f);
    graph.Play();
    // An x of 0.25 with no trace of 100 means the graph replaces the state's pose rather than
    // blending with it.
    engine->Step(0.25f);
    EXPECT_NEAR(X(), 0.25f, 1e-4f);
    EXPECT_EQ(engine->GetSubsystem<eng::AnimationSystem>()->graphCount(), 1u);

    // Copying a graph copies a handle to the same graph, so destroying it through the copy ends it
    // for all handles, including its playables and output.
    PlayableGraph copy = graph;
    copy.Destroy();
    EXPECT_FALSE(graph.IsValid()) << "every handle sees the end";
    EXPECT_FALSE(mixer.IsValid());
    EXPECT_FALSE(output.IsValid());
    // The clip had reached 0.25 s; a handle whose graph is gone reads 0 instead.
    EXPECT_DOUBLE_EQ(a.GetTime(), 0.0);
    a.SetTime(3.0);   // harmless
    graph.Destroy();  // repeating is harmless
    EXPECT_EQ(engine->GetSubsystem<eng::AnimationSystem>()->graphCount(), 0u);
    engine->Step(0.25f);
    EXPECT_NEAR(X(), 100.0f, 1e-4f) << "the animator plays its own states again";
}

}  // namespace
