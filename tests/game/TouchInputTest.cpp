// Touch input: the drag reader the player group steers with (GameInput) and the tap / swipe / flick
// classifier (TouchController), both fed through the engine's pointer injection as a finger would.
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/resources/Resources.h"
#include "src/common/GameInput.h"
#include "src/common/TouchController.h"
#include "src/common/TouchParam.h"
#include "tests/EngineFixture.h"

#include <gmock/gmock.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

namespace {

using Common::TouchManagment::TouchController;
using Common::TouchManagment::TouchParam;
using TouchType = TouchController::TouchType;
using eng::Input;
using eng::Vector2;

// ---------------------------------------------------------------------------------------------------
// GameInput

class GameInputTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A round density keeps the expected values simple: 100 px are 0.25 inches and 40 px are
        // 0.1.
        eng::Screen::SetDpi(400.0f);
        // Without this the reader reports no taps and a zero delta, as the inactive test below
        // shows.
        input.SetIsActive(true);
    }
    // One frame with the given pointer events, then the owner's read.
    void Frame() {
        // The engine frame comes first because it takes in the injected event. Reading before it
        // would still see the pointer state of the frame before.
        Frames(1);
        input.InputUpdate();
    }
    void Down(Vector2 p) {
        // The second argument marks the pointer as a finger. A mouse is measured on a different
        // scale, so tests that need one inject the event themselves.
        Input::InjectPointerDown(p, true);
        Frame();
    }
    void Move(Vector2 p) {
        Input::InjectPointerMove(p);
        Frame();
    }
    void Up(Vector2 p) {
        Input::InjectPointerUp(p);
        Frame();
    }
    GameInput input;
};

TEST_F(GameInputTest, ADragIsMeasuredInInchesFrameByFrame) {
    Down({100, 300});
    EXPECT_TRUE(input.IsTap());
    EXPECT_TRUE(input.IsTapDown());
    EXPECT_EQ(input.GetDelta(), Vector2(0.0f));
    EXPECT_EQ(input.TapDownPos(), eng::Vector3(100, 300, 0));

    Move({200, 260});  // 100 px right and 40 px down on a 400 dpi screen
    EXPECT_FALSE(input.IsTapDown());
    EXPECT_FLOAT_EQ(input.GetDelta().x, 0.25f);
    // Screen y grows upwards, so going from 300 to 260 is negative: -40 / 400 = -0.1.
    EXPECT_FLOAT_EQ(input.GetDelta().y, -0.1f);
    // After a single move the previous position and the press position are the same point. They
    // part from the next frame on, since one follows the pointer and the other stays until the
    // release.
    EXPECT_EQ(input.BeforeTapPos(), eng::Vector3(100, 300, 0));
    EXPECT_EQ(input.TapDownPos(), eng::Vector3(100, 300, 0));

    Frame();  // held still
    EXPECT_TRUE(input.IsTap());
    // The delta is the step since the last frame, not the distance from the press, so holding
    // still gives zero although the finger is 100 px away from where it started.
    EXPECT_EQ(input.GetDelta(), Vector2(0.0f));

    Up({200, 260});
    EXPECT_FALSE(input.IsTap());
    EXPECT_TRUE(input.IsTapUp());
    EXPECT_EQ(input.GetDelta(), Vector2(0.0f));
    // A release sets the positions back to zero, so a caller that needs the last point has to read
    // it before then.
    EXPECT_EQ(input.TapPos(), eng::Vector3(0.0f));
    EXPECT_EQ(input.TapDownPos(), eng::Vector3(0.0f));
}

TEST_F(GameInputTest, TheFrameOfAPressGivesNoDeltaWhereverTheFingerLands) {
    Down({100, 100});
    Up({100, 100});
    // Measured from that zero, this press would give a jump of 500 / 400 = 1.25 inches across and
    // 900 / 400 = 2.25 up.
    Down({500, 900});  // far from the zero left by the release
    EXPECT_EQ(input.GetDelta(), Vector2(0.0f));
    Move({540, 900});
    EXPECT_FLOAT_EQ(input.GetDelta().x, 0.1f);
}

