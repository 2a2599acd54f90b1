// The shipped screen templates (Prefabs/UI/Screens): each root carries its screen, the screens start
// hidden, their buttons can be pressed through the canvas once shown, the result titles' animations end
// and bring the buttons, the reaction pictures pop in and fade, the gauge floats over its target and
// the follow-up label template fills its text.
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "src/effects/ParticlePlayer.h"
#include "src/ui/UICanvasGroupAlphaChanger.h"
#include "src/ui/UIFollowUpLabel.h"
#include "src/ui/UIFollowUpLabelManager.h"
#include "src/ui/UIGame.h"
#include "src/ui/UIGauge.h"
#include "src/ui/UILose.h"
#include "src/ui/UIReaction.h"
#include "src/ui/UIResult.h"
#include "src/ui/UITitle.h"
#include "src/ui/UIWin.h"
#include "tests/EngineFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Fixture that places the shipped templates on a screen of 540 by 960, the same size as their
// reference resolution. The usual path through a case is to place a template, show its screen, tap
// a control and run frames until the animation has got where it should. The helpers work through
// the real layout and pointer input, so a control that is hidden or covered does not react.
class ScreenTemplatesTest : public test::EngineTest {
protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        eng::Screen::SetSize(540, 960);
    }
    // Uses a non-fatal check because a fatal one cannot stand in a function that returns a value.
    // A template that fails to load is reported with its path and gives null.
    eng::GameObject* Place(const std::string& path) {
        auto prefab = eng::Resources::Load<eng::Prefab>(path);
        EXPECT_NE(prefab, nullptr) << path;
        return prefab ? eng::Instantiate(prefab->root()) : nullptr;
    }
    // Presses and releases the pointer on the middle of a control, as a finger would.
    void Tap(eng::Component* control) {
        // Brings the layout up to date first, since the corners may still be those from before the
        // last change.
        eng::UISystem::Current()->UpdateLayout();
        auto* rt = static_cast<eng::RectTransform*>(control->transform());
        std::array<eng::Vector3, 4> c;
        rt->GetWorldCorners(c);
        // The middle is the average of two opposite corners. It goes to the pointer unconverted,
        // so this relies on the canvas being laid out in screen pixels.
        eng::Vector2 p((c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f);
        eng::Input::InjectPointerDown(p, true);
        // A frame after the press and another after the release let the UI see them as two
        // separate events.
        Frames(1);
        eng::Input::InjectPointerUp(p);
        Frames(1);
    }
    // Frames until `done` holds; false after `limit` frames.
    bool FramesUntil(const std::function<bool()>& done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Frames(1);
        }
        return done();
    }
    // Shown means fully opaque and taking input. A missing changer or group gives false instead of
    // a crash.
    static bool IsShown(const UICanvasBase* screen) {
        const UICanvasGroupAlphaChanger* changer = screen->CanvasGroupAlphaChanger();
        return changer && changer->CanvasGroup() && changer->CanvasGroup()->alpha() == 1.0f &&
               changer->CanvasGroup()->blocksRaycasts();
    }
    // This is not the opposite of IsShown: a screen in the middle of a fade, or one without a
    // group, is neither shown nor hidden. Tests therefore ask for the state they mean.
    static bool IsHidden(const UICanvasBase* screen) {
        const UICanvasGroupAlphaChanger* changer = screen->CanvasGroupAlphaChanger();
        return changer && changer->CanvasGroup() && changer->CanvasGroup()->alpha() == 0.0f &&
               !changer->CanvasGroup()->blocksRaycasts();
    }
};

