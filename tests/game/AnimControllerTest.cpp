// The animation controller: motions by value, passes and end callbacks, inset actions at their times,
// forced replays, transition waits and random start speeds; and SimpleAnim's clip playing.
#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/PlayableOutput.h"
#include "engine/core/Random.h"
#include "engine/serialize/Reflect.h"
#include "src/combat/AnimController.h"
#include "src/combat/InsetActionData.h"
#include "src/combat/SimpleAnim.h"
#include "tests/EngineFixture.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <optional>
#include <set>

namespace test {

// Steps its controller once per frame, as the game's owners do.
class MotionOwner : public eng::Component {
    MR_TYPE(MotionOwner, eng::Component)
    void Update() override {
        // The optional is empty between AddComponent and the emplace in SetUp, so a frame run in
        // that gap must be skipped rather than dereferenced.
        if (motion) motion->Update();
    }
    // Optional because the component is created without arguments, while the controller needs the
    // animator and the name table, which the fixture passes in later.
    std::optional<AnimController<int>> motion;
};
MR_DEFINE_TYPE(MotionOwner)

}  // namespace test

namespace {

using testing::ElementsAre;
using testing::Pair;

// The last two values differ on purpose: FLY has a name in the fixture's table but no animator
// state, while UNNAMED is missing from the table altogether.
enum Motion { NONE = 0, IDLE = 1, ATTACK = 2, WALK = 3, FLY = 4, UNNAMED = 5 };

// The curve runs from 0 to 1 over one second, so at speed 1 normalised time equals seconds played,
// and the expected times in the tests can be read either way.
std::shared_ptr<eng::AnimationClip> Clip(bool loop) {
    auto clip = std::make_shared<eng::AnimationClip>();
    clip->SetLooping(loop);
    clip->SetCurve("Body", eng::AnimationClip::PositionY, eng::AnimationCurve::Linear(0, 0, 1, 1));
    return clip;
}

// Puts an animator with three base states and one upper state under a controller that is stepped
// by MotionOwner. The owner's Update sees the time the animator reached in the previous frame:
// frame 1 sees 0 and frame 9 sees 1.0 with 0.125 s steps. A pass end therefore needs one frame
// more than the clip's length, which is why many runs last 1.125 s or longer.
class AnimControllerTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto controller = std::make_shared<eng::AnimatorController>();
        controller->AddLayer("Base Layer");
        // Added first, so the animator shows it before anything is played; the first test relies
        // on that.
        controller->AddState(0, "Idle", Clip(true));
        controller->AddState(0, "Attack", Clip(false));
        controller->AddState(0, "Walk", Clip(true));
        controller->AddLayer("Upper", 0.0f);
        controller->AddState(1, "Wave", Clip(true));
        unit = eng::GameObject::Create("Unit");
        // The clips' curve is bound to the path "Body", so the unit needs a child of exactly this
        // name.
        eng::GameObject::Create("Body", unit->transform());
        animator = unit->AddComponent<eng::Animator>();
        animator->SetController(controller);
        owner = unit->AddComponent<test::MotionOwner>();
        // This table is used in both directions: Play looks up a state name for a motion, and
        // GetCurrentAnimationState finds the motion for the name the animator shows.
        owner->motion.emplace(
            animator, NONE,
            std::vector<std::pair<int, std::string>>{
                {NONE, ""}, {IDLE, "Idle"}, {ATTACK, "Attack"}, {WALK, "Walk"}, {FLY, "Fly"}},
            0, true);
    }
    AnimController<int>& Motion() { return *owner->motion; }
    // Normalised time keeps counting past 1 on looping states, so 2.25 means a quarter into the
    // third pass.
    float T() const { return animator->GetCurrentAnimatorStateInfo(0).normalizedTime; }
    // Rounds up to whole frames; the small slack stops a rounding error from adding one. Run(0.75)
    // makes 6 steps. A step of 0.125 is exact in binary, which lets the tests compare logged times
    // for equality.
    void Run(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += 0.125f)
            engine->Step(0.125f);
    }
    // An inset list whose entries log (invoke time, normalised time when run).
    InsetActionDataList Insets(std::initializer_list<float> times) {
        // The list is shared, so a test can hand the same one to several Play calls. The actions
        // capture the fixture and write to `ran`, with `at` copied so that each entry logs its own
        // time.
        auto list = std::make_shared<std::vector<InsetActionData>>();
        for (float at : times)
            list->emplace_back([this, at] { ran.emplace_back(at, T()); }, at);
        return list;
    }
    // Logs the time at which the callback runs, so `ends` shows both how many passes ended and
    // where.
    std::function<void()> EndLogger() {
        return [this] { ends.push_back(T()); };
    }

    eng::GameObject* unit = nullptr;
    eng::Animator* animator = nullptr;
    test::MotionOwner* owner = nullptr;
    std::vector<std::pair<float, float>> ran;
    std::vector<float> ends;
};

