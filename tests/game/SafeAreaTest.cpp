// Safe-area padding: the rectangle's anchors become the safe area as fractions of the screen, refitted
// when the orientation changes and every frame while it is unknown.
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "src/ui/PaddingSafeArea.h"
#include "tests/EngineFixture.h"

#include <gtest/gtest.h>

namespace {

using eng::DeviceOrientation;
using eng::Screen;
using eng::Vector2;

// Fixture with a portrait screen of 100 by 200 and one rectangle under a canvas. The small round
// size keeps the expected fractions easy to check by hand. The padding component is left out of
// the setup, so that a case can first choose the screen size, safe area and orientation it should
// meet.
class SafeAreaTest : public test::EngineTest {
protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        Screen::SetSize(100, 200);
        Screen::SetOrientation(DeviceOrientation::Portrait);
        // Both objects are created with a RectTransform as their transform; the cast of the
        // child's transform below depends on it.
        auto* canvasGo = eng::GameObject::Create("Canvas", nullptr, eng::RectTransform::StaticType());
        canvasGo->AddComponent<eng::Canvas>();
        auto* go = eng::GameObject::Create("SafeArea", canvasGo->transform(), eng::RectTransform::StaticType());
        rect = static_cast<eng::RectTransform*>(go->transform());
        // Starts from a size that is not zero, so that finding zero later proves the fitting has
        // reset it.
        rect->SetSizeDelta(Vector2(50, 50));
        canvas = canvasGo;
    }
    // Call this after setting up the screen: the frame it runs lets the new component do its first
    // fit with those values.
    void AddPadding() {
        rect->gameObject()->AddComponent<PaddingSafeArea>();
        Frames(1);
    }
    eng::RectTransform* rect = nullptr;
    eng::GameObject* canvas = nullptr;
};

struct AreaCase {
    const char* name;
    eng::Rect safeArea;
    Vector2 anchorMin, anchorMax;
};

class SafeAreaCaseTest : public SafeAreaTest, public testing::WithParamInterface<AreaCase> {};

TEST_P(SafeAreaCaseTest, AnchorsAreTheSafeAreaAsFractionsOfTheScreen) {
    const AreaCase& c = GetParam();
    Screen::SetSafeArea(c.safeArea);
    AddPadding();
    // For the first case the lower edge is 10 / 200 = 0.05 and the upper edge (10 + 180) / 200 =
    // 0.95.
    EXPECT_NEAR(rect->anchorMin().x, c.anchorMin.x, 1e-6f);
    EXPECT_NEAR(rect->anchorMin().y, c.anchorMin.y, 1e-6f);
    EXPECT_NEAR(rect->anchorMax().x, c.anchorMax.x, 1e-6f);
    EXPECT_NEAR(rect->anchorMax().y, c.anchorMax.y, 1e-6f);
    EXPECT_EQ(rect->sizeDelta(), Vector2(0));
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, SafeAreaCaseTest,
    testing::Values(AreaCase{"notch_and_home_bar", {0, 10, 100, 180}, {0, 0.05f}, {1, 0.95f}},
                    AreaCase{"whole_screen", {0, 0, 100, 200}, {0, 0}, {1, 1}},
                    AreaCase{"rounded_corners_sideways", {5, 0, 90, 200}, {0.05f, 0}, {0.95f, 1}}),
    [](const testing::TestParamInfo<AreaCase>& i) { return std::string(i.param.name); });

TEST_F(SafeAreaTest, TheRectangleCoversTheSafeAreaOnAScaledCanvas) {
    Screen::SetSize(1080, 2340);
    canvas->AddComponent<eng::CanvasScaler>();
    Screen::SetSafeArea(eng::Rect(0, 102, 1080, 2130));
    AddPadding();
    // The corners follow from the canvas scale and the new anchors, so the layout has to be
    // brought up to date before they are read.
    eng::UISystem::Current()->UpdateLayout();
    std::array<eng::Vector3, 4> c;
    rect->GetWorldCorners(c);
    // Corners 0 and 2 are opposite: the lower left at y = 102 and the upper right at 102 + 2130 =
    // 2232, in screen pixels despite the canvas scaling.
    EXPECT_NEAR(c[0].x, 0, 1e-2f);
    EXPECT_NEAR(c[0].y, 102, 1e-2f);
    EXPECT_NEAR(c[2].x, 1080, 1e-2f);
    EXPECT_NEAR(c[2].y, 2232, 1e-2f);
}

TEST_F(SafeAreaTest, RefitsOnlyWhenTheOrientationChanges) {
    Screen::SetSafeArea(eng::Rect(0, 10, 100, 180));
    AddPadding();
    // A new safe area alone is not read again while the orientation stays.
    Screen::SetSafeArea(eng::Rect(0, 20, 100, 160));
    Frames(3);
    EXPECT_NEAR(rect->anchorMin().y, 0.05f, 1e-6f);
    // Face up differs from portrait: one refit.
    Screen::SetOrientation(DeviceOrientation::FaceUp);
    Frames(1);
    // The refit reads the area set earlier: 20 / 200 = 0.1 below and (20 + 160) / 200 = 0.9 above.
    EXPECT_NEAR(rect->anchorMin().y, 0.1f, 1e-6f);
    EXPECT_NEAR(rect->anchorMax().y, 0.9f, 1e-6f);
    // A refit to this whole-screen area would move the lower anchor to 0, so a value still at 0.1
    // shows that the area was not read.
    Screen::SetSafeArea(eng::Rect(0, 0, 100, 200));
    Frames(2);
    EXPECT_NEAR(rect->anchorMin().y, 0.1f, 1e-6f) << "still face up: no refit";
}

TEST_F(SafeAreaTest, UnknownOrientationRefitsEveryFrame) {
    Screen::SetOrientation(DeviceOrientation::Unknown);
    Screen::SetSafeArea(eng::Rect(0, 10, 100, 180));
    AddPadding();
    EXPECT_NEAR(rect->anchorMin().y, 0.05f, 1e-6f);
    // The orientation stays the same here, yet a single frame is enough to move the anchor from
    // 0.05 to 20 / 200 = 0.1.
    Screen::SetSafeArea(eng::Rect(0, 20, 100, 160));
    Frames(1);
    EXPECT_NEAR(rect->anchorMin().y, 0.1f, 1e-6f);
}

}  // namespace
