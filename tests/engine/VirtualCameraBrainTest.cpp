// The camera brain: which virtual camera it follows, cuts and blends between cameras, the default blend,
// the camera-cut event and the lens of the real camera.
#include "engine/camera/CameraBlendDefinition.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/CameraRig.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/render/Camera.h"
#include "tests/EngineFixture.h"

#include <gmock/gmock.h>

namespace {

using eng::CameraBlendDefinition;
using Style = eng::CameraBlendDefinition::Style;
using eng::VirtualCamera;

// Puts the real camera and the brain on one object, and records the brain's cuts and camera
// changes for the tests to compare.
class VirtualCameraBrainTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto* go = eng::GameObject::Create("Main Camera");
        camera = go->AddComponent<eng::Camera>();
        brain = go->AddComponent<eng::CameraBrain>();
        // Subscribed before any virtual camera exists, so the cut to the first camera is counted
        // as well.
        brain->CameraCutEvent.Add([this](eng::CameraBrain* b) {
            EXPECT_EQ(b, brain);
            ++cuts;
        });
        brain->CameraActivatedEvent.Add([this](VirtualCamera* in, VirtualCamera* out) {
            changes.push_back({in, out});
        });
    }
    // A still virtual camera at `x` on the x axis.
    VirtualCamera* Cam(const char* name, int priority, float x, float fov = 60.0f) {
        auto* go = eng::GameObject::Create(name);
        go->transform()->SetPosition({x, 0, 0});
        // Cameras count as activated in the order of these calls, which decides between equal
        // priorities.
        auto* v = go->AddComponent<VirtualCamera>();
        v->SetPriority(priority);
        eng::LensSettings lens;
        lens.m_FieldOfView = fov;
        v->SetLens(lens);
        return v;
    }
    // The brain sits on the real camera's object, so this is the view's position after blending,
    // not that of a virtual camera.
    float X() const { return brain->transform()->position().x; }

    eng::Camera* camera = nullptr;
    eng::CameraBrain* brain = nullptr;
    int cuts = 0;
    // Pairs of the incoming and the outgoing camera; the outgoing one is null when there was none.
    std::vector<std::pair<VirtualCamera*, VirtualCamera*>> changes;
};

TEST_F(VirtualCameraBrainTest, TheHighestPriorityWinsAndTiesGoToTheLatestActivated) {
    VirtualCamera* a = Cam("A", 10, 1);
    VirtualCamera* b = Cam("B", 10, 2);
    VirtualCamera* c = Cam("C", 5, 3);
    // The rig answers at once, so this test needs no Step between changes.
    auto* rig = engine->GetSubsystem<eng::CameraRig>();
    EXPECT_EQ(rig->TopCamera(), b);
    a->gameObject()->SetActive(false);
    a->gameObject()->SetActive(true);
    EXPECT_EQ(rig->TopCamera(), a) << "reactivated last";
    a->SetEnabled(false);
    b->gameObject()->SetActive(false);
    EXPECT_EQ(rig->TopCamera(), c) << "off cameras are ignored";
    // A negative priority does not switch a camera off: C is the only one left and still wins.
    c->SetPriority(-3);
    EXPECT_EQ(rig->TopCamera(), c);
    c->SetEnabled(false);
    EXPECT_EQ(rig->TopCamera(), nullptr);
}

TEST_F(VirtualCameraBrainTest, TheFirstCameraIsACutWhateverTheDefaultBlend) {
    EXPECT_EQ(brain->defaultBlend(), CameraBlendDefinition(Style::EaseInOut, 2.0f));
    VirtualCamera* a = Cam("A", 10, 4);
    EXPECT_EQ(brain->ActiveVirtualCamera(), nullptr) << "the brain decides after LateUpdate";
    engine->Step();
    EXPECT_EQ(brain->ActiveVirtualCamera(), a);
    EXPECT_FALSE(brain->IsBlending());
    EXPECT_EQ(cuts, 1);
    EXPECT_FLOAT_EQ(X(), 4.0f);
    ASSERT_EQ(changes.size(), 1u);
    // The cast gives the pair the same type as the recorded one; a bare nullptr would deduce
    // another type.
    EXPECT_EQ(changes[0], std::make_pair(a, static_cast<VirtualCamera*>(nullptr)));
    engine->Step();
    EXPECT_EQ(cuts, 1) << "no change, no event";
    EXPECT_EQ(brain->OutputCamera(), camera);
}