TEST_F(GameInputTest, WhileInactiveNothingIsTappedAndSwitchingOnMidHoldCausesNoJump) {
    input.SetIsActive(false);
    Down({100, 100});
    EXPECT_FALSE(input.IsTap());
    EXPECT_EQ(input.GetDelta(), Vector2(0.0f));
    Move({300, 100});
    EXPECT_FALSE(input.IsTap());
    EXPECT_EQ(input.TapPos(), eng::Vector3(300, 100, 0)) << "the positions follow the pointer";
    // While inactive the previous position is kept level with the current one. That leaves nothing
    // to catch up on when the reader is switched on.
    EXPECT_EQ(input.BeforeTapPos(), eng::Vector3(300, 100, 0));

    input.SetIsActive(true);
    Move({340, 100});
    // The tap counts as held although the press itself came while the reader was inactive; no new
    // press is needed.
    EXPECT_TRUE(input.IsTap());
    EXPECT_FLOAT_EQ(input.GetDelta().x, 0.1f) << "40 px, not the 240 px since the press";
}

TEST_F(GameInputTest, AScreenWithoutADensityFallsBackToAPhoneWideShortSide) {
    struct Case {
        float dpi;
        int width, height;
        float expectedDpi;
    };
    // NaN needs its own case because comparisons such as `dpi <= 0` are false for it, so a plain
    // range check would let it through and spoil the deltas.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (Case c : {Case{0.0f, 1080, 1920, 1080 / 2.7f}, Case{0.0f, 1920, 1080, 1080 / 2.7f},
                   Case{0.0f, 540, 960, 200.0f}, Case{-3.0f, 1080, 1920, 1080 / 2.7f},
                   Case{nan, 1080, 1920, 1080 / 2.7f}, Case{0.0f, 0, 0, GameInput::FALLBACK_DPI},
                   Case{326.0f, 0, 0, 326.0f}}) {
        eng::Screen::SetDpi(c.dpi);
        eng::Screen::SetSize(c.width, c.height);
        EXPECT_FLOAT_EQ(GameInput::ScreenDpi(), c.expectedDpi)
            << c.dpi << " dpi, " << c.width << "x" << c.height;
    }

    eng::Screen::SetDpi(0.0f);
    eng::Screen::SetSize(1080, 1920);
    Down({100, 100});
    Move({200, 100});
    EXPECT_FLOAT_EQ(input.GetDelta().x, 0.25f) << "100 px on a 1080 px wide phone";
    // The pointer did not move in y, so dividing by the density of 0 would give 0 / 0, which is
    // NaN.
    EXPECT_TRUE(std::isfinite(input.GetDelta().y));
}

TEST_F(GameInputTest, AMouseDragIsMeasuredAgainstTheWindowAsAFingerIsAgainstAPhone) {
    // The same share of the screen's width moves the group as far with a mouse on a desktop window as
    // with a finger on a phone; a finger keeps the screen's own inches.
    struct Case {
        const char* name;
        bool touch;
        int width, height;
        float dpi, pixels, inches;
    };
    // A mouse takes its scale from the shorter side of the window even when a density is set: 540
    // / 2.7 = 200, and 54 / 200 = 0.27. The finger uses the given density: 108 / 400 = 0.27 on the
    // phone and 96 / 96 = 1 on the monitor. A mouse without a window size falls back to the
    // density as well.
    for (Case c : {Case{"finger on a 400 dpi phone, a tenth of its width", true, 1080, 1920, 400, 108, 0.27f},
                   Case{"mouse on a 540x960 window, a tenth of its width", false, 540, 960, 96, 54, 0.27f},
                   Case{"mouse on a wide window: its shorter side counts", false, 1920, 1080, 96, 108, 0.27f},
                   Case{"finger on a 96 dpi touch monitor", true, 540, 960, 96.0f, 96, 1.0f},
                   Case{"mouse without a known window size", false, 0, 0, 96.0f, 96, 1.0f}}) {
        eng::Screen::SetSize(c.width, c.height);
        eng::Screen::SetDpi(c.dpi);
        // Injected directly, because Down() marks the pointer as a finger.
        Input::InjectPointerDown({100, 300}, c.touch);
        Frame();
        Move({100 + c.pixels, 300});
        EXPECT_NEAR(input.GetDelta().x, c.inches, 1e-5f) << c.name;
        // The same reader serves all the cases, so the drag has to end here for the next one to
        // begin with a fresh press.
        Up({100 + c.pixels, 300});
    }
}

// ---------------------------------------------------------------------------------------------------
// TouchController