TEST_F(AnimControllerTest, AMotionWithoutTransitionTimeIsCurrentAtOnce) {
    EXPECT_EQ(Motion().CurrentState(), NONE);
    EXPECT_TRUE(animator->keepAnimatorStateOnDisable()) << "set by the controller";
    // CurrentState is what was requested through Play, while GetCurrentAnimationState is read back
    // from the animator. Before the first Play the two disagree.
    EXPECT_EQ(Motion().GetCurrentAnimationState(), IDLE) << "the animator's default state";
    Motion().Play(WALK);
    EXPECT_EQ(Motion().CurrentState(), WALK);
    EXPECT_FALSE(Motion().IsFixedTransitionDurationWaiting());
    // No frame has run since Play, so the new state can only be visible if Play itself made the
    // animator evaluate it.
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Walk")) << "the animator was advanced by 0";
    EXPECT_EQ(Motion().GetCurrentAnimationState(), WALK);
    EXPECT_EQ(Motion().Layer(), 0);
}

TEST_F(AnimControllerTest, AOneShotMotionRunsItsInsetOnceAndEndsWithItsCallback) {
    // The arguments after the callback are force, immediate, transition time, root motion, random
    // start, speed and insets. The 16 frames go well past the clip's end, so a second run of the
    // inset or callback would show up in the logs.
    Motion().Play(ATTACK, EndLogger(), false, false, 0, false, false, 1, Insets({0.4f}));
    Run(2.0f);
    EXPECT_THAT(ran, ElementsAre(Pair(0.4f, 0.5f))) << "the first frame at or past 0.4";
    EXPECT_THAT(ends, ElementsAre(1.0f));
    EXPECT_EQ(Motion().CurrentState(), NONE) << "nothing current after a one-shot";
    EXPECT_EQ(Motion().GetCurrentAnimationState(), ATTACK) << "the animator holds the last pose";

    Motion().Play(ATTACK, EndLogger());  // not current any more: plays again
    EXPECT_EQ(Motion().CurrentState(), ATTACK);
    Run(1.25f);
    EXPECT_THAT(ends, ElementsAre(1.0f, 1.0f)) << "a fresh pass";
}

TEST_F(AnimControllerTest, ALoopingMotionRunsItsInsetsOncePerPassAndLaterPassesScaleTheirTimes) {
    Motion().Play(WALK, EndLogger(), false, false, 0, false, false, 1, Insets({0.25f, 0.75f}));
    // These 25 frames show the owner times 0 to 3.0, just enough for the third end. Entries of a
    // new pass run in the frame after the end: the second pass ends its predecessor at 1.0 and
    // runs its first entry at 1.125.
    Run(3.125f);
    // Pass n runs an entry once t >= InvokeTime * n: from pass 2 on, entries at or below 0.5 run as soon as
    // the pass begins.
    EXPECT_THAT(ran, ElementsAre(Pair(0.25f, 0.25f), Pair(0.75f, 0.75f),     // pass 1
                                 Pair(0.25f, 1.125f), Pair(0.75f, 1.5f),     // pass 2
                                 Pair(0.25f, 2.125f), Pair(0.75f, 2.25f)));  // pass 3
    EXPECT_THAT(ends, ElementsAre(1.0f, 2.0f, 3.0f)) << "the callback stays for every pass";
    EXPECT_EQ(Motion().CurrentState(), WALK);
}