TEST_F(VirtualCameraBrainTest, ABlendMovesFromTheOldCameraToTheNewOverItsTime) {
    VirtualCamera* a = Cam("A", 10, 0, 40);
    engine->Step(0.25f);
    brain->SetDefaultBlend({Style::Linear, 1.0f});
    VirtualCamera* b = Cam("B", 20, 8, 80);
    // The step that notices the new camera starts the blend at weight 0, so B is active while the
    // picture is still A's.
    engine->Step(0.25f);
    EXPECT_TRUE(brain->IsBlending());
    EXPECT_EQ(brain->ActiveVirtualCamera(), b) << "the destination is active at once";
    EXPECT_TRUE(brain->IsLive(a));
    EXPECT_FLOAT_EQ(X(), 0.0f) << "the change frame still shows the old view";
    // Each step adds 0.25 s of a 1 s blend. At weight 0.25 the camera stands at 8 * 0.25 = 2 with
    // a field of view of 40 + 40 * 0.25 = 50.
    for (float w : {0.25f, 0.5f, 0.75f}) {
        engine->Step(0.25f);
        const auto blend = brain->ActiveBlend();
        EXPECT_EQ(blend.from, a);
        EXPECT_EQ(blend.to, b);
        EXPECT_FLOAT_EQ(blend.duration, 1.0f);
        EXPECT_FLOAT_EQ(blend.weight, w);
        EXPECT_FLOAT_EQ(X(), 8.0f * w);
        EXPECT_FLOAT_EQ(camera->fieldOfView(), 40.0f + 40.0f * w) << "the lens blends too";
    }
    // The fourth quarter completes the blend, and A stops being live in that same step.
    engine->Step(0.25f);
    EXPECT_FALSE(brain->IsBlending());
    EXPECT_FALSE(brain->IsLive(a));
    EXPECT_FLOAT_EQ(X(), 8.0f);
    EXPECT_FLOAT_EQ(camera->fieldOfView(), 80.0f);
    EXPECT_EQ(cuts, 1) << "only the first camera was a cut";
    EXPECT_EQ(changes.back(), std::make_pair(b, a));
}

TEST_F(VirtualCameraBrainTest, TheBlendOfAChangeIsTheDefaultAtThatMomentAndCutsRaiseTheEvent) {
    VirtualCamera* a = Cam("A", 10, 0);
    engine->Step(0.25f);
    brain->SetDefaultBlend({Style::EaseOut, 0.0f});  // a zero time is a cut
    // Dropping A to 0 lets B win with a priority of only 5.
    a->SetPriority(0);
    VirtualCamera* b = Cam("B", 5, 8);
    engine->Step(0.25f);
    EXPECT_EQ(brain->ActiveVirtualCamera(), b);
    EXPECT_FALSE(brain->IsBlending());
    EXPECT_EQ(cuts, 2);
    EXPECT_FLOAT_EQ(X(), 8.0f);

    brain->SetDefaultBlend({Style::EaseInOut, 1.0f});
    a->SetPriority(50);
    engine->Step(0.25f);
    // The running blend keeps the style and time it began with; otherwise this step would jump
    // straight to A.
    brain->SetDefaultBlend({Style::Cut, 0.0f});  // for the next change: the running blend goes on
    engine->Step(0.25f);
    EXPECT_TRUE(brain->IsBlending());
    // Ease-in-out follows 3t² - 2t³: at t = 0.25 that is 0.1875 - 0.03125 = 0.15625. The blend
    // runs from B at 8 to A at 0, so x is 8 * 0.84375 = 6.75.
    EXPECT_FLOAT_EQ(brain->ActiveBlend().weight, 0.15625f) << "ease-in-out a quarter of the way";
    EXPECT_FLOAT_EQ(X(), 8.0f * (1.0f - 0.15625f));
    EXPECT_EQ(cuts, 2);
}

