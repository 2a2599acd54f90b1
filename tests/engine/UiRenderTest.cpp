// Canvases drawn for real with the offscreen video driver: an image, a text and a button over the 3D
// scene's clear colour, a canvas group's opacity, and a press on the drawn button that fires its
// click. Skipped when no GL ES 3 context can be made on this machine. Without a GPU the same frame is
// still built (checked at the end).
#include "engine/app/Engine.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "tests/EngineFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int kW = 96, kH = 160;

// The scene: a blue clear colour; a red image in the lower-left corner; a white button with a label at
// the top; a large yellow "W" in the middle.
struct UiScene {
    eng::Image* red = nullptr;
    eng::Button* button = nullptr;
    eng::Text* text = nullptr;
    eng::CanvasGroup* group = nullptr;
    int clicks = 0;

    void Build() {
        auto* cam = eng::GameObject::Create("Camera");
        cam->AddComponent<eng::Camera>()->SetBackgroundColor(eng::Color(0, 0, 1, 1));
        auto* canvasGo = eng::GameObject::Create("Canvas", nullptr, eng::RectTransform::StaticType());
        canvasGo->AddComponent<eng::Canvas>();
        red = Add(canvasGo->transform(), "Red", {0, 0}, {40, 60})->AddComponent<eng::Image>();
        red->SetColor(eng::Color(1, 0, 0, 1));
        red->SetRaycastTarget(false);
        auto* b = Add(canvasGo->transform(), "Button", {8, 120}, {80, 32});
        b->AddComponent<eng::Image>()->SetColor(eng::Color::White());
        group = b->AddComponent<eng::CanvasGroup>();
        button = b->AddComponent<eng::Button>();
        button->SetTransition(eng::Selectable::Transition::None);
        button->onClick().AddListener([this] { ++clicks; });
        auto* label = Add(b->transform(), "Label", {8, 120}, {80, 32})->AddComponent<eng::Text>();
        label->SetText("OK");
        label->SetFontSize(24);
        label->SetAlignment(eng::TextAnchor::MiddleCenter);
        label->SetColor(eng::Color::Black());
        label->SetRaycastTarget(false);
        text = Add(canvasGo->transform(), "Big", {40, 60}, {56, 56})->AddComponent<eng::Text>();
        text->SetText("W");
        text->SetFontSize(56);
        text->SetAlignment(eng::TextAnchor::MiddleCenter);
        text->SetColor(eng::Color(1, 1, 0, 1));
        text->SetHorizontalOverflow(eng::HorizontalWrapMode::Overflow);
        text->SetVerticalOverflow(eng::VerticalWrapMode::Overflow);
        text->SetRaycastTarget(false);
    }
    // A rectangle with its lower-left corner at `min` (pixels).
    static eng::GameObject* Add(eng::Transform* parent, const char* name, eng::Vector2 min, eng::Vector2 size) {
        auto* go = eng::GameObject::Create(name, parent, eng::RectTransform::StaticType());
        auto* rt = static_cast<eng::RectTransform*>(go->transform());
        rt->SetAnchors(eng::Vector2(0), eng::Vector2(0));
        rt->SetPivot(eng::Vector2(0));
        rt->SetSizeDelta(size);
        rt->SetPosition(eng::Vector3(min, 0));
        return go;
    }
};