// The boss's attack is cut off by its damage motion after its throw; the next attack must throw again.
TEST_F(AnimControllerTest, AMotionCutOffAfterItsInsetRunsItAgainWhenPlayedAgain) {
    struct Case {
        const char* what;
        bool force;          // the replay is forced (as the boss's attack is)
        int cutBy;           // the motion that cuts the first pass off
        bool cutWithInsets;  // the cutting motion brings a list of its own
    };
    const Case cases[] = {
        {"cut by a plain motion, replay forced", true, IDLE, false},
        {"cut by a plain motion, replay not forced", false, WALK, false},
        {"cut by a motion with its own list", true, WALK, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ran.clear();
        // Both attacks below get this same list, so a second run proves that starting the motion
        // makes already used entries ready again.
        const InsetActionDataList attack = Insets({0.4f});
        Motion().Play(ATTACK, {}, c.force, false, 0, false, false, 1, attack);
        Run(0.75f);
        ASSERT_EQ(ran.size(), 1u) << "ran in the first pass";
        // The cut is forced. Its own entry at 0.9 is not reached in the two frames that follow,
        // and the count below looks only at entries for 0.4.
        Motion().Play(c.cutBy, {}, true, false, 0, false, false, 1, c.cutWithInsets ? Insets({0.9f}) : nullptr);
        Run(0.25f);
        // Even without force this starts the attack, because the cutting motion has taken its
        // place as the current one.
        Motion().Play(ATTACK, {}, c.force, false, 0, false, false, 1, attack);
        Run(0.75f);
        EXPECT_EQ(std::count_if(ran.begin(), ran.end(), [](auto& r) { return r.first == 0.4f; }), 2)
            << "the started motion runs its action again";
        // Lets the attack finish, then shows another motion, so the next case begins with a fresh
        // pass count instead of one carried over by a replay.
        Run(1.0f);
        Motion().Play(IDLE, {}, true);
    }
}

TEST_F(AnimControllerTest, PlayingTheCurrentOrRequestedMotionWithoutForceChangesNothing) {
    // `first` belongs to the original request and `second` to the three later ones, so the totals
    // of 0 and 1 mean that only the forced replay's callback ran.
    int first = 0, second = 0;
    Motion().Play(
        WALK, [&] { ++first; }, false, false, 0, false, false, 1, Insets({0.5f}));
    Motion().Play(
        WALK, [&] { ++second; }, false, false, 0, false, false, 1, Insets({0.1f}));
    Motion().Play(ATTACK, {}, false, false, 0.5f);  // requested, waiting
    Motion().Play(
        ATTACK, [&] { ++second; }, false, false, 0.5f);
    EXPECT_EQ(Motion().CurrentState(), WALK);
    EXPECT_TRUE(Motion().IsFixedTransitionDurationWaiting());
    Motion().Play(
        WALK, [&] { ++second; }, true);  // forced: replaces the request, list and callback
    // Nine frames, the last of which sees time 1.0, the end of the replay's first pass.
    Run(1.125f);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_TRUE(ran.empty()) << "the forced replay came without insets";
}

TEST_F(AnimControllerTest, AForcedReplayOfTheShownMotionKeepsItsPassCount) {
    Motion().Play(WALK, EndLogger());
    Run(1.25f);
    EXPECT_THAT(ends, ElementsAre(1.0f));
    Motion().Play(WALK, EndLogger(), true);  // restarts the state at 0, but the next end stays at 2
    EXPECT_FLOAT_EQ(T(), 0.0f);
    // Twelve frames show the owner times 0 to 1.375, past the replay's first end but short of 2.
    Run(1.5f);
    EXPECT_THAT(ends, ElementsAre(1.0f)) << "no end at the first pass of the replay";
    // Five more frames make 17 since the replay, and the 17th sees exactly 2.0.
    Run(0.625f);
    EXPECT_THAT(ends, ElementsAre(1.0f, 2.0f));

    Motion().Play(IDLE);
    Motion().Play(WALK, EndLogger());  // another motion in between: a fresh count
    Run(1.125f);
    EXPECT_THAT(ends, ElementsAre(1.0f, 2.0f, 1.0f));
}

TEST_F(AnimControllerTest, ARequestWithTransitionTimeWaitsForTheStateAndThenTheTime) {
    Motion().Play(IDLE);
    // The transition time is spent twice, first by the animator's fade and then by the
    // controller's own wait, so 0.25 s here delays the change by about 0.5 s.
    Motion().Play(ATTACK, {}, false, false, 0.25f);
    EXPECT_TRUE(Motion().IsFixedTransitionDurationWaiting());
    EXPECT_EQ(Motion().CurrentState(), IDLE);
    // Frames 1-2: the animator fades (0.25 s); frames 3-4: the controller counts 0.25 s; frame 5: current.
    for (int frame = 1; frame <= 4; ++frame) {
        engine->Step(0.125f);
        EXPECT_TRUE(Motion().IsFixedTransitionDurationWaiting()) << frame;
        EXPECT_EQ(Motion().CurrentState(), IDLE) << frame;
    }
    // The animator has already arrived while the controller still reports IDLE; the two may not be
    // assumed to switch together.
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Attack"));
    engine->Step(0.125f);
    EXPECT_FALSE(Motion().IsFixedTransitionDurationWaiting());
    EXPECT_EQ(Motion().CurrentState(), ATTACK);
}

TEST_F(AnimControllerTest, AnImmediateRequestIsCurrentWhileTheAnimatorStillFades) {
    Motion().Play(IDLE);
    Motion().Play(WALK, EndLogger(), false, true, 0.5f);
    EXPECT_EQ(Motion().CurrentState(), WALK);
    EXPECT_FALSE(Motion().IsFixedTransitionDurationWaiting());
    EXPECT_TRUE(animator->IsInTransition(0));
    // Half of the 0.5 s fade, so the animator's current state is still Idle and its time must not
    // be taken for WALK's.
    Run(0.25f);
    EXPECT_TRUE(ends.empty()) << "no pass is counted while the animator shows the source";
}

TEST_F(AnimControllerTest, TheNoneStateAndUnnamedMotionsAreHandledQuietly) {
    Motion().Play(WALK, EndLogger());
    eng::Log::Capture cap;
    // A motion without a table entry is ignored, whereas NONE has an entry with an empty name: it
    // clears the current motion and leaves the animator alone.
    Motion().Play(UNNAMED);
    EXPECT_EQ(Motion().CurrentState(), WALK) << "the old request stays current";
    Motion().Play(NONE);
    EXPECT_EQ(Motion().CurrentState(), NONE);
    EXPECT_EQ(Motion().GetCurrentAnimationState(), WALK) << "the empty state name changes nothing";
    EXPECT_EQ(cap.Count(eng::LogLevel::Warning), 0) << cap.Dump();
    // Walk goes on looping past 1.0 in the animator, so its old callback would be logged here if
    // NONE had not dropped it.
    Run(2.0f);
    EXPECT_TRUE(ends.empty()) << "nothing current: no passes";
}

TEST_F(AnimControllerTest, RequestsWhileTheObjectIsInactiveAreDropped) {
    Motion().Play(WALK);
    Run(0.5f);
    unit->SetActive(false);
    // The request is dropped, not queued: after reactivation the animator is still in Walk at the
    // 0.5 reached by the four frames before.
    Motion().Play(ATTACK);
    EXPECT_EQ(Motion().CurrentState(), WALK);
    unit->SetActive(true);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Walk"));
    EXPECT_FLOAT_EQ(T(), 0.5f) << "the animator kept its state";
}

TEST_F(AnimControllerTest, RandomStartsGiveEveryCallItsOwnSpeed) {
    auto speeds = [&] {
        std::vector<float> out;
        for (int i = 0; i < 8; ++i) {
            // Force is needed because WALK is already current from the second call on. The speed
            // of 3 passed here gives way to the random one.
            Motion().Play(WALK, {}, true, false, 0, false, true, 3.0f);
            out.push_back(animator->speed());
        }
        return out;
    };
    eng::Random::InitState(7);
    const std::vector<float> first = speeds();
    for (float s : first) {
        EXPECT_GE(s, AnimController<int>::ANIM_SPEED_RAND_RANGE_MIN);
        EXPECT_LE(s, AnimController<int>::ANIM_SPEED_RAND_RANGE_MAX);
    }
    // Asks for more than four different values out of eight, which leaves room for a few equal
    // draws.
    EXPECT_GT(std::set<float>(first.begin(), first.end()).size(), 4u);
    // Seeding again right before the second batch restarts the sequence, so the eight draws must
    // match in order.
    eng::Random::InitState(7);
    EXPECT_EQ(speeds(), first) << "reproducible from the seed";
    Motion().Play(IDLE, {}, false, false, 0, false, false, 1.5f);
    EXPECT_FLOAT_EQ(animator->speed(), 1.5f);
}

TEST_F(AnimControllerTest, RootMotionAndLayerWeightReachTheAnimator) {
    Motion().Play(WALK, {}, false, false, 0, true);
    EXPECT_TRUE(animator->applyRootMotion());
    // A second controller on the same animator, bound to layer 1. Two motions share the name
    // "Wave", so the way back from name to motion is ambiguous and table order decides.
    AnimController<int> upper(animator, NONE, {{NONE, ""}, {1, "Wave"}, {2, "Wave"}}, 1, true);
    upper.SetWeight(0.3f);
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(1), 0.3f);
    EXPECT_EQ(upper.GetCurrentAnimationState(), 1) << "the first motion with the shown name";
    EXPECT_EQ(upper.Layer(), 1);
}