// Runs every case once with a touch screen (touch 0 phases) and once with a mouse.
class TouchControllerTest : public test::EngineTest, public testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Set before the controller is created, so that it sees the chosen kind of input from its
        // first frame on.
        engine->input().touchSupported = GetParam();
        controller = eng::GameObject::Create("Touch")->AddComponent<TouchController>();
    }
    bool touch() const { return GetParam(); }
    void Down(Vector2 p) {
        Input::InjectPointerDown(p, touch());
        // Unlike GameInput, the controller is a component and is updated by the engine frame
        // itself, so no separate read follows.
        Frames(1);
    }
    void Move(Vector2 p) {
        Input::InjectPointerMove(p);
        Frames(1);
    }
    void Hold(int frames) { Frames(frames); }
    void Up(Vector2 p) {
        Input::InjectPointerUp(p);
        Frames(1);
    }
    // A touch from `from` that moves straight to `to` over `heldFrames` frames, then lifts there.
    void Stroke(Vector2 from, Vector2 to, int heldFrames) {
        // The press and the release take a frame each in addition to `heldFrames`, but the
        // measured time covers just the held ones: 15 frames at 60 per second are 0.25 s.
        Down(from);
        // Counting from 1 makes the last step land exactly on `to`, so the release adds no further
        // movement. With zero held frames the loop is skipped, and with it the division.
        for (int i = 1; i <= heldFrames; ++i)
            Move(from + (to - from) * (static_cast<float>(i) / heldFrames));
        Up(to);
    }
    TouchController* controller = nullptr;
};

// The generator turns the flag into a readable test name, so a failure shows at once which kind of
// pointer it belongs to.
INSTANTIATE_TEST_SUITE_P(Pointer, TouchControllerTest, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "Touch" : "Mouse";
                         });

TEST_P(TouchControllerTest, PressHoldAndReleaseAreReportedInTheirFrames) {
    Frames(1);
    EXPECT_FALSE(controller->IsTouch());
    EXPECT_FALSE(controller->IsTouchDown() || controller->IsTouching() || controller->IsTouchUp());

    Down({100, 100});
    EXPECT_TRUE(controller->IsTouch());
    EXPECT_TRUE(controller->IsTouchDown());
    // A touch begins as a tap and becomes something else only once it has moved far enough.
    EXPECT_EQ(controller->GetCurrentTouchType(), TouchType::Tap);
    EXPECT_EQ(controller->GetTouchStartPosition(), Vector2(100, 100));

    Hold(1);
    EXPECT_TRUE(controller->IsTouching());
    EXPECT_FALSE(controller->IsTouchDown());
    // The frame of the press counts as time zero, so one held frame later the time is 1/60 s.
    EXPECT_FLOAT_EQ(controller->GetTouchTime(), 1.0f / 60.0f);

    Move({120, 90});
    EXPECT_TRUE(controller->IsTouching());
    // The direction keeps its signs while the range holds the absolute distance on each axis, so
    // (20, -10) becomes (20, 10).
    EXPECT_EQ(controller->GetSwipeDirection(), Vector2(20, -10));
    EXPECT_EQ(controller->GetSwipeRange(), Vector2(20, 10));
    EXPECT_EQ(controller->GetTouchSwipePosition(), Vector2(120, 90));

    Up({120, 90});
    EXPECT_TRUE(controller->IsTouchUp());
    EXPECT_FALSE(controller->IsTouching());
    EXPECT_EQ(controller->GetTouchEndPosition(), Vector2(120, 90));
}

TEST_P(TouchControllerTest, AQuickLongEnoughStrokeIsAFlickAndASlowOneIsNot) {
    // 30 px is exactly the minimum flick range, so this stroke also shows that the limit itself
    // counts as enough.
    Stroke({100, 100}, {130, 100}, 15);  // 0.25 s, 30 px right
    EXPECT_NEAR(controller->GetTouchTime(), 0.25f, 1e-4f);
    EXPECT_EQ(controller->GetTouchType(), TouchType::Flick);
    EXPECT_FLOAT_EQ(controller->GetFlickAngle(), 90.0f);
    EXPECT_EQ(controller->GetFlickRange(), Vector2(30, 0));

    // A result lasts for the frame of the release, so code that reacts to a flick has to read it
    // in that frame.
    Frames(1);  // the results are cleared at the start of the next frame
    EXPECT_EQ(controller->GetTouchType(), TouchType::None);
    EXPECT_EQ(controller->GetFlickAngle(), 0.0f);
    EXPECT_EQ(controller->GetFlickRange(), Vector2(0.0f));
    EXPECT_EQ(controller->GetTouchTime(), 0.0f);
    EXPECT_EQ(controller->GetTouchEndPosition(), Vector2(130, 100)) << "positions stay";

    // 19 / 60 is just over the limit of 0.3 s. The 30 px are also under the swipe range of 50,
    // which leaves a tap.
    Stroke({100, 100}, {130, 100}, 19);  // 0.317 s
    EXPECT_EQ(controller->GetTouchType(), TouchType::Tap);
    EXPECT_EQ(controller->GetFlickRange(), Vector2(0.0f));
}