TEST_F(ScreenTemplatesTest, EachRootCarriesItsScreenOnAPortraitCanvas) {
    struct Case {
        const char* path;
        std::function<bool(eng::GameObject*)> hasScreen;
    };
    // Each case brings its own check because the component type differs and has to be fixed at
    // compile time.
    const std::vector<Case> cases = {
        {"Prefabs/UI/Screens/TitleCanvas",
         [](eng::GameObject* g) { return g->GetComponent<UITitle>() != nullptr; }},
        {"Prefabs/UI/Screens/GameCanvas",
         [](eng::GameObject* g) { return g->GetComponent<UIGame>() != nullptr; }},
        {"Prefabs/UI/Screens/ResultCanvas",
         [](eng::GameObject* g) { return g->GetComponent<UIResult>() != nullptr; }},
        {"Prefabs/UI/Screens/FollowUpLabelCanvas",
         [](eng::GameObject* g) { return g->GetComponent<UIFollowUpLabelManager>() != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        eng::GameObject* root = Place(c.path);
        ASSERT_NE(root, nullptr);
        EXPECT_TRUE(c.hasScreen(root));
        ASSERT_NE(root->GetComponent<eng::Canvas>(), nullptr);
        auto* scaler = root->GetComponent<eng::CanvasScaler>();
        ASSERT_NE(scaler, nullptr);
        EXPECT_EQ(scaler->referenceResolution(), eng::Vector2(540, 960));
    }
}

TEST_F(ScreenTemplatesTest, ScreensStartHiddenWithTheirAlphaChangers) {
    auto* title = Place("Prefabs/UI/Screens/TitleCanvas")->GetComponent<UITitle>();
    auto* game = Place("Prefabs/UI/Screens/GameCanvas")->GetComponent<UIGame>();
    auto* result = Place("Prefabs/UI/Screens/ResultCanvas")->GetComponent<UIResult>();
    ASSERT_TRUE(title && game && result && result->Win() && result->Lose());
    // The result canvas is represented by its win and lose screens, which are hidden and shown
    // separately.
    for (const UICanvasBase* screen :
         std::vector<const UICanvasBase*>{title, game, result->Win(), result->Lose()})
        EXPECT_TRUE(IsHidden(screen)) << screen->gameObject()->name();
    // The game screen's gauge and reaction are on, so Init can point the gauge at the group.
    ASSERT_TRUE(game->MonsterLevelGauge() && game->Reaction());
    EXPECT_TRUE(game->MonsterLevelGauge()->gameObject()->activeInHierarchy());
    EXPECT_TRUE(game->Reaction()->gameObject()->activeInHierarchy());
    ASSERT_NE(game->MonsterLevelGauge()->Bar(), nullptr);
    EXPECT_EQ(game->MonsterLevelGauge()->Bar()->fillAmount(), 0.0f);
}

TEST_F(ScreenTemplatesTest, TheStartButtonTakesATapOnceShownAndTheTitleFadesOutForASecond) {
    auto* title = Place("Prefabs/UI/Screens/TitleCanvas")->GetComponent<UITitle>();
    ASSERT_TRUE(title && title->GetButton());
    // Gives the new objects a frame to start before the pointer arrives.
    Frames(1);
    // The hidden group does not block raycasts, so the tap must pass the button by.
    Tap(title->GetButton());
    EXPECT_FALSE(title->IsClicked()) << "a hidden title takes no press";
    title->Show();
    EXPECT_TRUE(IsShown(title));
    Tap(title->GetButton());
    ASSERT_TRUE(title->IsClicked());
    EXPECT_TRUE(title->IsWaiting());
    // At 60 frames a second, 50 frames fall inside the one-second fade and 70 lie beyond it.
    // Together the two waits pin the length without depending on the exact frame.
    Frames(50);
    EXPECT_TRUE(title->IsWaiting());
    Frames(20);
    EXPECT_FALSE(title->IsWaiting());
    EXPECT_EQ(title->CanvasGroupAlphaChanger()->CanvasGroup()->alpha(), 0.0f);
}

TEST_F(ScreenTemplatesTest, TheWinScreenCelebratesAndItsNextButtonComesAfterTheTitle) {
    auto* result = Place("Prefabs/UI/Screens/ResultCanvas")->GetComponent<UIResult>();
    ASSERT_TRUE(result && result->Win() && result->Lose());
    UIWin* win = result->Win();
    ASSERT_NE(win->GetButton(), nullptr);
    auto* players = win->gameObject()->GetComponentInChildren<Effect::ParticlePlayer>(true);
    ASSERT_NE(players, nullptr);
    ASSERT_FALSE(players->_particleList.empty());
    Frames(1);
    // The button object itself is switched off at first, so it can be neither seen nor pressed
    // before the title has finished.
    EXPECT_FALSE(win->GetButton()->gameObject()->activeSelf());
    for (const auto& p : players->_particleList)
        EXPECT_FALSE(p && p->IsAlive());

    result->Show(UIResult::ResultType::Win);
    EXPECT_TRUE(IsShown(win));
    EXPECT_TRUE(IsHidden(result->Lose()));
    // Long enough for the particles to appear, yet short enough for the title animation to be
    // still running.
    Frames(10);
    EXPECT_FALSE(win->GetButton()->gameObject()->activeSelf()) << "the button waits for the title";
    // An empty entry would pass the loop before Show but fails here.
    for (const auto& p : players->_particleList)
        EXPECT_TRUE(p && p->IsAlive());
    ASSERT_TRUE(FramesUntil([&] { return win->GetButton()->gameObject()->activeSelf(); }, 120))
        << "the title animation should end within two seconds";

    Tap(win->GetButton());
    EXPECT_TRUE(result->IsClicked());
    EXPECT_TRUE(result->IsWaiting());
    // Asks whether the systems are still playing, not whether particles are alive, so those still
    // in the air do not matter.
    for (const auto& p : players->_particleList)
        EXPECT_FALSE(p->isPlaying());
    // The wait ends by itself a little after the press; 70 frames leave room for just over a
    // second.
    EXPECT_TRUE(FramesUntil([&] { return !result->IsWaiting(); }, 70));
}

TEST_F(ScreenTemplatesTest, TheLoseScreenDarkensTheStageAndShowsRetryAfterTheTitle) {
    auto* result = Place("Prefabs/UI/Screens/ResultCanvas")->GetComponent<UIResult>();
    ASSERT_TRUE(result && result->Lose());
    UILose* lose = result->Lose();
    auto* bg = lose->transform()->Find("Bg");
    ASSERT_NE(bg, nullptr);
    auto* bgImage = bg->gameObject()->GetComponent<eng::Image>();
    ASSERT_NE(bgImage, nullptr);
    Frames(1);
    // The background starts fully transparent, so the darkening seen later must come from showing
    // the screen.
    EXPECT_EQ(bgImage->color().a, 0.0f);
    result->Show(UIResult::ResultType::Lose);
    EXPECT_TRUE(IsShown(lose));
    EXPECT_TRUE(IsHidden(result->Win()));
    ASSERT_TRUE(FramesUntil([&] { return lose->GetButton()->gameObject()->activeSelf(); }, 120));
    // Only a lower bound is checked, which leaves the exact darkness to the template.
    EXPECT_GT(bgImage->color().a, 0.5f);
    Tap(lose->GetButton());
    EXPECT_TRUE(result->IsClicked());
}

TEST_F(ScreenTemplatesTest, ReactionsPopInWithTheirPictureAndFadeAway) {
    auto* game = Place("Prefabs/UI/Screens/GameCanvas")->GetComponent<UIGame>();
    ASSERT_TRUE(game && game->Reaction());
    UIReaction* reaction = game->Reaction();
    ASSERT_NE(reaction->GetImage(), nullptr);
    game->Show();
    Frames(1);
    // Showing the game screen must not bring up a picture by itself; that takes a reaction.
    EXPECT_EQ(reaction->GetImage()->color().a, 0.0f);
    for (auto type : {UIReaction::ReactionType::Greet, UIReaction::ReactionType::Opps}) {
        SCOPED_TRACE(static_cast<int>(type));
        // Takes the first entry of the wanted type, as the pointer is filled only while empty. If
        // a type were listed twice, the reaction would be expected to show the first picture.
        std::shared_ptr<eng::Sprite> expected;
        for (const auto& data : reaction->ImageDataList())
            if (data.GetReactionType() == type && !expected) expected = data.GetSprite();
        ASSERT_NE(expected, nullptr);
        reaction->StartReaction(type);
        EXPECT_EQ(reaction->GetImage()->sprite(), expected);
        // After 20 frames the picture must have finished popping in and not yet begun to fade.
        Frames(20);
        EXPECT_EQ(reaction->GetImage()->color().a, 1.0f);
        // Waiting for full transparency also lets the second reaction start from the same state as
        // the first.
        EXPECT_TRUE(FramesUntil([&] { return reaction->GetImage()->color().a == 0.0f; }, 120));
    }
}

TEST_F(ScreenTemplatesTest, TheGaugeFloatsOverItsTargetOnceGivenACamera) {
    auto* game = Place("Prefabs/UI/Screens/GameCanvas")->GetComponent<UIGame>();
    ASSERT_TRUE(game && game->MonsterLevelGauge());
    UIGauge* gauge = game->MonsterLevelGauge();
    eng::GameObject* cameraObject = eng::GameObject::Create("Camera");
    // The camera stands above and behind the scene and looks down, so both target positions lie in
    // front of it and have a usable screen point.
    cameraObject->transform()->SetPosition({0, 8, -9});
    cameraObject->transform()->SetRotation(eng::Quat::Euler({32, 0, 0}));
    auto* camera = cameraObject->AddComponent<eng::Camera>();
    eng::GameObject* target = eng::GameObject::Create("GaugePoint");
    target->transform()->SetPosition({1.5f, 2, 3});
    // Camera and target are both given before the screen is shown; following is expected to be
    // active straight after Show.
    gauge->SetCamera(camera);
    gauge->SetTarget(target->transform());
    game->Show();
    ASSERT_TRUE(gauge->IsFollowActive());
    // The target moves only after the gauge has started following, so a match below cannot come
    // from the first placement.
    target->transform()->SetPosition({-1, 2, 6});
    Frames(1);
    eng::Vector3 expected = camera->WorldToScreenPoint(target->transform()->position());
    // Only x and y are compared, as the third value of a screen point is the depth.
    EXPECT_NEAR(gauge->transform()->position().x, expected.x, 0.01f);
    EXPECT_NEAR(gauge->transform()->position().y, expected.y, 0.01f);
    game->Hide();
    // Hiding stops the following at once, without a frame in between.
    EXPECT_FALSE(gauge->IsFollowActive());
}

TEST_F(ScreenTemplatesTest, TheLabelTemplateShowsItsValueOverTheTarget) {
    eng::GameObject* root = Place("Prefabs/UI/Screens/FollowUpLabelCanvas");
    ASSERT_NE(root, nullptr);
    auto* manager = root->GetComponent<UIFollowUpLabelManager>();
    ASSERT_NE(manager, nullptr);
    UIFollowUpLabel* label = nullptr;
    // The label is handed back through the reference, and the result tells whether there was one
    // to give.
    ASSERT_TRUE(manager->TryGetLabel(label));
    ASSERT_NE(label, nullptr);
    // One text in the template matches the single settings entry built below.
    ASSERT_EQ(label->TextList().size(), 1u);
    ASSERT_NE(label->TextList()[0].get(), nullptr);
    EXPECT_EQ(label->GetCanvas(), root->GetComponent<eng::Canvas>());
    eng::GameObject* target = eng::GameObject::Create("Group");
    auto settings = std::make_shared<std::vector<UIFollowUpLabel::TextSettingsData>>();
    // The text comes from a function and not from a fixed string, so the label has to call it to
    // get its value.
    settings->emplace_back(34.0f, eng::Color32(255, 255, 255, 255), 0.0f, eng::Color32(0, 0, 0, 255),
                           [] { return std::string("42"); });
    label->Init(target->transform(), settings);
    // No frame has run since Init, so the text must have been filled during that call.
    EXPECT_EQ(label->TextList()[0]->text(), "42");
}

}  // namespace