// ---- SimpleAnim ----

class SimpleAnimTest : public test::EngineTest {
protected:
    // Boots with the fixture folder in place of the base class's SetUp, because the prefab and its
    // clips are loaded from there.
    void SetUp() override {
        Boot(test::HeadlessConfig({test::FixturesDir() + "/anim"}));
        auto prefab = eng::Resources::Load<eng::Prefab>("Prefabs/Flag");
        ASSERT_TRUE(prefab);
        flag = eng::Instantiate(prefab->root());
        anim = flag->GetComponent<SimpleAnim>();
        ASSERT_NE(anim, nullptr);
    }
    // The mixer has one input per clip, in clip order: input 0 is Bob and input 1 is Nod. Weights
    // choose which one is heard.
    eng::Playable Mixer() const { return anim->graph().GetOutput(0).GetSourcePlayable(); }
    eng::GameObject* flag = nullptr;
    SimpleAnim* anim = nullptr;
};

TEST_F(SimpleAnimTest, ThePlayOnCreateClipStartsBeforeTheFirstFrame) {
    EXPECT_EQ(anim->CurrentClip(), nullptr);
    // One step both starts the clip and advances it, so its time is already 0.25 afterwards.
    engine->Step(0.25f);
    EXPECT_TRUE(anim->graph().IsPlaying());
    EXPECT_EQ(anim->CurrentClip(), eng::Resources::Load<eng::AnimationClip>("Animations/Nod"));
    eng::PlayableOutput out = anim->graph().GetOutput(0);
    EXPECT_EQ(out.name(), "output");
    EXPECT_EQ(out.target(), flag->GetComponent<eng::Animator>());
    eng::Playable mixer = Mixer();
    ASSERT_EQ(mixer.GetInputCount(), 2);
    EXPECT_FLOAT_EQ(mixer.GetInputWeight(0), 0.0f);
    EXPECT_FLOAT_EQ(mixer.GetInputWeight(1), 1.0f);
    EXPECT_DOUBLE_EQ(mixer.GetInput(1).GetTime(), 0.25);
    float roll = flag->transform()->Find("Body/Head")->localEulerAngles().z;
    EXPECT_NEAR(roll, 22.5f, 1e-3f) << "the nod is posed";
}