TEST_P(TouchControllerTest, FlickAnglesRunClockwiseFromUp) {
    struct Case {
        Vector2 move;
        float angle;
    };
    // The angle grows from up towards the right and stays between 0 and 360: a stroke to the upper
    // left gives 315 rather than -45. The strokes take 3 frames and move 40 px along at least one
    // axis, so they pass the flick limits of 0.3 s and 30 px.
    for (Case c : {Case{{0, 40}, 0.0f}, Case{{40, 0}, 90.0f}, Case{{0, -40}, 180.0f}, Case{{-40, 0}, 270.0f},
                   Case{{40, 40}, 45.0f}, Case{{-40, 40}, 315.0f}}) {
        Stroke({300, 300}, Vector2(300, 300) + c.move, 3);
        EXPECT_EQ(controller->GetTouchType(), TouchType::Flick) << c.move.x << "," << c.move.y;
        EXPECT_NEAR(controller->GetFlickAngle(), c.angle, 1e-3f) << c.move.x << "," << c.move.y;
        Frames(1);
    }
}

TEST_P(TouchControllerTest, ShortStrokesAndStrokesThatComeBackEndAsTaps) {
    // 29 px on both axes is about 41 px along the diagonal, so a limit on the length would call
    // this a flick. The axes are compared one by one.
    Stroke({100, 100}, {129, 129}, 3);  // under the flick range in both x and y
    EXPECT_EQ(controller->GetTouchType(), TouchType::Tap);
    EXPECT_EQ(controller->GetFlickRange(), Vector2(0.0f));
    Frames(1);

    Down({100, 100});
    Move({160, 100});
    EXPECT_EQ(controller->GetCurrentTouchType(), TouchType::Swipe);
    EXPECT_EQ(controller->GetSwipeRange(), Vector2(60, 0));
    // The type is worked out again from the distance between the start and the current point. The
    // farthest point reached is not remembered.
    Move({110, 100});
    EXPECT_EQ(controller->GetCurrentTouchType(), TouchType::Tap) << "back near the start is a tap again";
    Up({110, 100});
    EXPECT_EQ(controller->GetTouchType(), TouchType::Tap);
}

TEST_P(TouchControllerTest, ASwipeStartsAtTheSwipeRangeInEitherAxis) {
    struct Case {
        Vector2 to;
        TouchType type;
    };
    // 49 px on both axes stays a tap although the diagonal is about 69 px, while exactly 50 px on
    // one axis is enough. The downward case works because the distance is taken without its sign.
    for (Case c : {Case{{149, 149}, TouchType::Tap}, Case{{150, 100}, TouchType::Swipe},
                   Case{{100, 50}, TouchType::Swipe}, Case{{60, 140}, TouchType::Tap}}) {
        Down({100, 100});
        Move(c.to);
        EXPECT_EQ(controller->GetCurrentTouchType(), c.type) << c.to.x << "," << c.to.y;
        // 30 frames are 0.5 s, over the flick limit of 0.3 s. Without this wait the strokes of 40
        // px and more would end as flicks.
        Hold(30);  // too slow for a flick: the ending type is the swipe classification
        Up(c.to);
        EXPECT_EQ(controller->GetTouchType(), c.type) << c.to.x << "," << c.to.y;
        Frames(1);
    }
}

TEST_P(TouchControllerTest, RestartingTheTouchMeasuresFromTheCurrentPosition) {
    Down({100, 100});
    Move({200, 100});
    ASSERT_EQ(controller->GetCurrentTouchType(), TouchType::Swipe);
    // This happens while the finger is still down, so the later distances count from (200, 100)
    // instead of the original press.
    controller->UpdateTouchStartPosition();
    EXPECT_EQ(controller->GetTouchStartPosition(), Vector2(200, 100));
    Move({210, 100});
    EXPECT_EQ(controller->GetSwipeDirection(), Vector2(10, 0));
    EXPECT_EQ(controller->GetCurrentTouchType(), TouchType::Tap) << "10 px from the new start";
    // The release comes well within 0.3 s. Measured from the old start the 110 px would be a
    // flick; from the new one the 10 px are a tap.
    Up({210, 100});
    EXPECT_EQ(controller->GetTouchType(), TouchType::Tap);
}