class UiRenderTest : public testing::Test {
protected:
    void SetUp() override {
        window = eng::Window::Create();
        eng::WindowConfig wc;
        wc.width = kW;
        wc.height = kH;
        wc.resizable = false;
        wc.highDensity = false;
        wc.offscreen = true;
        std::string error;
        if (!window->Open(wc, error)) GTEST_SKIP() << "no GL context: " << error;
        eng::EngineConfig cfg = test::HeadlessConfig();
        cfg.headless = false;
        engine = std::make_unique<eng::Engine>(cfg);
        ASSERT_TRUE(engine->Start());
        window->SyncScreen();
        rs = engine->GetSubsystem<eng::RenderSystem>();
        ASSERT_NE(rs, nullptr);
        if (!rs->UseGlDevice(error)) GTEST_SKIP() << "no GL ES 3 device: " << error;
        eng::Screen::SetSize(kW, kH);
        scene.Build();
    }
    void TearDown() override {
        engine.reset();  // the GL device goes while its context is still current
        window.reset();
    }
    void Draw() {
        engine->Step();
        int w = 0, h = 0;
        ASSERT_TRUE(rs->ReadPixels(pixels, w, h));
        ASSERT_EQ(w, kW);
        ASSERT_EQ(h, kH);
    }
    eng::Color32 Pixel(int x, int y) const {
        const uint8_t* p = &pixels[static_cast<size_t>((y * kW + x) * 4)];
        return {p[0], p[1], p[2], p[3]};
    }
    static void ExpectNear(const eng::Color32& got, const eng::Color32& want, int tol, const char* what) {
        EXPECT_NEAR(got.r, want.r, tol) << what;
        EXPECT_NEAR(got.g, want.g, tol) << what;
        EXPECT_NEAR(got.b, want.b, tol) << what;
    }
    std::unique_ptr<eng::Window> window;
    std::unique_ptr<eng::Engine> engine;
    eng::RenderSystem* rs = nullptr;
    UiScene scene;
    std::vector<uint8_t> pixels;
};

TEST_F(UiRenderTest, ImageTextAndButtonAreDrawnOverTheScene) {
    Draw();
    ExpectNear(Pixel(10, 10), {255, 0, 0, 255}, 4, "image");
    ExpectNear(Pixel(80, 10), {0, 0, 255, 255}, 4, "clear colour beside it");
    ExpectNear(Pixel(12, 124), {255, 255, 255, 255}, 4, "button face");
    int dark = 0;
    for (int y = 120; y < 152; ++y)
        for (int x = 8; x < 88; ++x)
            if (Pixel(x, y).r < 80) ++dark;
    EXPECT_GT(dark, 10) << "label glyphs";
    int yellow = 0;
    for (int y = 60; y < 116; ++y)
        for (int x = 40; x < 96; ++x) {
            eng::Color32 p = Pixel(x, y);
            if (p.r > 200 && p.g > 200 && p.b < 80) ++yellow;
        }
    EXPECT_GT(yellow, 50) << "glyph face";
    EXPECT_LT(yellow, 56 * 56 / 2) << "a letter, not a filled box";
}

TEST_F(UiRenderTest, CanvasGroupOpacityBlendsTheButton) {
    scene.group->SetAlpha(0.5f);
    Draw();
    ExpectNear(Pixel(12, 124), {128, 128, 255, 255}, 6, "half white over blue");
}

TEST_F(UiRenderTest, APressOnTheDrawnButtonClicks) {
    Draw();
    eng::Input::InjectPointerDown({40, 130}, true);
    Draw();
    eng::Input::InjectPointerUp({40, 130});
    Draw();
    EXPECT_EQ(scene.clicks, 1);
    eng::Input::InjectPointerDown({20, 20}, true);  // the red image is no target and no button
    eng::Input::InjectPointerUp({20, 20});
    Draw();
    EXPECT_EQ(scene.clicks, 1);
}

TEST(UiFrameTest, HeadlessFramesStillHoldTheCanvasGeometry) {
    eng::Engine engine(test::HeadlessConfig());
    ASSERT_TRUE(engine.Start());
    eng::Screen::SetSize(kW, kH);
    UiScene scene;
    scene.Build();
    engine.Step();
    auto* rs = engine.GetSubsystem<eng::RenderSystem>();
    auto* ui = eng::UISystem::Current();
    EXPECT_EQ(ui->lastGraphicCount(), 4);
    ASSERT_FALSE(rs->lastFrame().views.empty());
    const eng::ViewPass& overlay = rs->lastFrame().views.back();
    EXPECT_FALSE(overlay.lit) << "the canvas pass comes after the camera";
    EXPECT_EQ(static_cast<int>(overlay.batchCount), ui->lastBatchCount());
    // The two images share a batch; the two texts (one atlas, one style) share the next.
    EXPECT_EQ(ui->lastBatchCount(), 2);
    scene.group->SetAlpha(0.0f);  // an invisible group draws nothing (it still takes presses)
    engine.Step();
    EXPECT_EQ(ui->lastGraphicCount(), 2);
}

}  // namespace