TEST_F(SimpleAnimTest, PlayRestartsTheChosenClipAndSilencesTheOthers) {
    engine->Step(0.25f);
    eng::Playable mixer = Mixer();
    // Speed applies to the running clip's input: 0.25 s at speed 2 adds 0.5, which takes its time
    // from 0.25 to 0.75.
    anim->SetSpeed(2.0f);
    EXPECT_FLOAT_EQ(mixer.GetInput(1).GetSpeed(), 2.0f);
    engine->Step(0.25f);
    EXPECT_DOUBLE_EQ(mixer.GetInput(1).GetTime(), 0.75);

    anim->Play(0);
    EXPECT_EQ(anim->CurrentClip(), eng::Resources::Load<eng::AnimationClip>("Animations/Bob"));
    EXPECT_DOUBLE_EQ(mixer.GetInput(0).GetTime(), 0.0);
    EXPECT_DOUBLE_EQ(mixer.GetInput(1).GetTime(), 0.75) << "the others keep their time";
    EXPECT_FLOAT_EQ(mixer.GetInput(1).GetSpeed(), 1.0f) << "every input back to speed 1";
    EXPECT_FLOAT_EQ(mixer.GetInputWeight(0), 1.0f);
    EXPECT_FLOAT_EQ(mixer.GetInputWeight(1), 0.0f);
    engine->Step(0.25f);
    EXPECT_FLOAT_EQ(flag->transform()->Find("Body")->localPosition().y, 0.5f);

    anim->Play(9);  // past the end: the current clip restarts
    // Bob had reached 0.25 in the step above, so a time of 0 shows a real restart and not an
    // ignored call.
    EXPECT_EQ(anim->CurrentClip(), eng::Resources::Load<eng::AnimationClip>("Animations/Bob"));
    EXPECT_DOUBLE_EQ(mixer.GetInput(0).GetTime(), 0.0);

    eng::Log::Capture cap;
    // A negative index is treated differently from one past the end: it logs a warning, and the
    // current clip keeps its weight.
    anim->Play(-1);
    EXPECT_TRUE(cap.Contains(eng::LogLevel::Warning, "clip index -1")) << cap.Dump();
    EXPECT_FLOAT_EQ(mixer.GetInputWeight(0), 1.0f);
}

