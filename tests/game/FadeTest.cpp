// The screen fade: timing of fades at 4 units of progress per second, fades that restart from where
// they are, the cover that follows the progress and swallows touches while not clear, and FadeOpen.
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/serialize/Reflect.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "src/common/FadeManager.h"
#include "src/common/FadeOpen.h"
#include "src/common/ScreenFadeUI.h"
#include "tests/EngineFixture.h"

#include <gtest/gtest.h>

namespace {

using Common::FadeManagment::FadeManager;
using Common::FadeManagment::FadeOpen;
using Common::FadeManagment::ScreenFadeUI;

class FadeTest : public test::EngineTest {
protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        fade = eng::GameObject::Create("FadeManager")->AddComponent<FadeManager>();
        Frames(1);  // its first frame registers the fade state
    }
    // Frames until the fade ends (at most `limit`); the number of frames it was still fading.
    int FramesWhileFading(int limit = 100) {
        int n = 0;
        while (fade->IsFading() && n < limit) {
            Frames(1);
            ++n;
        }
        return n;
    }
    FadeManager* fade = nullptr;
};

TEST_F(FadeTest, StartsCoveredAndUncoversInAQuarterSecond) {
    EXPECT_EQ(fade->Progress(), 1.0f);
    EXPECT_FALSE(fade->IsFading());
    fade->StartFade(0);
    EXPECT_TRUE(fade->IsFading()) << "fading at once";
    // 0.25 s at 60 frames a second: 15 frames of progress, then one more frame to report the end.
    int reached = -1;
    for (int frame = 1; frame <= 30 && fade->IsFading(); ++frame) {
        Frames(1);
        if (reached < 0 && fade->Progress() == 0.0f) reached = frame;
        if (reached > 0 && frame == reached) {
            EXPECT_TRUE(fade->IsFading()) << "false one frame later";
        }
    }
    EXPECT_GE(reached, 15);
    EXPECT_LE(reached, 16);
    EXPECT_FALSE(fade->IsFading());
    EXPECT_EQ(fade->Progress(), 0.0f);
}

TEST_F(FadeTest, ProgressMovesLinearly) {
    fade->StartFade(0);
    Frames(6);  // 0.1 s
    EXPECT_NEAR(fade->Progress(), 0.6f, 1e-4f);
}

TEST_F(FadeTest, FadeToTheCurrentProgressDoesNothing) {
    fade->StartFade(1);
    EXPECT_FALSE(fade->IsFading());
    EXPECT_EQ(fade->Progress(), 1.0f);
}

TEST_F(FadeTest, HalfFadeFromClearTakesAnEighthOfASecond) {
    fade->StartFade(0);
    FramesWhileFading();
    fade->StartFade(0.5f);
    int frames = FramesWhileFading();
    // 0.125 s is 7.5 frames: progress arrives on the 8th, the end is seen one frame later.
    EXPECT_EQ(frames, 9);
    EXPECT_EQ(fade->Progress(), 0.5f);
}

TEST_F(FadeTest, ANewFadeContinuesFromTheCurrentProgress) {
    fade->StartFade(0);
    Frames(6);
    float mid = fade->Progress();
    fade->StartFade(1);  // back up from 0.6, at the same speed
    EXPECT_EQ(fade->Progress(), mid);
    Frames(3);
    EXPECT_NEAR(fade->Progress(), mid + 3.0f / 60.0f * 4.0f, 1e-4f);
    // Asking again every frame (as the reload step does) still arrives after the same time.
    int frames = 0;
    while (fade->Progress() < 1.0f && frames < 100) {
        fade->StartFade(1);
        Frames(1);
        ++frames;
    }
    EXPECT_NEAR(frames, (1.0f - (mid + 0.2f)) / 4.0f * 60.0f, 1.5f);
}