TEST_P(TouchControllerTest, APressAndReleaseWithinOneFrameIsATapNotAStaleFlick) {
    Stroke({100, 100}, {200, 100}, 2);
    ASSERT_EQ(controller->GetTouchType(), TouchType::Flick);
    // Clears the flick before the next press, so that the checks below see what the new touch
    // produced.
    Frames(1);

    // No frame runs between the two events, so the controller meets the press and the release in
    // the same update and gets no held frame in which to measure movement.
    Input::InjectPointerDown({400, 400}, touch());
    Input::InjectPointerUp({400, 400});
    Frames(1);
    EXPECT_EQ(controller->GetTouchType(), TouchType::Tap);
    EXPECT_EQ(controller->GetFlickRange(), Vector2(0.0f));
    EXPECT_EQ(controller->GetTouchStartPosition(), Vector2(400, 400));
    Frames(1);
    EXPECT_EQ(controller->GetTouchType(), TouchType::None);
}

// ---------------------------------------------------------------------------------------------------
// TouchParam

TEST(TouchParamTest, DefaultsAndTheShippedAssetAgree) {
    eng::Engine engine(test::HeadlessConfig());
    // The engine has to be started before the asset is loaded below. This test needs no pointer
    // events, so it sets up its own engine instead of using a fixture.
    ASSERT_TRUE(engine.Start());
    const TouchParam defaults;
    EXPECT_FLOAT_EQ(defaults.FlickMaxTime(), 0.3f);
    EXPECT_EQ(defaults.FlickMinRange(), Vector2(30, 30));
    EXPECT_EQ(defaults.SwipeMinRange(), Vector2(50, 50));

    auto shipped = eng::Resources::Load<TouchParam>("Settings/TouchParam");
    ASSERT_TRUE(shipped);
    // The asset is compared with the defaults and not with fixed numbers, so changing one of the
    // two without the other makes the test fail.
    EXPECT_FLOAT_EQ(shipped->FlickMaxTime(), defaults.FlickMaxTime());
    EXPECT_EQ(shipped->FlickMinRange(), defaults.FlickMinRange());
    EXPECT_EQ(shipped->SwipeMinRange(), defaults.SwipeMinRange());
}

TEST(TouchParamTest, TheControllerUsesTheThresholdsOfItsAsset) {
    const std::string dir = test::TempDir("-assets");
    std::filesystem::create_directories(dir + "/Settings");
    std::filesystem::create_directories(dir + "/Prefabs");
    // The stream is a temporary that is destroyed at the end of the statement. This closes the
    // file and writes it out before the engine reads it.
    std::ofstream(dir + "/Settings/WideTouch.json")
        << R"({"type": "TouchParam", "m_FlickMaxTime": 1.0, "m_FlickMinRange": [100, 100],
              "m_SwipeMinRange": [200, 200]})";
    // The prefab refers to the settings by their path without ".json", in the same form that
    // Resources::Load takes.
    std::ofstream(dir + "/Prefabs/Touch.json") << R"({"objects": [{"id": 1, "name": "Touch",
              "components": [{"type": "TouchController", "m_TouchParam": "Settings/WideTouch"}]}]})";
    // The folder is passed in the configuration, so both files have to exist before anything is
    // loaded from it.
    eng::Engine engine(test::HeadlessConfig({dir}));
    ASSERT_TRUE(engine.Start());
    auto prefab = eng::Resources::Load<eng::Prefab>("Prefabs/Touch");
    ASSERT_TRUE(prefab);
    auto* controller = eng::Instantiate(prefab->root())->GetComponent<TouchController>();
    ASSERT_NE(controller, nullptr);
    EXPECT_FLOAT_EQ(controller->Param().FlickMaxTime(), 1.0f);

    // 150 px in 0.5 s: a swipe and a flick with the default thresholds, neither with these.
    Input::InjectPointerDown({100, 100});
    engine.RunFrames(1);
    Input::InjectPointerMove({250, 100});
    engine.RunFrames(30);
    // 150 px is below the swipe range of 200 from the asset but above the default of 50, so a tap
    // here shows that the asset is in use.
    EXPECT_EQ(controller->GetCurrentTouchType(), TouchType::Tap);
    Input::InjectPointerUp({250, 100});
    engine.RunFrames(1);
    EXPECT_EQ(controller->GetTouchType(), TouchType::Flick) << "100 px within 1 s is a flick here";

    Input::InjectPointerDown({100, 100});
    engine.RunFrames(1);
    Input::InjectPointerMove({190, 100});
    // Two frames are far below either time limit, so the distance alone decides the outcome of
    // this stroke.
    engine.RunFrames(2);
    Input::InjectPointerUp({190, 100});
    engine.RunFrames(1);
    // With the default range of 30 px the same stroke would be a flick.
    EXPECT_EQ(controller->GetTouchType(), TouchType::Tap) << "90 px is under this flick range";
}

}  // namespace