TEST_F(VirtualCameraBrainTest, AnInterruptedBlendStartsFromTheViewShownThen) {
    Cam("A", 10, 0);
    engine->Step(0.25f);
    brain->SetDefaultBlend({Style::Linear, 1.0f});
    Cam("B", 20, 8);
    // This step only starts the blend; the next two take it to weight 0.5 and x to 4, halfway to
    // B.
    engine->Step(0.25f);
    engine->Step(0.25f);
    engine->Step(0.25f);
    EXPECT_FLOAT_EQ(X(), 4.0f);
    VirtualCamera* c = Cam("C", 30, 24);
    engine->Step(0.25f);
    // The blend was cut short between two cameras, so its start is no single camera and `from` is
    // null.
    EXPECT_EQ(brain->ActiveBlend().from, nullptr) << "blending from a frozen view";
    EXPECT_EQ(brain->ActiveBlend().to, c);
    EXPECT_FLOAT_EQ(X(), 4.0f);
    engine->Step(0.25f);
    // The new blend covers the 20 units from the frozen 4 to C at 24; a quarter of it gives 9.
    EXPECT_FLOAT_EQ(X(), 4.0f + 20.0f * 0.25f);
}

TEST_F(VirtualCameraBrainTest, WithoutAnyCameraTheViewStaysAndTheNextCameraIsACut) {
    VirtualCamera* a = Cam("A", 10, 3);
    engine->Step();
    a->gameObject()->SetActive(false);
    engine->Step();
    EXPECT_EQ(brain->ActiveVirtualCamera(), nullptr);
    // With no camera to follow, the brain leaves the real camera where A last put it.
    EXPECT_FLOAT_EQ(X(), 3.0f);
    Cam("B", 1, 6);
    engine->Step();
    // Although the default blend has a duration, B arrives as a cut, because there is no active
    // camera to blend from.
    EXPECT_EQ(cuts, 2);
    EXPECT_FLOAT_EQ(X(), 6.0f);
}

TEST(CameraBlendDefinitionTest, StylesShapeTheProgress) {
    struct Case {
        Style style;
        float at25, at50;
    };
    // The values fit 2t² - t³ for EaseIn: at 0.25 that is 0.125 - 0.015625 = 0.109375. EaseOut is
    // its mirror image, so at 0.5 it gives 1 - 0.375 = 0.625.
    const Case cases[] = {
        {Style::Linear, 0.25f, 0.5f},       {Style::EaseInOut, 0.15625f, 0.5f},
        {Style::EaseIn, 0.109375f, 0.375f}, {Style::EaseOut, 0.296875f, 0.625f},
        {Style::Cut, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        CameraBlendDefinition d(c.style, 1.0f);
        EXPECT_FLOAT_EQ(d.Evaluate(0.25f), c.at25) << static_cast<int>(c.style);
        EXPECT_FLOAT_EQ(d.Evaluate(0.5f), c.at50) << static_cast<int>(c.style);
        EXPECT_FLOAT_EQ(d.Evaluate(1.0f), 1.0f);
        EXPECT_FLOAT_EQ(d.Evaluate(2.0f), 1.0f) << "clamped";
        // Cut is left out because it is not expected to start at zero: it is already at 1 a
        // quarter of the way in.
        if (c.style != Style::Cut) {
            EXPECT_FLOAT_EQ(d.Evaluate(0.0f), 0.0f);
        }
        EXPECT_EQ(d.IsCut(), c.style == Style::Cut);
        // A duration of zero makes a cut of every style.
        EXPECT_TRUE(CameraBlendDefinition(c.style, 0.0f).IsCut());
    }
}

}  // namespace