TEST(FadeStartOrderTest, AFadeAskedForBeforeTheManagersFirstFrameStillRuns) {
    eng::Engine engine(test::HeadlessConfig());
    ASSERT_TRUE(engine.Start());
    // FadeOpen is created first, so its start step runs before the manager's.
    eng::GameObject::Create("Opener")->AddComponent<FadeOpen>();
    auto* fade = eng::GameObject::Create("FadeManager")->AddComponent<FadeManager>();
    engine.RunFrames(30);
    EXPECT_EQ(fade->Progress(), 0.0f) << "the screen is uncovered";
    EXPECT_FALSE(fade->IsFading());
}

class ScreenFadeUITest : public FadeTest {
protected:
    void SetUp() override {
        FadeTest::SetUp();
        eng::Screen::SetSize(540, 960);
        auto* canvasGo = eng::GameObject::Create("Canvas", nullptr, eng::RectTransform::StaticType());
        canvasGo->AddComponent<eng::Canvas>();
        // A button under the cover.
        auto* buttonGo = eng::GameObject::Create("Button", canvasGo->transform(), eng::RectTransform::StaticType());
        buttonGo->AddComponent<eng::Image>();
        buttonGo->AddComponent<eng::Button>()->onClick().AddListener([this] { ++clicks; });
        // The cover: a full-screen image in a canvas group, as in the fade canvas template.
        coverGo = eng::GameObject::Create("Cover", canvasGo->transform(), eng::RectTransform::StaticType());
        auto* rt = static_cast<eng::RectTransform*>(coverGo->transform());
        rt->SetAnchors(eng::Vector2(0), eng::Vector2(1));
        rt->SetSizeDelta(eng::Vector2(0));
        coverGo->AddComponent<eng::Image>()->SetColor(eng::Color::Black());
        group = coverGo->AddComponent<eng::CanvasGroup>();
    }
    ScreenFadeUI* AddCover(bool blockTouch) {
        coverGo->SetActive(false);  // fields first, then the on-creation step
        auto* ui = coverGo->AddComponent<ScreenFadeUI>();
        eng::ReadContext ctx;
        ScreenFadeUI::StaticType().FindField("m_IsBlockTouch")->read(ui, eng::Json(blockTouch), ctx);
        ctx.resolveRef = [this](int64_t) -> eng::Object* { return group; };
        ScreenFadeUI::StaticType().FindField("m_CanvasGroup")->read(ui, eng::Json{{"ref", 1}}, ctx);
        EXPECT_TRUE(ctx.ok());
        coverGo->SetActive(true);
        return ui;
    }
    void Tap() {
        eng::Input::InjectPointerDown({270, 480}, true);
        Frames(1);
        eng::Input::InjectPointerUp({270, 480});
        Frames(1);
    }
    eng::GameObject* coverGo = nullptr;
    eng::CanvasGroup* group = nullptr;
    int clicks = 0;
};

TEST_F(ScreenFadeUITest, CoverFollowsTheProgressAndSwallowsTouchesUntilFullyClear) {
    AddCover(true);
    EXPECT_EQ(group->alpha(), 0.0f) << "transparent on creation";
    EXPECT_TRUE(group->blocksRaycasts());
    Frames(1);
    EXPECT_EQ(group->alpha(), 1.0f) << "the manager starts covered";
    Tap();
    EXPECT_EQ(clicks, 0);
    fade->StartFade(0);
    Frames(14);  // nearly transparent, still not clear
    EXPECT_GT(fade->Progress(), 0.0f);
    EXPECT_LT(group->alpha(), 0.1f);
    Tap();
    EXPECT_EQ(clicks, 0) << "a nearly transparent cover still swallows touches";
    FramesWhileFading();
    Frames(1);
    EXPECT_EQ(group->alpha(), 0.0f);
    EXPECT_FALSE(group->blocksRaycasts());
    Tap();
    EXPECT_EQ(clicks, 1);
}

TEST_F(ScreenFadeUITest, CoverThatDoesNotBlockLetsTouchesThrough) {
    AddCover(false);
    Frames(1);
    EXPECT_EQ(group->alpha(), 1.0f);
    EXPECT_FALSE(group->blocksRaycasts());
    Tap();
    EXPECT_EQ(clicks, 1);
}

}  // namespace