TEST_F(SimpleAnimTest, StopFreezesRandomSpeedsStayInRangeAndDestroyEndsTheGraph) {
    engine->Step(0.25f);
    eng::Playable mixer = Mixer();
    for (int i = 0; i < 5; ++i) {
        anim->SetAnimationRandSpeed();
        EXPECT_GE(mixer.GetInput(1).GetSpeed(), SimpleAnim::ANIM_SPEED_RAND_RANGE_MIN);
        EXPECT_LE(mixer.GetInput(1).GetSpeed(), SimpleAnim::ANIM_SPEED_RAND_RANGE_MAX);
    }
    anim->Stop();
    EXPECT_FALSE(anim->graph().IsPlaying());
    // Taken after Stop, so the step that follows would reveal any time still being added.
    const double t = mixer.GetInput(1).GetTime();
    engine->Step(0.25f);
    EXPECT_DOUBLE_EQ(mixer.GetInput(1).GetTime(), t);
    anim->Play(1);
    EXPECT_TRUE(anim->graph().IsPlaying()) << "Play starts the graph again";

    auto* animation = engine->GetSubsystem<eng::AnimationSystem>();
    EXPECT_EQ(animation->graphCount(), 1u);
    eng::Object::Destroy(flag);
    // Gives the destruction a frame to take effect before the graphs are counted.
    engine->Step();
    EXPECT_EQ(animation->graphCount(), 0u);
    // The mixer handle was taken while the graph existed and can still be asked afterwards; it
    // reports that its playable is gone.
    EXPECT_FALSE(mixer.IsValid());
}

}  // namespace
